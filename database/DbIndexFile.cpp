#include "database/DbIndexFile.h"

#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "support/AlertMessages.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>

namespace {

constexpr int32 kFreePageMark = -2;
constexpr int32 kPageHeadSize = 12;
// Where the header block's own fields start, after the root page: first free page, next
// insertion number, clean byte and three carried bytes, height.
constexpr int32 kFirstFreeAt = 2048;

constexpr const char* kOpenCloseText = "Error - cannot open/close index file";
constexpr const char* kReadText = "Error while reading index file";
constexpr const char* kWriteText = "Error while writing file";

} // namespace

int32 DbIndexFile::Page::ChildAt(int32 position) const
{
    if (position < 0 || position >= Count()) return leftChild;
    return At(position).childPage;
}

void DbIndexFile::Page::Recount()
{
    used = 0;
    for (const DbIndexKey& e : entries_) used += e.EntrySize();
}

std::vector<DbIndexKey>& DbIndexFile::Page::EditEntries()
{
    if (!inOrder_) {
        // In place, one cycle of the order at a time: the entry for position i is at heads_[i].slot.
        for (size_t i = 0; i < heads_.size(); ++i) {
            if (heads_[i].slot == i) continue;
            const DbIndexKey first = entries_[i];
            size_t to = i;
            for (;;) {
                const size_t from = heads_[to].slot;
                heads_[to].slot = uint16(to);
                if (from == i) {
                    entries_[to] = first;
                    break;
                }
                entries_[to] = entries_[from];
                to = from;
            }
        }
        inOrder_ = true;
    }
    heads_.clear();
    headsKnown_ = false;
    return entries_;
}

namespace {

// Eight text bytes as a number that orders as they do (big-endian), the bytes from the first
// zero on dropped; whether there was one.
uint64 HeadWord(const char* bytes, bool* ended)
{
    uint64 word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    // The high bit of each zero byte (no carry crosses a byte).
    constexpr uint64 lows = 0x7F7F7F7F7F7F7F7Fu;
    const uint64 zeros = ~(((word & lows) + lows) | word | lows);
    *ended = zeros != 0;
    if (zeros == 0) return word;
    // Bytes before the first zero (the highest one in this order) are kept.
    const int kept = __builtin_clzll(zeros) / 8;
    return kept == 0 ? 0 : word & (~uint64(0) << (64 - 8 * kept));
}

} // namespace

DbIndexFile::KeyHead DbIndexFile::KeyHead::Of(const DbIndexKey& key)
{
    // The text array holds at least sixteen bytes whatever the text's length.
    static_assert(sizeof key.text >= 16);
    KeyHead head;
    bool ended = false;
    head.high = HeadWord(key.text, &ended);
    if (!ended) head.low = HeadWord(key.text + 8, &ended);
    head.tieBreak = key.tieBreak;
    head.whole = ended;
    return head;
}

// A head tells where its entry is kept in 16 bits: a page holds far fewer entries.
static_assert(DbIndexFile::kPageCapacity / kIndexEntryFixedSize < 65536);

void DbIndexFile::Page::MakeHeads()
{
    heads_.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        heads_[i] = KeyHead::Of(entries_[i]);
        heads_[i].slot = uint16(i);
    }
    headsKnown_ = true;
}

void DbIndexFile::Page::Insert(int32 position, const DbIndexKey& entry)
{
    // A page that takes single insertions gets its heads (one that is only read does without).
    if (!headsKnown_) MakeHeads();
    KeyHead head = KeyHead::Of(entry);
    head.slot = uint16(entries_.size());
    entries_.push_back(entry);
    heads_.insert(heads_.begin() + position, head);
    // Appended after the last entry, the entries are still in index order.
    inOrder_ = inOrder_ && position == Count() - 1;
}

void DbIndexFile::Page::Erase(int32 position)
{
    if (!headsKnown_) {
        entries_.erase(entries_.begin() + position);
        return;
    }
    // The last entry kept fills the place of the one removed.
    const uint16 slot = heads_[size_t(position)].slot;
    heads_.erase(heads_.begin() + position);
    const uint16 last = uint16(entries_.size() - 1);
    if (slot != last) {
        inOrder_ = false;
        entries_[slot] = entries_[last];
        for (KeyHead& h : heads_) {
            if (h.slot == last) {
                h.slot = slot;
                break;
            }
        }
    }
    entries_.pop_back();
}

void DbIndexFile::Page::Replace(int32 position, const DbIndexKey& entry)
{
    if (!headsKnown_) {
        entries_[size_t(position)] = entry;
        return;
    }
    KeyHead& head = heads_[size_t(position)];
    const uint16 slot = head.slot;
    entries_[slot] = entry;
    head = KeyHead::Of(entry);
    head.slot = slot;
}

void DbIndexFile::Page::SetRecordOffsetAt(int32 position, int32 recordOffset)
{
    entries_[inOrder_ ? size_t(position) : heads_[size_t(position)].slot].recordOffset = recordOffset;
}

int32 DbIndexFile::Page::LowerBound(const KeyHead& head, const DbIndexKey& key, bool textOnly, bool descending,
                                    bool* equal)
{
    if (!headsKnown_) {
        // The entries stand in index order.
        const auto next = std::lower_bound(entries_.begin(), entries_.end(), key, [&](const DbIndexKey& e, const DbIndexKey& k) {
            return CompareIndexKeys(e, k, textOnly, descending) < 0;
        });
        *equal = next != entries_.end() && CompareIndexKeys(*next, key, textOnly, descending) == 0;
        return int32(next - entries_.begin());
    }
    int32 first = 0;
    for (int32 n = Count(); n > 0;) {
        const int32 half = n / 2;
        if (CompareAt(first + half, head, key, textOnly, descending) < 0) {
            first += half + 1;
            n -= half + 1;
        } else {
            n = half;
        }
    }
    *equal = first < Count() && CompareAt(first, head, key, textOnly, descending) == 0;
    return first;
}

DbIndexFile::DbIndexFile() { ClearPathSpec(&spec_); }

DbIndexFile::~DbIndexFile()
{
    if (open_) Close();
}

void DbIndexFile::Reset()
{
    pages_.clear();
    lastPage_ = nullptr;
    cursor_ = Cursor{};
    locator_.clear();
    recent_.clear();
    forgotten_.clear();
    locatorComplete_ = true;
}

void DbIndexFile::ShowError(const char* text, int32 code, int32 offset, int32 error) const
{
    char box[600];
    std::snprintf(box, sizeof box, "%s [%" PRId32 "] \nRecord %" PRId32 " \nFile %.255s", text, code, offset,
                  spec_.name);
    plat::AlertRequest request;
    request.icon = plat::AlertIcon::None;
    request.buttons = plat::AlertButtons::Ok;
    request.caption = AlertCaption();
    // The box's own form, then what the system said in a plain line (a write shows 1 as its code).
    request.text = WithFileReason(box, error < 0 ? code : error);
    plat::Alerts().Show(request);
}

