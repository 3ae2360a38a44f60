/*
 * Converts a label file's header and document settings to fixed-size little-endian blocks and
 * back, and tests whether a header can be used. Values pass one by one through the byte codec, so
 * struct padding and the machine's byte order do not reach the file. An encoder and its decoder
 * agree only through the order of their statements, so a change to one needs the same change in
 * the other. The two checks work on a decoded header without touching the file: one judges
 * signatures and version, the other offsets, sizes and counts against a length the caller
 * supplies.
 */
#include "document/LabelFileFormat.h"

#include "document/Frames.h"
#include "document/Pages.h"
#include "document/StoryTable.h"
#include "platform/ByteCodec.h"

#include <cstring>

void EncodeLabelFileHeader(const LabelFileHeader& h, uint8 (&out)[kLabelFileHeaderSize])
{
    // Value i sits at byte 4 * i, so kHdrEnd (5) is at byte 20. The casts keep the bit pattern, so
    // a negative value survives the round trip.
    for (int32 i = 0; i < kLabelFileHeaderCount; ++i) plat::StoreU32LE(out + 4 * i, uint32(h[i]));
}

void DecodeLabelFileHeader(const uint8 (&in)[kLabelFileHeaderSize], LabelFileHeader* h)
{
    for (int32 i = 0; i < kLabelFileHeaderCount; ++i) (*h)[i] = int32(plat::LoadU32LE(in + 4 * i));
}

namespace {

void EncodeRect(const plat::Rect& r, plat::ByteWriter& w)
{
    w.I32LE(r.left);
    w.I32LE(r.top);
    w.I32LE(r.right);
    w.I32LE(r.bottom);
}

plat::Rect DecodeRect(plat::ByteReader& r)
{
    plat::Rect out;
    // One statement per field, because the reader advances with every call; as arguments of a
    // single call the order of the reads would not be fixed.
    out.left = r.I32LE();
    out.top = r.I32LE();
    out.right = r.I32LE();
    out.bottom = r.I32LE();
    return out;
}

} // namespace

void EncodeLabelDocSettings(const LabelDocSettings& s, uint8 (&out)[kLabelDocSettingsSize])
{
    plat::ByteWriter w;
    w.I16LE(s.labelWidth);
    w.I16LE(s.labelHeight);
    for (int32 v : {s.nonprintLeft, s.nonprintTop, s.nonprintRight, s.nonprintBottom}) w.I32LE(v);
    w.I16LE(s.firstPageNumber);
    w.I16LE(s.initialPageCount);
    for (uint8 v : {s.reserved24, s.spread, s.pageOption, s.reserved27}) w.U8(v);
    w.I16LE(s.overflowCount);
    w.I16LE(s.reserved30);
    w.U8(s.overflowSwitch1);
    w.U8(s.overflowSwitch2);
    for (int16 v : {s.horizontalRulerUnit, s.pasteboardWidth, s.pasteboardHeight}) w.I16LE(v);
    w.I32LE(s.cellOriginX);
    w.I32LE(s.cellOriginY);
    EncodeRect(s.cellRect[0], w);
    EncodeRect(s.cellRect[1], w);
    w.Bytes(s.displayName, kLabelDisplayNameSize);
    for (int16 v : {s.across, s.down, s.verticalSpacing, s.horizontalSpacing, s.leftMargin, s.topMargin}) w.I16LE(v);
    w.Bytes(s.reserved156, sizeof s.reserved156);
    static_assert(kLabelDocSettingsSize == 156 + 20);
    // Copies the full block size whatever was written, so the writes above must add up to it: the
    // fields before reserved24, for example, take 2 + 2 + 16 + 2 + 2 = 24 bytes.
    std::memcpy(out, w.Buffer().data(), kLabelDocSettingsSize);
}

