/*
 * Converts a paragraph's byte block to and from decoded values, and rebuilds blocks whose parts
 * contradict each other. The position of each part follows from the entry flags, so record and
 * flags have to change together. Runs are decoded into a vector and encoded back with the same
 * field order. RepairParagraphRecord builds on all of this: it copies text and runs out, compares
 * them with what the head claims, and writes a new block only if something did not fit.
 */
#include "text/ParagraphRecord.h"

#include "platform/ByteCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>

uint32 ParaStyleId(const uint8* record) { return plat::LoadU32LE(record); }
uint16 ParaCharCount(const uint8* record) { return plat::LoadU16LE(record + 4); }
uint16 ParaRunTableSize(const uint8* record) { return plat::LoadU16LE(record + 6); }
void SetParaStyleId(uint8* record, uint32 id) { plat::StoreU32LE(record, id); }
void SetParaCharCount(uint8* record, uint16 count) { plat::StoreU16LE(record + 4, count); }
void SetParaRunTableSize(uint8* record, uint16 size) { plat::StoreU16LE(record + 6, size); }

// The offsets build on one another: the tab table starts at 8, or at 30 behind a local block.
int32 ParaTabTableOffset(uint8 flags) { return kParaHeadSize + ((flags & kParaHasLocal) ? kLocalBlockSize : 0); }

// With both optional blocks the run table starts at 8 + 22 + 130 = 160.
int32 ParaRunTableOffset(uint8 flags)
{
    return ParaTabTableOffset(flags) + ((flags & kParaHasTabs) ? kTabTableSize : 0);
}

// runTableSize counts only with kParaHasRuns set; a 24-byte table behind both blocks puts the text
// at 184.
int32 ParaTextOffset(uint8 flags, int32 runTableSize)
{
    return ParaRunTableOffset(flags) + ((flags & kParaHasRuns) ? runTableSize : 0);
}

// The order of the reads is the stored format, and Store must match it. The caller has to provide
// 22 readable bytes.
LocalParagraphAttributes LocalParagraphAttributes::Load(const uint8* bytes)
{
    plat::ByteReader r(bytes, kLocalBlockSize);
    LocalParagraphAttributes a;
    a.overrides = r.U16LE();
    a.leadingDelta = r.I16LE();
    a.leftIndent = r.I16LE();
    a.rightIndent = r.I16LE();
    a.firstIndent = r.I16LE();
    a.leading = r.I16LE();
    a.lineSpacing = r.I16LE();
    a.spaceBefore = r.I16LE();
    a.spaceAfter = r.I16LE();
    a.keepWithNext = r.U8();
    a.keepTogether = r.U8();
    a.alignment = r.I16LE();
    return a;
}

void LocalParagraphAttributes::Store(uint8* bytes) const
{
    plat::ByteWriter w;
    w.U16LE(overrides);
    w.I16LE(leadingDelta);
    w.I16LE(leftIndent);
    w.I16LE(rightIndent);
    w.I16LE(firstIndent);
    w.I16LE(leading);
    w.I16LE(lineSpacing);
    w.I16LE(spaceBefore);
    w.I16LE(spaceAfter);
    w.U8(keepWithNext);
    w.U8(keepTogether);
    w.I16LE(alignment);
    // The writes above add up to exactly kLocalBlockSize; a new field would need that constant
    // changed too.
    std::memcpy(bytes, w.Buffer().data(), kLocalBlockSize);
}

// The field and page number bits carry no value and are masked off: 0x884 leaves 0x084, so two
// values follow and the run takes 12 + 4 = 16 bytes.
int32 CountRunValues(uint16 flags) { return std::popcount(unsigned(flags & kRunValueBits)); }

int32 AttributeRun::StoredSize() const { return kRunHeadSize + 2 * CountRunValues(flags); }

// Appends to runs without clearing it, and treats a negative size as 0.
int32 DecodeRuns(const uint8* bytes, int32 size, std::vector<AttributeRun>* runs)
{
    plat::ByteReader r(bytes, size_t(std::max(size, 0)));
    while (r.Has(kRunHeadSize)) {
        const size_t start = r.Position();
        AttributeRun run;
        run.first = r.U16LE();
        run.end = r.U16LE();
        run.fieldId = r.I16LE();
        run.fieldLength = r.I16LE();
        run.pageValue = r.I16LE();
        run.flags = r.U16LE();
        const int32 n = CountRunValues(run.flags);
        if (!r.Has(size_t(2 * n))) {
            // Going back to the run's start makes the result count whole runs only. In 30 bytes, a
            // 14-byte run followed by a head that claims three values (18 bytes needed, 16 left)
            // gives 14.
            r.Seek(start);
            break;
        }
        // Only slots whose bit is set take up bytes; the others keep their 0.
        for (int32 slot = 0; slot < kRunValueSlots; ++slot)
            if (run.flags & RunBitOfSlot(slot)) run.values[slot] = r.I16LE();
        runs->push_back(run);
    }
    return int32(r.Position());
}