// ---- Pages and the header block ----

bool DbIndexFile::IsPageOffset(int32 offset) const
{
    return offset >= kHeaderBlockSize && (offset - kHeaderBlockSize) % kPageSize == 0 &&
           int64(offset) + kPageSize <= fileEnd_;
}

bool DbIndexFile::DecodePage(const uint8* bytes, int32 offset, int32 depth, Page& page) const
{
    page.self = int32(plat::LoadU32LE(bytes));
    page.used = int32(plat::LoadU32LE(bytes + 4));
    page.leftChild = int32(plat::LoadU32LE(bytes + 8));
    page.EditEntries().clear();
    if (depth < 0) return page.leftChild == kFreePageMark && (page.self == -1 || IsPageOffset(page.self));

    if (page.self != offset || page.used < 0 || page.used > kPageCapacity) return false;
    const bool leaf = depth == height_ - 1;
    auto childOk = [&](int32 child) { return leaf ? child == kIndexNoChild : IsPageOffset(child); };
    if (!childOk(page.leftChild)) return false;
    // Every entry lies within the used bytes: three offsets and a text whose terminator is there.
    for (int32 pos = 0; pos < page.used;) {
        if (page.used - pos < kIndexEntryFixedSize) return false;
        const uint8* at = bytes + kPageHeadSize + pos;
        const uint8* text = at + 12;
        const int32 room = std::min(page.used - pos - 12, kIndexKeyMaxText + 1);
        const void* zero = std::memchr(text, 0, size_t(room));
        if (!zero) return false;
        DbIndexKey& e = page.EditEntries().emplace_back();
        e.childPage = int32(plat::LoadU32LE(at));
        e.recordOffset = int32(plat::LoadU32LE(at + 4));
        e.tieBreak = int32(plat::LoadU32LE(at + 8));
        if (!childOk(e.childPage)) return false;
        const int32 length = int32(static_cast<const uint8*>(zero) - text);
        std::memcpy(e.text, text, size_t(length));
        pos += kIndexEntryFixedSize + length;
    }
    return true;
}

bool DbIndexFile::CheckPageShape(const Page& page, int32 depth) const
{
    // A page freed in this session stays in memory as a free page: never one of the tree.
    return page.leftChild != kFreePageMark && page.IsLeaf() == (depth == height_ - 1);
}

void DbIndexFile::EncodePage(const Page& page, uint8* bytes)
{
    std::memset(bytes, 0, size_t(kPageSize));
    plat::StoreU32LE(bytes, uint32(page.self));
    plat::StoreU32LE(bytes + 4, uint32(page.used));
    plat::StoreU32LE(bytes + 8, uint32(page.leftChild));
    uint8* at = bytes + kPageHeadSize;
    for (int32 i = 0; i < page.Count(); ++i) {
        const DbIndexKey& e = page.At(i);
        plat::StoreU32LE(at, uint32(e.childPage));
        plat::StoreU32LE(at + 4, uint32(e.recordOffset));
        plat::StoreU32LE(at + 8, uint32(e.tieBreak));
        const int32 length = e.TextLength();
        std::memcpy(at + 12, e.text, size_t(length)); // the terminator is one of the zeros
        at += kIndexEntryFixedSize + length;
    }
}

int32 DbIndexFile::ReadPage(int32 offset, Page& page, int32 depth)
{
    uint8 bytes[kPageSize];
    const int32 rc = ReadFileAt(handle_, offset, bytes, kPageSize);
    if (rc != plat::kErrNone) {
        if (rc != plat::kErrHandleEof) ShowError(kReadText, rc, offset);
        return rc;
    }
    return DecodePage(bytes, offset, depth, page) ? 0 : kFailed;
}

int32 DbIndexFile::WritePage(const Page& page, int32 offset)
{
    if (page.used > kPageCapacity) return kFailed;
    uint8 bytes[kPageSize];
    EncodePage(page, bytes);
    const int32 rc = WriteFileAt(handle_, offset, bytes, kPageSize);
    if (rc != plat::kErrNone) ShowError(kWriteText, 1, offset, rc);
    return rc;
}

int32 DbIndexFile::WriteHeaderBlock()
{
    if (root_.used > kPageCapacity) return kFailed;
    uint8 root[kPageSize];
    EncodePage(root_, root);
    plat::StoreU32LE(root, 0);
    plat::ByteWriter w;
    w.Bytes(root, sizeof root);
    w.I32LE(firstFree_);
    w.I32LE(nextInsertion_);
    w.U8(clean_);
    w.Bytes(carried_, sizeof carried_);
    w.I32LE(height_);
    const int32 rc = WriteFileAt(handle_, 0, w.Buffer().data(), kHeaderBlockSize);
    if (rc != plat::kErrNone) ShowError(kWriteText, 1, 0, rc);
    return rc;
}

DbIndexFile::Page* DbIndexFile::HeldPage(int32 offset) const
{
    if (offset < kHeaderBlockSize || (offset - kHeaderBlockSize) % kPageSize != 0) return nullptr;
    const size_t number = size_t((offset - kHeaderBlockSize) / kPageSize);
    return number < pages_.size() ? pages_[number].get() : nullptr;
}

DbIndexFile::Page& DbIndexFile::HoldPage(int32 offset)
{
    const size_t number = size_t((offset - kHeaderBlockSize) / kPageSize);
    if (number >= pages_.size()) pages_.resize(number + 1);
    if (!pages_[number]) pages_[number] = std::make_unique<Page>();
    return *pages_[number];
}

DbIndexFile::Page* DbIndexFile::GetPage(int32 offset, int32 depth)
{
    if (depth < 0 || depth >= height_) return nullptr;
    if (depth == 0) return offset == 0 ? &root_ : nullptr;
    // Walking the keys asks for the same leaf again and again. Pages stay where they are in
    // memory until the file is closed (a freed or reused page changes in place, hence the check).
    if (lastPage_ && lastOffset_ == offset) return CheckPageShape(*lastPage_, depth) ? lastPage_ : nullptr;
    if (!IsPageOffset(offset)) return nullptr;
    if (Page* held = HeldPage(offset)) {
        lastPage_ = held;
        lastOffset_ = offset;
        return CheckPageShape(*held, depth) ? held : nullptr;
    }
    Page page;
    if (ReadPage(offset, page, depth) != 0) return nullptr;
    Page& kept = HoldPage(offset);
    kept = std::move(page);
    lastPage_ = &kept;
    lastOffset_ = offset;
    return &kept;
}

