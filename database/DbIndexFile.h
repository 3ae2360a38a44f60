#pragma once
// The record index: a B-tree of keys (DbIndexKey) in 2,048-byte pages of the file "*.ibl" beside
// the record file. It is the only source of record order: record n is the n-th key in index
// order. The index only has to last while its database is open, but a file that was not closed
// cleanly is recognised on open and deleted.
//
// File layout, all integers 32-bit little-endian:
//   page (2,048 bytes): own offset (in a free page: the next free page, -1 none), bytes used by
//     entries (at most 2,036), leftmost child (-1 in a leaf, -2 in a free page), the entries;
//   entry (13 + text length): child, record offset, tie-break number, zero-terminated text;
//   header block at 0 (2,064 bytes): the root page (own offset 0), first free page, next
//     insertion number, the clean byte (1 only while closed after a proper close) with three
//     carried bytes, the height of the tree (1 for a root without children).
// Other pages follow from offset 2,064, appended at the end or reusing freed pages.
//
// Every page read stays in memory, decoded, until the file is closed; changed, new and freed
// pages are written at close (the index only has to last while its database is open, and a file
// not closed properly is deleted on opening). The root lives in the header block. Each page in
// memory knows how many keys its subtree holds, so that the number of the key under the cursor
// (KeysBefore) costs one pass down the tree. Beside the pages the object keeps, in memory only,
// the tie-break numbers of the keys of each record offset, so that Find (and with it Remove and
// SetRecordOffset) goes straight down to an entry instead of walking every key of equal text.
// Every page read is checked (its own offset, used size, entries, child offsets and whether it
// is a leaf at its depth): a damaged page or a failed read fails the operation instead of
// working on stale data.
#include "database/DbIndexKey.h"
#include "platform/Types.h"
#include "support/FileLayer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class DbIndexFile {
public:
    static constexpr int32 kPageSize = 2048;
    static constexpr int32 kPageCapacity = 2036;
    static constexpr int32 kHalfCapacity = 1018;
    static constexpr int32 kHeaderBlockSize = 2064;
    static constexpr int32 kMaxHeight = 8;

    // Results of the cursor operations besides 1 and 0.
    static constexpr int32 kNoMoreKeys = -2;
    static constexpr int32 kFailed = -1;

    DbIndexFile();
    // Closes an open file (deleting it only when delete-on-close was set).
    ~DbIndexFile();
    DbIndexFile(const DbIndexFile&) = delete;
    DbIndexFile& operator=(const DbIndexFile&) = delete;

    // A new empty index, replacing any file of that name: 1, or 0 when it cannot be written.
    int32 Create(const PathSpec* spec, bool duplicatesAllowed);
    // Opens an existing index: 1. A file whose clean byte is 0 (not closed properly) is closed and
    // deleted, and 0 results; so does a file that cannot be opened or read, or whose header block
    // is not one this index writes (that file is left alone).
    int32 Open(const PathSpec* spec, bool duplicatesAllowed);
    // Writes the buffered pages and the header block with the clean byte set, closes the file and
    // deletes it when delete-on-close was set (which is then cleared). 1, or 0 when a page or the
    // header could not be written (the file then stays unclean, so the next Open deletes it).
    int32 Close();
    void SetDeleteOnClose(bool on) { deleteOnClose_ = on; }
    bool IsOpen() const { return open_; }

    // Equal texts compare equal (Seek only; Find always matches by text and record offset).
    void SetTextOnlyMatch(bool on) { textOnly_ = on; }
    bool TextOnlyMatch() const { return textOnly_; }
    // Reverses the key order. The tree is ordered by the flag it was filled with: changing it
    // means filling a new index.
    void SetDescending(bool on) { descending_ = on; }
    bool Descending() const { return descending_; }

    // Puts the cursor before the first key: 1.
    int32 First();
    // The next / previous key copied out: 1; kNoMoreKeys at the end / start (the cursor is then
    // after the last / before the first key); kFailed when a page cannot be read.
    int32 Next(DbIndexKey* out);
    int32 Prev(DbIndexKey* out);
    // 1 when an equal key exists (cursor on it, copied out); else 0 with the cursor on the first
    // key after the key's place in index order, copied out; kNoMoreKeys when there is none;
    // kFailed when a page cannot be read.
    int32 Seek(DbIndexKey* key);
    // 1 when an entry with the key's text and record offset exists: the cursor is on it and it is
    // copied out (with its tie-break number); else 0. The entry is reached in one descent, however
    // many keys share its text.
    int32 Find(DbIndexKey* key);
    // The key the cursor is on, copied out: 1; 0 when it stands before the first key, after the
    // last or between two.
    int32 CurrentKey(DbIndexKey* out);
    // The record offset of the key that Next (forward) or Prev would give after `steps` - 1
    // others when it stands in the same leaf as the cursor, the cursor left where it is; -1
    // otherwise.
    int32 NeighbourRecordOffset(bool forward, int32 steps = 1);
    // Inserts the key, which receives the next insertion number as its tie-break number: 1, with
    // the cursor on it; 0 refused (an equal key without duplicates) or failed.
    int32 Insert(DbIndexKey* key);
    // Fills a new, empty index with the keys at once, bottom-up: the tree holds them as inserting
    // them one by one in the order given would (each receives the next insertion number, which is
    // written into the key), its pages filled in index order, each as full as the next key
    // allows, the last of a level under half full sharing with the one before it. 1 with the
    // cursor before the first key; 0 when the index is not open, not empty or allows no
    // duplicates (the keys are then to be inserted one by one), or when its pages cannot be had
    // (the index is then empty again).
    int32 Build(std::vector<DbIndexKey>& keys);
    // Removes the entry with the key's text and record offset: 1, with the cursor where it was
    // (Next gives the key after it, Prev the key before it); 0 when it is absent or on failure.
    int32 Remove(const DbIndexKey& key);
    // Finds the entry with the key's text and record offset and gives it the new record offset:
    // 1 (the entry is copied out), else 0.
    int32 SetRecordOffset(DbIndexKey* key, int32 newOffset);
    // How many keys come before the key the cursor is on (before the gap it stands in when it is
    // between two): kFailed when a page cannot be had.
    int32 KeysBefore();

    int32 Height() const { return height_; }
    int32 NextInsertionNumber() const { return nextInsertion_; }
    // Pages of the file after the header block, in use or free.
    int32 PageCount() const { return (fileEnd_ - kHeaderBlockSize) / kPageSize; }
    int32 FreePageCount();

    // Walks the whole tree and the free list: keys in strict index order, used sizes within the
    // capacity and equal to the entries', every leaf at the bottom level, every page either in
    // the tree once or on the free list, every entry known to the key locator. False with a
    // description of the first fault.
    bool CheckStructure(std::string* problem);

