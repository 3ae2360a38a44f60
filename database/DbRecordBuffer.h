#pragma once
// One address record image and the field operations on it.
//
// A record image: start byte 0xFC, a flags byte, the field count (28, 16 bits), the spare count
// (32 bits, signed), 28 length bytes, the field texts one after another without terminators,
// the spare bytes and one final byte; its size is 37 + the lengths + the spare count. In memory
// the two counts are little-endian; the record file keeps them big-endian
// (RecordHeadToFileOrder / RecordHeadToMemoryOrder turn them). Stored text is Windows-1252.
//
// Every accessor is bounded by the image: positions outside 1-28 and lengths that run past the
// image (a damaged record read from a file) never read or write outside it.
//
// The bytes after the record are zero (a record that grows takes them in as they are). The
// buffer knows how far its bytes may reach, so that loading, copying and clearing touch only
// the bytes of the images involved; handing the image out for writing (the non-const Image())
// gives that up until the next Clear, CopyFrom or AssignImage. It also keeps where each text
// starts, so that setting the fields of a record one after another does not add up the lengths
// each time.
#include "database/DatabaseFieldTable.h"
#include "support/MemoryHandle.h"

#include <string>
#include <string_view>
#include <vector>

class DatabaseEngine;
class H_CFileMemo;

// Field kinds.
inline constexpr uint8 kFieldKindText = 1;
inline constexpr uint8 kFieldKindDate = 2;
inline constexpr uint8 kFieldKindCategories = 3;
inline constexpr uint8 kFieldKindMemo = 4;

// The flags byte (offset 1). Seen as the first 32-bit word of the image these are 0x8000,
// 0x4000, 0x2000 and 0x1000.
inline constexpr uint8 kRecordDeleted = 0x80;
inline constexpr uint8 kRecordBlank = 0x40;   // added and never edited
inline constexpr uint8 kRecordChanged = 0x20; // changed since loaded
inline constexpr uint8 kRecordMustMove = 0x10; // outgrew its spare bytes

inline constexpr uint8 kRecordStartByte = 0xFC;
inline constexpr int32 kRecordFieldCount = 28;
// Where the 28 length bytes and the field texts start.
inline constexpr int32 kRecordLengthsStart = 8;
inline constexpr int32 kRecordTextStart = 36;
// Head, texts and the final byte: the size of a record without texts or spare bytes.
inline constexpr int32 kRecordFixedSize = 37;
inline constexpr int32 kRecordFieldWidthSum = 1919;
inline constexpr int32 kMaxRecordSize = kRecordFixedSize + kRecordFieldWidthSum;

// Date order of the buffer that passes Date texts in and out in their stored form.
inline constexpr int32 kDateOrderStored = 3;

// Line breaks and tabs as blanks, in place: values taken flattened (a value of GetFieldValue,
// an export's).
void FlattenBreaks(char* text, size_t length);
// Turn the field count and spare count of a record head (at least 8 bytes) between the order the
// file keeps (big-endian) and the one the buffer keeps.
void RecordHeadToFileOrder(uint8* head);
void RecordHeadToMemoryOrder(uint8* head);
// The size of a record from its head in memory order (at least kRecordFixedSize bytes):
// 37 + the 28 lengths + the spare count; INT32_MAX when that does not fit.
int32 GetRecordSize(const uint8* head);
// True when a head in memory order is one a record can have: the start byte, 28 fields, a spare
// count of at least 0, every length within its field's width, and a size of at most maxSize.
bool IsValidRecordHead(const uint8* head, int32 maxSize = kMaxRecordSize);
// The size of a record from a head that IsValidRecordHead accepts; -1 for any other head. With
// fileOrder the head is as the record file keeps it.
int32 ValidRecordSize(const uint8* head, int32 maxSize = kMaxRecordSize, bool fileOrder = false);

struct DbFieldDescriptor {
    uint8 kind;
    uint8 reserved;
    uint8 width;
};

class DbRecordBuffer {
public:
    DbRecordBuffer();

    // A blank record: the whole image zeroed, then the start byte, the blank flag and 28 fields.
    void Clear();
    void CopyFrom(const DbRecordBuffer& other);
    // The image becomes the size bytes given (cut to the buffer's size), the rest zeroed; with
    // fileOrder the bytes are in the order of the record file and the head is turned.
    void AssignImage(const uint8* bytes, int32 size, bool fileOrder);