void DbIndexFile::Touch(Page* page, int32 depth)
{
    page->dirty = true;
    page->subtree = -1;
    root_.subtree = -1;
    for (int32 d = 1; d < depth; ++d) {
        if (Page* above = HeldPage(cursor_.path[d].page)) above->subtree = -1;
    }
}

int32 DbIndexFile::SubtreeCount(Page* page, int32 depth)
{
    if (page->subtree >= 0) return page->subtree;
    int64 n = page->Count();
    if (!page->IsLeaf()) {
        for (int32 i = -1; i < page->Count(); ++i) {
            Page* child = GetPage(page->ChildAt(i), depth + 1);
            const int32 below = child ? SubtreeCount(child, depth + 1) : -1;
            if (below < 0) return -1;
            n += below;
        }
    }
    page->subtree = int32(std::min<int64>(n, INT32_MAX));
    return page->subtree;
}

int32 DbIndexFile::KeysBefore()
{
    if (!open_) return kFailed;
    int64 n = 0;
    for (int32 d = 0; d <= cursor_.depth; ++d) {
        Page* page = GetPage(cursor_.path[d].page, d);
        if (!page) return kFailed;
        const int32 position = std::clamp(cursor_.path[d].position, -1, page->Count());
        // Above the cursor's level the path follows the child right of the entry at the position;
        // at it, the entry at the position itself comes after the count, unless the cursor
        // stands between it and the next one.
        const int32 entries = d < cursor_.depth || !cursor_.onEntry ? position + 1 : position;
        n += std::clamp(entries, 0, page->Count());
        if (page->IsLeaf()) continue;
        for (int32 i = -1; i < entries - 1 + (d < cursor_.depth ? 0 : 1) && i < page->Count(); ++i) {
            Page* child = GetPage(page->ChildAt(i), d + 1);
            const int32 below = child ? SubtreeCount(child, d + 1) : -1;
            if (below < 0) return kFailed;
            n += below;
        }
    }
    return int32(std::min<int64>(n, INT32_MAX));
}

int32 DbIndexFile::AllocatePage(int32* offset)
{
    if (firstFree_ == -1) {
        if (fileEnd_ > INT32_MAX - kPageSize) return kFailed;
        *offset = fileEnd_;
        fileEnd_ += kPageSize;
        return 0;
    }
    Page free;
    const int32 rc = ReadFreePage(firstFree_, free);
    if (rc != 0) return rc;
    *offset = firstFree_;
    firstFree_ = free.self;
    return 0;
}

int32 DbIndexFile::WriteNewPage(Page& page)
{
    // The page stays in memory and is written at close with the others.
    int32 offset = 0;
    const int32 rc = AllocatePage(&offset);
    if (rc != 0) return rc;
    page.self = offset;
    page.dirty = true;
    page.subtree = -1;
    HoldPage(offset) = std::move(page);
    return 0;
}

int32 DbIndexFile::FreePage(int32 offset)
{
    // Like every changed page, the free page is written at close.
    Page free;
    free.self = firstFree_;
    free.leftChild = kFreePageMark;
    free.dirty = true;
    HoldPage(offset) = std::move(free);
    firstFree_ = offset;
    return 0;
}

int32 DbIndexFile::ReadFreePage(int32 offset, Page& free)
{
    const Page* held = HeldPage(offset);
    if (!held) return ReadPage(offset, free, -1);
    if (held->leftChild != kFreePageMark) return kFailed;
    free = *held;
    return 0;
}

int32 DbIndexFile::FreePageCount()
{
    int32 count = 0;
    for (int32 offset = firstFree_; offset != -1 && count <= PageCount(); ++count) {
        Page free;
        if (!IsPageOffset(offset) || ReadFreePage(offset, free) != 0) break;
        offset = free.self;
    }
    return count;
}

// ---- Opening and closing ----

FileHandle DbIndexFile::OpenHandle(const PathSpec* spec, bool duplicatesAllowed, bool create)
{
    if (open_) Close();
    if (!spec) return kInvalidFileHandle;
    spec_ = *spec;
    duplicates_ = duplicatesAllowed;
    FileHandle h = kInvalidFileHandle;
    const int32 rc = create ? CreateFileFromSpec(spec, plat::kAccessReadWrite, &h)
                            : OpenFileFromSpec(spec, plat::kAccessReadWrite, &h);
    if (rc != plat::kErrNone) ShowError(kOpenCloseText, rc, 0);
    return h;
}

int32 DbIndexFile::Create(const PathSpec* spec, bool duplicatesAllowed)
{
    const FileHandle h = OpenHandle(spec, duplicatesAllowed, true);
    if (h == kInvalidFileHandle) return 0;
    handle_ = h;
    height_ = 1;
    firstFree_ = -1;
    nextInsertion_ = 0;
    clean_ = 0;
    std::memset(carried_, 0, sizeof carried_);
    root_ = Page{};
    fileEnd_ = kHeaderBlockSize;
    Reset();
    if (WriteHeaderBlock() != 0) {
        CloseFileHandle(handle_);
        handle_ = kInvalidFileHandle;
        RemoveFile(&spec_);
        return 0;
    }
    open_ = true;
    return First();
}

int32 DbIndexFile::Open(const PathSpec* spec, bool duplicatesAllowed)
{
    const FileHandle h = OpenHandle(spec, duplicatesAllowed, false);
    if (h == kInvalidFileHandle) return 0;
    auto giveUp = [&](bool deleteFile) {
        CloseFileHandle(h);
        handle_ = kInvalidFileHandle;
        if (deleteFile) RemoveFile(&spec_);
        return 0;
    };
    handle_ = h;
    int32 length = 0;
    int32 rc = GetFileLength(h, &length);
    uint8 block[kHeaderBlockSize];
    if (rc == plat::kErrNone) rc = length < kHeaderBlockSize ? plat::kErrHandleEof : ReadFileAt(h, 0, block, kHeaderBlockSize);
    if (rc != plat::kErrNone) {
        if (rc != plat::kErrHandleEof) ShowError(kReadText, rc, 0);
        return giveUp(false);
    }

    plat::ByteReader r(block + kFirstFreeAt, size_t(kHeaderBlockSize - kFirstFreeAt));
    const int32 firstFree = r.I32LE();
    const int32 nextInsertion = r.I32LE();
    const uint8 clean = r.U8();
    r.Bytes(carried_, sizeof carried_);
    const int32 height = r.I32LE();
    // A file left open by a crash (or by a session still using it) is not to be trusted.
    if (clean != 1) return giveUp(true);

    fileEnd_ = kHeaderBlockSize + (length - kHeaderBlockSize) / kPageSize * kPageSize;
    height_ = height;
    if (height < 1 || height > kMaxHeight || !DecodePage(block, 0, 0, root_) ||
        (firstFree != -1 && !IsPageOffset(firstFree))) {
        height_ = 1;
        root_ = Page{};
        return giveUp(false);
    }
    firstFree_ = firstFree;
    nextInsertion_ = nextInsertion;
    clean_ = 0;
    Reset();
    if (WriteHeaderBlock() != 0) return giveUp(false);
    open_ = true;
    BuildLocator();
    return First();
}

