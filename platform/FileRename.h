#pragma once
// Putting a completely written file in the place of another: the system calls that a safe
// rewrite of a user's file needs beside the file layer.
#include "platform/FileIo.h"
#include "platform/Types.h"

#include <string_view>

namespace plat {

// Writes the file's data through to the disk; 0 or the Windows error.
[[nodiscard]] int32 SyncFile(FileHandle handle);
// Gives a file a new name in one step, replacing a file of that name (both Windows-1252 paths on
// one file system); 0 or the Windows error.
[[nodiscard]] int32 RenamePath(std::string_view from, std::string_view to);

} // namespace plat
