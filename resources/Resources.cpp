// Anchor of the compiled-in resource library; the files themselves are added by CMake.
namespace pml_resources_anchor {
int anchor = 0;
}
