/*
 * Keeps blocks of varying length in one file, back to back after a file header, and identifies
 * each by its file offset. The object is itself an array holding the free blocks in ascending
 * order of offset, an order that searching and merging rely on. Open walks the file with Scan,
 * which repairs the chain and fills that list; WriteNewBlock takes space from it and FreeBlock
 * gives space back. Compaction goes through BeginCompact and CommitCompact to FinishCompact or
 * RevertCompact. After a commit, MapOffset translates stored offsets and FreeUnmappedBlocks
 * releases what nobody asked for.
 */
#include "database/MemoFile.h"

#include "database/RecordFileIo.h"

#include "platform/ByteCodec.h"
#include "platform/FileIo.h"
#include "platform/FileRename.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

static_assert(sizeof(MemoFreeBlock) == 8);
static_assert(sizeof(MemoOffsetMapping) == 12);

namespace {

constexpr uint32 kMemoMagic = plat::FourCC("MeMo");
// Bytes read at a time while looking for the next block header after a damaged one.
constexpr int32 kSearchChunk = 64 * 1024;

// Four big-endian words of 32 bits, 16 bytes in all, which DecodeHeader reads in the same order.
// The size counts only the data behind the header.
void EncodeHeader(plat::ByteWriter& w, int32 kind, int32 extra, int32 size)
{
    w.U32BE(kMemoMagic);
    w.I32BE(kind);
    w.I32BE(extra);
    w.I32BE(size);
}

// Replaces an array's elements with the count elements given.
template <typename T>
void ReplaceElements(H_CArray& array, const T* elements, int32 count)
{
    array.RemoveAll();
    // Append without data only makes room; the elements are filled in below. If it fails, none is
    // set.
    if (count <= 0 || array.Append(nullptr, count) != 0) return;
    for (int32 i = 0; i < count; ++i) array.SetAtUnchecked(i, &elements[i]);
}

} // namespace

// The base array is the free list, and map_ pairs old with new offsets during a compaction.
H_CFileMemo::H_CFileMemo() : H_CArray(int32(sizeof(MemoFreeBlock)), true), map_(int32(sizeof(MemoOffsetMapping)), true)
{
    ClearPathSpec(&spec_);
}

// Close also makes a committed compaction final, so one that may have to be taken back needs
// RevertCompact before the object goes away.
H_CFileMemo::~H_CFileMemo() { Close(); }

// ---- Headers ----

int32 H_CFileMemo::ReadHeader(int32 offset, BlockHeader* header) const
{
    // Added in 64 bits, since an offset near INT32_MAX plus the header would overflow. Success
    // says only that the bytes were read; whether they form a valid header is for IsSound to
    // decide.
    if (!IsOpen() || offset < kMemoHeaderSize || int64(offset) + kMemoBlockHeaderSize > fileSize_)
        return plat::kErrHandleEof;
    uint8 bytes[kMemoBlockHeaderSize];
    const int32 rc = ReadFileAt(handle_, offset, bytes, kMemoBlockHeaderSize);
    if (rc != plat::kErrNone) return rc;
    *header = DecodeHeader(bytes);
    return plat::kErrNone;
}

H_CFileMemo::BlockHeader H_CFileMemo::DecodeHeader(const uint8* bytes)
{
    plat::ByteReader r(bytes, size_t(kMemoBlockHeaderSize));
    BlockHeader header;
    header.magic = r.U32BE();
    header.kind = r.I32BE();
    header.extra = r.I32BE();
    header.size = r.I32BE();
    return header;
}

// EncodeHeader supplies the magic whatever header.magic holds, so callers set only the other
// members.
int32 H_CFileMemo::WriteHeader(int32 offset, const BlockHeader& header) const
{
    plat::ByteWriter w;
    EncodeHeader(w, header.kind, header.extra, header.size);
    return WriteFileAt(handle_, offset, w.Buffer().data(), int32(w.Size()));
}

// The total includes the header, as MemoFreeBlock::size does, while the stored size leaves it out:
// a total of 48 is stored as 32. It must be at least a header's length, or the stored size would
// be negative and IsSound would reject the block.
int32 H_CFileMemo::WriteFreeHeader(int32 offset, int32 total) const
{
    BlockHeader free;
    free.kind = kMemoKindFree;
    free.size = total - kMemoBlockHeaderSize;
    return WriteHeader(offset, free);
}

// A block of size 0 is sound, and so is one that ends exactly at the end of the file. The sum is
// taken in 64 bits because the size may be a damaged value close to INT32_MAX.
bool H_CFileMemo::IsSound(int32 offset, const BlockHeader& header) const
{
    return header.magic == kMemoMagic && header.size >= 0 &&
           int64(offset) + kMemoBlockHeaderSize + header.size <= fileSize_;
}

