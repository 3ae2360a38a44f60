#pragma once
// H_CFileMemo: the memo file "*.mbl" beside a record file. It holds what does not fit a record's
// 255-character fields (the Notes text, the record's picture) in blocks of any size; a record's
// memo field holds its block's file offset.
//
// File layout, all integers 32-bit big-endian: a 16-byte header {magic "MeMo", three integers
// carried unchanged}, then blocks from offset 16 to the end without gaps. A block is a 16-byte
// header {magic "MeMo", kind (1 picture, 2 text, -1 free, or what the caller gave), an extra value
// kept for the caller, data size n} and n bytes of data.
//
// The object is an H_CArray of the free blocks {offset, total size}, sorted by offset, with
// touching neighbours merged; new blocks go to the best-fitting free block. Opening a file walks
// its blocks and repairs a broken chain: a bad stretch, or a block whose length does not lead to
// the next sound header, becomes a damaged block, which no record field takes as its own and
// which is never handed out again (a record may still point into it); the file never grows
// while it is walked.
// Compaction copies the used blocks into a new file beside the old one, which takes the old
// one's place only when it is complete, and keeps a map of old to new offsets for the caller.
#include "platform/Types.h"
#include "support/FileLayer.h"
#include "support/HandleArray.h"
#include "support/MemoryHandle.h"

#include <string>

inline constexpr int32 kMemoKindPicture = 1;
inline constexpr int32 kMemoKindText = 2;
inline constexpr int32 kMemoKindFree = -1;
// A stretch the walk at opening could not read as blocks: a block of this kind, which no field
// takes as its own (a record's Notes or Image read as nothing), kept out of the free list.
inline constexpr int32 kMemoKindDamaged = -2;
inline constexpr int32 kMemoHeaderSize = 16;
inline constexpr int32 kMemoBlockHeaderSize = 16;

// Results of Open besides 0 and the file errors.
inline constexpr int32 kMemoNoHandle = 1;
inline constexpr int32 kMemoWrongMagic = 2;
// The result of CheckReference for an offset at which no block of this file begins.
inline constexpr int32 kMemoBadReference = 3;

struct MemoFreeBlock {
    int32 offset;
    int32 size; // the whole block, header included
};
struct MemoOffsetMapping {
    int32 oldOffset;
    int32 newOffset;
    int32 useCount;
};

class H_CFileMemo : public H_CArray {
public:
    H_CFileMemo();
    ~H_CFileMemo() override;

    // Opens the file for reading and writing, or else for reading only (no writing operation then
    // does anything), and walks its blocks: 0; kMemoNoHandle when it cannot be opened at all;
    // kMemoWrongMagic for a file that is not a memo file; or the error of a read or of a repair
    // (the file is then closed).
    int32 Open(const PathSpec* spec);
    // A new file with only the header, replacing any: 0 or the error.
    int32 Create(const PathSpec* spec);
    void Close();
    bool IsOpen() const { return handle_ != kInvalidFileHandle; }
    bool IsWritable() const { return IsOpen() && writable_; }
    // Why nothing can be written: 0 when it can, 6 when the file is closed, else the error of the
    // opening for writing that failed (the file was opened for reading only).
    int32 NotWritableError() const;

    // Whether a block of this file begins at the offset a record's memo field holds: 0, with the
    // block's kind; kMemoBadReference when the offset lies outside the file, its header is not
    // sound (a wrong magic, a size reaching past the end) or it lies inside a free block (after
    // its start), so
    // that the field points at another file's block or into a damaged one; or the error of the
    // header's read. The memo file has no link to its record file: a block of another file that
    // begins at the same offset cannot be told from the record's own.
    int32 CheckReference(int32 offset, int32* kind) const;

    // The data size of the block at the offset; 0 for offset 0, a header that cannot be read, a
    // wrong magic or a size reaching past the end of the file. With a destination (which must
    // hold the data size: ask with null first) the data is read into it, and 0 results when that
    // read fails.
    int32 ReadBlock(int32 offset, void* destination, int32* kind, int32* extra);
    // The block's data in a new handle; null when there is none or it cannot be read.
    MemoryHandle ReadBlockHandle(int32 offset, int32* kind, int32* extra);
    // The block's data into bytes (emptied first): 0, also for offset 0 and for a header with a
    // wrong magic or a size reaching past the end of the file (bytes stay empty, as ReadBlock
    // gives 0 for them); or the error of a read of the header or the data.
    int32 ReadBlockBytes(int32 offset, std::string& bytes, int32* kind, int32* extra);

