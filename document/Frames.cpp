#include "document/Frames.h"

#include "document/FUndef.h"
#include "document/FrameFactory.h"
#include "document/FrameTextHost.h"
#include "document/LabelOfFrames.h"
#include "document/Pages.h"
#include "document/PasteboardFrames.h"
#include "document/StoryTable.h"
#include "platform/ByteCodec.h"
#include "support/AlertMessages.h"
#include "support/DataRef.h"
#include "support/TFileMng.h"
#include "text/LTxtMng.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32 kMsgNoFrameMemory = 3;   // 426
constexpr int32 kMsgFrameNotFound = 4;   // 427
constexpr int32 kMsgFrameSaveFailed = 9; // 432
constexpr int32 kFrameNotFoundNumber = -12345;

bool IsPictureKind(int32 kind)
{
    return kind == kFrameKindPicture || kind == kFrameKindFieldPicture || kind == kFrameKindFieldMemoPicture;
}

bool IsStoryKind(int32 kind) { return kind == kFrameKindText || kind == kFrameKindFieldMemoText; }

// The process-wide collection tables.
struct Collection {
    CFUndef* sides[2][kCollectCapacity] = {};
    int32 counts[2] = {0, 0};
    CFUndef* groups[kCollectCapacity] = {};
    int32 groupCount = 0;
};
Collection gCollected;

int32 FirstFreeSlot(int32 side)
{
    for (int32 s = 0; s < kCollectCapacity; ++s)
        if (!gCollected.sides[side][s]) return s;
    return -1;
}

} // namespace

// ---------------------------------------------------------------- the entry

void FrameTableEntry::Load(const uint8* b)
{
    head.Load(b);
    pageId = int32(plat::LoadU32LE(b + 20));
    location = b[24];
    kind = b[25];
    previous = plat::LoadU16LE(b + 26);
    next = plat::LoadU16LE(b + 28);
    storyId = int16(plat::LoadU16LE(b + 30));
    endParagraph = int16(plat::LoadU16LE(b + 32));
    reserved34 = int16(plat::LoadU16LE(b + 34));
    endCharacter = int32(plat::LoadU32LE(b + 36));
    selStartCharacter = int16(plat::LoadU16LE(b + 40));
    reserved42 = int16(plat::LoadU16LE(b + 42));
    selStartParagraph = int32(plat::LoadU32LE(b + 44));
    selEndCharacter = int16(plat::LoadU16LE(b + 48));
    reserved50 = int16(plat::LoadU16LE(b + 50));
    selEndParagraph = int32(plat::LoadU32LE(b + 52));
}

void FrameTableEntry::Store(uint8* b) const
{
    head.Store(b);
    plat::StoreU32LE(b + 20, uint32(pageId));
    b[24] = location;
    b[25] = kind;
    plat::StoreU16LE(b + 26, previous);
    plat::StoreU16LE(b + 28, next);
    plat::StoreU16LE(b + 30, uint16(storyId));
    plat::StoreU16LE(b + 32, uint16(endParagraph));
    plat::StoreU16LE(b + 34, uint16(reserved34));
    plat::StoreU32LE(b + 36, uint32(endCharacter));
    plat::StoreU16LE(b + 40, uint16(selStartCharacter));
    plat::StoreU16LE(b + 42, uint16(reserved42));
    plat::StoreU32LE(b + 44, uint32(selStartParagraph));
    plat::StoreU16LE(b + 48, uint16(selEndCharacter));
    plat::StoreU16LE(b + 50, uint16(reserved50));
    plat::StoreU32LE(b + 52, uint32(selEndParagraph));
}

// ---------------------------------------------------------------- storage

CFrames::CFrames(LabelOfFrames* document, CTFileMng* swap) : CListMng(kFrameEntrySize, swap), mDocument(document) {}

CFrames::~CFrames()
{
    // The story table may outlive the table: its engine must not keep asking this host.
    CLTxtMng* engine = mStories ? mStories->TextEngine() : nullptr;
    if (engine && engine->Host() == mTextHost.get()) engine->SetHost(nullptr);
    for (int32 i = 0; i < mCount; ++i) {
        StoreEntry e;
        e.Load(ElementAt(i));
        if (e.Has(kEntryInMemory)) FreeEntryData(&e);
    }
}

CFUndef* CFrames::FrameOf(const StoreEntry& record)
{
    if (!record.Has(kEntryInMemory)) return nullptr;
    return static_cast<CFUndef*>(DataRefTarget(record.data));
}