// Returns false only for a read error. Finding nothing is true with -1 in found, so callers have
// to look at both.
bool H_CFileMemo::FindSoundHeader(int32 from, int32* found) const
{
    *found = -1;
    // That is 65536 + 15 bytes: the last position tried in a full chunk is 65535, and the next
    // chunk begins at 65536.
    std::vector<uint8> chunk(size_t(kSearchChunk + kMemoBlockHeaderSize - 1));
    for (int64 base = from; base + kMemoBlockHeaderSize <= fileSize_; base += kSearchChunk) {
        // Each chunk overlaps the next by a header less one byte, so every position is tried whole.
        const int32 n = int32(std::min<int64>(int64(chunk.size()), fileSize_ - base));
        if (ReadFileAt(handle_, int32(base), chunk.data(), n) != plat::kErrNone) return false;
        for (int32 i = 0; i + kMemoBlockHeaderSize <= n; ++i) {
            if (chunk[size_t(i)] != 'M' || plat::LoadU32BE(&chunk[size_t(i)]) != kMemoMagic) continue;
            if (IsSound(int32(base + i), DecodeHeader(&chunk[size_t(i)]))) {
                *found = int32(base + i);
                return true;
            }
        }
    }
    return true;
}

// ---- The free list ----

MemoFreeBlock H_CFileMemo::FreeBlockAt(int32 index) const
{
    MemoFreeBlock b{0, 0};
    GetAt(index, &b);
    return b;
}