int32 DbIndexFile::Close()
{
    if (!open_) return 1;
    int32 result = 1;
    if (!deleteOnClose_) {
        // Pages first, in file order, and the clean byte last: a failure leaves a file that the
        // next Open refuses.
        for (size_t number = 0; number < pages_.size(); ++number) {
            if (!pages_[number] || !pages_[number]->dirty) continue;
            Page& page = *pages_[number];
            if (WritePage(page, kHeaderBlockSize + int32(number) * kPageSize) != 0) {
                result = 0;
                break;
            }
            page.dirty = false;
        }
        if (result == 1) {
            clean_ = 1;
            if (WriteHeaderBlock() != 0) result = 0;
        }
    }
    Reset();
    const int32 rc = CloseFileHandle(handle_);
    if (rc != plat::kErrNone) ShowError(kOpenCloseText, rc, 0);
    handle_ = kInvalidFileHandle;
    open_ = false;
    if (deleteOnClose_) {
        RemoveFile(&spec_);
        result = 1;
    }
    deleteOnClose_ = false;
    return result;
}

// ---- The cursor ----

int32 DbIndexFile::First()
{
    cursor_.depth = 0;
    cursor_.path[0] = Level{0, -1};
    cursor_.onEntry = false;
    return 1;
}

int32 DbIndexFile::CurrentKey(DbIndexKey* out)
{
    return open_ && cursor_.onEntry && CurrentEntry(out) ? 1 : 0;
}

int32 DbIndexFile::NeighbourRecordOffset(bool forward, int32 steps)
{
    if (!open_ || steps < 1) return -1;
    const int32 d = cursor_.depth;
    const Page* page = GetPage(cursor_.path[d].page, d);
    if (!page || !page->IsLeaf()) return -1;
    const int32 at = cursor_.path[d].position;
    const int32 next = forward ? at + steps : (cursor_.onEntry ? at - 1 : at) - (steps - 1);
    return next >= 0 && next < page->Count() ? page->At(next).recordOffset : -1;
}

bool DbIndexFile::CurrentEntry(DbIndexKey* out)
{
    const int32 d = cursor_.depth;
    Page* page = GetPage(cursor_.path[d].page, d);
    const int32 at = cursor_.path[d].position;
    if (!page || at < 0 || at >= page->Count()) return false;
    if (out) *out = page->At(at);
    return true;
}

int32 DbIndexFile::SearchDown(const DbIndexKey& key, bool textOnly, Page** found)
{
    const KeyHead head = KeyHead::Of(key);
    int32 offset = 0;
    for (int32 d = 0; d < height_; ++d) {
        Page* page = GetPage(offset, d);
        if (!page) return kFailed;
        bool equal = false;
        const int32 i = page->LowerBound(head, key, textOnly, descending_, &equal);
        cursor_.depth = d;
        if (equal) {
            cursor_.path[d] = Level{offset, i};
            cursor_.onEntry = true;
            if (found) *found = page;
            return 1;
        }
        cursor_.path[d] = Level{offset, i - 1};
        if (page->IsLeaf()) {
            cursor_.onEntry = false;
            return 0;
        }
        offset = page->ChildAt(i - 1);
    }
    return kFailed;
}

DbIndexFile::Page* DbIndexFile::CursorPage(int32* position)
{
    if (!open_) return nullptr;
    const int32 d = cursor_.depth;
    Page* page = GetPage(cursor_.path[d].page, d);
    if (page) *position = std::clamp(cursor_.path[d].position, -1, page->Count());
    return page;
}

DbIndexFile::Page* DbIndexFile::DescendToLeaf(int32& d, int32 child, bool rightmost)
{
    Page* page = nullptr;
    do {
        ++d;
        page = GetPage(child, d);
        if (!page) return nullptr;
        const int32 n = page->Count();
        cursor_.path[d] = Level{child, rightmost ? (page->IsLeaf() ? n : n - 1) : -1};
        child = rightmost ? page->ChildAt(n - 1) : page->leftChild;
    } while (!page->IsLeaf());
    return page;
}

int32 DbIndexFile::LandOn(int32 depth, int32 position, const Page& page, DbIndexKey* out)
{
    cursor_.depth = depth;
    cursor_.path[depth].position = position;
    cursor_.onEntry = true;
    if (out) *out = page.At(position);
    return 1;
}

int32 DbIndexFile::Next(DbIndexKey* out)
{
    Cursor& c = cursor_;
    int32 d = c.depth;
    int32 pos = -1;
    Page* page = CursorPage(&pos);
    if (!page) return kFailed;
    if (!page->IsLeaf() && pos < page->Count()) {
        // Down the child right of the position to the leftmost leaf of that subtree.
        c.path[d].position = pos;
        page = DescendToLeaf(d, page->ChildAt(pos), false);
        if (!page) return kFailed;
        pos = -1;
    }
    if (page->IsLeaf() && pos + 1 < page->Count()) return LandOn(d, pos + 1, *page, out);
    // This page is done: the next key is the first parent entry after the path.
    const int32 endDepth = d;
    const int32 endPosition = page->Count();
    for (int32 up = d - 1; up >= 0; --up) {
        Page* parent = GetPage(c.path[up].page, up);
        if (!parent) return kFailed;
        const int32 q = c.path[up].position;
        if (q + 1 < parent->Count()) return LandOn(up, q + 1, *parent, out);
    }
    // After the last key: the path is the rightmost one, so Prev gives the last key again.
    c.depth = endDepth;
    c.path[endDepth].position = endPosition;
    c.onEntry = true;
    return kNoMoreKeys;
}

int32 DbIndexFile::Prev(DbIndexKey* out)
{
    Cursor& c = cursor_;
    int32 d = c.depth;
    int32 pos = -1;
    Page* page = CursorPage(&pos);
    if (!page) return kFailed;
    if (!c.onEntry && pos >= 0 && pos < page->Count()) {
        // Between this entry and the next one: the previous key is this entry.
        c.onEntry = true;
        if (out) *out = page->At(pos);
        return 1;
    }
    if (!page->IsLeaf() && pos >= 0) {
        // Down the child left of the position to the rightmost leaf of that subtree.
        c.path[d].position = pos - 1;
        page = DescendToLeaf(d, page->ChildAt(pos - 1), true);
        if (!page) return kFailed;
        pos = page->Count();
    }
    if (page->IsLeaf() && pos >= 1) return LandOn(d, pos - 1, *page, out);
    // This page is done: the previous key is the parent entry whose child the path follows.
    for (int32 up = d - 1; up >= 0; --up) {
        Page* parent = GetPage(c.path[up].page, up);
        if (!parent) return kFailed;
        const int32 q = c.path[up].position;
        if (q >= 0 && q < parent->Count()) return LandOn(up, q, *parent, out);
    }
    First();
    return kNoMoreKeys;
}