void DecodeLabelDocSettings(const uint8 (&in)[kLabelDocSettingsSize], LabelDocSettings* s)
{
    plat::ByteReader r(in, kLabelDocSettingsSize);
    s->labelWidth = r.I16LE();
    s->labelHeight = r.I16LE();
    // The list holds pointers because a braced list of the fields themselves would hold copies,
    // and the values read would be lost.
    for (int32* v : {&s->nonprintLeft, &s->nonprintTop, &s->nonprintRight, &s->nonprintBottom}) *v = r.I32LE();
    s->firstPageNumber = r.I16LE();
    s->initialPageCount = r.I16LE();
    for (uint8* v : {&s->reserved24, &s->spread, &s->pageOption, &s->reserved27}) *v = r.U8();
    s->overflowCount = r.I16LE();
    s->reserved30 = r.I16LE();
    s->overflowSwitch1 = r.U8();
    s->overflowSwitch2 = r.U8();
    for (int16* v : {&s->horizontalRulerUnit, &s->pasteboardWidth, &s->pasteboardHeight}) *v = r.I16LE();
    s->cellOriginX = r.I32LE();
    s->cellOriginY = r.I32LE();
    s->cellRect[0] = DecodeRect(r);
    s->cellRect[1] = DecodeRect(r);
    r.Bytes(s->displayName, kLabelDisplayNameSize);
    s->displayName[kLabelDisplayNameSize - 1] = 0;
    for (int16* v : {&s->across, &s->down, &s->verticalSpacing, &s->horizontalSpacing, &s->leftMargin, &s->topMargin})
        *v = r.I16LE();
    r.Bytes(s->reserved156, sizeof s->reserved156);
}

LabelFileCheck CheckLabelFileIdentity(const LabelFileHeader& h)
{
    LabelFileCheck check = LabelFileCheck::Usable;
    if (h[kHdrSignature] == kOldLabelFileSignature) {
        if (h[kHdrSignature2] != kOldLabelFileSignature2) return LabelFileCheck::NotLabelFile;
        // Remembered rather than returned, since the version must still pass: the older pair with
        // version 9 gives WrongVersion, with version 10 OldSignature.
        check = LabelFileCheck::OldSignature;
    } else if (h[kHdrSignature] != kLabelFileSignature || h[kHdrSignature2] != kLabelFileSignature2) {
        return LabelFileCheck::NotLabelFile;
    }
    const int32 version = h[kHdrVersion];
    if (version < 10 || version > kLabelFileVersion) return LabelFileCheck::WrongVersion;
    return check;
}

bool LabelFileSectionsFit(const LabelFileHeader& h, int64 fileLength)
{
    const int64 end = h[kHdrEnd];
    if (end < kLabelFileFixedEnd || end > fileLength) return false;
    // The sections as they are written, each at or after the end of the one before.
    struct Section {
        int32 at;
        int64 size;
    };
    // The print settings have no size in the header, so theirs is the distance to the colour
    // table. A colour table placed before them gives a negative size, which the loop refuses.
    const Section sections[] = {
        {h[kHdrPrintAt], int64(h[kHdrColorsAt]) - h[kHdrPrintAt]},
        {h[kHdrColorsAt], h[kHdrColorsSize]},
        {h[kHdrFontsAt], h[kHdrFontsSize]},
        {h[kHdrReservedAt], h[kHdrReservedSize]},
        {h[kHdrPagesAt], h[kHdrPagesSize]},
        {h[kHdrReserved2At], h[kHdrReserved2Size]},
        {h[kHdrFrameTableAt], h[kHdrFrameTableSize]},
        {h[kHdrStoryTableAt], h[kHdrStoryTableSize]},
        {h[kHdrThumbnailAt], h[kHdrThumbnailSize]},
    };
    int64 previousEnd = kLabelFileFixedEnd;
    for (const Section& s : sections) {
        // The sum is formed in 64 bits, so a large offset plus a large size cannot wrap. Gaps are
        // allowed, overlaps are not: after an end of 761, a section at 2000 passes and one at 700
        // fails. An empty section still needs an offset in order.
        if (s.at < previousEnd || s.size < 0 || s.at + s.size > end) return false;
        previousEnd = s.at + s.size;
    }
    const int32 storiesEnd = h[kHdrStoriesEnd];
    if (storiesEnd < int64(h[kHdrStoryTableAt]) + h[kHdrStoryTableSize] || storiesEnd > h[kHdrThumbnailAt]) return false;
    // Whole tables, and counts that agree with them.
    if (h[kHdrFrameTableSize] % kFrameEntrySize != 0 || h[kHdrStoryTableSize] % kStoryEntrySize != 0) return false;
    // The division is exact, as partial entries were refused above and negative sizes in the loop.
    if (h[kHdrFrameCount] != h[kHdrFrameTableSize] / kFrameEntrySize) return false;
    if (h[kHdrStoryCount] != h[kHdrStoryTableSize] / kStoryEntrySize) return false;
    // The page list is a 4-byte value and one record per page, so zero pages requires a size of
    // exactly 4.
    const int32 pages = h[kHdrPageCount];
    if (pages < 0 || pages > kMaxPages || h[kHdrPagesSize] != 4 + int64(pages) * kPageRecordSize) return false;
    return true;
}
