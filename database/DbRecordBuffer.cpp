/*
 * Holds one database record as a byte image: a head with the start byte, a flag byte, the field
 * count, the spare count and 28 length bytes, then the field texts packed end to end. No field
 * offset is stored, so a field's place is the sum of the lengths before it, taken by words or from
 * cached sums. Dates, category bits and memo references are turned into short texts and stored
 * through SetFieldText, which moves the later fields and settles the spare count. Memo contents
 * lie in the memo file; the record keeps just the block's offset as decimal text.
 */
#include "database/DbRecordBuffer.h"

#include "database/Dates.h"
#include "database/MemoFile.h"
#include "platform/ByteCodec.h"
#include "platform/ByteWords.h"
#include "platform/WinErrors.h"
#include "support/Strings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

namespace {

// A field's length is kept in one byte, so no longer text could be recorded; SetFieldText then
// cuts further to the field's width.
constexpr int32 kMaxValueText = 255;
constexpr int16 kCategoryCount = 14;

// The 28 length bytes are worked on eight at a time, as four words read straight from the head:
// lengths 0-7, 8-15, 16-23 and 20-27, the last word's first four bytes repeating lengths 20-23
// (which count in the third word only). Every record read and every field set or read sums
// some of them.
constexpr int32 kLengthWords = 4;
using LengthWords = std::array<uint64, kLengthWords>;
constexpr uint64 kHighBits = 0x8080808080808080u;
// The repeated bytes of the last word, in memory order.
constexpr uint64 kRepeatedBytes = std::endian::native == std::endian::little ? 0x00000000FFFFFFFFu : 0xFFFFFFFF00000000u;

uint64 LoadWord(const uint8* bytes)
{
    // The copy allows any alignment of the lengths. The word has the machine's byte order, so
    // masks and widths must be built through this function too if their bytes are to line up.
    uint64 word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Where each word starts among the lengths.
constexpr int32 kWordStart[kLengthWords] = {0, 8, 16, 20};

LengthWords WordsOf(const uint8* lengths)
{
    // The last word starts at length 20 instead of 24 so that its eight bytes end with the 28th
    // length and do not reach into the texts.
    LengthWords words{};
    for (int32 w = 0; w < kLengthWords; ++w) words[size_t(w)] = LoadWord(lengths + kWordStart[w]);
    return words;
}

// For each n of 0-28, the words that keep the first n lengths and drop the others.
const std::array<LengthWords, kRecordFieldCount + 1>& FirstLengthsMasks()
{
    static const auto masks = [] {
        std::array<LengthWords, kRecordFieldCount + 1> m{};
        for (int32 n = 0; n <= kRecordFieldCount; ++n) {
            // For n = 10 the first word keeps its eight bytes, the second keeps its first two and
            // the others are zero.
            uint8 bytes[kRecordFieldCount] = {};
            std::memset(bytes, 0xFF, size_t(n));
            m[size_t(n)] = WordsOf(bytes);
            // Without this, n = 22 would count lengths 20 and 21 twice, once in the third word and
            // once here.
            m[size_t(n)][kLengthWords - 1] &= ~kRepeatedBytes;
        }
        return m;
    }();
    return masks;
}

// The bytes of a word added up in four 16-bit lanes.
uint64 PairSums(uint64 word)
{
    // Two bytes add up to at most 510, which needs more than a byte but fits a 16-bit lane, so no
    // sum spills into its neighbour.
    constexpr uint64 lowBytes = 0x00FF00FF00FF00FFu;
    return (word & lowBytes) + ((word >> 8) & lowBytes);
}

// The sum of four 16-bit lanes (each sum here is at most 28 * 255).
int32 LaneTotal(uint64 lanes) { return int32((lanes * 0x0001000100010001u) >> 48); }

// The sum of the first n of the 28 lengths (0 <= n <= 28).
int32 SumOfFirstLengths(const uint8* lengths, int32 n)
{
    // Each word loaded where it is used (not gathered first, which costs more than the sum).
    const LengthWords& mask = FirstLengthsMasks()[size_t(n)];
    // After four words a lane holds at most 4 * 510 = 2040. The multiplication in LaneTotal then
    // gathers the four lanes in the top 16 bits: lanes 1, 2, 3 and 4 give 10.
    uint64 lanes = 0;
    for (int32 w = 0; w < kLengthWords; ++w) lanes += PairSums(LoadWord(lengths + kWordStart[w]) & mask[size_t(w)]);
    return LaneTotal(lanes);
}

int32 SumOfLengths(const uint8* head) { return SumOfFirstLengths(head + kRecordLengthsStart, kRecordFieldCount); }

// The high bit of each byte of a word where a is below b, as unsigned bytes.
uint64 BytesBelow(uint64 a, uint64 b)
{
    // Setting the high bit in a and clearing it in b keeps each byte's subtraction from borrowing
    // from the next byte; the exclusive or then puts the true high bit back. For a = 5 and b = 7,
    // 0x85 - 0x07 is 0x7E and becomes 0xFE.
    const uint64 difference = ((a | kHighBits) - (b & ~kHighBits)) ^ ((a ^ ~b) & kHighBits);
    // A byte of a is below when only b has the high bit, or when the high bits agree and the
    // difference came out negative, as 0xFE does above. Equal bytes give 0 and leave no mark.
    return ((~a & b) | (~(a ^ b) & difference)) & kHighBits;
}

// The widths of the 28 fields as the words of the lengths: every record head read is checked
// against them.
const LengthWords& FieldWidthWords()
{
    static const auto words = [] {
        uint8 widths[kRecordFieldCount];
        for (int32 id = 1; id <= kRecordFieldCount; ++id) widths[id - 1] = uint8(GetFieldWidth(id));
        // The repeated lengths are checked in the third word: here every length passes.
        LengthWords words = WordsOf(widths);
        words[kLengthWords - 1] |= kRepeatedBytes;
        return words;
    }();
    return words;
}

} // namespace

void FlattenBreaks(char* text, size_t length)
{
    // Each break becomes one blank, so CR LF turns into two and the length stays the same. Callers
    // rely on that when they flatten a value in place and report its size.
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n' || text[i] == '\r' || text[i] == '\t') text[i] = ' ';
    }
}