int32 DbIndexFile::Seek(DbIndexKey* key)
{
    if (!open_ || !key) return kFailed;
    const int32 r = SearchDown(*key, textOnly_);
    if (r == 1) return CurrentEntry(key) ? 1 : kFailed;
    if (r != 0) return kFailed;
    // The cursor stands after the last key before the key's place: the next key is the first
    // one after it, in either sort order.
    const int32 next = Next(key);
    return next == 1 ? 0 : next;
}

template <typename Visit>
bool DbIndexFile::AnyLocatedTie(int32 recordOffset, Visit visit) const
{
    auto at = std::lower_bound(locator_.begin(), locator_.end(), std::pair<int32, int32>{recordOffset, INT32_MIN});
    for (; at != locator_.end() && at->first == recordOffset; ++at) {
        if (visit(at->second)) return true;
    }
    for (const auto& [offset, tie] : recent_) {
        if (offset == recordOffset && visit(tie)) return true;
    }
    return false;
}

int32 DbIndexFile::Find(DbIndexKey* key)
{
    Page* page = nullptr;
    return FindEntry(key, &page);
}

int32 DbIndexFile::FindEntry(DbIndexKey* key, Page** page)
{
    if (!open_ || !key) return 0;
    if (!locatorComplete_) {
        if (FindByWalking(key) != 1) return 0;
        *page = GetPage(cursor_.path[cursor_.depth].page, cursor_.depth);
        return *page ? 1 : 0;
    }
    DbIndexKey probe = *key;
    return AnyLocatedTie(key->recordOffset, [&](int32 tie) {
        probe.tieBreak = tie;
        if (SearchDown(probe, false, page) != 1) return false;
        const DbIndexKey& e = (*page)->At(cursor_.path[cursor_.depth].position);
        if (e.recordOffset != key->recordOffset) return false;
        *key = e;
        return true;
    }) ? 1 : 0;
}

int32 DbIndexFile::FindByWalking(DbIndexKey* key)
{
    if (SearchDown(*key, true) != 1) return 0;
    DbIndexKey e;
    if (!CurrentEntry(&e)) return 0;
    auto matches = [&](const DbIndexKey& k) { return k.recordOffset == key->recordOffset; };
    if (matches(e)) {
        *key = e;
        return 1;
    }
    if (!duplicates_) return 0;
    // The entries with this text stand together: walk them forwards, then backwards.
    const Cursor start = cursor_;
    while (Next(&e) == 1 && Compare(e, *key, true) == 0) {
        if (matches(e)) {
            *key = e;
            return 1;
        }
    }
    cursor_ = start;
    while (Prev(&e) == 1 && Compare(e, *key, true) == 0) {
        if (matches(e)) {
            *key = e;
            return 1;
        }
    }
    return 0;
}

// ---- The key locator ----

bool DbIndexFile::IsLocated(int32 recordOffset, int32 tieBreak) const
{
    return AnyLocatedTie(recordOffset, [&](int32 tie) { return tie == tieBreak; });
}

void DbIndexFile::MergeLocator()
{
    // The recent pairs join the sorted list, and the forgotten ones leave it, in one pass each.
    std::sort(recent_.begin(), recent_.end());
    Located merged;
    merged.reserve(locator_.size() + recent_.size());
    std::merge(locator_.begin(), locator_.end(), recent_.begin(), recent_.end(), std::back_inserter(merged));
    recent_.clear();
    if (!forgotten_.empty()) {
        std::sort(forgotten_.begin(), forgotten_.end());
        Located kept;
        kept.reserve(merged.size());
        std::set_difference(merged.begin(), merged.end(), forgotten_.begin(), forgotten_.end(), std::back_inserter(kept));
        merged.swap(kept);
        forgotten_.clear();
    }
    locator_.swap(merged);
}

void DbIndexFile::Locate(int32 recordOffset, int32 tieBreak)
{
    // Insertion numbers are new, so a pair is listed once, unless it was forgotten before.
    const std::pair<int32, int32> entry{recordOffset, tieBreak};
    if (!forgotten_.empty()) {
        const auto again = std::find(forgotten_.begin(), forgotten_.end(), entry);
        if (again != forgotten_.end()) {
            forgotten_.erase(again);
            return;
        }
    }
    // Records are appended at the end of their file: most keys come with the largest offset
    // yet. Others wait unsorted until enough of them are merged in at once (a rebuild inserts
    // its keys in text order).
    if (recent_.empty() && (locator_.empty() || locator_.back() < entry)) {
        locator_.push_back(entry);
        return;
    }
    recent_.push_back(entry);
    if (recent_.size() > std::max<size_t>(256, locator_.size() / 8)) MergeLocator();
}

void DbIndexFile::Forget(int32 recordOffset, int32 tieBreak)
{
    // The pair stays listed (a lookup costs a descent more) until a good share of the list is
    // forgotten: then the list is rebuilt without them, so that removals cost no move each.
    forgotten_.emplace_back(recordOffset, tieBreak);
    if (forgotten_.size() * 4 >= locator_.size() + recent_.size() + 64) MergeLocator();
}

void DbIndexFile::BuildLocator()
{
    locator_.clear();
    recent_.clear();
    forgotten_.clear();
    locatorComplete_ = false;
    // A damaged tree may lead back into itself: no sound tree of this file holds more entries.
    const int64 most = int64(PageCount() + 1) * (kPageCapacity / kIndexEntryFixedSize);
    DbIndexKey k;
    int32 r = First();
    int64 count = 0;
    while ((r = Next(&k)) == 1 && ++count <= most) recent_.emplace_back(k.recordOffset, k.tieBreak);
    MergeLocator();
    locator_.erase(std::unique(locator_.begin(), locator_.end()), locator_.end());
    locatorComplete_ = r == kNoMoreKeys;
    First();
}

// ---- Changing the tree ----