    int32 GetImageSize() const;
    // The sum of the lengths of the fields before the position; the text starts at 36 + that.
    int32 GetFieldOffset(int32 position) const;
    // Stores the text cut to the field's width, moving the later texts. The changed flag is set
    // when the text differs; a record that outgrows its spare bytes gets spare 0 and the
    // must-move flag.
    void SetFieldText(int32 position, std::string_view text);
    // The raw stored text; returns its length.
    int32 GetFieldText(int32 position, std::string& out) const;
    // The same text where the image holds it: valid until the image changes.
    std::string_view FieldText(int32 position) const;
    // FieldText of every position in one pass: texts[id - 1] for ids 1-28.
    void FieldTexts(std::string_view* texts) const;
    // The stored length of a text, date or categories field; for a memo field the data size of
    // the block it references.
    int32 GetFieldLength(int32 position) const;

    // The Categories field as a number (bit i: category i + 1), 0 when empty / stored as decimal.
    uint32 GetCategoryBits() const;
    void SetCategoryBits(uint32 bits);

    // The decimal block offset in a memo field (0 when empty or not a memo field).
    int32 GetMemoOffset(int32 position) const;
    // Stores the offset as decimal text in a memo field; an empty field stays empty for 0.
    void SetMemoOffset(int32 position, int32 offset);

    // Memo blocks, in the memo file set with SetMemoFile. Notes (25) holds a text block (kind 2),
    // Image (26) a picture block (kind 1).
    // The data size of the referenced block; 0 when there is none.
    int32 GetMemoSize(int32 position) const;
    // The referenced block's data in a new handle; null when there is none or it cannot be read.
    // A block of another kind than the field's is dropped: the field is set to 0 and kind out is
    // kMemoWrongKind. A reference at which the memo file holds no block (past its end, no sound
    // header, inside a free block: another file's block or a damaged one) reads nothing and
    // kind out is kMemoDamagedReference; the field keeps it (the right memo file may come back).
    MemoryHandle ReadMemo(int32 position, int32* kindOut, int32* extraOut);
    // The same block's data into bytes (emptied first), the wrong kind and a bad reference dropped
    // alike: 0, also when there is no block; or the error of a read, which leaves bytes empty.
    int32 ReadMemoBytes(int32 position, std::string& bytes, int32* kindOut);
    // Stores the data in the memo file and its offset in the field: the referenced block is
    // rewritten (in place when the size is unchanged), else a new block is written. Null or empty
    // data frees the referenced block and stores 0. False when nothing could be written (no memo
    // file, a read-only one, a failed write): the field then keeps its old reference.
    // With SetKeepReplacedBlocks the referenced block is never rewritten or freed: the data always
    // goes into a new block (and empty data only stores 0), because a stored record image may
    // still point at the old block until the new image is written; whoever writes the image
    // frees the blocks it no longer references.
    bool WriteMemo(int32 position, MemoryHandle data, int32 kind, int32 extra);
    // Why the last WriteMemo that answered false wrote nothing: the memo file's write error (39 on
    // a full disk), 6 without a memo file, 8 without memory for the data, 87 for a field that is
    // no memo field.
    int32 MemoWriteError() const { return memoWriteError_; }
    // Sets a non-empty memo field to 0 (an empty one stays empty), first freeing its block when
    // asked.
    void ClearMemoField(int32 position, bool freeBlock);
    void ClearMemoFields(bool freeBlocks);
    static constexpr int32 kMemoWrongKind = 100;
    static constexpr int32 kMemoDamagedReference = 101;
    // Whether a kind out of ReadMemo says the field's block was not shown: the wrong kind or a
    // reference to no block.
    static constexpr bool IsDamagedMemoKind(int32 kind)
    {
        return kind == kMemoWrongKind || kind == kMemoDamagedReference;
    }

