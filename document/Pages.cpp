/*
 * Holds a label's pages as an array of fixed-size records and moves them to and from the file.
 * Array order is page order: RenumberPages derives each number from the position, while the id
 * stays with its page through insertions and deletions. InsertPages and the deletion in CDPages
 * therefore both end by renumbering. In memory the block holds PageRecord values as they are, and
 * Write and Read convert them field by field to and from the little-endian file form.
 */
#include "document/Pages.h"

#include "document/LabelOfFrames.h"
#include "platform/ByteCodec.h"
#include "support/AlertMessages.h"
#include "support/FileObject.h"

#include <cstring>
#include <vector>

namespace {

// Also shown when the byte count cannot be read or does not fit the file, not just when memory
// runs out.
constexpr const char* kPageLoadError = " NotEnough memory to load a page ";

} // namespace

// `out` must have room for kPageRecordSize bytes, and the fields written must add up to that size:
// 18 bytes, then 4 for each guide, then 10. The padding and reserved bytes are written too, so
// they survive a load and save.
void EncodePageRecord(const PageRecord& r, uint8* out)
{
    plat::ByteWriter w;
    w.I16LE(r.field0);
    w.I16LE(r.kind);
    w.I32LE(r.id);
    w.I16LE(r.zoomLevel);
    w.I16LE(r.zoomNumerator);
    w.I16LE(r.zoomDenominator);
    w.I16LE(r.viewValue1);
    w.I16LE(r.viewValue2);
    for (const GuideEntry& g : r.guides) {
        w.I16LE(g.position);
        w.U8(g.type);
        w.U8(g.pad);
    }
    w.I16LE(r.field178);
    w.I16LE(r.frameCount);
    w.I16LE(r.number);
    w.U8(r.madeByDocument);
    w.U8(r.stateFlag);
    w.U8(r.reserved[0]);
    w.U8(r.reserved[1]);
    std::memcpy(out, w.Buffer().data(), kPageRecordSize);
}

// Must read the fields in the order EncodePageRecord writes them; `in` has to hold a whole record,
// as nothing here reports a short one.
void DecodePageRecord(const uint8* in, PageRecord* r)
{
    plat::ByteReader rd(in, kPageRecordSize);
    r->field0 = rd.I16LE();
    r->kind = rd.I16LE();
    r->id = rd.I32LE();
    r->zoomLevel = rd.I16LE();
    r->zoomNumerator = rd.I16LE();
    r->zoomDenominator = rd.I16LE();
    r->viewValue1 = rd.I16LE();
    r->viewValue2 = rd.I16LE();
    for (GuideEntry& g : r->guides) {
        g.position = rd.I16LE();
        g.type = rd.U8();
        g.pad = rd.U8();
    }
    r->field178 = rd.I16LE();
    r->frameCount = rd.I16LE();
    r->number = rd.I16LE();
    r->madeByDocument = rd.U8();
    r->stateFlag = rd.U8();
    r->reserved[0] = rd.U8();
    r->reserved[1] = rd.U8();
}

CPages::CPages(LabelOfFrames* document) : CBaseArray(kPageRecordSize), mDocument(document) {}

CPages::~CPages() = default;

int16 CPages::FirstPageNumber() const { return mDocument ? mDocument->FirstPageNumber() : 1; }

void CPages::NewPageRecord(PageRecord* record, int16 kind)
{
    *record = PageRecord{};
    int16 n = 1, d = 1, level = 4;
    // Without a document, or when it gives no zoom, the record keeps its own default zoom and
    // these three locals go unused.
    if (mDocument && mDocument->GetZoom(&n, &d, &level)) {
        record->zoomLevel = level;
        record->zoomNumerator = n;
        record->zoomDenominator = d;
    }
    record->field178 = 1;
    record->frameCount = 0;
    record->kind = kind;
    // Number and id are placeholders; InsertPages sets both before it stores the record.
    record->number = kNoPageNumber;
    record->id = kNoPageId;
}