void RecordHeadToFileOrder(uint8* head)
{
    // Just the field count and the spare count span several bytes; the rest of the head reads the
    // same in both orders. Convert an image once, as a second call would swap the numbers back.
    const uint16 fields = plat::LoadU16LE(head + 2);
    const uint32 spare = plat::LoadU32LE(head + 4);
    plat::StoreU16BE(head + 2, fields);
    plat::StoreU32BE(head + 4, spare);
}

void RecordHeadToMemoryOrder(uint8* head)
{
    const uint16 fields = plat::LoadU16BE(head + 2);
    const uint32 spare = plat::LoadU32BE(head + 4);
    plat::StoreU16LE(head + 2, fields);
    plat::StoreU32LE(head + 4, spare);
}

int32 GetRecordSize(const uint8* head)
{
    // The head must be in memory order. Nothing is checked here, so the sum is made in 64 bits and
    // clamped, which keeps a huge spare count from wrapping around.
    return plat::ClampToInt32(int64(kRecordFixedSize) + SumOfLengths(head) + int32(plat::LoadU32LE(head + 4)));
}

// Returns the full size, spare bytes included, or -1 when the head cannot be accepted. The caller
// states the byte order, so a head can be judged as it came from the file, before it is converted.
int32 ValidRecordSize(const uint8* head, int32 maxSize, bool fileOrder)
{
    if (head[0] != kRecordStartByte) return -1;
    const uint16 fields = fileOrder ? plat::LoadU16BE(head + 2) : plat::LoadU16LE(head + 2);
    if (fields != kRecordFieldCount) return -1;
    const int32 spare = int32(fileOrder ? plat::LoadU32BE(head + 4) : plat::LoadU32LE(head + 4));
    if (spare < 0) return -1;
    const LengthWords& widths = FieldWidthWords();
    const LengthWords& all = FirstLengthsMasks()[kRecordFieldCount];
    // Length checks and the sum share one pass over the words. A length above its field's width
    // leaves a bit in over, which is tested once at the end.
    uint64 over = 0;
    uint64 lanes = 0;
    for (int32 w = 0; w < kLengthWords; ++w) {
        const uint64 word = LoadWord(head + kRecordLengthsStart + kWordStart[w]);
        over |= BytesBelow(widths[size_t(w)], word);
        lanes += PairSums(word & all[size_t(w)]);
    }
    // In 64 bits even a spare count of 2147483647 adds up correctly, so the comparison with
    // maxSize holds before the result is narrowed.
    const int64 size = int64(kRecordFixedSize) + LaneTotal(lanes) + spare;
    return over == 0 && size <= maxSize ? int32(size) : -1;
}

