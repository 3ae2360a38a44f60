/*
 * Wraps fsync and rename so that they answer with Windows error codes, returning an injected fault
 * before the file system is touched.
 */
#include "platform/FileRename.h"

#include "platform/FileFaults.h"
#include "platform/WinErrors.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace plat {

int32 SyncFile(FileHandle handle)
{
    if (handle == kInvalidFileHandle || handle == 0) return kErrInvalidHandle;
    if (const int32 rc = InjectedFileFault(FileOperation::Sync)) return rc;
    if (::fsync(handle) != 0) return ErrorFromErrno(errno);
    return kErrNone;
}

int32 RenamePath(std::string_view from, std::string_view to)
{
    if (const int32 rc = InjectedFileFault(FileOperation::Rename)) return rc;
    const std::string source = ToNativePath(from);
    const std::string target = ToNativePath(to);
    // A rename changes the folder it leaves as well as the one it enters, so either being
    // read-only stops it.
    if (const int32 rc = ReadOnlyFolderError(source)) return rc;
    if (const int32 rc = ReadOnlyFolderError(target)) return rc;
    if (::rename(source.c_str(), target.c_str()) != 0) return ErrorFromErrno(errno, source.c_str());
    return kErrNone;
}

} // namespace plat
