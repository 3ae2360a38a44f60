// Base64 and quoted-printable: decoding any text stays within its buffer, and anything encoded
// (folded or not) decodes to the bytes it came from.
#include "database/Base64.h"
#include "database/QuotedPrintable.h"
#include "fuzz/FuzzMemoryFile.h"

#include <string>
#include <vector>

using pmlfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CBase64 base64;
    H_CQuoted quoted;
    std::vector<uint8> out(size + 1);
    Check(size_t(base64.Decode(text, out.data())) <= size * 3 / 4 + 1);
    Check(size_t(quoted.Decode(text, out.data())) <= size);
    Check(base64.DecodeToBuffer(text).size() <= size);
    Check(quoted.DecodeToBuffer(text).size() <= size);

    const std::string bytes(text);
    for (int32 width : {-1, 1, 64}) {
        const std::string encoded = base64.Encode(bytes.data(), int32(bytes.size()), width);
        Check(base64.DecodeToBuffer(encoded) == bytes);
    }
    const std::string encoded = quoted.Encode(bytes.data(), int32(bytes.size()), -1);
    Check(quoted.DecodeToBuffer(encoded) == bytes);
    return 0;
}