bool IsValidRecordHead(const uint8* head, int32 maxSize) { return ValidRecordSize(head, maxSize) >= 0; }

DbRecordBuffer::DbRecordBuffer()
{
    int32 widths = 0;
    for (int32 id = 1; id <= kRecordFieldCount; ++id) {
        uint8 kind = kFieldKindText;
        if (id == kFieldDate) kind = kFieldKindDate;
        else if (id == kFieldNotes || id == kFieldImage) kind = kFieldKindMemo;
        else if (id == kFieldCategories) kind = kFieldKindCategories;
        const int32 width = GetFieldWidth(id);
        descriptors_[id - 1] = DbFieldDescriptor{kind, 0, uint8(width)};
        widths += width;
    }
    // The largest image has every field filled to its width. The buffer is allocated once at that
    // size, and the bounds used later all derive from maxSize_. Clear writes into the image, so it
    // has to come after the allocation.
    maxSize_ = kRecordFixedSize + widths;
    image_.assign(size_t(maxSize_), 0);
    Clear();
}

void DbRecordBuffer::Clear()
{
    // Bytes from extent_ onwards are zero at all times, so clearing up to there empties the whole
    // image. Code that writes texts must raise extent_ to keep this true.
    std::fill(image_.begin(), image_.begin() + extent_, uint8(0));
    image_[0] = kRecordStartByte;
    image_[1] = kRecordBlank;
    plat::StoreU16LE(image_.data() + 2, kRecordFieldCount);
    extent_ = kRecordFixedSize;
    // With all lengths zero every running sum is zero too, so the cache is valid at once.
    std::fill(std::begin(lengthSums_), std::end(lengthSums_), 0);
    sumsKnown_ = true;
}

void DbRecordBuffer::CopyFrom(const DbRecordBuffer& other)
{
    // The image is copied with memcpy, which must not be given overlapping ranges. The memo file,
    // date order and other settings of this buffer stay as they are.
    if (&other == this) return;
    AssignImage(other.image_.data(), other.extent_, false);
}

void DbRecordBuffer::AssignImage(const uint8* bytes, int32 size, bool fileOrder)
{
    const int32 n = std::clamp(size, 0, maxSize_);
    std::memcpy(image_.data(), bytes, size_t(n));
    if (fileOrder && n >= kRecordLengthsStart) RecordHeadToMemoryOrder(image_.data());
    // A shorter image leaves the end of the longer one behind: going from 300 bytes to 120, bytes
    // 120 to 299 are zeroed. This uses the old extent_ and must run before it is replaced.
    if (extent_ > n) std::fill(image_.begin() + n, image_.begin() + extent_, uint8(0));
    // The head's own bytes count as reached whatever they hold, so that setting them needs no care.
    extent_ = std::max(n, kRecordFixedSize);
    // The lengths are new, so the cached sums no longer match. Reads add up the lengths themselves
    // until the next SetFieldText rebuilds the cache.
    sumsKnown_ = false;
}

uint16 DbRecordBuffer::FieldCount() const { return plat::LoadU16LE(image_.data() + 2); }

int32 DbRecordBuffer::SpareCount() const { return int32(plat::LoadU32LE(image_.data() + 4)); }

