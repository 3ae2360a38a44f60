#pragma once
// Version information of program files. Our own programs carry theirs compiled in from the
// project's version; other files have none on this system.
#include "platform/Types.h"

#include <string>
#include <string_view>

namespace plat {

struct FileVersionInfo {
    // The file version as two 32-bit halves: major.minor in the first, build.revision in the
    // second, each number in 16 bits.
    uint32 fileVersionMS = 0;
    uint32 fileVersionLS = 0;
    // Windows-1252 texts.
    std::string legalCopyright;
    std::string privateBuild;
};

// The running program's own version information.
FileVersionInfo ProgramVersionInfo();
// False when the file has no version information: only the running program's file has it.
bool ReadFileVersionInfo(std::string_view path, FileVersionInfo& info);

} // namespace plat