void CFrames::GetEntry(int32 index, StoreEntry* record)
{
    if (index == -1) index = 0;
    if (index >= 0 && index < mCount) {
        mEntry.Load(ElementAt(index));
        mEntryIndex = index;
        *record = mEntry.head;
    } else {
        *record = StoreEntry();
    }
}

void CFrames::PutEntry(int32 index, const StoreEntry& record)
{
    if (index < 0 || index >= mCount) return;
    // The whole-element copy belongs to the entry it was read from; any other record only has
    // its head written.
    if (index == mEntryIndex && mEntry.head.id == record.id) {
        mEntry.head = record;
        mEntry.Store(ElementAt(index));
    } else {
        record.Store(ElementAt(index));
    }
}

int32 CFrames::UnloadCurrent()
{
    if (CFUndef* frame = FrameOf(mCurrent); frame && frame->IsDirty()) mCurrent.flags |= kEntryChanged;
    return CListMng::UnloadCurrent();
}

void CFrames::FreeEntryData(StoreEntry* record)
{
    CFUndef* frame = FrameOf(*record);
    if (!frame && !record->Has(kEntryInMemory)) {
        record->data = 0;
        return;
    }
    DropDataRef(record->data);
    delete frame;
    record->data = 0;
    record->flags &= uint8(~kEntryInMemory);
}

void CFrames::MarkShownFrames()
{
    for (int32 i = 0; i < mCount; ++i) {
        uint8* e = ElementAt(i);
        if (e[24] == kFrameOnPasteboard) e[16] |= kFrameShown;
        else e[16] &= uint8(~kFrameShown);
    }
}

int32 CFrames::ReadEntry(FileHandle file, uint16* id)
{
    (void)file;
    if (id) *id = 0;
    return kStoreFileReadFailed;
}

int32 CFrames::WriteEntry(FileHandle file, uint16 id)
{
    (void)file, (void)id;
    return kStoreFileWriteFailed;
}

bool CFrames::CopyEntriesFrom(CListMng* source, int32 first, int32 last, int32 destination)
{
    (void)source, (void)first, (void)last, (void)destination;
    return true;
}

int32 CFrames::GetHandleBytes()
{
    const CFUndef* frame = mDescriptor ? FrameOf(*mDescriptor) : nullptr;
    return frame ? frame->RecordSize() : 0;
}

int32 CFrames::WriteSwapData(CTFileMng* swap, int32 offset)
{
    CFUndef* frame = mDescriptor ? FrameOf(*mDescriptor) : nullptr;
    if (!frame) return 0;
    if (!swap) return kStoreLookupFailed;
    const int32 rc = frame->WriteSwap(swap->Handle(), offset);
    if (rc == 0) frame->SetDirty(false);
    return rc;
}

int32 CFrames::ReadSwapData(CTFileMng* swap, int32 offset)
{
    if (!mDescriptor || !swap) return kStoreLoadFailed;
    const int32 n = mDescriptor->size;
    if (n < 0 || offset < 0 || int64(offset) + n > int64(swap->GetLength())) return kStoreLoadFailed;
    // The kind comes from the entry being loaded (always the current one).
    CFUndef* frame = MakeFrameOfKind(mEntry.kind);
    if (!frame) return kStoreLoadFailed;
    frame->SetDocument(mDocument);
    if (frame->ReadSwap(swap->Handle(), offset) != 0) {
        delete frame;
        return kStoreLoadFailed;
    }
    // The entry's id is the frame's: a stored record may claim another.
    frame->Placement().frameId = mDescriptor->id;
    frame->SetDirty(false);
    mDescriptor->data = DataRefOf(frame);
    // Line tables are kept in memory only: a box read back is laid out again when it is shown.
    if (IsStoryKind(mEntry.kind)) mDescriptor->flags |= kFrameNeedsReflow;
    return 0;
}