void DbRecordBuffer::SetSpareCount(int32 spare) { plat::StoreU32LE(image_.data() + 4, uint32(spare)); }

int32 DbRecordBuffer::GetImageSize() const
{
    // The size counts the spare bytes as well, and a large spare count could carry it past the
    // buffer, hence the clamp.
    const int32 size = GetRecordSize(image_.data());
    return std::clamp(size, kRecordFixedSize, maxSize_);
}

int32 DbRecordBuffer::TextBytes() const
{
    return std::min(SumOfLengths(image_.data()), maxSize_ - kRecordFixedSize);
}

int32 DbRecordBuffer::GetFieldOffset(int32 position) const
{
    if (!IsValidPosition(position)) return 0;
    // Positions count from 1, and lengthSums_[k] is the sum of the first k lengths. With lengths
    // 5, 0 and 12, field 3 starts at 5 and field 4 at 17. An invalid position also gives 0, like
    // the first field, so callers check it themselves.
    const int32 sum = sumsKnown_ ? lengthSums_[position - 1]
                                 : SumOfFirstLengths(image_.data() + kRecordLengthsStart, position - 1);
    return std::min(sum, maxSize_ - kRecordFixedSize);
}

int32 DbRecordBuffer::StoredLength(int32 position) const
{
    if (!IsValidPosition(position)) return 0;
    return LengthAt(position, GetFieldOffset(position));
}

int32 DbRecordBuffer::LengthAt(int32 position, int32 start) const
{
    // The start must already be bounded as GetFieldOffset does it, or the room left could turn
    // negative.
    return std::min(int32(image_[size_t(kRecordLengthsStart + position - 1)]), maxSize_ - kRecordFixedSize - start);
}

int32 DbRecordBuffer::GetFieldLength(int32 position) const
{
    // For a memo field the length is that of the block in the memo file, not of the digits that
    // refer to it.
    if (Descriptor(position).kind == kFieldKindMemo) return GetMemoSize(position);
    return StoredLength(position);
}

int32 DbRecordBuffer::GetFieldText(int32 position, std::string& out) const
{
    const std::string_view text = FieldText(position);
    out.assign(text);
    return int32(text.size());
}

std::string_view DbRecordBuffer::FieldText(int32 position) const
{
    if (!IsValidPosition(position)) return {};
    const int32 start = GetFieldOffset(position);
    // The view points into the image and has no terminator: the next field follows directly. It
    // holds until the record is changed, since SetFieldText moves the later texts.
    return {reinterpret_cast<const char*>(image_.data() + kRecordTextStart + start), size_t(LengthAt(position, start))};
}

void DbRecordBuffer::FieldTexts(std::string_view* texts) const
{
    // The bounds of FieldText: a start past the image is the image's end, a length is cut there.
    const int32 room = maxSize_ - kRecordFixedSize;
    const char* base = reinterpret_cast<const char*>(image_.data() + kRecordTextStart);
    const uint8* lengths = image_.data() + kRecordLengthsStart;
    int32 total = 0;
    for (int32 id = 1; id <= kRecordFieldCount; ++id) total += lengths[id - 1];
    if (total <= room) {
        // Every text inside the image (every record read whole): no bound to apply.
        int32 start = 0;
        for (int32 id = 1; id <= kRecordFieldCount; ++id) {
            texts[id - 1] = std::string_view(base + start, lengths[id - 1]);
            start += lengths[id - 1];
        }
        return;
    }
    // The lengths together exceed the image, so each text is cut at its end. With room for 500, a
    // field at 490 of length 20 keeps 10 bytes, and the fields after it start at 500 and are
    // empty.
    int32 sum = 0;
    for (int32 id = 1; id <= kRecordFieldCount; ++id) {
        const int32 start = std::min(sum, room);
        const int32 length = std::min(int32(image_[size_t(kRecordLengthsStart + id - 1)]), room - start);
        texts[id - 1] = std::string_view(base + start, size_t(length));
        sum += image_[size_t(kRecordLengthsStart + id - 1)];
    }
}