private:
    // The first sixteen bytes of an entry's text (zero after its end) as two numbers that order
    // as the bytes do, its tie-break number and where the entry is kept: the page's heads stand
    // in index order, dense, so that a search compares them and reads an entry itself only when
    // two texts share their first sixteen bytes and go on past them, and an insertion moves the
    // heads after it instead of the whole entries.
    struct KeyHead {
        uint64 high = 0;
        uint64 low = 0;
        int32 tieBreak = 0;
        uint16 slot = 0;
        // The text ends within the sixteen bytes: equal heads then mean equal texts.
        bool whole = true;

        static KeyHead Of(const DbIndexKey& key);
        // As CompareIndexKeys on the keys of two heads; kUndecided when both texts go on past
        // the sixteen bytes they share.
        static constexpr int kUndecided = 2;
        static int Compare(const KeyHead& a, const KeyHead& b, bool textOnly, bool descending)
        {
            int result = 0;
            if (a.high != b.high) result = a.high < b.high ? -1 : 1;
            else if (a.low != b.low) result = a.low < b.low ? -1 : 1;
            else if (!a.whole) return kUndecided;
            else if (!textOnly) result = a.tieBreak < b.tieBreak ? -1 : (a.tieBreak > b.tieBreak ? 1 : 0);
            return descending ? -result : result;
        }
    };

    struct Page {
        int32 self = 0;
        int32 leftChild = kIndexNoChild;
        int32 used = 0;
        bool dirty = false;
        // Keys in the subtree of this page; -1 while not known.
        int32 subtree = -1;

        bool IsLeaf() const { return leftChild == kIndexNoChild; }
        int32 Count() const { return int32(entries_.size()); }
        // The entry at a position in index order (0 to Count() - 1).
        const DbIndexKey& At(int32 position) const
        {
            return entries_[inOrder_ ? size_t(position) : heads_[size_t(position)].slot];
        }
        // The entries in index order, to change in any way but Insert, Erase, Replace and
        // SetRecordOffsetAt: the heads are made again at the next search.
        std::vector<DbIndexKey>& EditEntries();
        // Inserts the entry at a position, or removes the one there, keeping the heads (the
        // paths of single insertions and removals).
        void Insert(int32 position, const DbIndexKey& entry);
        void Erase(int32 position);
        // Puts another entry in the place of the one at a position (it must sort there).
        void Replace(int32 position, const DbIndexKey& entry);
        void SetRecordOffsetAt(int32 position, int32 recordOffset);
        // The child right of the entry at the position; the leftmost child for -1.
        int32 ChildAt(int32 position) const;
        void Recount();
        // The first position whose entry is not before the key (its head given) in index order
        // (Count() when there is none), and whether that entry equals the key.
        int32 LowerBound(const KeyHead& head, const DbIndexKey& key, bool textOnly, bool descending, bool* equal);

    private:
        void MakeHeads();
        // The entry at the position against the key (its head given): as CompareIndexKeys.
        int CompareAt(int32 position, const KeyHead& head, const DbIndexKey& key, bool textOnly, bool descending) const
        {
            const int result = KeyHead::Compare(heads_[size_t(position)], head, textOnly, descending);
            return result != KeyHead::kUndecided ? result : CompareIndexKeys(At(position), key, textOnly, descending);
        }

        // In index order while inOrder_ (always while the heads are not known); otherwise in
        // any order, the heads telling it.
        std::vector<DbIndexKey> entries_;
        std::vector<KeyHead> heads_;
        bool headsKnown_ = false;
        bool inOrder_ = true;
    };

    struct Level {
        int32 page = 0;
        // At the cursor's level: the entry the cursor is on or after (-1 before the first, Count()
        // after the last). Above it: the entry whose child the path follows (-1 the leftmost).
        int32 position = -1;
    };
    struct Cursor {
        Level path[kMaxHeight];
        int32 depth = 0;
        // False while the cursor stands between the entry at its position and the next one.
        bool onEntry = false;
    };

    void Reset();
    // Closes an open file, keeps the PathSpec and flag and opens (or creates) the file; the handle,
    // or kInvalidFileHandle after the open error's box.
    FileHandle OpenHandle(const PathSpec* spec, bool duplicatesAllowed, bool create);
    // The page at an offset, checked as a page at that depth of the tree; the root for depth 0.
    // Null (after the message of a read error) when it cannot be had.
    Page* GetPage(int32 offset, int32 depth);
    // Decodes and checks a page image as the page at the offset and depth; depth -1 checks a
    // free page (only its link).
    bool DecodePage(const uint8* bytes, int32 offset, int32 depth, Page& page) const;
    // The page image of kPageSize bytes (the page must fit its capacity).
    static void EncodePage(const Page& page, uint8* bytes);
    int32 ReadPage(int32 offset, Page& page, int32 depth);
    // The page held in memory at a page offset, or null; HoldPage makes a place for it.
    Page* HeldPage(int32 offset) const;
    Page& HoldPage(int32 offset);
    int32 WritePage(const Page& page, int32 offset);
    int32 WriteHeaderBlock();
    bool IsPageOffset(int32 offset) const;
    bool CheckPageShape(const Page& page, int32 depth) const;
    int32 AllocatePage(int32* offset);
    // Gives the page a place of its own (its self offset) and writes it there: 0 or the failure.
    int32 WriteNewPage(Page& page);
    int32 FreePage(int32 offset);
    // The free page at an offset, from memory when it was freed in this session, else from the
    // file: 0, or the failure (also for a page in use).
    int32 ReadFreePage(int32 offset, Page& free);
    // Marks a page at a depth of the cursor's path changed: written at close, its subtree count
    // and those of the pages above it on the path to be counted again.
    void Touch(Page* page, int32 depth);
    // The keys in the subtree of a page at a depth; -1 when a page cannot be had.
    int32 SubtreeCount(Page* page, int32 depth);

    // Puts the keys in index order.
    void SortByText(std::vector<const DbIndexKey*>& keys) const;
    int Compare(const DbIndexKey& a, const DbIndexKey& b, bool textOnly) const
    {
        return CompareIndexKeys(a, b, textOnly, descending_);
    }
    // Walks down from the root to the key: 1 with the cursor on an equal entry (and its page in
    // found, when given), 0 with the cursor in a leaf after the last entry before the key, kFailed.
    int32 SearchDown(const DbIndexKey& key, bool textOnly, Page** found = nullptr);
    // Find, also giving the page of the entry the cursor is on.
    int32 FindEntry(DbIndexKey* key, Page** page);
    // Inserts the entry at an index of the page at a depth of the cursor's path, splitting pages
    // up the path as needed; 0 or the failure.
    int32 InsertEntry(int32 depth, int32 index, DbIndexKey entry);
    // Restores the page sizes up the cursor's path after an entry left the page at the depth;
    // moved is set when entries changed pages (or the root gave way to its child).
    int32 Rebalance(int32 depth, bool* moved);
    int32 CollapseRoot();
    // The page at the cursor's depth, with the cursor's position clamped to it.
    Page* CursorPage(int32* position);
    // Follows the leftmost (or rightmost) children from a child of the page at depth d down to
    // a leaf, recording the path; d ends at the leaf's depth. Null when a page cannot be had.
    Page* DescendToLeaf(int32& d, int32 child, bool rightmost);
    // Puts the cursor on the entry at the position of the page at the depth and copies it out: 1.
    int32 LandOn(int32 depth, int32 position, const Page& page, DbIndexKey* out);
    // The entry the cursor is on, copied out; false when it is not on one.
    bool CurrentEntry(DbIndexKey* out);

    // The key locator: record offset -> tie-break numbers of the keys holding it. A number whose
    // key is not (or no longer) in the tree only costs a descent; every key in the tree is listed
    // while locatorComplete_ is set (a file whose keys could not all be read on opening is
    // searched by walking the keys of equal text instead).
    // {record offset, tie-break number}, sorted.
    using Located = std::vector<std::pair<int32, int32>>;
    void Locate(int32 recordOffset, int32 tieBreak);
    // Offers the tie-break numbers listed for a record offset (some may be forgotten ones) to
    // visit until it returns true: whether one did.
    template <typename Visit>
    bool AnyLocatedTie(int32 recordOffset, Visit visit) const;
    bool IsLocated(int32 recordOffset, int32 tieBreak) const;
    void MergeLocator();
    void Forget(int32 recordOffset, int32 tieBreak);
    void BuildLocator();
    int32 FindByWalking(DbIndexKey* key);

    // The box of a file error: the text, its code, the page's offset and the file's name, then
    // the plain line of the system's error (the code itself when -1).
    void ShowError(const char* text, int32 code, int32 offset, int32 error = -1) const;

    PathSpec spec_{};
    FileHandle handle_ = kInvalidFileHandle;
    bool open_ = false;
    Cursor cursor_;
    Page root_;
    int32 firstFree_ = -1;
    int32 nextInsertion_ = 0;
    uint8 clean_ = 0;
    uint8 carried_[3] = {};
    int32 height_ = 1;
    int32 fileEnd_ = kHeaderBlockSize;
    bool duplicates_ = true;
    // Every page read or made since opening, by its number in the file (the root is root_):
    // a page stays where it is in memory until the file is closed.
    std::vector<std::unique_ptr<Page>> pages_;
    // The page asked for last and its offset.
    Page* lastPage_ = nullptr;
    int32 lastOffset_ = -1;
    bool deleteOnClose_ = false;
    bool textOnly_ = false;
    bool descending_ = false;
    Located locator_;
    // Pairs listed since the last merge, unsorted, and pairs whose keys are gone (still listed).
    Located recent_;
    Located forgotten_;
    bool locatorComplete_ = true;
};