int32 CFrames::WriteAll(FileHandle file, int32 position)
{
    if (position != -1 && SetFilePos(file, kFromStart, position) != 0) return kStoreFileWriteFailed;
    int32 errors = 0;
    std::vector<uint8> table;
    table.reserve(size_t(mCount) * kFrameEntrySize);

    for (int32 i = 0; i < mCount; ++i) {
        mCurrentIndex = i;
        GetEntry(i, &mCurrent);
        // Held for undo: not part of the document.
        if (mCurrent.Has(kFrameDeleted)) continue;
        FrameTableEntry written = mEntry;
        written.head.data = 0;

        bool loadedForWrite = false;
        if (!FrameOf(mCurrent) && IsPictureKind(mEntry.kind) && LoadCurrent(kFrameLoadedForWrite) == 0) {
            loadedForWrite = true;
            PutCurrent();
        }

        int32 at = 0;
        if (GetFilePos(file, &at) != 0) {
            errors += kStoreFileWriteFailed;
            at = 0;
        }
        if (CFUndef* frame = FrameOf(mCurrent)) {
            const int32 rc = frame->WriteRecord(file, -1);
            errors += rc;
            written.head.size = rc == 0 ? frame->RecordSize() : 0;
            written.head.offset = rc == 0 ? at : 0;
            if (loadedForWrite) {
                mCurrent.flags &= uint8(~kFrameLoadedForWrite);
                UnloadCurrent();
                PutCurrent();
                written.head.flags = mCurrent.flags;
            }
        } else if (mCurrent.Has(kEntryInSwap) && mCurrent.size > 0) {
            // The stored record is copied from the swap file unchanged.
            StoreEntry copy;
            copy.size = mCurrent.size;
            const int32 read = WithDescriptor(&copy, [&] { return CStoreMng::ReadSwapData(mSwap, mCurrent.offset); });
            if (read != 0) {
                ShowErrorAlertString(kMsgGroupFrames, kMsgFrameSaveFailed, 0);
                // Written as an empty record; the entry in memory keeps its swap copy.
                written.head.size = 0;
                written.head.offset = 0;
                ++errors;
            } else {
                const int32 rc = WithDescriptor(&copy, [&] { return WriteToFile(file); });
                errors += rc;
                written.head.size = rc == 0 ? copy.size : 0;
                written.head.offset = rc == 0 ? at : 0;
                copy.DisposeData();
            }
        } else {
            written.head.size = 0;
            written.head.offset = 0;
        }
        const size_t base = table.size();
        table.resize(base + kFrameEntrySize);
        written.Store(table.data() + base);
    }
    mCurrentIndex = -1;
    mEntryIndex = -1;

    // The entry table follows the last record.
    mWrittenCount = int32(table.size() / kFrameEntrySize);
    MemoryHandle block = NewHandle(int32(table.size()));
    if (!block) return errors + kStoreFileWriteFailed;
    if (!table.empty()) std::memcpy(HandleBytes(block), table.data(), table.size());
    StoreEntry record;
    record.data = DataRefOf(block);
    record.size = int32(table.size());
    errors += WithDescriptor(&record, [&] { return WriteToFile(file); });
    record.DisposeData();
    mTableRecord = record;
    return errors;
}

std::vector<uint16> CFrames::StoriesHeldForUndo() const
{
    std::vector<uint16> held;
    std::vector<uint16> shown;
    for (int32 i = 0; i < mCount; ++i) {
        FrameTableEntry e;
        e.Load(ElementAt(i));
        if (e.storyId <= 0) continue;
        (e.head.Has(kFrameDeleted) ? held : shown).push_back(uint16(e.storyId));
    }
    std::sort(shown.begin(), shown.end());
    std::erase_if(held, [&](uint16 id) { return std::binary_search(shown.begin(), shown.end(), id); });
    return held;
}

// ---------------------------------------------------------------- frames and entries