void DbRecordBuffer::SetFieldText(int32 position, std::string_view text)
{
    // A text that is too long is cut, not refused. It must not lie in this image, because moving
    // the later fields can overwrite it before it is copied.
    if (!IsValidPosition(position)) return;
    uint8* lengths = image_.data() + kRecordLengthsStart;
    if (!sumsKnown_) {
        int32 sum = 0;
        for (int32 i = 0; i < kRecordFieldCount; ++i) {
            lengthSums_[i] = sum;
            sum += lengths[i];
        }
        lengthSums_[kRecordFieldCount] = sum;
        sumsKnown_ = true;
    }
    // Bounded as GetFieldOffset and TextBytes are.
    const int32 bound = maxSize_ - kRecordFixedSize;
    const int32 start = std::min(lengthSums_[position - 1], bound);
    const int32 total = std::min(lengthSums_[kRecordFieldCount], bound);
    // The length byte as stored and the part of it inside the image are kept apart: the cached
    // sums are built from the bytes, while moves and the spare count go by what is really there.
    const int32 oldByte = lengths[position - 1];
    const int32 oldLength = std::min(oldByte, bound - start);
    // What this field may take while the others keep their texts. With a bound of 500, a total of
    // 480 and an old length of 30, room is 50; a width of 40 then limits the text to 40.
    const int32 room = bound - (total - oldLength);
    const int32 fits = std::max(0, std::min(int32(descriptors_[position - 1].width), room));
    const int32 newLength = int32(std::min(text.size(), size_t(fits)));
    uint8* field = image_.data() + kRecordTextStart + start;

    const int32 tail = total - start - oldLength;
    if (newLength != oldLength) {
        SetFlag(kRecordChanged, true);
        // The later fields move before the new text is written, which would otherwise overwrite
        // their first bytes when the field grows. Old and new places overlap, so memmove is
        // needed.
        if (tail > 0) std::memmove(field + newLength, field + oldLength, size_t(tail));
    } else if (std::memcmp(field, text.data(), size_t(newLength)) != 0) {
        SetFlag(kRecordChanged, true);
    }
    plat::CopyShortBytes(field, text.data(), size_t(newLength));
    lengths[position - 1] = uint8(newLength);
    // Sums from this position on include the field and shift by the difference; those before it
    // stay valid.
    for (int32 n = position; n <= kRecordFieldCount; ++n) lengthSums_[n] += newLength - oldByte;

    // Growth is taken from the spare bytes and shrinkage is given back, so the record keeps its
    // full size. With 10 spare, going from 5 to 8 bytes leaves 7, and from 5 to 2 leaves 13.
    const int64 spare = int64(SpareCount()) - (newLength - oldLength);
    if (spare < 0) {
        // With 2 spare and a growth of 3 the record has become a byte larger than its old size, so
        // it is flagged as having to move.
        SetSpareCount(0);
        SetFlag(kRecordMustMove, true);
    } else {
        SetSpareCount(plat::ClampToInt32(spare));
    }
    // The extent is not lowered when a field shrinks, because old bytes remain behind the texts
    // and Clear must still reach them.
    extent_ = std::max(extent_, kRecordTextStart + start + newLength + tail);
}

uint32 DbRecordBuffer::GetCategoryBits() const
{
    // The bits are stored as a decimal number. The copy supplies a terminator: read inside the
    // image, "12" followed by a field starting with "7" would come out as 127.
    std::string text;
    GetFieldText(kFieldCategories, text);
    return uint32(CStringToNum(text.c_str(), nullptr));
}

void DbRecordBuffer::SetCategoryBits(uint32 bits) { SetFieldText(kFieldCategories, std::to_string(bits)); }

int32 DbRecordBuffer::GetMemoOffset(int32 position) const
{
    if (!IsValidPosition(position) || Descriptor(position).kind != kFieldKindMemo) return 0;
    if (StoredLength(position) == 0) return 0; // no block (most records)
    std::string text;
    GetFieldText(position, text);
    return CStringToNum(text.c_str(), nullptr);
}