int32 DbIndexFile::InsertEntry(int32 d, int32 index, DbIndexKey entry)
{
    for (;;) {
        Page* page = GetPage(cursor_.path[d].page, d);
        if (!page) return kFailed;
        index = std::clamp(index, 0, page->Count());
        const int32 size = entry.EntrySize();
        if (page->used + size <= kPageCapacity) {
            page->Insert(index, entry);
            page->used += size;
            Touch(page, d);
            return 0;
        }

        // Split at the entry that covers the middle byte of the entry area.
        const int32 middleByte = page->used / 2 + 3;
        int32 m = 0;
        for (int32 start = 0; m < page->Count() - 1; ++m) {
            start += page->At(m).EntrySize();
            if (start > middleByte) break;
        }
        std::vector<DbIndexKey>& all = page->EditEntries();
        Page right;
        DbIndexKey up;
        if (index == m) {
            up = entry;
            right.leftChild = entry.childPage;
            right.EditEntries().assign(all.begin() + m, all.end());
        } else {
            up = all[size_t(m)];
            right.leftChild = up.childPage;
            right.EditEntries().assign(all.begin() + m + 1, all.end());
            if (index > m) right.EditEntries().insert(right.EditEntries().begin() + (index - m - 1), entry);
        }
        right.Recount();

        // The new page is written before anything that refers to it changes.
        int32 rc = WriteNewPage(right);
        if (rc != 0) return rc;
        up.childPage = right.self;

        if (d == 0) {
            // The root's left half moves to a page of its own; the root keeps the entry that went up.
            if (height_ >= kMaxHeight) return kFailed;
            std::vector<DbIndexKey> left(all.begin(), all.begin() + m);
            if (index < m) left.insert(left.begin() + index, entry);
            Page lower;
            lower.leftChild = root_.leftChild;
            lower.EditEntries() = std::move(left);
            lower.Recount();
            rc = WriteNewPage(lower);
            if (rc != 0) return rc;
            root_.EditEntries().assign(1, up);
            root_.leftChild = lower.self;
            root_.Recount();
            root_.subtree = -1;
            ++height_;
            return 0;
        }
        // The page keeps the left half where it is.
        all.resize(size_t(m));
        if (index < m) all.insert(all.begin() + index, entry);
        page->Recount();
        Touch(page, d);
        entry = up;
        index = cursor_.path[d - 1].position + 1;
        --d;
    }
}

int32 DbIndexFile::CollapseRoot()
{
    if (root_.Count() > 0 || root_.IsLeaf()) return 0;
    const int32 child = root_.leftChild;
    Page* page = GetPage(child, 1);
    if (!page) return kFailed;
    root_.EditEntries() = page->EditEntries();
    root_.leftChild = page->leftChild;
    root_.used = page->used;
    root_.subtree = -1;
    --height_;
    return FreePage(child);
}

int32 DbIndexFile::Rebalance(int32 d, bool* moved)
{
    for (;;) {
        if (d == 0) {
            if (root_.Count() == 0 && !root_.IsLeaf()) *moved = true;
            return CollapseRoot();
        }
        const int32 pageOffset = cursor_.path[d].page;
        Page* page = GetPage(pageOffset, d);
        if (!page) return kFailed;
        if (page->used >= kHalfCapacity) return 0;
        Page* parent = GetPage(cursor_.path[d - 1].page, d - 1);
        if (!parent) return kFailed;
        const int32 n = parent->Count();
        if (n == 0) return 0;
        const int32 q = std::clamp(cursor_.path[d - 1].position, -1, n - 1);
        // The neighbour under the same parent: the next page, or the previous one for the last child.
        const bool withNext = q < n - 1;
        const int32 sepIndex = withNext ? q + 1 : q;
        const int32 neighbourOffset = withNext ? parent->At(q + 1).childPage : parent->ChildAt(q - 1);
        if (neighbourOffset == pageOffset) return kFailed;
        Page* neighbour = GetPage(neighbourOffset, d);
        if (!neighbour) return kFailed;
        const DbIndexKey separator = parent->At(sepIndex);
        const int32 sepSize = separator.EntrySize();
        Page& left = withNext ? *page : *neighbour;
        Page& right = withNext ? *neighbour : *page;

        if (left.used + sepSize + right.used < kPageCapacity) {
            // Merge: the separator comes down between the two and the right page is freed.
            DbIndexKey down = separator;
            down.childPage = right.leftChild;
            left.Insert(left.Count(), down);
            for (int32 i = 0; i < right.Count(); ++i) left.Insert(left.Count(), right.At(i));
            left.used += sepSize + right.used;
            Touch(&left, d);
            parent->Erase(sepIndex);
            parent->used -= sepSize;
            Touch(parent, d - 1);
            *moved = true;
            const int32 rc = FreePage(withNext ? neighbourOffset : pageOffset);
            if (rc != 0) return rc;
            --d;
            continue;
        }
        if (neighbour->used <= page->used + sepSize) return 0;
        *moved = true;

        // Rotate: the neighbour's nearest entries pass through the parent, the separator coming
        // down and the last one taken going up, as long as the neighbour stays the larger. Evening
        // the two out at once keeps the next removals from this page from rotating again.
        const int32 count = neighbour->Count();
        int32 taken = 0;
        int32 pageUsed = page->used;
        int32 neighbourUsed = neighbour->used;
        int32 downSize = sepSize;
        while (taken < count && neighbourUsed > pageUsed + downSize && (taken == 0 || taken + 1 < count)) {
            const int32 upSize = neighbour->At(withNext ? taken : count - 1 - taken).EntrySize();
            pageUsed += downSize;
            neighbourUsed -= upSize;
            downSize = upSize;
            ++taken;
        }
        if (taken == 0) return 0;
        DbIndexKey up;
        DbIndexKey down = separator;
        std::vector<DbIndexKey>& from = neighbour->EditEntries();
        if (withNext) {
            up = from[size_t(taken - 1)];
            down.childPage = neighbour->leftChild;
            page->Insert(page->Count(), down);
            for (int32 i = 0; i < taken - 1; ++i) page->Insert(page->Count(), from[size_t(i)]);
            neighbour->leftChild = up.childPage;
            from.erase(from.begin(), from.begin() + taken);
        } else {
            up = from[size_t(count - taken)];
            down.childPage = page->leftChild;
            std::vector<DbIndexKey> moving(from.end() - (taken - 1), from.end());
            moving.push_back(down);
            page->EditEntries().insert(page->EditEntries().begin(), moving.begin(), moving.end());
            page->leftChild = up.childPage;
            from.resize(size_t(count - taken));
        }
        up.childPage = separator.childPage;
        const int32 upSize = downSize;
        page->used = pageUsed;
        neighbour->used = neighbourUsed;
        Touch(page, d);
        Touch(neighbour, d);
        if (parent->used - sepSize + upSize <= kPageCapacity) {
            parent->Replace(sepIndex, up);
            parent->used += upSize - sepSize;
            Touch(parent, d - 1);
            continue;
        }
        // A longer entry going up no longer fits the parent: split it.
        parent->Erase(sepIndex);
        parent->used -= sepSize;
        Touch(parent, d - 1);
        return InsertEntry(d - 1, sepIndex, up);
    }
}

