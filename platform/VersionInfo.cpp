/*
 * Builds the running program's version information from build-time constants, and gives it for a
 * path only when that path resolves to the same file as /proc/self/exe, the Linux link to the
 * running program.
 */
#include "platform/VersionInfo.h"

#include "platform/FileIo.h"

#include <filesystem>
#include <system_error>

#ifndef PML_VERSION_MAJOR
#error "the build defines the project's version"
#endif

namespace plat {

FileVersionInfo ProgramVersionInfo()
{
    FileVersionInfo info;
    // Version 2.5 packs to (2 << 16) | 5 = 0x00020005.
    info.fileVersionMS = (uint32(PML_VERSION_MAJOR) << 16) | uint32(PML_VERSION_MINOR);
    info.fileVersionLS = uint32(PML_VERSION_PATCH) << 16;
    info.legalCopyright = "Copyright \xA9 Vantorel";
    return info;
}

bool ReadFileVersionInfo(std::string_view path, FileVersionInfo& info)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    if (error) return false;
    // Both sides are canonical, so a path through symbolic links still compares equal.
    const std::filesystem::path file = std::filesystem::canonical(ToNativePath(path), error);
    if (error || file != self) return false;
    info = ProgramVersionInfo();
    return true;
}

} // namespace plat