void DbRecordBuffer::SetMemoOffset(int32 position, int32 offset)
{
    if (!IsValidPosition(position) || Descriptor(position).kind != kFieldKindMemo) return;
    // Both an empty text and "0" mean no block. An empty reference is left empty, so clearing it
    // again does not change the record.
    if (offset == 0 && StoredLength(position) == 0) return;
    SetFieldText(position, std::to_string(offset));
}

MemoryHandle DbRecordBuffer::GetFieldValue(int32 position, int32* lengthOut, bool flatten, int32* kindOut,
                                           int32* extraOut)
{
    // The outputs are zeroed first so that every early return leaves them defined. The returned
    // handle belongs to the caller, and an empty value gives null.
    if (lengthOut) *lengthOut = 0;
    if (kindOut) *kindOut = 0;
    if (extraOut) *extraOut = 0;
    if (!IsValidPosition(position)) return nullptr;

    if (Descriptor(position).kind == kFieldKindMemo) {
        int32 kind = 0;
        int32 extra = 0;
        MemoryHandle h = ReadMemo(position, &kind, &extra);
        // The kind is passed on even without a handle, since it tells a damaged reference or a
        // block of the wrong kind from an empty field.
        if (kindOut) *kindOut = kind;
        if (extraOut) *extraOut = extra;
        if (!h) return nullptr;
        // Picture data is binary, and replacing its bytes 9, 10 and 13 would alter the picture.
        if (flatten && kind != kMemoKindPicture) FlattenBreaks(reinterpret_cast<char*>(HandleBytes(h)), size_t(std::max(GetHandleSize(h), 0)));
        if (lengthOut) *lengthOut = GetHandleSize(h);
        return h;
    }
    const std::string value = StoredValue(position, flatten);
    if (value.empty()) return nullptr;
    MemoryHandle h = NewHandleFromBytes(value.data(), value.size());
    if (!h) return nullptr;
    if (lengthOut) *lengthOut = int32(value.size());
    return h;
}

std::string DbRecordBuffer::StoredValue(int32 position, bool flatten) const
{
    std::string value;
    switch (Descriptor(position).kind) {
    case kFieldKindCategories: {
        char bits[kCategoryCount + 1];
        IntToBitString(GetCategoryBits(), kCategoryCount, bits);
        value = bits;
        break;
    }
    case kFieldKindDate:
        GetFieldText(position, value);
        // The date is stored in one fixed order and is rearranged only when the buffer is set to
        // another; SetFieldValue does the reverse.
        if (!value.empty() && dateOrder_ != kDateOrderStored) FormatStoredDate(value, dateOrder_);
        break;
    default: GetFieldText(position, value); break;
    }
    if (flatten) FlattenBreaks(value.data(), value.size());
    return value;
}

std::string DbRecordBuffer::GetFieldValueBytes(int32 position, bool flatten, int32* kindOut, int32* extraOut)
{
    // A value outside the memo file is made where it lies, without a handle.
    if (IsValidPosition(position) && Descriptor(position).kind != kFieldKindMemo) {
        if (kindOut) *kindOut = 0;
        if (extraOut) *extraOut = 0;
        return StoredValue(position, flatten);
    }
    // Memo fields and invalid positions come this way; for the latter GetFieldValue zeroes the
    // outputs and the result is empty.
    int32 length = 0;
    MemoryHandle h = GetFieldValue(position, &length, flatten, kindOut, extraOut);
    std::string bytes;
    if (h) bytes.assign(reinterpret_cast<const char*>(HandleBytes(h)), size_t(length));
    DisposeHandle(&h);
    return bytes;
}

