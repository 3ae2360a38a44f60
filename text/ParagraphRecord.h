#pragma once
// ParagraphRecord: the content of one paragraph's memory block, the same bytes in memory, in the
// swap file and in the label document file (little-endian):
//    0  4  style id (0 is "Normal")
//    4  2  character count, the closing paragraph mark 13 included
//    6  2  run-table size in bytes (0 without runs)
//    8 22  LocalParagraphAttributes, only with entry flag kParaHasLocal
//   .. 130 TabTable, only with entry flag kParaHasTabs (after the local block)
//   ..  n  run table of AttributeRun records, only with entry flag kParaHasRuns
//   ..     the characters (Windows-1252), the last one the paragraph mark
// Which optional blocks a record holds is said by its entry's flags in the paragraph table, not
// by the record itself. The block may be longer than text offset + count (it grows in steps);
// only the used length is stored in a document.
//
// The record is never cast to a struct: the accessors below read and write its bytes, and the
// blocks have codecs of their own. RepairParagraphRecord is the one check every record passes
// when it comes in from a swap file or a document: afterwards the head and blocks fit, the count
// is at least 1, the last character is the mark and the runs are in order inside the paragraph.
#include "platform/Types.h"
#include "support/MemoryHandle.h"

#include <vector>

// Paragraph entry flags of the text engine (beside the list's own flags).
inline constexpr uint8 kParaHasRuns = 0x20;
inline constexpr uint8 kParaHasLocal = 0x40;
inline constexpr uint8 kParaHasTabs = 0x80;
inline constexpr uint8 kParaBlockFlags = kParaHasRuns | kParaHasLocal | kParaHasTabs;

inline constexpr int32 kParaHeadSize = 8;
inline constexpr int32 kLocalBlockSize = 22;
inline constexpr int32 kTabTableSize = 130;
inline constexpr int32 kEmptyParagraphSize = kParaHeadSize + 1;
inline constexpr uint8 kParagraphMark = 13;
// The largest character count and run-table size the 16-bit head fields hold.
inline constexpr int32 kMaxParagraphField = 65535;

// The head fields.
uint32 ParaStyleId(const uint8* record);
uint16 ParaCharCount(const uint8* record);
uint16 ParaRunTableSize(const uint8* record);
void SetParaStyleId(uint8* record, uint32 id);
void SetParaCharCount(uint8* record, uint16 count);
void SetParaRunTableSize(uint8* record, uint16 size);

// Offsets of the parts for the entry flags: the local block at 8, the tab table after it, the
// run table after both, the text after the run table.
int32 ParaTabTableOffset(uint8 flags);
int32 ParaRunTableOffset(uint8 flags);
int32 ParaTextOffset(uint8 flags, int32 runTableSize);

// Override bits of the local block.
inline constexpr uint16 kLocalLeading = 0x01;
inline constexpr uint16 kLocalAlignment = 0x02;
inline constexpr uint16 kLocalKeepWithNext = 0x04;
inline constexpr uint16 kLocalKeepTogether = 0x08;
inline constexpr uint16 kLocalSpaceAfter = 0x10;
inline constexpr uint16 kLocalSpaceBefore = 0x20;
inline constexpr uint16 kLocalLeftIndent = 0x40;
inline constexpr uint16 kLocalRightIndent = 0x80;
inline constexpr uint16 kLocalFirstIndent = 0x100;
inline constexpr uint16 kLocalLeadingDelta = 0x200;
inline constexpr uint16 kLocalLineSpacing = 0x400;

// The 22-byte per-paragraph override block. A field counts only while its bit is set.
struct LocalParagraphAttributes {
    uint16 overrides = 0;
    int16 leadingDelta = 0; // with kLocalLeadingDelta: leading = style font size + delta
    int16 leftIndent = 0;
    int16 rightIndent = 0;
    int16 firstIndent = 0;
    int16 leading = 0;
    int16 lineSpacing = 0;
    int16 spaceBefore = 0;
    int16 spaceAfter = 0;
    uint8 keepWithNext = 0;
    uint8 keepTogether = 0;
    int16 alignment = 0;

    static LocalParagraphAttributes Load(const uint8* bytes);
    void Store(uint8* bytes) const;
};

// The run flag bits. Values follow the head for the bits 0x200 down to 0x001, highest first.
inline constexpr uint16 kRunField = 0x800;
inline constexpr uint16 kRunPageNumber = 0x400;
inline constexpr uint16 kRunVertical = 0x200;
inline constexpr uint16 kRunSmallCaps = 0x100;
inline constexpr uint16 kRunFont = 0x080;
inline constexpr uint16 kRunSize = 0x040;
inline constexpr uint16 kRunTypeStyle = 0x020;
inline constexpr uint16 kRunColor = 0x010;
inline constexpr uint16 kRunShade = 0x008;
inline constexpr uint16 kRunKerning = 0x004;
inline constexpr uint16 kRunTracking = 0x002;
inline constexpr uint16 kRunBaseline = 0x001;
inline constexpr uint16 kRunValueBits = 0x3FF;
inline constexpr int32 kRunValueSlots = 10;
inline constexpr int32 kRunHeadSize = 12;
// The type style's add marker: set the style bit instead of toggling it.
inline constexpr int16 kTypeStyleAdd = 0x4000;

// The value slot of a value bit: 0 for 0x200 ... 9 for 0x001.
constexpr int32 RunSlotOf(uint16 bit)
{
    int32 slot = 0;
    for (uint16 b = kRunVertical; b != 0 && b != bit; b = uint16(b >> 1)) ++slot;
    return slot;
}
constexpr uint16 RunBitOfSlot(int32 slot) { return uint16(kRunVertical >> slot); }

// One attribute run, decoded. values[] is indexed by slot and means something only for the
// value bits the flag word carries.
struct AttributeRun {
    uint16 first = 0;
    uint16 end = 0;
    int16 fieldId = -1;
    int16 fieldLength = -1;
    int16 pageValue = 0;
    uint16 flags = 0;
    int16 values[kRunValueSlots] = {};

    bool Has(uint16 bit) const { return (flags & bit) != 0; }
    int16 Value(uint16 bit) const { return values[RunSlotOf(bit)]; }
    void SetValue(uint16 bit, int16 v) { values[RunSlotOf(bit)] = v; }
    // A kerning run (flag word exactly 4) belongs to its position, not to a character.
    bool IsKerning() const { return flags == kRunKerning; }
    bool IsEmpty() const { return end <= first; }
    int32 StoredSize() const;
};

// Number of values after a run's head: the set bits among 0x001 .. 0x200.
int32 CountRunValues(uint16 flags);

// Decodes runs from the bytes until they are used up or a run does not fit (the rest is left);
// the number of bytes decoded.
int32 DecodeRuns(const uint8* bytes, int32 size, std::vector<AttributeRun>* runs);
// The stored form of the runs, in order.
std::vector<uint8> EncodeRuns(const std::vector<AttributeRun>& runs);
int32 EncodedRunsSize(const std::vector<AttributeRun>& runs);

// The 9-byte empty paragraph: style 0, count 1, no runs, the mark.
std::vector<uint8> EmptyParagraphBytes();

// Checks a record's bytes against the entry's flags and repairs them in place: a record too
// short for its head becomes the empty paragraph (flags without blocks), the characters that are
// there are kept and the mark added, runs that are out of order or outside the paragraph are
// dropped, field lengths are cut to the characters before the mark. The handle may be resized.
enum class RecordCheck { Sound, Repaired, NoMemory };
RecordCheck RepairParagraphRecord(MemoryHandle record, uint8* flags);
