#pragma once
// An anonymous in-memory file holding a fuzz input, for readers that take a file handle.
#include <cstdint>
#include <cstdlib>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace pmlfuzz {

class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size)
    {
        fd_ = memfd_create("fuzz-input", MFD_CLOEXEC);
        if (fd_ <= 0) abort();
        for (size_t done = 0; done < size;) {
            const ssize_t n = write(fd_, data + done, size - done);
            if (n <= 0) abort();
            done += size_t(n);
        }
        lseek(fd_, 0, SEEK_SET);
    }
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    int Handle() const { return fd_; }
    // Everything the file holds now.
    std::vector<uint8_t> Bytes() const
    {
        const off_t length = lseek(fd_, 0, SEEK_END);
        if (length < 0) abort();
        std::vector<uint8_t> out(static_cast<size_t>(length));
        for (size_t done = 0; done < out.size();) {
            const ssize_t n = pread(fd_, out.data() + done, out.size() - done, off_t(done));
            if (n <= 0) abort();
            done += size_t(n);
        }
        return out;
    }

private:
    int fd_ = -1;
};

// A failed check is a finding: the fuzzer reports the input.
inline void Check(bool ok)
{
    if (!ok) abort();
}

// Every byte of an open file, whatever its position (which is left as it was).
inline std::vector<uint8_t> FileBytes(int fd)
{
    const off_t length = lseek(fd, 0, SEEK_END);
    Check(length >= 0);
    std::vector<uint8_t> out(static_cast<size_t>(length));
    for (size_t done = 0; done < out.size();) {
        const ssize_t n = pread(fd, out.data() + done, out.size() - done, off_t(done));
        Check(n > 0);
        done += size_t(n);
    }
    return out;
}

} // namespace pmlfuzz
