// Reads a database record file's bytes: the header (decoded, re-encoded and decoded again must
// give the same image) and then record after record, each head checked and every field
// accessor used on the image whatever the check said.
#include "database/DbFileHeader.h"
#include "database/DbRecordBuffer.h"
#include "support/MemoryHandle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Expects a head already in memory order. Ids run from 0 to one past kRecordFieldCount, so the
// accessors also meet an id beyond the last field.
void ExerciseRecord(DbRecordBuffer& r)
{
    std::string text;
    for (int32 id = 0; id <= kRecordFieldCount + 1; ++id) {
        r.GetFieldText(id, text);
        int32 length = 0;
        MemoryHandle h = r.GetFieldValue(id, &length, true, nullptr, nullptr);
        // A null handle is accepted; any other must be exactly as long as the reported length.
        if (h && GetHandleSize(h) != length) std::abort();
        DisposeHandle(&h);
        r.GetMemoOffset(id);
    }
    r.GetCategoryBits();
    if (r.GetImageSize() > r.MaxSize()) std::abort();
    r.SetFieldText(kFieldLastName, text);
    r.SetFieldText(kFieldStreet, std::string(120, 's'));
    r.SetFieldValue(kFieldDate, "1/2/3", DbRecordBuffer::kValueText, 0, 0);
    // Measured again because the three writes above can change the image's size.
    if (r.GetImageSize() > r.MaxSize()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Input shorter than a header is padded with zeros.
    std::vector<uint8> head(kDbHeaderSize, 0);
    std::memcpy(head.data(), data, std::min(size, head.size()));
    DbFileHeader h;
    DecodeDbFileHeader(head.data(), h);
    std::vector<uint8> again(kDbHeaderSize);
    EncodeDbFileHeader(h, again.data());
    DbFileHeader h2;
    DecodeDbFileHeader(again.data(), h2);
    DbFileHeader expected = h;
    // Encoding writes the fixed marker whatever was decoded, so the comparison must expect it.
    expected.marker = kDbHeaderMarker;
    if (std::memcmp(&expected, &h2, sizeof h2) != 0) std::abort();

    // Input that ends inside the header area leaves this at the end, and no record is read.
    size_t at = std::min(size, size_t(kDbHeaderAreaSize));
    DbRecordBuffer r;
    while (at + kRecordFixedSize <= size) {
        uint8 recordHead[kRecordFixedSize];
        std::memcpy(recordHead, data + at, sizeof recordHead);
        RecordHeadToMemoryOrder(recordHead);
        const bool valid = IsValidRecordHead(recordHead, r.MaxSize());
        // The smallest limit wins: a valid head claiming 300 bytes with 200 left copies 200.
        const size_t n = std::min({size - at, size_t(r.MaxSize()),
                                   valid ? size_t(GetRecordSize(recordHead)) : size_t(r.MaxSize())});
        // Keeps the previous record's bytes from showing behind a shorter one.
        r.Clear();
        std::memcpy(r.Image(), data + at, n);
        RecordHeadToMemoryOrder(r.Image());
        ExerciseRecord(r);
        // After an invalid head only the fixed part is skipped, though more was copied, so the
        // following bytes get tried as a head too.
        at += valid ? n : kRecordFixedSize;
    }
    return 0;
}