int32 DbIndexFile::Insert(DbIndexKey* key)
{
    if (!open_ || !key) return 0;
    key->tieBreak = nextInsertion_;
    nextInsertion_ = int32(uint32(nextInsertion_) + 1u);
    if (!duplicates_ && SearchDown(*key, textOnly_) != 0) return 0;
    // Eight levels hold far more keys than a database has; a file claiming more is refused here
    // rather than split past the cursor's path.
    if (height_ >= kMaxHeight) return 0;
    if (SearchDown(*key, false) != 0) return 0;
    // Listed before the tree changes: a failure part-way may still have put the entry in. The
    // insertion number is new, so the pair is not listed yet.
    Locate(key->recordOffset, key->tieBreak);
    DbIndexKey entry = *key;
    entry.childPage = kIndexNoChild;
    const int32 d = cursor_.depth;
    const int32 index = cursor_.path[d].position + 1;
    const int32 end = fileEnd_;
    const int32 firstFree = firstFree_;
    const int32 height = height_;
    if (InsertEntry(d, index, entry) != 0) return 0;
    if (fileEnd_ == end && firstFree_ == firstFree && height_ == height) {
        // No page was split: the cursor's path still holds, and the entry stands at the index.
        Page* page = GetPage(cursor_.path[d].page, d);
        if (page && index < page->Count() && page->At(index).tieBreak == key->tieBreak &&
            page->At(index).recordOffset == key->recordOffset) {
            cursor_.path[d].position = index;
            cursor_.onEntry = true;
            return 1;
        }
    }
    return SearchDown(*key, false) == 1 ? 1 : 0;
}

namespace {

// Where the pages of a level built bottom-up start, in its entries in index order: each page
// as full as the next entry allows, that entry going up to the level above between it and the
// next page; the last page, when under half full, shares the entries of the last two pages and
// the one between them with the page before it.
// How many entries ahead a pass over entries in index order asks for the memory it will read.
constexpr size_t kGatherAhead = 8;

// Asks for the whole of a key: a pass copies it.
void PrefetchKey(const DbIndexKey* key)
{
    const char* const bytes = reinterpret_cast<const char*>(key);
    for (size_t at = 0; at < sizeof(DbIndexKey); at += 64) __builtin_prefetch(bytes + at);
}

std::vector<size_t> PageStarts(const std::vector<const DbIndexKey*>& entries)
{
    std::vector<size_t> starts{0};
    int32 used = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Sorted entries lie anywhere in memory: the text a few entries on is asked for now.
        if (i + kGatherAhead < entries.size()) __builtin_prefetch(entries[i + kGatherAhead]->text);
        const int32 size = entries[i]->EntrySize();
        if (used + size <= DbIndexFile::kPageCapacity) {
            used += size;
            continue;
        }
        starts.push_back(i + 1);
        used = 0;
    }
    if (starts.size() < 2) return starts;
    int32 last = 0;
    for (size_t i = starts.back(); i < entries.size(); ++i) last += entries[i]->EntrySize();
    if (last >= DbIndexFile::kHalfCapacity) return starts;
    const size_t from = starts[starts.size() - 2];
    int32 total = 0;
    for (size_t i = from; i < entries.size(); ++i) total += entries[i]->EntrySize();
    // The entry that covers the middle byte goes up; both pages keep at least one entry.
    size_t middle = from;
    for (int32 before = 0; middle + 2 < entries.size() && before + entries[middle]->EntrySize() <= total / 2; ++middle)
        before += entries[middle]->EntrySize();
    starts.back() = middle + 1;
    return starts;
}

} // namespace

void DbIndexFile::SortByText(std::vector<const DbIndexKey*>& keys) const
{
    // The first sixteen bytes of each text, zero-padded, as two numbers that order as the bytes
    // do, sorted beside the key: only keys that share them are compared in full.
    struct Sorted {
        uint64_t high, low;
        const DbIndexKey* key;
    };
    std::vector<Sorted> sorted(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string_view text = keys[i]->Text();
        uint8 bytes[16] = {};
        std::memcpy(bytes, text.data(), std::min<size_t>(text.size(), 16));
        uint64_t high = 0, low = 0;
        for (int b = 0; b < 8; ++b) {
            high = high << 8 | bytes[b];
            low = low << 8 | bytes[b + 8];
        }
        sorted[i] = {high, low, keys[i]};
    }
    const bool descending = descending_;
    std::sort(sorted.begin(), sorted.end(), [this, descending](const Sorted& a, const Sorted& b) {
        if (a.high != b.high) return descending ? a.high > b.high : a.high < b.high;
        if (a.low != b.low) return descending ? a.low > b.low : a.low < b.low;
        return Compare(*a.key, *b.key, false) < 0;
    });
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = sorted[i].key;
}

int32 DbIndexFile::Build(std::vector<DbIndexKey>& keys)
{
    const bool empty = height_ == 1 && root_.Count() == 0 && fileEnd_ == kHeaderBlockSize && firstFree_ == -1;
    if (!open_ || !duplicates_ || !empty) return 0;
    const int32 firstNumber = nextInsertion_;
    for (DbIndexKey& k : keys) {
        k.tieBreak = nextInsertion_;
        nextInsertion_ = int32(uint32(nextInsertion_) + 1u);
        k.childPage = kIndexNoChild;
    }
    // One level at a time from the leaves up: its entries in index order, and the children left
    // of the first and right of each (with the keys their subtrees hold).
    std::vector<const DbIndexKey*> entries(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) entries[i] = &keys[i];
    const auto less = [this](const DbIndexKey* a, const DbIndexKey* b) { return Compare(*a, *b, false) < 0; };
    if (!std::is_sorted(entries.begin(), entries.end(), less)) SortByText(entries);
    std::vector<int32> children(entries.size() + 1, kIndexNoChild);
    std::vector<int64> counts(entries.size() + 1, 0);
    std::vector<DbIndexKey> separators;
    auto fill = [&](Page& page, size_t from, size_t to) {
        page.leftChild = children[from];
        page.EditEntries().reserve(to - from);
        int64 n = int64(to - from) + counts[from];
        for (size_t i = from; i < to; ++i) {
            if (i + kGatherAhead < entries.size()) PrefetchKey(entries[i + kGatherAhead]);
            page.EditEntries().push_back(*entries[i]);
            page.EditEntries().back().childPage = children[i + 1];
            n += counts[i + 1];
        }
        page.Recount();
        page.dirty = true;
        page.subtree = int32(std::min<int64>(n, INT32_MAX));
    };
    int32 height = 1;
    for (std::vector<size_t> starts = PageStarts(entries); starts.size() > 1; starts = PageStarts(entries), ++height) {
        std::vector<DbIndexKey> up;
        std::vector<int32> pages;
        std::vector<int64> below;
        for (size_t g = 0; g < starts.size(); ++g) {
            int32 offset = 0;
            if (height >= kMaxHeight || AllocatePage(&offset) != 0) {
                pages_.clear();
                lastPage_ = nullptr;
                fileEnd_ = kHeaderBlockSize;
                nextInsertion_ = firstNumber;
                return 0;
            }
            Page page;
            fill(page, starts[g], g + 1 < starts.size() ? starts[g + 1] - 1 : entries.size());
            page.self = offset;
            if (g > 0) {
                up.push_back(*entries[starts[g] - 1]);
                up.back().childPage = offset;
            }
            pages.push_back(offset);
            below.push_back(page.subtree);
            HoldPage(offset) = std::move(page);
        }
        separators.swap(up);
        entries.resize(separators.size());
        for (size_t i = 0; i < separators.size(); ++i) entries[i] = &separators[i];
        children.assign(pages.begin(), pages.end());
        counts.swap(below);
    }
    root_ = Page{};
    fill(root_, 0, entries.size());
    height_ = height;
    locator_.clear();
    recent_.clear();
    forgotten_.clear();
    locator_.reserve(keys.size());
    for (const DbIndexKey& k : keys) locator_.emplace_back(k.recordOffset, k.tieBreak);
    std::sort(locator_.begin(), locator_.end());
    locatorComplete_ = true;
    return First();
}