// Returns `result` unchanged however many pages went in: the loop stops early at kMaxPages or at a
// failed insertion, and pages already inserted stay.
int32 CPages::InsertPages(int16 afterPage, int16 count, int16 kind, int32 result)
{
    PageRecord record;
    NewPageRecord(&record, kind);
    int32 afterId = kNoPageId;
    const int32 afterIndex = FindPageByNumber(afterPage, &afterId);
    // An unknown page number puts the new pages at the front. With pages 1 to 3, two pages after
    // page 2 go in at indexes 2 and 3, and the old page 3 becomes 5.
    int32 index = afterIndex < 0 ? 0 : afterIndex + 1;
    int32 number = afterIndex < 0 ? FirstPageNumber() : afterPage + 1;
    // Counting on from the largest id keeps new ids apart from those of all pages present.
    int32 id = GetMaxPageId() + 1;
    for (int32 i = 0; i < count && Count() < kMaxPages; ++i) {
        record.number = int16(number);
        record.id = id;
        if (InsertElement(index, &record) != 0) break;
        ++number;
        ++id;
        ++index;
    }
    RenumberPages();
    return result;
}

// Removes nothing and returns 0; the version in CDPages is the one that takes pages out.
int32 CPages::DeletePages(int16 first, int16 last)
{
    (void)first;
    (void)last;
    return 0;
}

void CPages::RenumberPages()
{
    const int32 first = FirstPageNumber();
    PageRecord r;
    for (int32 i = 0; i < Count(); ++i) {
        GetElement(i, &r, kPageRecordSize);
        // With a first number of 5, the page at index 2 becomes 7. Numbers are therefore
        // consecutive afterwards, whatever they were before.
        r.number = int16(first + i);
        SetElement(i, &r, kPageRecordSize);
    }
}

int32 CPages::GetMaxPageId() const
{
    int32 best = 0;
    PageRecord r;
    for (int32 i = 0; i < Count(); ++i) {
        GetElement(i, &r, kPageRecordSize);
        // The first record always sets the value, so a list with only negative ids gives its true
        // maximum; 0 comes back for an empty list, which makes the first id 1.
        if (i == 0 || r.id > best) best = r.id;
    }
    return best;
}

int32 CPages::FindPageById(int32 id, int16* number) const
{
    if (number) *number = kNoPageNumber;
    // The placeholder id is refused before the search, so it cannot match a record that still
    // carries it.
    if (id == kNoPageId) return -1;
    PageRecord r;
    for (int32 i = 0; i < Count(); ++i) {
        GetElement(i, &r, kPageRecordSize);
        if (r.id == id) {
            if (number) *number = r.number;
            return i;
        }
    }
    return -1;
}

int32 CPages::FindPageByNumber(int16 number, int32* id) const
{
    if (id) *id = kNoPageId;
    if (number == kNoPageNumber) return -1;
    PageRecord r;
    for (int32 i = 0; i < Count(); ++i) {
        GetElement(i, &r, kPageRecordSize);
        if (r.number == number) {
            if (id) *id = r.id;
            return i;
        }
    }
    return -1;
}

// A bad index still fills `record`, with a blank page of kind kPageKindNone, so a caller that
// ignores the -1 reads defined values.
int32 CPages::GetPageRecord(int32 index, PageRecord* record) const
{
    if (index < 0 || index >= Count()) {
        static const PageRecord kBlank;
        *record = kBlank;
        record->stateFlag = 0;
        record->number = kNoPageNumber;
        record->id = kNoPageId;
        record->frameCount = 0;
        record->kind = kPageKindNone;
        return -1;
    }
    GetElement(index, record, kPageRecordSize);
    return 0;
}

// Stores the record as given, number and id included; nothing is renumbered here.
int32 CPages::SetPageRecord(int32 index, const PageRecord& record)
{
    if (index < 0 || index >= Count()) return -1;
    SetElement(index, &record, kPageRecordSize);
    return 0;
}

