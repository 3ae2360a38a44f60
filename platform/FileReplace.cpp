#include "platform/FileReplace.h"

#include "platform/WinErrors.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr size_t kNamePartLength = 100;
// CreateUniqueFile's ending: six letters or digits.
constexpr size_t kUniqueEndingLength = 6;

std::string FolderOf(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string(".") : std::string(path.substr(0, slash + 1));
}

// The beginning of the names CreateFileBeside gives the new files of a target: the target's name
// (held short), hidden, then a dot.
std::string BesidePrefix(std::string_view target)
{
    const size_t slash = target.rfind('/');
    std::string name(slash == std::string_view::npos ? target : target.substr(slash + 1));
    if (name.size() > kNamePartLength) name.resize(kNamePartLength);
    return "." + name + ".";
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
    // The new file is named after the old one (hidden, with a unique ending), kept short enough
    // for any name the old one may have.
    int32 rc = CreateUniqueFile(FolderOf(target), BesidePrefix(target), handle, path);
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

int32 RemoveStaleFilesBeside(std::string_view target)
{
    const std::string prefix = ToNativePath(BesidePrefix(target));
    std::string folder = ToNativePath(FolderOf(target));
    if (folder.back() != '/') folder += '/';
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int32 removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kUniqueEndingLength || name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view ending = name.substr(prefix.size());
        if (!std::all_of(ending.begin(), ending.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        const std::string path = folder + std::string(name);
        // Never through a link, never anything but a plain file.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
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
