// The text-line readers and the path splitter on arbitrary bytes: no read outside the buffers,
// every call moves forward, and what they consume adds up to the file.
#include "fuzz/FuzzScratch.h"
#include "support/FileLayer.h"
#include "support/FileObject.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using pmlfuzz::Check;
using pmlfuzz::MemoryFile;

// The path is cut at its first NUL and skipped if MakePathSpec refuses it. Otherwise MakeFullPath
// must give back the same bytes, or fail only for a path longer than kMaxPathLength and leave an
// empty string.
void PathRoundTrip(const uint8_t* data, size_t size)
{
    const std::string path(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    PathSpec spec;
    if (MakePathSpec(path.c_str(), &spec) != 0) return;
    char full[kFullPathBufferSize];
    if (MakeFullPath(&spec, full) == 0) Check(path == full);
    else Check(path.size() > size_t(kMaxPathLength) && full[0] == '\0');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 20000) return 0;
    const int32 bufferSize = int32(data[0] % 40);
    // Signed, from -39 to 39: byte 200 reads as -56 and gives -16. The sign reaches ReadLine,
    // while the buffer is sized by the magnitude.
    const int32 length = int32(int8_t(data[1])) % 40;
    data += 2;
    size -= 2;
    PathRoundTrip(data, size);

    const MemoryFile input(data, size);
    const int fd = input.Handle();
    {
        // Sized exactly, so a write past bufferSize leaves the allocation; size 0 still gets one
        // byte.
        auto buffer = std::make_unique<char[]>(size_t(bufferSize > 0 ? bufferSize : 1));
        int32 position = 0;
        for (size_t calls = 0; calls <= size + 1; ++calls) {
            const int32 n = ReadFileLine(fd, buffer.get(), bufferSize);
            int32 now = 0;
            Check(GetFilePos(fd, &now) == 0);
            if (n == 0) break;
            // The text may be shorter than n, because a NUL inside the line ends strlen early.
            Check(n < bufferSize && int32(std::strlen(buffer.get())) <= n && now > position);
            position = now;
        }
        // With size 0 or 1 no text fits beside the terminator, so only larger buffers must reach
        // the end.
        Check(bufferSize <= 1 || position == int32(size));
    }

    // Both readers share this descriptor, and the position checks below count from zero.
    lseek(fd, 0, SEEK_SET);
    {
        H_CFile file;
        file.Attach(fd);
        const int32 limit = length < 0 ? -length : length;
        auto buffer = std::make_unique<char[]>(size_t(limit) + 1);
        uint32 consumed = 0;
        for (size_t calls = 0; calls <= size + 1 && length != 0; ++calls) {
            if (file.ReadLine(buffer.get(), length) != 0) break;
            Check(file.LastRead() > 0 && int32(std::strlen(buffer.get())) <= limit);
            consumed += file.LastRead();
            Check(file.GetPosition() == int32(consumed));
        }
        Check(length == 0 || consumed == size);
    }
    return 0;
}