// Binary search for the first free block that starts after the offset, which is also where a new
// entry has to be inserted. With free blocks at 100 and 200, offset 150 gives 1 and 200 gives 2;
// the block at or before the offset is therefore at the result less one.
int32 H_CFileMemo::FreeIndexAfter(int32 offset) const
{
    int32 lo = 0;
    int32 hi = Count();
    while (lo < hi) {
        const int32 mid = lo + (hi - lo) / 2;
        if (FreeBlockAt(mid).offset <= offset) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// The start of a free block counts as inside here, whereas CheckReference leaves it out.
bool H_CFileMemo::InsideFreeBlock(int32 offset) const
{
    const int32 index = FreeIndexAfter(offset);
    if (index == 0) return false;
    const MemoFreeBlock b = FreeBlockAt(index - 1);
    return int64(offset) < int64(b.offset) + b.size;
}

int32 H_CFileMemo::GetFreeBytes() const
{
    // The sizes include the blocks' headers, so the data that would fit is less than this sum.
    int64 sum = 0;
    for (int32 i = 0; i < Count(); ++i) sum += FreeBlockAt(i).size;
    return plat::ClampToInt32(sum);
}

// ---- Opening, walking and repairing ----

int32 H_CFileMemo::Open(const PathSpec* spec)
{
    Close();
    if (!spec) return kMemoNoHandle;
    FileHandle h = kInvalidFileHandle;
    const int32 readWrite = OpenFileFromSpec(spec, plat::kAccessReadWrite, &h);
    if (readWrite != plat::kErrNone && OpenFileFromSpec(spec, plat::kAccessRead, &h) != plat::kErrNone)
        return kMemoNoHandle;
    handle_ = h;
    // A file that opens only for reading is still usable. The error of the first attempt is kept,
    // and NotWritableError gives it to whoever tries to write later.
    writable_ = readWrite == plat::kErrNone;
    readOnlyError_ = readWrite;
    spec_ = *spec;

    int32 length = 0;
    int32 rc = GetFileLength(handle_, &length);
    uint8 bytes[kMemoHeaderSize];
    if (rc == plat::kErrNone) rc = length < kMemoHeaderSize ? plat::kErrHandleEof : ReadFileAt(handle_, 0, bytes, kMemoHeaderSize);
    if (rc == plat::kErrNone) {
        plat::ByteReader r(bytes, sizeof bytes);
        for (int32& value : header_) value = r.I32BE();
        if (uint32(header_[0]) != kMemoMagic) rc = kMemoWrongMagic;
    }
    // Scan may write repairs into the file, so it runs only after the magic has matched; a file
    // with another magic is closed unchanged.
    if (rc == plat::kErrNone) rc = Scan();
    if (rc != plat::kErrNone) Close();
    return rc;
}

int32 H_CFileMemo::Create(const PathSpec* spec)
{
    Close();
    if (!spec) return plat::kErrPathNotFound;
    FileHandle h = kInvalidFileHandle;
    const int32 rc = CreateFileFromSpec(spec, plat::kAccessReadWrite, &h);
    if (rc != plat::kErrNone) return rc;
    plat::ByteWriter w;
    w.U32BE(kMemoMagic);
    for (int32 i = 0; i < 3; ++i) w.I32BE(0);
    const int32 written = WriteFileAt(h, 0, w.Buffer().data(), int32(w.Size()));
    CloseFileHandle(h);
    if (written != plat::kErrNone) {
        RemoveFile(spec);
        return written;
    }
    // Opening the new file the ordinary way sets up the handle, the path and the free list in one
    // place.
    return Open(spec);
}

void H_CFileMemo::Close()
{
    // The first call drops a copy that was not committed, the second deletes the old file of a
    // compaction that was, after which it cannot be reverted. Both return at once when they have
    // nothing to do, so closing twice does no harm.
    AbandonCompact();
    FinishCompact();
    if (handle_ != kInvalidFileHandle) CloseFileHandle(handle_);
    handle_ = kInvalidFileHandle;
    writable_ = false;
    ClearPathSpec(&spec_);
    RemoveAll();
    fileSize_ = 0;
}

// Walks from block to block, the end of one being the start of the next, and turns stretches that
// cannot be followed into damaged blocks so that the chain has no gaps. Without write access the
// walk steps over them in the same way but writes nothing.
int32 H_CFileMemo::Scan()
{
    RemoveAll();
    damagedBlocks_ = 0;
    int32 length = 0;
    int32 rc = GetFileLength(handle_, &length);
    if (rc != plat::kErrNone) return rc;
    fileSize_ = length;

    // A stretch whose blocks cannot be told apart becomes one damaged block: no field takes it as
    // its own, and it is never handed out again, since a record may still point into it.
    // Compaction lets it go when no record does.
    auto damage = [&](int32 at, int32 to) {
        BlockHeader h;
        h.kind = kMemoKindDamaged;
        // The stretch has to be at least a header long, or this size would be negative. The places
        // that call it make sure of that.
        h.size = to - at - kMemoBlockHeaderSize;
        ++damagedBlocks_;
        return writable_ ? WriteHeader(at, h) : plat::kErrNone;
    };
    std::vector<MemoFreeBlock> free;
    int32 pos = kMemoHeaderSize;
    // Start of the block walked before pos, needed when a gap turns out too small for a header of
    // its own.
    int32 previous = -1;
    BlockHeader h;
    bool known = false; // h already holds the header at pos
    while (int64(pos) + kMemoBlockHeaderSize <= fileSize_) {
        if (!known && (rc = ReadHeader(pos, &h)) != plat::kErrNone) return rc;
        known = false;
        if (IsSound(pos, h)) {
            const int32 end = pos + kMemoBlockHeaderSize + h.size;
            // Too few bytes left for another header also counts as chained: this is the last
            // block.
            bool chained = int64(end) + kMemoBlockHeaderSize > fileSize_;
            BlockHeader next;
            if (!chained) {
                if ((rc = ReadHeader(end, &next)) != plat::kErrNone) return rc;
                chained = IsSound(end, next);
            }
            int32 inside = -1;
            // The chain does not go on where the block ends: a sound header inside its data means
            // its length is wrong, and the block is given back empty rather than swallowing others.
            if (!chained && !FindSoundHeader(pos + kMemoBlockHeaderSize, &inside)) return kMemoNoHandle;
            // Only a sound header before the block's end shows that its length is wrong. A block
            // at 100 with size 200 ends at 316: a header found at 180 makes 100 to 180 a damaged
            // block, while one at 400 leaves the block as it is, and the next turn deals with the
            // stretch from 316.
            if (inside >= 0 && inside < end) {
                if ((rc = damage(pos, inside)) != plat::kErrNone) return rc;
                previous = pos;
                pos = inside;
                continue;
            }
            if (h.kind == kMemoKindFree) free.push_back({pos, h.size + kMemoBlockHeaderSize});
            previous = pos;
            pos = end;
            if (chained && int64(end) + kMemoBlockHeaderSize <= fileSize_) {
                // The following header has just been read and checked for reading errors, so it is
                // carried over to spare a second read.
                h = next;
                known = true;
            }
            continue;
        }

        // A wrong magic, or a size that is negative or runs past the end: the chain goes on at
        // the next sound header after this one.
        int32 found = -1;
        if (!FindSoundHeader(pos + 1, &found)) return kMemoNoHandle;
        if (found < 0) found = fileSize_;
        // With a bad header at 500, a sound one at 516 or later leaves the 16 bytes that a damaged
        // block's header needs; one at 508 does not.
        if (found - pos >= kMemoBlockHeaderSize) {
            if ((rc = damage(pos, found)) != plat::kErrNone) return rc;
            previous = pos;
            pos = found;
            continue;
        }
        // No room for a header before the next block: the block before, whose end led here,
        // does not match the chain and is given back empty up to the next block.
        if (previous < 0) return kMemoNoHandle;
        // The block before may have been listed as free just now. As a damaged block it must not
        // be handed out, so it leaves the list.
        if (!free.empty() && free.back().offset == previous) free.pop_back();
        if ((rc = damage(previous, found)) != plat::kErrNone) return rc;
        pos = found;
    }
    // Less than a header's worth of bytes after the last block is cut off.
    if (pos < fileSize_) {
        // Without write access only fileSize_ shrinks, which is why CheckChain compares the file's
        // real length only when the file is writable.
        if (writable_ && (rc = SetFileLength(handle_, pos)) != plat::kErrNone) return rc;
        fileSize_ = pos;
    }
    // The walk met the free blocks in ascending order, as the list requires. Touching ones are
    // still listed separately here; FreeBlock joins them when it next adds a block.
    ReplaceElements(*this, free.data(), int32(free.size()));
    return plat::kErrNone;
}

// ---- Reading ----

int32 H_CFileMemo::CheckReference(int32 offset, int32* kind) const
{
    if (kind) *kind = 0;
    if (!IsOpen()) return plat::kErrInvalidHandle;
    if (offset < kMemoHeaderSize || int64(offset) + kMemoBlockHeaderSize > fileSize_) return kMemoBadReference;
    BlockHeader h;
    if (const int32 rc = ReadHeader(offset, &h); rc != plat::kErrNone) return rc;
    // A header inside a free block (after its start) is what is left of a block freed and merged
    // into it: no record's any more.
    const int32 index = FreeIndexAfter(offset);
    const MemoFreeBlock before = index > 0 ? FreeBlockAt(index - 1) : MemoFreeBlock{0, 0};
    // A free block's own start is not counted as inside. Such a reference passes and is reported
    // with kMemoKindFree, so the caller has to look at the kind.
    const bool insideFree = index > 0 && before.offset < offset && int64(offset) < int64(before.offset) + before.size;
    if (!IsSound(offset, h) || insideFree) return kMemoBadReference;
    if (kind) *kind = h.kind;
    return plat::kErrNone;
}

// Returns the size of the data, or 0 alike for no block, an empty block and a failed read. With a
// null destination only the size, kind and extra are fetched, which is how a caller learns how
// large its buffer must be. Free blocks are not turned away, so the kind matters.
int32 H_CFileMemo::ReadBlock(int32 offset, void* destination, int32* kind, int32* extra)
{
    if (kind) *kind = 0;
    if (extra) *extra = 0;
    if (offset == 0) return 0;
    BlockHeader h;
    if (ReadHeader(offset, &h) != plat::kErrNone || !IsSound(offset, h)) return 0;
    if (kind) *kind = h.kind;
    if (extra) *extra = h.extra;
    if (destination && h.size > 0 &&
        ReadFileAt(handle_, offset + kMemoBlockHeaderSize, destination, h.size) != plat::kErrNone)
        return 0;
    return h.size;
}

// Asks for the size first and then reads into a new handle of that size, which passes to the
// caller. Null stands for a missing or empty block, lack of memory or a failed read.
MemoryHandle H_CFileMemo::ReadBlockHandle(int32 offset, int32* kind, int32* extra)
{
    const int32 size = ReadBlock(offset, nullptr, kind, extra);
    if (size <= 0) return nullptr;
    MemoryHandle h = NewHandle(size);
    if (!h) return nullptr;
    if (ReadFileAt(handle_, offset + kMemoBlockHeaderSize, HandleBytes(h), size) != plat::kErrNone) {
        DisposeHandle(&h);
        return nullptr;
    }
    return h;
}

// Unlike ReadBlock, this keeps a failed read apart from a block that is missing or empty: the
// first returns an error, the second no error and empty bytes. After an error the bytes are empty
// too, never half filled.
int32 H_CFileMemo::ReadBlockBytes(int32 offset, std::string& bytes, int32* kind, int32* extra)
{
    bytes.clear();
    if (kind) *kind = 0;
    if (extra) *extra = 0;
    if (offset == 0) return plat::kErrNone;
    BlockHeader h;
    const int32 rc = ReadHeader(offset, &h);
    if (rc == plat::kErrHandleEof) return plat::kErrNone; // past the end: no block, as ReadBlock has it
    if (rc != plat::kErrNone) return rc;
    if (!IsSound(offset, h)) return plat::kErrNone;
    if (kind) *kind = h.kind;
    if (extra) *extra = h.extra;
    if (h.size <= 0) return plat::kErrNone;
    bytes.resize(size_t(h.size));
    const int32 read = ReadFileAt(handle_, offset + kMemoBlockHeaderSize, bytes.data(), h.size);
    if (read != plat::kErrNone) bytes.clear();
    return read;
}

// ---- Writing ----

int32 H_CFileMemo::NotWritableError() const
{
    if (!IsOpen()) return plat::kErrInvalidHandle;
    return writable_ ? plat::kErrNone : readOnlyError_;
}

// 0 can stand for failure because the file header lies there and no block starts at that offset. A
// successful write leaves writeError_ as it was, so it is worth reading only after a 0.
int32 H_CFileMemo::RefuseWrite(int32 error)
{
    writeError_ = error;
    return 0;
}

// Chooses a place, writes header and data together, and changes the free list and fileSize_ only
// once the file has accepted everything. A failed write therefore leaves both as they were.
int32 H_CFileMemo::WriteNewBlock(const void* data, int32 size, int32 kind, int32 extra)
{
    if (!IsWritable()) return RefuseWrite(NotWritableError());
    if (!data || size <= 0) return RefuseWrite(plat::kErrInvalidParameter);
    const int64 need = int64(size) + kMemoBlockHeaderSize;

    // Best fit among the free blocks that take the data exactly or leave room for a free header.
    enum class Place { Exact, Split, GrowLast, AtEnd };
    int32 index = -1;
    MemoFreeBlock taken{0, 0};
    for (int32 i = 0; i < Count(); ++i) {
        const MemoFreeBlock b = FreeBlockAt(i);
        // The rest of a split block must be able to hold a header. For 40 bytes of data the need
        // is 56: a free block of 56 fits exactly, one of 72 or more is split, and one of 60 is
        // passed over, since the 4 bytes left could not be described. Among equal sizes the lowest
        // offset wins.
        if ((b.size == need || b.size >= need + kMemoBlockHeaderSize) && (index < 0 || b.size < taken.size)) {
            index = i;
            taken = b;
        }
    }
    Place place = Place::AtEnd;
    int32 offset = fileSize_;
    if (index >= 0) {
        place = taken.size == need ? Place::Exact : Place::Split;
        offset = taken.offset;
    } else if (Count() > 0) {
        const MemoFreeBlock last = FreeBlockAt(Count() - 1);
        if (int64(last.offset) + last.size == fileSize_) {
            // The last free block ends the file: the new block starts there, whatever its size.
            place = Place::GrowLast;
            index = Count() - 1;
            taken = last;
            offset = last.offset;
        }
    }
    // Offsets are 32-bit values, so the end of the block has to stay within INT32_MAX.
    if (int64(offset) + need > INT32_MAX) return RefuseWrite(plat::kErrFileTooLarge);
    const int32 end = int32(offset + need);

    plat::ByteWriter w;
    EncodeHeader(w, kind, extra, size);
    w.Bytes(data, size_t(size));
    int32 rc = WriteFileAt(handle_, offset, w.Buffer().data(), int32(w.Size()));
    // A last free block slightly larger than needed would leave a tail too short for a header, so
    // the file is cut: 60 bytes for a need of 56 lose 4. With a smaller last block the write has
    // already made the file longer.
    if (rc == plat::kErrNone && place == Place::GrowLast && end < fileSize_) rc = SetFileLength(handle_, end);
    if (rc != plat::kErrNone) {
        // Put back what stood there: the file's old end and the free block's header.
        // Undoing after a failure: what this one answers is the failure itself.
        if (place == Place::AtEnd || place == Place::GrowLast) (void)SetFileLength(handle_, fileSize_);
        // The header is enough, because the data of a free block means nothing. The list entry was
        // not touched yet and still matches it.
        if (place != Place::AtEnd) WriteFreeHeader(taken.offset, taken.size);
        return RefuseWrite(rc);
    }

    switch (place) {
    case Place::Exact: RemoveAt(index, 1); break;
    case Place::Split: {
        const MemoFreeBlock rest{end, taken.size - int32(need)};
        // The rest keeps the list position of the block it came from: it starts later, but still
        // before the next free block, so the order holds. A block of 100 with a need of 56 leaves
        // 44.
        SetAt(index, &rest);
        // Should this fail, the next walk of the file turns the stretch into a free block again.
        WriteFreeHeader(rest.offset, rest.size);
        break;
    }
    case Place::GrowLast:
        RemoveAt(index, 1);
        fileSize_ = end;
        break;
    case Place::AtEnd: fileSize_ = end; break;
    }
    return offset;
}

int32 H_CFileMemo::WriteNewBlockFromHandle(MemoryHandle data, int32 kind, int32 extra)
{
    if (!data) return 0;
    return WriteNewBlock(HandleBytes(data), GetHandleSize(data), kind, extra);
}

// With an unchanged size the block is overwritten where it is. Otherwise the data moves, and the
// caller has to store the returned offset in place of the old one. A kind of 0 keeps the old kind,
// while extra is taken from the call in either case. Size 0 works only for a block that is already
// empty, since WriteNewBlock refuses it.
int32 H_CFileMemo::RewriteBlock(int32 offset, const void* data, int32 size, int32 kind, int32 extra)
{
    if (!IsWritable()) return RefuseWrite(NotWritableError());
    BlockHeader h;
    if (const int32 rc = ReadHeader(offset, &h); rc != plat::kErrNone) return RefuseWrite(rc);
    if (!IsSound(offset, h) || h.kind == kMemoKindFree) return RefuseWrite(plat::kErrInvalidParameter);
    if (kind == 0) kind = h.kind;
    if (size == h.size) {
        if (size > 0 && !data) return RefuseWrite(plat::kErrInvalidParameter);
        if (size > 0) {
            if (const int32 rc = WriteFileAt(handle_, offset + kMemoBlockHeaderSize, data, size); rc != plat::kErrNone)
                return RefuseWrite(rc);
        }
        if (kind != h.kind || extra != h.extra) {
            h.kind = kind;
            h.extra = extra;
            if (const int32 rc = WriteHeader(offset, h); rc != plat::kErrNone) return RefuseWrite(rc);
        }
        return offset;
    }
    // The new block is complete before the old one is given up.
    const int32 moved = WriteNewBlock(data, size, kind, extra);
    if (moved == 0) return 0;
    FreeBlock(offset);
    return moved;
}

int32 H_CFileMemo::RewriteBlockFromHandle(int32 offset, MemoryHandle data, int32 kind, int32 extra)
{
    // No handle means nothing to write: the block stays and keeps its offset, whereas
    // WriteNewBlockFromHandle answers 0.
    if (!data) return offset;
    return RewriteBlock(offset, HandleBytes(data), GetHandleSize(data), kind, extra);
}

// Marks the block free in the file first, then adds it to the list and joins it with its
// neighbours. The file does not get shorter; a free block at its end is reused when WriteNewBlock
// finds no better place.
int32 H_CFileMemo::FreeBlock(int32 offset)
{
    if (!IsWritable()) return 1;
    BlockHeader h;
    int32 rc = ReadHeader(offset, &h);
    if (rc != plat::kErrNone) return rc;
    if (!IsSound(offset, h)) return kMemoWrongMagic;
    // Freeing a free block again would list its bytes twice.
    if (h.kind == kMemoKindFree || InsideFreeBlock(offset)) return 0;

    const int32 index = FreeIndexAfter(offset);
    int64 total = int64(h.size) + kMemoBlockHeaderSize;
    // Ends the block where the next free block starts, so that no byte is listed twice.
    if (index < Count()) total = std::min<int64>(total, int64(FreeBlockAt(index).offset) - offset);
    if (total < kMemoBlockHeaderSize) return kMemoWrongMagic;
    rc = WriteFreeHeader(offset, int32(total));
    if (rc != plat::kErrNone) return rc;
    const MemoFreeBlock block{offset, int32(total)};
    if (InsertAt(index, &block, 1) != 0) return plat::kErrNotEnoughMemory;

    // Merge every pair of touching neighbours.
    for (int32 i = 0; i + 1 < Count();) {
        MemoFreeBlock first = FreeBlockAt(i);
        const MemoFreeBlock second = FreeBlockAt(i + 1);
        if (int64(first.offset) + first.size != second.offset) {
            ++i;
            continue;
        }
        // The index stays put after a merge, so the joined block is tried against the one after
        // it. Blocks at 16 with 32 bytes and at 48 with 40 become one at 16 with 72.
        first.size += second.size;
        SetAt(i, &first);
        RemoveAt(i + 1, 1);
        const int32 written = WriteFreeHeader(first.offset, first.size);
        // Keeps the first failure and goes on merging, so the list is complete whatever the file
        // answered.
        if (rc == plat::kErrNone) rc = written;
    }
    return rc;
}

// ---- Compaction ----

int32 H_CFileMemo::Compact()
{
    // Runs the steps in one go, which leaves nothing to revert to. The map survives, so the caller
    // still has to pass its stored offsets through MapOffset and then call FreeUnmappedBlocks.
    int32 rc = BeginCompact();
    if (rc == plat::kErrNone) rc = CommitCompact();
    if (rc == plat::kErrNone) FinishCompact();
    return rc;
}

// handle_ stays on the old file throughout, so a block written between this call and CommitCompact
// is not in the copy.
int32 H_CFileMemo::BeginCompact()
{
    AbandonCompact();
    if (!IsWritable()) return 1;
    uint8 head[kMemoHeaderSize];
    int32 rc = ReadFileAt(handle_, 0, head, kMemoHeaderSize);
    if (rc != plat::kErrNone) return rc;
    if (plat::LoadU32BE(head) != kMemoMagic) return kMemoWrongMagic;

    // The compacted file is written completely beside this one before it takes its place, so a
    // failure part-way leaves every block where the records expect it.
    char target[kFullPathBufferSize];
    if (MakeFullPath(&spec_, target) != 0) return plat::kErrFilenameTooLong;
    const std::string temporary = std::string(target) + ".new";
    FileHandle out = kInvalidFileHandle;
    rc = plat::OpenFile(temporary, plat::kAccessReadWrite, plat::FileCreation::CreateAlways, out);
    if (rc != plat::kErrNone) return rc;
    auto discard = [&](int32 code) {
        CloseFileHandle(out);
        plat::DeletePath(temporary);
        return code;
    };

    // Copies the file header whole, so the words after the magic carry over as well.
    rc = WriteFileExact(out, head, kMemoHeaderSize);
    if (rc != plat::kErrNone) return discard(rc);
    std::vector<MemoOffsetMapping> moved;
    int32 read = kMemoHeaderSize;
    int32 write = kMemoHeaderSize;
    while (int64(read) + kMemoBlockHeaderSize <= fileSize_) {
        BlockHeader h;
        rc = ReadHeader(read, &h);
        if (rc != plat::kErrNone) return discard(rc);
        if (!IsSound(read, h)) {
            // A damaged header: the walk goes on at the next sound one, as the walk at opening.
            int32 found = -1;
            if (!FindSoundHeader(read + 1, &found)) return discard(plat::kErrReadFault);
            if (found < 0) break;
            read = found;
            continue;
        }
        const int32 total = h.size + kMemoBlockHeaderSize;
        if (h.kind != kMemoKindFree) {
            // CopyFileData is given no offset, so the old file has to be positioned at the block
            // first. The block's header travels with its data.
            rc = SetFilePos(handle_, kFromStart, read);
            if (rc == plat::kErrNone) rc = CopyFileData(handle_, total, out, 64);
            if (rc != plat::kErrNone) return discard(rc);
            // Damaged blocks are copied and mapped too, as a record may point to them. Entries
            // arrive in ascending order of old offset, which the binary search in MapOffset needs.
            // If 32 free bytes were left out before it, a block at 200 is mapped to 168.
            moved.push_back({read, write, 0});
            write += total;
        }
        read += total;
    }
    // The copy has to be on disk before CommitCompact lets it take the old file's place.
    rc = plat::SyncFile(out);
    if (rc != plat::kErrNone) return discard(rc);
    pending_ = out;
    pendingPath_ = temporary;
    pendingSize_ = write;
    ReplaceElements(map_, moved.data(), int32(moved.size()));
    return plat::kErrNone;
}

int32 H_CFileMemo::CommitCompact()
{
    if (pending_ == kInvalidFileHandle) return 1;
    // An old file kept from an earlier commit goes first, because its name is needed again.
    FinishCompact();
    char target[kFullPathBufferSize];
    int32 rc = MakeFullPath(&spec_, target) != 0 ? plat::kErrFilenameTooLong : plat::kErrNone;
    // The old file steps aside under "<name>.old" until the caller's own file is in place too.
    const std::string old = std::string(target) + ".old";
    if (rc == plat::kErrNone) rc = RenameDatabaseFile(target, old);
    if (rc == plat::kErrNone && (rc = RenameDatabaseFile(pendingPath_, target)) != plat::kErrNone)
        (void)RenameDatabaseFile(old, target); // putting the old file back; the failed rename's error is answered
    if (rc != plat::kErrNone) {
        // handle_ was not changed, so the old file stays in use; only the copy and the map are
        // dropped.
        AbandonCompact();
        return rc;
    }
    // The old file stays open, and its path and size are kept, so that RevertCompact can return to
    // it.
    previous_ = handle_;
    previousPath_ = old;
    previousSize_ = fileSize_;
    handle_ = pending_;
    fileSize_ = pendingSize_;
    // Cleared so that AbandonCompact does not close and delete the file that is now in use.
    pending_ = kInvalidFileHandle;
    pendingPath_.clear();
    // BeginCompact copied no free blocks, so the list starts out empty. The map stays for
    // MapOffset.
    RemoveAll();
    return plat::kErrNone;
}

// The rename comes first: if it fails, the compacted file simply stays in use. Afterwards the old
// offsets hold again, so the map is dropped, and Scan rebuilds the free list that CommitCompact
// emptied.
int32 H_CFileMemo::RevertCompact()
{
    if (previous_ == kInvalidFileHandle) return 1;
    char target[kFullPathBufferSize];
    int32 rc = MakeFullPath(&spec_, target) != 0 ? plat::kErrFilenameTooLong : plat::kErrNone;
    if (rc == plat::kErrNone) rc = RenameDatabaseFile(previousPath_, target);
    if (rc != plat::kErrNone) return rc;
    CloseFileHandle(handle_);
    handle_ = previous_;
    fileSize_ = previousSize_;
    previous_ = kInvalidFileHandle;
    previousPath_.clear();
    map_.RemoveAll();
    return Scan();
}

// Gives up the way back: RevertCompact answers 1 from here on. The map is left alone, since
// references may still have to be translated.
void H_CFileMemo::FinishCompact()
{
    if (previous_ == kInvalidFileHandle) return;
    CloseFileHandle(previous_);
    plat::DeletePath(previousPath_);
    previous_ = kInvalidFileHandle;
    previousPath_.clear();
}

void H_CFileMemo::AbandonCompact()
{
    // Returns before touching the map when no copy is pending, so the map of a committed
    // compaction survives this call.
    if (pending_ == kInvalidFileHandle) return;
    CloseFileHandle(pending_);
    plat::DeletePath(pendingPath_);
    pending_ = kInvalidFileHandle;
    pendingPath_.clear();
    map_.RemoveAll();
}

// Gives out each new offset once. With 200 mapped to 168, the first call returns 168 and the
// second 0, so two records cannot end up sharing a block; an offset that is not in the map gives 0
// too. Since every hit is counted, ask once per reference.
int32 H_CFileMemo::MapOffset(int32 oldOffset)
{
    if (oldOffset == 0) return 0;
    int32 lo = 0;
    int32 hi = map_.Count();
    while (lo < hi) {
        const int32 mid = lo + (hi - lo) / 2;
        MemoOffsetMapping m{};
        map_.GetAt(mid, &m);
        if (m.oldOffset < oldOffset) {
            lo = mid + 1;
        } else if (m.oldOffset > oldOffset) {
            hi = mid;
        } else {
            const int32 result = m.useCount == 0 ? m.newOffset : 0;
            ++m.useCount;
            map_.SetAt(mid, &m);
            return result;
        }
    }
    return 0;
}

// Belongs after a commit and after all references have gone through MapOffset: a block with a use
// count of 0 is taken to have no record and is freed at its new offset. Damaged blocks that nobody
// points to are released here as well. The map is gone afterwards.
int32 H_CFileMemo::FreeUnmappedBlocks()
{
    int32 freed = 0;
    for (int32 i = 0; i < map_.Count(); ++i) {
        MemoOffsetMapping m{};
        map_.GetAt(i, &m);
        if (m.useCount == 0 && FreeBlock(m.newOffset) == plat::kErrNone) ++freed;
    }
    map_.RemoveAll();
    return freed;
}

// ---- Consistency ----

bool H_CFileMemo::CheckChain(std::string* problem)
{
    auto fail = [&](const std::string& what) {
        if (problem) *problem = what;
        return false;
    };
    if (!IsOpen()) return fail("not open");
    int32 length = 0;
    if (GetFileLength(handle_, &length) != plat::kErrNone || (writable_ && length != fileSize_))
        return fail("the file's length is not the one known");
    int32 pos = kMemoHeaderSize;
    int32 freeIndex = 0;
    while (pos < fileSize_) {
        BlockHeader h;
        if (ReadHeader(pos, &h) != plat::kErrNone || !IsSound(pos, h))
            return fail("no sound block header at " + std::to_string(pos));
        if (h.kind == kMemoKindFree) {
            // Free blocks in the file and entries in the list are both in ascending order, so a
            // single index pairs them off. Their sizes differ by the header, which only the list
            // counts.
            const MemoFreeBlock b = FreeBlockAt(freeIndex);
            if (freeIndex >= Count() || b.offset != pos || b.size != h.size + kMemoBlockHeaderSize)
                return fail("free block at " + std::to_string(pos) + " is not the free list's");
            ++freeIndex;
        }
        pos += kMemoBlockHeaderSize + h.size;
    }
    if (pos != fileSize_) return fail("the blocks end past the file");
    // Finds entries left over after the file's last free block, which the loop never compared.
    if (freeIndex != Count()) return fail("the free list holds blocks the file does not");
    return true;
}