int32 CPages::Write(H_CFile& file, int32 position)
{
    if (position != -1) file.Seek(position, 1);
    const int32 count = Count();
    std::vector<uint8> bytes(size_t(count) * kPageRecordSize);
    PageRecord r;
    for (int32 i = 0; i < count; ++i) {
        GetElement(i, &r, kPageRecordSize);
        EncodePageRecord(r, bytes.data() + size_t(i) * kPageRecordSize);
    }
    // The prefix counts bytes, not pages; an empty list writes 0 and no records.
    file.WriteLong(count * kPageRecordSize);
    // Taken before the records are written, so that the result of the count is not lost to the
    // next call. The sum returned is 0 when both writes return 0.
    const int32 countResult = file.LastError();
    const int32 recordsResult = bytes.empty() ? 0 : file.Write(bytes.data(), int32(bytes.size()));
    return countResult + recordsResult;
}

int32 CPages::Read(H_CFile& file, int32 position)
{
    if (position != -1) file.Seek(position, 1);
    int32 byteCount = 0;
    file.ReadLong(&byteCount);
    int32 rc = file.LastError();
    if (rc != 0) {
        ShowInfoAlert(kPageLoadError, 0);
        return rc;
    }
    // The count comes from the file: check it against what a page list can be and against the
    // bytes really there before anything is allocated.
    int32 here = 0;
    int32 length = 0;
    bool fits = byteCount >= 0 && byteCount % kPageRecordSize == 0 && byteCount / kPageRecordSize <= kMaxPages;
    if (fits) {
        here = file.GetPosition();
        // Comparing with the bytes left avoids adding a count from the file to the position, a sum
        // that could overflow.
        fits = file.LastError() == 0 && GetFileLength(file.Handle(), &length) == 0 && byteCount <= length - here;
    }
    if (!fits) {
        ShowInfoAlert(kPageLoadError, 0);
        return kBadPageCount;
    }
    std::vector<uint8> bytes(static_cast<size_t>(byteCount));
    if (byteCount > 0) {
        rc = file.Read(bytes.data(), byteCount);
        // A read that reports success but delivers fewer bytes becomes an error, so a partly
        // filled buffer is never decoded.
        if (rc == 0 && file.LastRead() != uint32(byteCount)) rc = 38;
        if (rc != 0) return rc;
    }
    MemoryHandle block = NewHandle(byteCount);
    if (!block) {
        ShowInfoAlert(kPageLoadError, 0);
        return GetMemoryError();
    }
    uint8* out = HandleBytes(block);
    PageRecord r;
    for (int32 i = 0; i < byteCount / kPageRecordSize; ++i) {
        DecodePageRecord(bytes.data() + size_t(i) * kPageRecordSize, &r);
        // Copies the record in its memory form, so PageRecord must be exactly kPageRecordSize
        // bytes and hold plain data.
        std::memcpy(out + size_t(i) * kPageRecordSize, &r, kPageRecordSize);
    }
    // The old block goes only now, when all the new records are decoded; each failure above leaves
    // the present list untouched. The count must be taken again because the block was exchanged
    // directly.
    DisposeHandle(&mBlock);
    mBlock = block;
    CountElements();
    return 0;
}

CDPages::CDPages(LabelOfFrames* document) : CPages(document) {}

void CDPages::NewPageRecord(PageRecord* record, int16 kind)
{
    // Has to come first: it resets the whole record and would wipe the two fields set below.
    CPages::NewPageRecord(record, kind);
    record->field0 = 0;
    record->madeByDocument = 1;
}

int32 CDPages::DeletePages(int16 first, int16 last)
{
    int32 id = kNoPageId;
    const int32 index = FindPageByNumber(first, &id);
    // With pages 1 to 5, deleting 2 to 4 removes three elements from index 1, and the old page 5
    // becomes 2. An unknown first page or a reversed range removes nothing, and the result is
    // still 0.
    if (index >= 0 && last >= first) RemoveElements(index, int32(last) - first + 1);
    RenumberPages();
    return 0;
}