int32 DbIndexFile::Remove(const DbIndexKey& key)
{
    if (!open_) return 0;
    DbIndexKey removed = key;
    Page* page = nullptr;
    if (FindEntry(&removed, &page) != 1) return 0;
    int32 d = cursor_.depth;
    const int32 pos = cursor_.path[d].position;
    bool inner = false;
    DbIndexKey successor;
    if (!page->IsLeaf()) {
        // An inner entry gives way to the first key of its right subtree, taken from its leaf.
        inner = true;
        page = DescendToLeaf(d, page->ChildAt(pos), false);
        if (!page || page->Count() == 0) return 0;
        successor = page->At(0);
        page->used -= successor.EntrySize();
        page->Erase(0);
    } else {
        page->used -= page->At(pos).EntrySize();
        page->Erase(pos);
    }
    Touch(page, d);
    bool moved = false;
    if (page->used < kHalfCapacity && Rebalance(d, &moved) != 0) return 0;
    if (!inner && !moved) {
        // No entry changed pages: the cursor stays at the removed key's place in this leaf.
        Forget(removed.recordOffset, removed.tieBreak);
        cursor_.depth = d;
        cursor_.path[d].position = pos - 1;
        cursor_.onEntry = false;
        return 1;
    }

    if (inner) {
        // The removed entry still stands in the tree (the pages may have moved it): give it the
        // successor's key, keeping its child. A longer text that no longer fits splits the page.
        if (SearchDown(removed, false) != 1) return 0;
        const int32 rd = cursor_.depth;
        Page* holder = GetPage(cursor_.path[rd].page, rd);
        if (!holder) return 0;
        const int32 at = cursor_.path[rd].position;
        DbIndexKey entry = successor;
        entry.childPage = holder->At(at).childPage;
        holder->used -= holder->At(at).EntrySize();
        holder->Erase(at);
        Touch(holder, rd);
        if (InsertEntry(rd, at, entry) != 0) return 0;
    }
    Forget(removed.recordOffset, removed.tieBreak);
    // Leave the cursor at the removed key's place.
    return SearchDown(removed, false) == kFailed ? 0 : 1;
}

int32 DbIndexFile::SetRecordOffset(DbIndexKey* key, int32 newOffset)
{
    if (!open_ || !key || Find(key) != 1) return 0;
    const int32 d = cursor_.depth;
    Page* page = GetPage(cursor_.path[d].page, d);
    const int32 at = cursor_.path[d].position;
    if (!page || at < 0 || at >= page->Count()) return 0;
    const DbIndexKey& entry = page->At(at);
    Forget(entry.recordOffset, entry.tieBreak);
    page->SetRecordOffsetAt(at, newOffset);
    Locate(entry.recordOffset, entry.tieBreak);
    page->dirty = true;
    *key = entry;
    return 1;
}

// ---- Consistency ----

bool DbIndexFile::CheckStructure(std::string* problem)
{
    auto fail = [&](const std::string& what) {
        if (problem) *problem = what;
        return false;
    };
    if (!open_) return fail("not open");
    if (height_ > 1 && root_.Count() == 0) return fail("empty root above other pages");
    std::vector<char> seen(size_t(PageCount()), 0);
    bool havePrevious = false;
    DbIndexKey previous;
    std::string why;
    std::function<bool(int32, int32)> walk = [&](int32 offset, int32 depth) -> bool {
        Page* p = GetPage(offset, depth);
        if (!p) {
            why = "page " + std::to_string(offset) + " unusable at depth " + std::to_string(depth);
            return false;
        }
        if (depth > 0) {
            char& mark = seen[size_t((offset - kHeaderBlockSize) / kPageSize)];
            if (mark) {
                why = "page " + std::to_string(offset) + " reached twice";
                return false;
            }
            mark = 1;
        }
        // Reading the children may take this page's buffer: work on a copy.
        const Page page = *p;
        int32 sum = 0;
        for (int32 i = 0; i < page.Count(); ++i) sum += page.At(i).EntrySize();
        if (sum != page.used || page.used > kPageCapacity) {
            why = "page " + std::to_string(offset) + " has a wrong used size";
            return false;
        }
        for (int32 i = -1; i < page.Count(); ++i) {
            if (i >= 0) {
                const DbIndexKey& e = page.At(i);
                if (havePrevious && Compare(previous, e, false) >= 0) {
                    why = "keys out of order at page " + std::to_string(offset);
                    return false;
                }
                previous = e;
                havePrevious = true;
                if (locatorComplete_) {
                    if (!IsLocated(e.recordOffset, e.tieBreak)) {
                        why = "key of record " + std::to_string(e.recordOffset) + " unknown to the locator";
                        return false;
                    }
                }
            }
            if (!page.IsLeaf() && !walk(page.ChildAt(i), depth + 1)) return false;
        }
        return true;
    };
    if (!walk(0, 0)) return fail(why);

    int32 steps = 0;
    for (int32 offset = firstFree_; offset != -1; ++steps) {
        if (steps > PageCount() || !IsPageOffset(offset)) return fail("free list leaves the file");
        char& mark = seen[size_t((offset - kHeaderBlockSize) / kPageSize)];
        if (mark) return fail("free page " + std::to_string(offset) + " is also in use");
        mark = 1;
        Page free;
        if (ReadFreePage(offset, free) != 0) return fail("free page " + std::to_string(offset) + " not marked free");
        offset = free.self;
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i]) return fail("page " + std::to_string(kHeaderBlockSize + int64(i) * kPageSize) + " is lost");
    }
    return true;
}