    // A new block with the data: its offset, or 0 (closed, read-only, no data or a failed write;
    // LastWriteError says which).
    int32 WriteNewBlock(const void* data, int32 size, int32 kind, int32 extra);
    int32 WriteNewBlockFromHandle(MemoryHandle data, int32 kind, int32 extra);
    // Puts the data into the block at the offset (kind 0 keeps its kind): in place when the size
    // is unchanged, else into a new block, after which the old one is freed. The offset of the
    // block holding the data, or 0 when nothing was written (closed, read-only, not a used block,
    // or a failed write); a failure of a move leaves the old block as it was.
    int32 RewriteBlock(int32 offset, const void* data, int32 size, int32 kind, int32 extra);
    // As RewriteBlock; a null handle returns the offset unchanged.
    int32 RewriteBlockFromHandle(int32 offset, MemoryHandle data, int32 kind, int32 extra);
    // Why the last WriteNewBlock or RewriteBlock that answered 0 wrote nothing: the error of the
    // write (39 on a full disk), of the opening for writing that failed (a file opened for
    // reading only), 6 for a closed file, 87 for no data.
    int32 LastWriteError() const { return writeError_; }
    // Adds the block to the free list, merging it with free neighbours: 0 (also for a block that
    // is free already), 1 when the file is closed or read-only, kMemoWrongMagic when there is no
    // block at the offset, or the error of a read or write.
    int32 FreeBlock(int32 offset);
    // The sum of the free blocks' sizes.
    int32 GetFreeBytes() const;

    // Copies every used block, in file order, into a new file that then replaces this one, and
    // keeps {old offset, new offset} for each: 0, or the error (1 when closed or read-only), in
    // which case the file is unchanged. A damaged block header is passed over to the next sound
    // one.
    int32 Compact();
    // Compact in two steps, for a caller that rewrites its own file with the new offsets in
    // between: BeginCompact writes the new file beside this one and fills the map (0 or the
    // error, the file unchanged); CommitCompact puts the new file in this one's place (0, or the
    // error with the old file kept and the map emptied); AbandonCompact removes the new file and
    // empties the map. Until the commit every other operation works on the old file.
    // The commit keeps the old file as "<name>.old" until FinishCompact removes it, so that a
    // caller whose own file cannot take its place can put the old one back (RevertCompact: 0, or
    // the error of the rename, or of the walk of the old file). Close finishes.
    int32 BeginCompact();
    int32 CommitCompact();
    int32 RevertCompact();
    void FinishCompact();
    void AbandonCompact();
    bool CompactPending() const { return pending_ != kInvalidFileHandle; }
    // The new offset of a block after Compact; 0 for 0, for an offset without a block and for
    // every request after the first for the same block (a block belongs to one record).
    int32 MapOffset(int32 oldOffset);
    // Frees every compacted block that MapOffset never gave out and empties the map: how many.
    int32 FreeUnmappedBlocks();

    int32 FileSize() const { return fileSize_; }
    // How many damaged blocks the last opening made.
    int32 DamagedBlocks() const { return damagedBlocks_; }
    MemoFreeBlock FreeBlockAt(int32 index) const;
    // Walks the file's blocks: the chain covers the file exactly, every header is sound and the
    // free blocks are exactly the free list. False with a description of the first fault.
    bool CheckChain(std::string* problem);

private:
    struct BlockHeader {
        uint32 magic = 0;
        int32 kind = 0;
        int32 extra = 0;
        int32 size = 0;
    };

    static BlockHeader DecodeHeader(const uint8* bytes);
    int32 ReadHeader(int32 offset, BlockHeader* header) const;
    int32 WriteHeader(int32 offset, const BlockHeader& header) const;
    int32 WriteFreeHeader(int32 offset, int32 total) const;
    // A header at the offset whose magic is right and whose data lies within the file.
    bool IsSound(int32 offset, const BlockHeader& header) const;
    // The first sound header from the offset on, -1 when there is none; false on a read error.
    bool FindSoundHeader(int32 from, int32* found) const;
    int32 Scan();
    // The index of the first free block whose offset is greater than the offset.
    int32 FreeIndexAfter(int32 offset) const;
    bool InsideFreeBlock(int32 offset) const;

    // A write that cannot be made: answers 0 after noting why.
    int32 RefuseWrite(int32 error);

    FileHandle handle_ = kInvalidFileHandle;
    bool writable_ = false;
    // Why the file could not be opened for writing (0 when it was).
    int32 readOnlyError_ = 0;
    int32 writeError_ = 0;
    PathSpec spec_{};
    H_CArray map_;
    int32 header_[4] = {};
    int32 fileSize_ = 0;
    int32 damagedBlocks_ = 0;
    // The compacted file between BeginCompact and CommitCompact.
    FileHandle pending_ = kInvalidFileHandle;
    std::string pendingPath_;
    int32 pendingSize_ = 0;
    // The old file between CommitCompact and FinishCompact.
    FileHandle previous_ = kInvalidFileHandle;
    std::string previousPath_;
    int32 previousSize_ = 0;
};