    // The field's value in a new handle of exactly the value's bytes; null when empty. Text as
    // stored; a date in the buffer's date order (stored form for order 3); Categories always as
    // 14 characters '0'/'1', category 1 first; a memo field's block data (ReadMemo), with kind and
    // extra out the block's. With flatten every LF, CR and tab becomes a blank (not in a picture).
    // Kind and extra out are 0 for the other kinds.
    MemoryHandle GetFieldValue(int32 position, int32* lengthOut, bool flatten, int32* kindOut,
                               int32* extraOut);
    // The same value's bytes in a string (empty when the value is).
    std::string GetFieldValueBytes(int32 position, bool flatten, int32* kindOut, int32* extraOut);
    // Value modes of SetFieldValue.
    static constexpr int32 kValueText = -1;   // value is a zero-terminated text
    static constexpr int32 kValueInteger = -2; // value points at an int32
    static constexpr int32 kValueHandle = -3; // value is a MemoryHandle
    // Sets a field from a value (a byte count of 0 or more, or one of the modes above): texts cut
    // at 255 characters and then to the width; a date completed and turned into its stored form
    // (unless the date order is 3); Categories from '0'/'1' text (category 1 first) or an integer
    // holding the bits; a memo field's data (an integer as its decimal text) written with
    // WriteMemo with the kind and extra value. False only when memo data could not be written.
    bool SetFieldValue(int32 position, const void* value, int32 lengthOrMode, int32 kind, int32 extra);

    // Head.
    uint8 Flags() const { return image_[1]; }
    void SetFlags(uint8 flags) { image_[1] = flags; }
    bool HasFlag(uint8 flag) const { return (image_[1] & flag) != 0; }
    void SetFlag(uint8 flag, bool on) { image_[1] = on ? uint8(image_[1] | flag) : uint8(image_[1] & ~flag); }
    uint16 FieldCount() const;
    int32 SpareCount() const;
    void SetSpareCount(int32 spare);

    // The descriptor of a field; for a position outside 1-28 one of width 0.
    const DbFieldDescriptor& Descriptor(int32 position) const
    {
        static constexpr DbFieldDescriptor kNone{kFieldKindText, 0, 0};
        return IsValidPosition(position) ? descriptors_[position - 1] : kNone;
    }
    static bool IsValidPosition(int32 position) { return position >= 1 && position <= kRecordFieldCount; }

    int32 MaxSize() const { return maxSize_; }
    uint8* Image()
    {
        extent_ = maxSize_;
        sumsKnown_ = false;
        return image_.data();
    }
    const uint8* Image() const { return image_.data(); }

    int32 DateOrder() const { return dateOrder_; }
    void SetDateOrder(int32 order) { dateOrder_ = order; }
    DatabaseEngine* Owner() const { return owner_; }
    void SetOwner(DatabaseEngine* owner) { owner_ = owner; }
    // The memo file of the owner's database (not owned); null when there is none.
    H_CFileMemo* MemoFile() const { return memoFile_; }
    void SetMemoFile(H_CFileMemo* memoFile) { memoFile_ = memoFile; }
    void SetKeepReplacedBlocks(bool on) { keepReplacedBlocks_ = on; }

private:
    // Whether a block of the kind is the field's; one that is not is let go (the field set to 0).
    bool KeepsMemoKind(int32 position, int32 kind, int32* kindOut);
    // Whether the memo file holds no block at the offset (kind out then kMemoDamagedReference).
    bool ReferencesNoBlock(int32 offset, int32* kindOut) const;
    // A value that is not a memo's, as GetFieldValue gives it.
    std::string StoredValue(int32 position, bool flatten) const;
    // The stored length of a field as far as the image really holds it.
    int32 StoredLength(int32 position) const;
    // The same for a field whose text starts at start (GetFieldOffset).
    int32 LengthAt(int32 position, int32 start) const;
    // Bytes of field text the image holds: the sum of the lengths, bounded by the image.
    int32 TextBytes() const;

    DatabaseEngine* owner_ = nullptr;
    H_CFileMemo* memoFile_ = nullptr;
    bool keepReplacedBlocks_ = false;
    int32 memoWriteError_ = 0;
    int32 dateOrder_ = 0;
    DbFieldDescriptor descriptors_[kRecordFieldCount];
    int32 maxSize_ = 0;
    std::vector<uint8> image_;
    // Every byte from here on is zero.
    int32 extent_ = 0;
    // While sumsKnown_: the sum of the first n lengths for n = 0-28, as the image holds them (not
    // yet bounded by it). Clear sets them, SetFieldText keeps them (a record being built sets
    // field after field); after AssignImage or the non-const Image() the next SetFieldText counts
    // them again.
    int32 lengthSums_[kRecordFieldCount + 1] = {};
    bool sumsKnown_ = false;
};
