// Reads a return-address file of any content, then derives the delivery point and the postal
// digits from what it held.
#include "database/DatabaseFieldTable.h"
#include "database/ReturnAddress.h"
#include "support/FileLayer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Made once per process on the first call; later inputs reuse the folder and overwrite the same
// file in it.
const std::string& Folder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-pmlpreview-XXXXXX";
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable string.
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = Folder() + "/PMLPreview";
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    // Closing flushes the buffered bytes, so the read below finds the whole input on disk.
    std::fclose(f);

    PathSpec spec;
    if (MakePathSpec((Folder() + "/program").c_str(), &spec) != 0) std::abort();
    const int32 rc = ReadWriteReturnAddressFile(spec, false);
    // Success needs at least 5376 bytes: 5375 must give a nonzero code, while a longer file may
    // give either.
    if (rc == 0 && size < 5376) std::abort();

    std::string text;
    // Runs after a refused read too.
    for (int32 id : {int32(kFieldStreet), int32(kFieldZipCode), int32(kFieldDeliveryPoint),
                     int32(kFieldPostalDigits)}) {
        GetOrSetReturnAddressText(id, false, text);
        if (text.size() > 255) std::abort();
    }
    return 0;
}
