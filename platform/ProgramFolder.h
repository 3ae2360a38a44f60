#pragma once
// The program folder: where preference files, the label-type catalogue and the return-address
// file live. It is a per-user data folder, $XDG_DATA_HOME/Vantorel/Pellmora Labels/, unless the
// environment variable PML_PROGRAM_FOLDER names another one (tests always set it).
#include <QString>

namespace plat {

// The folder's absolute path with a trailing '/'; the folder is created when missing.
QString ProgramFolder();

// The organisation and application names under which settings are kept.
inline constexpr const char* kOrganisationName = "Vantorel";
inline constexpr const char* kApplicationName = "Pellmora Labels";

} // namespace plat
