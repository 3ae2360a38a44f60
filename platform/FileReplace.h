#pragma once
// What a save that replaces a user's file needs besides writing it: the file a name really
// stands for (a symbolic link is followed, so the link itself survives the save), a new file
// beside it that carries the old file's permission bits, and the folder's entry made durable
// after a rename.
#include "platform/FileIo.h"
#include "platform/Types.h"

#include <string>
#include <string_view>

namespace plat {

// The path of the file the name finally stands for: the name itself unless it is a symbolic
// link to an existing file, whose resolved path is given then. Windows-1252 in and out.
[[nodiscard]] std::string ResolveFileTarget(std::string_view path);
// Creates a new, locked, empty file with a unique name in the folder of `target`, with the
// target's permission bits when it exists (else the bits a new file would get). 0 or the error.
[[nodiscard]] int32 CreateFileBeside(std::string_view target, FileHandle& handle, std::string& path);
// Writes the folder's entries (a rename into it) through to the disk; 0 or the error.
[[nodiscard]] int32 SyncFolderOf(std::string_view path);
// Removes the files CreateFileBeside made for `target` that nobody holds any more (a save that
// crashed left them): every new file is locked by its writer for as long as it is written, so
// one that can be locked now is left over. The number removed.
int32 RemoveStaleFilesBeside(std::string_view target);

} // namespace plat
