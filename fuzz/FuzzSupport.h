#pragma once
// Helpers shared by the fuzz targets.
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

// A failed check is a finding: the fuzzer reports the input.
inline void Check(bool ok)
{
    if (!ok) std::abort();
}

// An anonymous file holding the bytes, positioned at its start.
inline int MemoryFile(const uint8_t* data, size_t size)
{
    int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
    Check(fd > 0);
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        Check(n > 0);
        done += size_t(n);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

} // namespace fuzz