bool DbRecordBuffer::SetFieldValue(int32 position, const void* value, int32 lengthOrMode, int32 kind,
                                   int32 extra)
{
    // A lengthOrMode that is none of the mode constants is the byte count of value. For fields
    // outside the memo file true means the value was taken, even if it was cut to fit.
    if (!IsValidPosition(position)) return false;
    const uint8 fieldKind = Descriptor(position).kind;
    if (fieldKind == kFieldKindMemo && lengthOrMode == kValueHandle) {
        // A caller's handle is written as it is and stays the caller's.
        return WriteMemo(position, static_cast<MemoryHandle>(const_cast<void*>(value)), kind, extra);
    }

    // The value's bytes, seen where they are; only an integer is written out first.
    std::string number;
    std::string_view bytes;
    int32 integer = 0;
    bool isInteger = false;
    if (lengthOrMode == kValueInteger) {
        integer = value ? *static_cast<const int32*>(value) : 0;
        isInteger = true;
        number = std::to_string(integer);
        bytes = number;
    } else if (lengthOrMode == kValueText) {
        // A null text leaves bytes empty, which empties a text field and drops a memo field's
        // block reference.
        if (value) bytes = static_cast<const char*>(value);
    } else if (lengthOrMode == kValueHandle) {
        auto h = static_cast<MemoryHandle>(const_cast<void*>(value));
        if (h) bytes = std::string_view(reinterpret_cast<const char*>(HandleBytes(h)), size_t(GetHandleSize(h)));
    } else if (lengthOrMode >= 0 && value) {
        bytes = std::string_view(static_cast<const char*>(value), size_t(lengthOrMode));
    }

    switch (fieldKind) {
    case kFieldKindMemo: {
        MemoryHandle data = nullptr;
        if (!bytes.empty()) {
            data = NewHandleFromBytes(bytes.data(), bytes.size());
            if (!data) {
                // WriteMemo is not reached here, so the error it would have recorded is set
                // directly.
                memoWriteError_ = plat::kErrNotEnoughMemory;
                return false;
            }
        }
        const bool written = WriteMemo(position, data, kind, extra);
        // WriteMemo leaves the handle to its caller, so the copy made here is released whether or
        // not the write succeeded.
        DisposeHandle(&data);
        return written;
    }
    case kFieldKindCategories: {
        // An integer is taken as the bits themselves; other input is read as a string of bit
        // digits, its length limited to what an int16 can hold.
        uint32 bits = uint32(integer);
        if (!isInteger) {
            const std::string text(bytes);
            const int16 n = int16(std::min<size_t>(text.size(), INT16_MAX));
            BitStringToInt(text.c_str(), n, &bits);
        }
        SetCategoryBits(bits);
        break;
    }
    case kFieldKindDate: {
        std::string text(bytes.substr(0, size_t(kMaxValueText)));
        if (dateOrder_ != kDateOrderStored) NormalizeDateForStorage(text, dateOrder_);
        SetFieldText(position, text);
        break;
    }
    default:
        SetFieldText(position, bytes.substr(0, size_t(kMaxValueText)));
        break;
    }
    return true;
}

// ---- Memo fields ----

int32 DbRecordBuffer::GetMemoSize(int32 position) const
{
    const int32 offset = GetMemoOffset(position);
    // The reference is checked before the block is read, so a bad one counts as size 0.
    if (offset == 0 || !memoFile_ || memoFile_->CheckReference(offset, nullptr) != plat::kErrNone) return 0;
    return memoFile_->ReadBlock(offset, nullptr, nullptr, nullptr);
}

bool DbRecordBuffer::ReferencesNoBlock(int32 offset, int32* kindOut) const
{
    // The caller must have made sure there is a memo file. Only a bad reference is answered here;
    // other errors are left for the read that follows.
    if (memoFile_->CheckReference(offset, nullptr) != ::kMemoBadReference) return false;
    if (kindOut) *kindOut = kMemoDamagedReference;
    return true;
}

MemoryHandle DbRecordBuffer::ReadMemo(int32 position, int32* kindOut, int32* extraOut)
{
    if (kindOut) *kindOut = 0;
    if (extraOut) *extraOut = 0;
    const int32 offset = GetMemoOffset(position);
    if (offset == 0 || !memoFile_) return nullptr;
    if (ReferencesNoBlock(offset, kindOut)) return nullptr;
    int32 kind = 0;
    int32 extra = 0;
    MemoryHandle h = memoFile_->ReadBlockHandle(offset, &kind, &extra);
    if (!h) return nullptr;
    if (!KeepsMemoKind(position, kind, kindOut)) {
        // The block belongs to another kind of field, so its data is released and not handed out.
        DisposeHandle(&h);
        return nullptr;
    }
    if (extraOut) *extraOut = extra;
    return h;
}