std::vector<uint8> EncodeRuns(const std::vector<AttributeRun>& runs)
{
    plat::ByteWriter w;
    for (const AttributeRun& run : runs) {
        w.U16LE(run.first);
        w.U16LE(run.end);
        w.I16LE(run.fieldId);
        w.I16LE(run.fieldLength);
        w.I16LE(run.pageValue);
        w.U16LE(run.flags);
        for (int32 slot = 0; slot < kRunValueSlots; ++slot)
            if (run.flags & RunBitOfSlot(slot)) w.I16LE(run.values[slot]);
    }
    return w.Take();
}

// Equals the length EncodeRuns would produce, without building the bytes.
int32 EncodedRunsSize(const std::vector<AttributeRun>& runs)
{
    int32 n = 0;
    for (const AttributeRun& run : runs) n += run.StoredSize();
    return n;
}

// The mark sits directly behind the head, so this block fits only an entry without block flags.
std::vector<uint8> EmptyParagraphBytes()
{
    std::vector<uint8> b(kEmptyParagraphSize, 0);
    SetParaCharCount(b.data(), 1);
    b[kParaHeadSize] = kParagraphMark;
    return b;
}

namespace {

bool Replace(MemoryHandle record, const std::vector<uint8>& bytes)
{
    if (SetHandleSize(record, int32(bytes.size())) != 0) return false;
    // The address is fetched after the resize, which may move the block; pointers taken earlier
    // must not be used from here on.
    std::memcpy(HandleBytes(record), bytes.data(), bytes.size());
    return true;
}

} // namespace

RecordCheck RepairParagraphRecord(MemoryHandle record, uint8* flags)
{
    const int32 size = GetHandleSize(record);
    const uint8* bytes = HandleBytes(record);
    const int32 runOffset = ParaRunTableOffset(*flags);
    // The head and the blocks named by the flags must fit before anything is read; kParaHasTabs
    // alone needs 138 bytes.
    if (!record || size < runOffset) {
        *flags &= uint8(~kParaBlockFlags);
        return Replace(record, EmptyParagraphBytes()) ? RecordCheck::Repaired : RecordCheck::NoMemory;
    }

    bool sound = true;
    const int32 claimedRuns = (*flags & kParaHasRuns) ? ParaRunTableSize(bytes) : 0;
    if (!(*flags & kParaHasRuns) && ParaRunTableSize(bytes) != 0) sound = false;
    const int32 textOffset = runOffset + claimedRuns;
    const int32 claimedCount = ParaCharCount(bytes);
    const int32 present = std::max(0, size - textOffset);
    int32 count = std::min(claimedCount, present);
    if (count != claimedCount) sound = false;

    // Both offsets are held to the block's size, so a run table claiming more than is there gives
    // an empty text instead of a read past the end.
    std::vector<uint8> text(bytes + std::min(textOffset, size), bytes + std::min(textOffset, size) + count);
    if (text.empty() || text.back() != kParagraphMark) {
        sound = false;
        // At 65535 characters the mark replaces the last one, because a longer count would not fit
        // its 16-bit field. Otherwise it is added: 12 characters without a mark become a count of
        // 13.
        if (int32(text.size()) >= kMaxParagraphField) text.back() = kParagraphMark;
        else text.push_back(kParagraphMark);
    }
    count = int32(text.size());

    std::vector<AttributeRun> runs;
    const int32 runBytes = std::min(claimedRuns, size - runOffset);
    // The decoded runs must use up the claimed table exactly; leftover bytes also call for a
    // rewrite.
    if (DecodeRuns(bytes + runOffset, runBytes, &runs) != claimedRuns) sound = false;
    std::vector<AttributeRun> kept;
    int32 previousEnd = 0;
    for (AttributeRun run : runs) {
        // previousEnd moves only with kept runs. After 0 to 5, a run 3 to 8 is dropped, yet 5 to 9
        // still fits.
        if (run.first >= run.end || run.end > count || run.first < previousEnd) {
            sound = false;
            continue;
        }
        if (run.Has(kRunField)) {
            // A field's characters lie before the mark.
            const int32 room = count - 1 - run.first;
            if (room < 1) {
                sound = false;
                continue;
            }
            if (run.fieldLength > room) {
                run.fieldLength = int16(room);
                sound = false;
            }
        }
        previousEnd = run.end;
        kept.push_back(run);
    }
    if (sound) return RecordCheck::Sound;

    const std::vector<uint8> table = EncodeRuns(kept);
    // The new block is put together in its own memory, since Replace resizes the record that bytes
    // points into. Style id and optional blocks are carried over unchanged.
    std::vector<uint8> out(bytes, bytes + runOffset);
    SetParaCharCount(out.data(), uint16(count));
    SetParaRunTableSize(out.data(), uint16(table.size()));
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), text.begin(), text.end());
    if (kept.empty()) *flags &= uint8(~kParaHasRuns);
    return Replace(record, out) ? RecordCheck::Repaired : RecordCheck::NoMemory;
}