CFUndef* CFrames::NewFrame(int16 kind, bool append)
{
    CFUndef* frame = MakeFrameOfKind(kind);
    if (!frame) {
        ShowErrorAlertString(kMsgGroupFrames, kMsgNoFrameMemory, 0);
        return nullptr;
    }
    if (!append) {
        frame->SetDocument(mDocument);
        return frame;
    }
    if (!AppendFrame(frame)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

bool CFrames::AppendFrame(CFUndef* frame)
{
    if (!frame) return false;
    SetCurrentEntry(frame);
    std::vector<uint8> element(kFrameEntrySize, 0);
    mEntry.Store(element.data());
    if (!mBlock || InsertElement(mCount, element.data()) != 0) {
        DropDataRef(mCurrent.data);
        mCurrent = StoreEntry();
        mCurrentIndex = -1;
        mEntryIndex = -1;
        return false;
    }
    mCurrentIndex = mCount - 1;
    mEntryIndex = mCurrentIndex;
    return true;
}

void CFrames::SetCurrentEntry(CFUndef* frame)
{
    InitEntry(&mCurrent);
    mCurrent.flags = kEntryInMemory | kEntryChanged | kFrameShown;
    mCurrent.data = DataRefOf(frame);
    mEntry = FrameTableEntry();
    mEntry.head = mCurrent;
    mEntry.kind = uint8(frame->GetKind());
    mEntryIndex = -1;
    frame->SetDocument(mDocument);
    frame->Placement().frameId = mCurrent.id;
}

CFUndef* CFrames::LoadFrame(uint16 id, uint8 flags)
{
    if (LoadById(id, flags) != 0) return nullptr;
    return FrameOf(mCurrent);
}

CFUndef* CFrames::GetLoadedFrame(uint16 id)
{
    if (FindById(id) < 0) return nullptr;
    return FrameOf(mCurrent);
}

CFUndef* CFrames::GetFrameById(uint16 id)
{
    if (FindById(id) < 0) return nullptr;
    if (mCurrent.Has(kFrameShown)) {
        if (CFUndef* frame = FrameOf(mCurrent)) return frame;
        return LoadFrame(id, kFrameShown);
    }
    if (mEntry.location == 1 || mEntry.location == kFrameOnPasteboard) return FrameOf(mCurrent);
    if (mEntry.location != kFrameOnPage || !mDocument || !mDocument->Pages()) return nullptr;
    // A frame of a page that is not shown: the document goes to that page.
    int16 number = kNoPageNumber;
    if (mDocument->Pages()->FindPageById(mEntry.pageId, &number) < 0 || number == kNoPageNumber) return nullptr;
    mDocument->GoToPage(number);
    if (FindById(id) < 0 || !mCurrent.Has(kFrameShown)) return nullptr;
    if (CFUndef* frame = FrameOf(mCurrent)) return frame;
    return LoadFrame(id, kFrameShown);
}

int32 CFrames::IndexOfFrame(const CFUndef* frame)
{
    if (!frame) return -1;
    const int32 index = FindById(frame->Placement().frameId);
    if (index >= 0 && mCurrent.Has(kEntryInMemory) && FrameOf(mCurrent) != frame)
        ShowInfoAlert(" Error FindFrame inFrame != FAFRAME", 0);
    return index;
}

int32 CFrames::GetEntry(uint16 id, FrameTableEntry* out)
{
    *out = FrameTableEntry();
    const int32 index = FindById(id);
    if (index >= 0) *out = mEntry;
    return index;
}

int32 CFrames::SetEntry(uint16 id, const FrameTableEntry& in)
{
    const int32 index = FindById(id);
    if (index < 0) return -1;
    mEntry = in;
    mCurrent = in.head;
    PutCurrent();
    return index;
}

void CFrames::SetFramePage(CFUndef* frame, int32 pageId, uint8 location)
{
    if (!frame) return;
    frame->SetPagePlacement(pageId, location);
    if (IndexOfFrame(frame) < 0) return;
    mEntry.pageId = pageId;
    mEntry.location = location;
    mEntry.kind = uint8(frame->GetKind());
    PutCurrent();
}

int32 CFrames::UnloadOtherFrames()
{
    int32 sum = 0;
    for (int32 i = 0; i < mCount; ++i) {
        mCurrentIndex = i;
        GetEntry(i, &mCurrent);
        if (!mCurrent.Has(kEntryInMemory) || mCurrent.Has(kFrameShown) || mCurrent.Has(kFrameDeleted) ||
            mEntry.location == kFrameOnPasteboard)
            continue;
        sum += UnloadCurrent();
        PutCurrent();
    }
    mCurrentIndex = -1;
    return sum;
}

int32 CFrames::SetDeletedFlag(const CFUndef* frame, bool on)
{
    const int32 index = IndexOfFrame(frame);
    if (index < 0) return -1;
    if (on) mCurrent.flags |= kFrameDeleted;
    else mCurrent.flags &= uint8(~kFrameDeleted);
    PutCurrent();
    return index;
}

bool CFrames::DeleteFrame(CFUndef* frame)
{
    if (!frame) return true;
    if (IndexOfFrame(frame) >= 0 && mEntry.kind == kFrameKindText) {
        const int16 story = mEntry.storyId;
        if (IsLinked(frame)) UnlinkBox(frame);
        else if (mStories && story > 0) mStories->DeleteById(uint16(story));
    }
    // Picture frames (7, 15, 17) release their picture here once their kinds exist.
    const uint16 id = frame->Placement().frameId;
    if (FindById(id) < 0 || FrameOf(mCurrent) != frame || DeleteById(id) != 0) {
        ShowErrorAlertString(kMsgGroupFrames, kMsgFrameNotFound, kFrameNotFoundNumber);
        return false;
    }
    mEntryIndex = -1;
    return true;
}

void CFrames::SetAllCounterValues(int16 value)
{
    for (int32 i = 0; i < mCount; ++i) {
        mCurrentIndex = i;
        GetEntry(i, &mCurrent);
        if (mEntry.kind != kFrameKindCounter) continue;
        const bool wasLoaded = mCurrent.Has(kEntryInMemory);
        if (!wasLoaded && LoadCurrent(0) != 0) continue;
        if (CFUndef* frame = FrameOf(mCurrent)) frame->SetCounterValue(value);
        if (!wasLoaded) UnloadCurrent();
        PutCurrent();
    }
    mCurrentIndex = -1;
}

int32 CFrames::LoadPasteboardFrames()
{
    int32 count = 0;
    for (int32 i = 0; i < mCount; ++i) {
        mCurrentIndex = i;
        GetEntry(i, &mCurrent);
        if (mEntry.location != kFrameOnPasteboard || mCurrent.Has(kFrameDeleted)) continue;
        if (LoadCurrent(kFrameShown) != 0) continue;
        PutCurrent();
        CFUndef* frame = FrameOf(mCurrent);
        if (!frame) continue;
        ++count;
        if (!mPasteboard) continue;
        if (frame->GetKind() == kFrameKindGroup) mPasteboard->AddGroupFrame(frame);
        else mPasteboard->AddFrame(frame);
    }
    mCurrentIndex = -1;
    return count;
}

// ---------------------------------------------------------------- text-box chains

int32 CFrames::SelectBox(uint16 id)
{
    const int32 index = FindById(id);
    if (index < 0 || mEntry.kind != kFrameKindText) return -1;
    return index;
}

bool CFrames::TextBoxEntry(uint16 id, FrameTableEntry* out)
{
    if (SelectBox(id) < 0) return false;
    *out = mEntry;
    return true;
}

void CFrames::MarkEntryForReflow(uint16 id, bool markFrame)
{
    if (FindById(id) < 0) return;
    mCurrent.flags |= kFrameNeedsReflow;
    PutCurrent();
    if (CFUndef* frame = FrameOf(mCurrent); frame && markFrame) frame->MarkChanged(true, false);
}

void CFrames::StoreStoryInFrame(uint16 id, int16 storyId)
{
    if (CFUndef* frame = GetLoadedFrame(id)) frame->SetStoryId(storyId);
}

StoryPosition CFrames::EndOf(uint16 id)
{
    FrameTableEntry e;
    return TextBoxEntry(id, &e) ? e.End() : StoryPosition{};
}

bool CFrames::IsLinked(const CFUndef* frame)
{
    if (IndexOfFrame(frame) < 0) return false;
    return mEntry.previous != 0 || mEntry.next != 0;
}

void CFrames::UnlinkBox(const CFUndef* frame)
{
    if (IndexOfFrame(frame) < 0) return;
    const uint16 previous = mEntry.previous;
    const uint16 next = mEntry.next;
    mEntry.previous = mEntry.next = 0;
    PutCurrent();
    if (previous != 0 && FindById(previous) >= 0) {
        mEntry.next = next;
        PutCurrent();
    }
    if (next != 0 && FindById(next) >= 0) {
        mEntry.previous = previous;
        PutCurrent();
        MarkEntryForReflow(next, true);
    }
}

uint16 CFrames::NewStoryForBox(CFUndef* frame, int16 argument)
{
    if (!mStories || IndexOfFrame(frame) < 0) return 0;
    const uint16 id = frame->Placement().frameId;
    const uint16 story = mStories->AppendEntry(argument != 0);
    if (story == 0 || FindById(id) < 0) return 0;
    mEntry.storyId = int16(story);
    mCurrent.flags |= kFrameNeedsReflow;
    PutCurrent();
    frame->SetStoryId(int16(story));
    return story;
}

void CFrames::LinkBoxAfter(uint16 after, CFUndef* box)
{
    FrameTableEntry a;
    if (!box || !TextBoxEntry(after, &a) || SelectBox(box->Placement().frameId) < 0) return;
    const uint16 t = box->Placement().frameId;
    if (t == after) return;
    const uint16 oldNext = a.next;
    mEntry.previous = after;
    mEntry.next = oldNext;
    mEntry.storyId = a.storyId;
    mCurrent.flags |= kFrameNeedsReflow;
    PutCurrent();
    box->SetStoryId(a.storyId);
    if (FindById(after) >= 0) {
        mEntry.next = t;
        PutCurrent();
    }
    if (oldNext != 0 && FindById(oldNext) >= 0) {
        mEntry.previous = t;
        PutCurrent();
    }
}

void CFrames::LinkBoxes(CFUndef* box, uint16 before)
{
    FrameTableEntry b;
    if (!box || before == 0 || box->GetKind() != kFrameKindText) return;
    if (!TextBoxEntry(before, &b) || SelectBox(box->Placement().frameId) < 0) return;
    const uint16 t = box->Placement().frameId;
    if (t == before) return;
    const uint16 oldPrevious = b.previous;
    mEntry.previous = oldPrevious;
    mEntry.next = before;
    mEntry.storyId = b.storyId;
    PutCurrent();
    box->SetStoryId(b.storyId);
    if (FindById(before) >= 0) {
        mEntry.previous = t;
        PutCurrent();
    }
    if (oldPrevious != 0 && FindById(oldPrevious) >= 0) {
        mEntry.next = t;
        PutCurrent();
    }
    MarkEntryForReflow(t, true);
    MarkEntryForReflow(before, true);
}

uint16 CFrames::GetNeighbourBox(bool next, uint16 id, int16 mode)
{
    FrameTableEntry e;
    if (!TextBoxEntry(id, &e)) return 0;
    uint16 at = next ? e.next : e.previous;
    for (int32 steps = 0; at != 0 && steps < mCount; ++steps) {
        if (!TextBoxEntry(at, &e)) return 0;
        if (mode != 1 && mode != 2) return at;
        if (e.head.Has(kFrameShown)) return at;
        if (mode == 1) return 0;
        at = next ? e.next : e.previous;
    }
    return 0;
}

uint16 CFrames::FindChainStart(uint16 id, bool onlyMarked, int16 mode)
{
    FrameTableEntry e;
    if (!TextBoxEntry(id, &e)) return id;
    uint16 first = id;
    uint16 marked = 0;
    if (e.head.Has(kFrameNeedsReflow)) marked = id;
    uint16 at = id;
    for (int32 steps = 0; steps < mCount; ++steps) {
        const uint16 previous = GetNeighbourBox(false, at, mode);
        if (previous == 0 || previous == id) break;
        at = first = previous;
        if (TextBoxEntry(at, &e) && e.head.Has(kFrameNeedsReflow)) marked = at;
    }
    if (onlyMarked) return marked != 0 ? marked : id;
    return first;
}

CFUndef* CFrames::FindShownBoxOfStory(uint16 id)
{
    FrameTableEntry e;
    if (!TextBoxEntry(id, &e)) return nullptr;
    if (e.head.Has(kFrameShown)) return GetFrameById(id);
    const int16 story = e.storyId;
    uint16 lastShown = 0;
    for (int32 i = 0; i < mCount; ++i) {
        FrameTableEntry x;
        x.Load(ElementAt(i));
        if (x.kind == kFrameKindText && x.storyId == story && x.head.Has(kFrameShown)) lastShown = x.head.id;
    }
    if (lastShown == 0) return nullptr;
    // Back from the last shown box to the first shown one of the chain.
    uint16 first = lastShown;
    for (int32 steps = 0; steps < mCount; ++steps) {
        const uint16 previous = GetNeighbourBox(false, first, 2);
        if (previous == 0 || previous == lastShown) break;
        first = previous;
    }
    return GetFrameById(first);
}

CFUndef* CFrames::FindFirstBoxAtSameEnd(const CFUndef* frame)
{
    if (!frame) return nullptr;
    FrameTableEntry e;
    const uint16 id = frame->Placement().frameId;
    if (!TextBoxEntry(id, &e)) return nullptr;
    const StoryPosition end = e.End();
    uint16 earliest = id;
    for (int32 steps = 0; e.previous != 0 && steps < mCount; ++steps) {
        const uint16 previous = e.previous;
        if (!TextBoxEntry(previous, &e) || e.End() != end || previous == id) break;
        earliest = previous;
    }
    return GetFrameById(earliest);
}

CFUndef* CFrames::FindFirstBoxAtSameStart(const CFUndef* frame)
{
    if (!frame) return nullptr;
    const uint16 id = frame->Placement().frameId;
    FrameTableEntry e;
    if (!TextBoxEntry(id, &e)) return nullptr;
    StoryPosition previousStart;
    StoryPosition start;
    GetBoxTextStart(id, &previousStart, &start);
    uint16 earliest = id;
    uint16 at = e.previous;
    for (int32 steps = 0; at != 0 && at != id && steps < mCount; ++steps) {
        StoryPosition before;
        StoryPosition atStart;
        if (!TextBoxEntry(at, &e)) break;
        const uint16 previous = e.previous;
        GetBoxTextStart(at, &before, &atStart);
        if (atStart != start) break;
        earliest = at;
        at = previous;
    }
    return GetFrameById(earliest);
}

bool CFrames::SetBoxTextEnd(uint16 id, StoryPosition end)
{
    if (FindById(id) < 0) return false;
    const bool changed = mEntry.End() != end;
    mEntry.endParagraph = int16(end.paragraph);
    mEntry.endCharacter = int16(end.character);
    mCurrent.flags &= uint8(~kFrameNeedsReflow);
    const uint16 next = mEntry.next;
    PutCurrent();
    if (changed && next != 0) MarkEntryForReflow(next, true);
    return changed;
}

void CFrames::GetBoxTextRange(uint16 id, StoryPosition* start, StoryPosition* end)
{
    *start = StoryPosition{};
    *end = StoryPosition{};
    FrameTableEntry e;
    if (!TextBoxEntry(id, &e)) return;
    *end = e.End();
    if (e.previous != 0) *start = EndOf(e.previous);
}

void CFrames::GetBoxTextStart(uint16 id, StoryPosition* previousStart, StoryPosition* start)
{
    *previousStart = StoryPosition{};
    *start = StoryPosition{};
    FrameTableEntry e;
    if (!TextBoxEntry(id, &e) || e.previous == 0) return;
    FrameTableEntry p;
    if (!TextBoxEntry(e.previous, &p)) return;
    *start = p.End();
    if (p.previous != 0) *previousStart = EndOf(p.previous);
}

void CFrames::SetBoxStory(uint16 id, int16 storyId)
{
    if (FindById(id) < 0) return;
    mEntry.storyId = storyId;
    mCurrent.flags |= kFrameNeedsReflow;
    PutCurrent();
    StoreStoryInFrame(id, storyId);
}

void CFrames::MarkBoxForReflow(uint16 id) { MarkEntryForReflow(id, false); }

void CFrames::MarkStoryForReflow(bool shownOnly, int16 storyId)
{
    for (int32 i = 0; i < mCount; ++i) {
        mCurrentIndex = i;
        GetEntry(i, &mCurrent);
        if (!IsStoryKind(mEntry.kind) || (storyId != 0 && mEntry.storyId != storyId)) continue;
        if (shownOnly && !mCurrent.Has(kFrameShown)) continue;
        mCurrent.flags |= kFrameNeedsReflow;
        PutCurrent();
        if (CFUndef* frame = FrameOf(mCurrent)) frame->MarkChanged(true, false);
    }
    mCurrentIndex = -1;
}

void CFrames::ReplaceStoryId(int16 oldId, int16 newId)
{
    for (int32 i = 0; i < mCount; ++i) {
        mCurrentIndex = i;
        GetEntry(i, &mCurrent);
        if (mEntry.kind != kFrameKindText || mEntry.storyId != oldId) continue;
        const bool wasLoaded = mCurrent.Has(kEntryInMemory);
        if (!wasLoaded && LoadCurrent(0) != 0) continue;
        mEntry.storyId = newId;
        mCurrent.flags |= kFrameNeedsReflow;
        if (CFUndef* frame = FrameOf(mCurrent)) {
            frame->SetStoryId(newId);
            frame->MarkChanged(true, false);
        }
        if (!wasLoaded) UnloadCurrent();
        PutCurrent();
    }
    mCurrentIndex = -1;
}

int32 CFrames::GetSelection(uint16 id, bool end, int32* paragraph, int32* character)
{
    *paragraph = *character = 0;
    const int32 index = FindById(id);
    if (index < 0) return -1;
    *paragraph = end ? mEntry.selEndParagraph : mEntry.selStartParagraph;
    *character = end ? mEntry.selEndCharacter : mEntry.selStartCharacter;
    return index;
}

int32 CFrames::SetSelection(uint16 id, bool end, int32 paragraph, int32 character)
{
    const int32 index = FindById(id);
    if (index < 0) return -1;
    if (end) {
        mEntry.selEndParagraph = paragraph;
        mEntry.selEndCharacter = int16(character);
    } else {
        mEntry.selStartParagraph = paragraph;
        mEntry.selStartCharacter = int16(character);
    }
    PutCurrent();
    return index;
}

void CFrames::SetSelectionFlag(const CFUndef* frame, bool on)
{
    if (IndexOfFrame(frame) < 0) return;
    if (on) mCurrent.flags |= kFrameSelection;
    else mCurrent.flags &= uint8(~kFrameSelection);
    PutCurrent();
}

bool CFrames::HasSelection(const CFUndef* frame)
{
    return IndexOfFrame(frame) >= 0 && mCurrent.Has(kFrameSelection);
}

void CFrames::SetStorySelectionFlag(const CFUndef* frame, bool on)
{
    if (IndexOfFrame(frame) < 0) return;
    const int16 story = mEntry.storyId;
    for (int32 i = 0; i < mCount; ++i) {
        uint8* e = ElementAt(i);
        if (e[25] != kFrameKindText || int16(plat::LoadU16LE(e + 30)) != story) continue;
        if (on) e[16] |= kFrameSelection;
        else e[16] &= uint8(~kFrameSelection);
    }
    mCurrentIndex = -1;
    mEntryIndex = -1;
}

// ---------------------------------------------------------------- collection

void CFrames::CollectShownFrames(int32 side0Page, int32 side1Page, plat::Point offset0, plat::Point offset1,
                                 uint8 location, bool shown)
{
    gCollected = Collection();
    if (side0Page == -1 && side1Page == -1) return;
    std::vector<std::pair<int32, CFUndef*>> deferred;

    for (int32 i = 0; i < mCount; ++i) {
        mCurrentIndex = i;
        GetEntry(i, &mCurrent);
        if (mEntry.location != location) continue;
        int32 side = -1;
        if (side1Page != -1 && mEntry.pageId == side1Page) side = 1;
        else if (side0Page != -1 && mEntry.pageId == side0Page) side = 0;
        if (side < 0) continue;
        if (mCurrent.Has(kEntryInMemory)) {
            if (shown) mCurrent.flags |= kFrameShown;
            else mCurrent.flags &= uint8(~kFrameShown);
        } else if (LoadCurrent(shown ? kFrameShown : 0) != 0) {
            continue;
        }
        PutCurrent();
        CFUndef* frame = FrameOf(mCurrent);
        if (!frame) continue;
        frame->ShiftBy(side == 0 ? offset0 : offset1, true, true);
        if (frame->GetKind() == kFrameKindGroup) {
            if (gCollected.groupCount < kCollectCapacity) gCollected.groups[gCollected.groupCount++] = frame;
            continue;
        }
        const int32 z = frame->Placement().pageZIndex;
        if (z >= kCollectCapacity) {
            deferred.emplace_back(side, frame);
            continue;
        }
        int32 slot = z >= 0 && !gCollected.sides[side][z] ? z : FirstFreeSlot(side);
        if (slot < 0) continue; // the side is full: left out
        gCollected.sides[side][slot] = frame;
        ++gCollected.counts[side];
    }
    mCurrentIndex = -1;
    // Deferred frames take the first free slots of their side, in table order.
    for (const auto& [side, frame] : deferred) {
        const int32 slot = FirstFreeSlot(side);
        if (slot < 0) continue;
        gCollected.sides[side][slot] = frame;
        ++gCollected.counts[side];
    }
    CompactCollectedFrames();
}

void CFrames::CompactCollectedFrames()
{
    for (int32 side = 0; side < 2; ++side) {
        int32 n = 0;
        for (int32 s = 0; s < kCollectCapacity; ++s) {
            CFUndef* frame = gCollected.sides[side][s];
            gCollected.sides[side][s] = nullptr;
            if (frame) gCollected.sides[side][n++] = frame;
        }
        gCollected.counts[side] = n;
    }
}

int32 CFrames::FillDisplayList(CFUndef** list, int32 capacity, bool byOverallOrder)
{
    const int32 room = std::max(0, capacity - 1);
    if (!list || room == 0) return 0;
    std::fill(list, list + capacity, nullptr);
    int32 placed = 0;
    if (byOverallOrder) {
        for (int32 side = 0; side < 2; ++side) {
            for (int32 s = 0; s < gCollected.counts[side]; ++s) {
                CFUndef* frame = gCollected.sides[side][s];
                int32 at = std::max<int32>(0, frame->Placement().overallZIndex);
                while (at < room && list[at]) ++at;
                if (at >= room) continue;
                list[at] = frame;
                ++placed;
            }
        }
        // Close up the empty positions, keeping order.
        int32 n = 0;
        for (int32 k = 0; k < room; ++k) {
            CFUndef* frame = list[k];
            list[k] = nullptr;
            if (frame) list[n++] = frame;
        }
        return placed;
    }
    for (int32 side = 0; side < 2; ++side)
        for (int32 s = 0; s < gCollected.counts[side] && placed < room; ++s) list[placed++] = gCollected.sides[side][s];
    return placed;
}

int32 CFrames::AppendCollectedGroups(CFUndef** list, int32 start, int32 capacity)
{
    int32 at = std::max(0, start);
    for (int32 g = 0; g < gCollected.groupCount && at < capacity; ++g) list[at++] = gCollected.groups[g];
    return at;
}

int32 CFrames::CollectedCount(int32 side) { return side == 0 || side == 1 ? gCollected.counts[side] : 0; }

CFUndef* CFrames::CollectedFrame(int32 side, int32 slot)
{
    if ((side != 0 && side != 1) || slot < 0 || slot >= kCollectCapacity) return nullptr;
    return gCollected.sides[side][slot];
}

int32 CFrames::CollectedGroupCount() { return gCollected.groupCount; }