int32 DbRecordBuffer::ReadMemoBytes(int32 position, std::string& bytes, int32* kindOut)
{
    bytes.clear();
    if (kindOut) *kindOut = 0;
    const int32 offset = GetMemoOffset(position);
    if (offset == 0 || !memoFile_) return plat::kErrNone;
    // A bad reference is not a read error: the result is empty with kErrNone, and the kind alone
    // reports it. A block of the wrong kind ends the same way.
    if (ReferencesNoBlock(offset, kindOut)) return plat::kErrNone;
    int32 kind = 0;
    const int32 rc = memoFile_->ReadBlockBytes(offset, bytes, &kind, nullptr);
    if (rc != plat::kErrNone || bytes.empty()) return rc;
    if (!KeepsMemoKind(position, kind, kindOut)) bytes.clear();
    return plat::kErrNone;
}

bool DbRecordBuffer::KeepsMemoKind(int32 position, int32 kind, int32* kindOut)
{
    // The image field accepts only pictures and other memo fields only text. On a mismatch the
    // reference is dropped but the block is not freed, so reading can change the record.
    const int32 expected = position == kFieldImage ? kMemoKindPicture : kMemoKindText;
    if (kind != expected) {
        // Not this field's block: the field lets go of it.
        SetMemoOffset(position, 0);
        if (kindOut) *kindOut = kMemoWrongKind;
        return false;
    }
    if (kindOut) *kindOut = kind;
    return true;
}

bool DbRecordBuffer::WriteMemo(int32 position, MemoryHandle data, int32 kind, int32 extra)
{
    // The error is recorded only on refusal and is not reset by a success, so it has meaning only
    // after a false result.
    const auto refuse = [this](int32 error) {
        memoWriteError_ = error;
        return false;
    };
    if (!IsValidPosition(position) || Descriptor(position).kind != kFieldKindMemo)
        return refuse(plat::kErrInvalidParameter);
    if (!memoFile_) return refuse(plat::kErrInvalidHandle);
    if (!memoFile_->IsWritable()) return refuse(memoFile_->NotWritableError());
    const int32 offset = GetMemoOffset(position);
    if (!data || GetHandleSize(data) == 0) {
        // The offset was read before the reference is cleared, as it could not be found
        // afterwards. When replaced blocks are kept, the old one stays in the file.
        if (offset != 0 && !keepReplacedBlocks_) memoFile_->FreeBlock(offset);
        SetMemoOffset(position, 0);
        return true;
    }
    int32 stored = 0;
    if (offset != 0 && !keepReplacedBlocks_) stored = memoFile_->RewriteBlockFromHandle(offset, data, kind, extra);
    // A new block is written when there was none, when the old one must be kept, or when rewriting
    // gave 0.
    if (stored == 0) stored = memoFile_->WriteNewBlockFromHandle(data, kind, extra);
    if (stored == 0) return refuse(memoFile_->LastWriteError());
    // The reference is set last, so a failed write leaves the record pointing where it did before.
    SetMemoOffset(position, stored);
    return true;
}

void DbRecordBuffer::ClearMemoField(int32 position, bool freeBlock)
{
    if (!IsValidPosition(position) || Descriptor(position).kind != kFieldKindMemo || StoredLength(position) == 0)
        return;
    const int32 offset = GetMemoOffset(position);
    // Here the caller alone decides whether the block is freed; keepReplacedBlocks_ is not
    // consulted. Without freeing, the record just loses its reference.
    if (freeBlock && offset != 0 && memoFile_) memoFile_->FreeBlock(offset);
    SetMemoOffset(position, 0);
}

void DbRecordBuffer::ClearMemoFields(bool freeBlocks)
{
    ClearMemoField(kFieldImage, freeBlocks);
    ClearMemoField(kFieldNotes, freeBlocks);
}
