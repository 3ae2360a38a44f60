#include "platform/FileReplace.h"

#include "platform/WinErrors.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr size_t kNamePartLength = 100;

std::string FolderOf(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string(".") : std::string(path.substr(0, slash + 1));
}

// The bits a file created now would get.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mode_t(0666) & ~mask;
}

} // namespace

std::string ResolveFileTarget(std::string_view path)
{
    const std::string native = ToNativePath(path);
    struct stat link;
    if (::lstat(native.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return std::string(path);
    char resolved[PATH_MAX];
    if (!::realpath(native.c_str(), resolved)) return std::string(path);
    std::string out;
    if (!PathFromQString(QString::fromUtf8(resolved), out)) return std::string(path);
    return out;
}

int32 CreateFileBeside(std::string_view target, FileHandle& handle, std::string& path)
{
    const size_t slash = target.rfind('/');
    // The new file is named after the old one (hidden, with a unique ending), kept short enough
    // for any name the old one may have.
    std::string name(slash == std::string_view::npos ? target : target.substr(slash + 1));
    if (name.size() > kNamePartLength) name.resize(kNamePartLength);
    int32 rc = CreateUniqueFile(FolderOf(target), "." + name + ".", handle, path);
    if (rc != kErrNone) return rc;
    struct stat old;
    const std::string native = ToNativePath(target);
    const mode_t mode = ::stat(native.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
    if (::fchmod(handle, mode) != 0) {
        rc = ErrorFromErrno(errno);
        CloseFile(handle);
        DeletePath(path);
        handle = kInvalidFileHandle;
        path.clear();
    }
    return rc;
}

int32 SyncFolderOf(std::string_view path)
{
    const std::string folder = ToNativePath(FolderOf(path));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrorFromErrno(errno);
    const int32 rc = ::fsync(fd) == 0 ? kErrNone : ErrorFromErrno(errno);
    ::close(fd);
    return rc;
}

} // namespace plat
