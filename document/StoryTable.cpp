#include "document/StoryTable.h"

#include "platform/ByteCodec.h"
#include "support/DataRef.h"
#include "text/LTxtMng.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32 kFlagsOffset = 16;
constexpr uint8 kMemoryState = kEntryInMemory | kEntryChanged;

// True when the file holds at least n more bytes after its position.
bool HasBytes(FileHandle file, int64 n)
{
    int32 position = 0;
    int32 length = 0;
    if (GetFilePos(file, &position) != 0 || GetFileLength(file, &length) != 0) return false;
    return n <= int64(length) - position;
}

} // namespace

CGTxtMng::CGTxtMng(TextEngineHost* document, CTFileMng* swap)
    : CListMng(kStoryEntrySize, swap), mEngine(std::make_unique<CLTxtMng>(swap)), mDocument(document)
{
    mEngine->SetHost(document);
}

CGTxtMng::~CGTxtMng()
{
    for (int32 i = 0; i < mCount; ++i) {
        mCurrentIndex = i;
        GetEntry(i, &mCurrent);
        if (!mCurrent.Has(kEntryInMemory)) continue;
        AttachCurrent();
        mEngine->DeleteAll();
        mEngine->DetachStory();
        CListMng::DiscardCurrent();
        PutEntry(i, mCurrent);
    }
    mCurrentIndex = -1;
    mEngine.reset();
}

void CGTxtMng::AttachTo(const StoreEntry& entry)
{
    mEngine->AttachStory(entry.Handle(), kParagraphEntrySize);
    mEngine->SetParentEntry(entry);
}

void CGTxtMng::ReleaseEngineFrom(MemoryHandle table)
{
    if (table && mEngine->Block() == table) mEngine->DetachStory();
}

void CGTxtMng::CheckIncomingTable()
{
    MemoryHandle h = mCurrent.Handle();
    if (!h) return;
    const int32 size = GetHandleSize(h);
    const int32 n = size / kParagraphEntrySize;
    // A torn last entry is no paragraph.
    if (size != n * kParagraphEntrySize) SetHandleSize(h, n * kParagraphEntrySize);
    uint8* b = HandleBytes(h);
    for (int32 i = 0; i < n; ++i) {
        uint8* e = b + size_t(i) * kParagraphEntrySize;
        plat::StoreU32LE(e, 0);
        e[kFlagsOffset] &= uint8(~kMemoryState);
    }
}

int32 CGTxtMng::LoadCurrent(uint8 flags)
{
    const bool wasInMemory = mCurrent.Has(kEntryInMemory);
    if (CListMng::LoadCurrent(flags) != 0) return 1;
    if (!wasInMemory) CheckIncomingTable();
    AttachCurrent();
    if (mEngine->Count() == 0) {
        // A story always holds a paragraph; one stored without any gets the empty paragraph.
        if (mEngine->AppendEntry(false) == 0) {
            mEngine->DetachStory();
            if (!wasInMemory) FreeEntryData(&mCurrent); // it came from its swap copy
            return 1;
        }
        mCurrent.flags |= kEntryChanged;
    }
    return 0;
}

bool CGTxtMng::UnloadParagraphs(int32* result)
{
    AttachCurrent();
    mCurrent.flags |= kEntryChanged;
    *result = mEngine->UnloadAll(0);
    return *result == 0 && !EngineHoldsParagraphsInMemory();
}

bool CGTxtMng::EngineHoldsParagraphsInMemory()
{
    StoreEntry e;
    for (int32 i = 0; i < mEngine->Count(); ++i) {
        mEngine->GetEntry(i, &e);
        if (e.Has(kEntryInMemory)) return true;
    }
    return false;
}

int32 CGTxtMng::UnloadCurrent()
{
    if (!mCurrent.Has(kEntryInMemory)) return 0;
    int32 paragraphs = 0;
    if (!UnloadParagraphs(&paragraphs)) return paragraphs != 0 ? paragraphs : kStoreFileWriteFailed;
    MemoryHandle table = mCurrent.Handle();
    const int32 rc = CListMng::UnloadCurrent();
    if (rc == 0) ReleaseEngineFrom(table);
    return rc;
}

int32 CGTxtMng::UnloadAll(uint8 mask)
{
    int32 sum = 0;
    for (int32 i = 0; i < mCount; ++i) {
        mCurrentIndex = i;
        GetEntry(i, &mCurrent);
        if (!mCurrent.Has(kEntryInMemory)) continue;
        const bool spared = mask != 0 && (mCurrent.flags & mask) != 0;
        int32 paragraphs = 0;
        const bool unloaded = UnloadParagraphs(&paragraphs);
        sum += paragraphs;
        if (unloaded && !spared) {
            MemoryHandle table = mCurrent.Handle();
            const int32 rc = CListMng::UnloadCurrent();
            sum += rc;
            if (rc == 0) ReleaseEngineFrom(table);
        }
        PutEntry(i, mCurrent);
    }
    mCurrentIndex = -1;
    mEngine->DetachStory();
    return sum;
}

void CGTxtMng::ClearMarks()
{
    for (int32 i = 0; i < mCount; ++i) {
        ElementAt(i)[kFlagsOffset] &= uint8(~kEntryMark);
        StoreEntry e;
        GetEntry(i, &e);
        if (!e.Has(kEntryInMemory)) continue;
        AttachTo(e);
        mEngine->ClearMarks();
    }
    mCurrent.flags &= uint8(~kEntryMark);
    if (mCurrentIndex >= 0 && mCurrent.Has(kEntryInMemory)) AttachCurrent();
    else mEngine->DetachStory();
}

void CGTxtMng::DiscardCurrent()
{
    if (mCurrent.Has(kEntryInMemory)) {
        AttachCurrent();
        mEngine->DeleteAll();
    }
    MemoryHandle table = mCurrent.Handle();
    ReleaseEngineFrom(table);
    CListMng::DiscardCurrent();
}

uint16 CGTxtMng::AppendEntry(bool mark)
{
    const uint16 id = CListMng::AppendEntry(mark);
    if (id == 0) return 0;
    AttachCurrent();
    if (mEngine->AppendEntry(false) == 0) {
        // A story without a paragraph is no story: the entry goes again.
        DeleteById(id);
        return 0;
    }
    return id;
}

int32 CGTxtMng::ReadStory(FileHandle file, uint16* id)
{
    if (id) *id = 0;
    const uint16 story = CListMng::AppendEntry(true);
    if (story == 0) return kStoreFileReadFailed;
    AttachCurrent();
    uint8 head[2];
    int32 rc = ReadFileExact(file, head, 2);
    if (rc == 0) {
        const int32 count = plat::LoadU16LE(head);
        if (count == 0) {
            rc = mEngine->AppendEntry(false) != 0 ? 0 : kStoreFileReadFailed;
        } else if (!HasBytes(file, int64(count) * kStoreEntrySize)) {
            // Every paragraph takes at least its entry: the count cannot be right.
            rc = kStoreFileReadFailed;
        } else {
            rc = mEngine->ReadEntries(file, count);
        }
    }
    if (rc != 0) {
        // Nothing of a story that did not come in whole stays.
        DeleteById(story);
        return rc;
    }
    if (id) *id = story;
    return 0;
}

int32 CGTxtMng::WriteStory(FileHandle file, uint16 id)
{
    uint8 head[2] = {0, 0};
    if (LoadById(id, kEntryMark) != 0) {
        const int32 rc = WriteFileExact(file, head, 2);
        return rc != 0 ? rc : 1;
    }
    const int32 count = mEngine->Count();
    // The count has 16 bits: a longer story is not cut short silently.
    if (count > 0xFFFF) return kStoreFileWriteFailed;
    plat::StoreU16LE(head, uint16(count));
    if (const int32 rc = WriteFileExact(file, head, 2); rc != 0) return rc;
    return mEngine->WriteAllEntries(file);
}

int32 CGTxtMng::ClearWrittenReferences(FileHandle file, const StoreEntry& table)
{
    const int32 n = table.size / kParagraphEntrySize;
    if (n <= 0) return 0;
    int32 end = 0;
    if (GetFilePos(file, &end) != 0) return kStoreFileWriteFailed;
    const uint8 zero[4] = {0, 0, 0, 0};
    int32 errors = 0;
    for (int32 i = 0; i < n && errors == 0; ++i) {
        const int32 at = table.offset + i * kParagraphEntrySize;
        if (SetFilePos(file, kFromStart, at) != 0 || WriteFileExact(file, zero, 4) != 0)
            errors = kStoreFileWriteFailed;
    }
    if (SetFilePos(file, kFromStart, end) != 0) errors = kStoreFileWriteFailed;
    return errors;
}

int32 CGTxtMng::WriteAll(FileHandle file, int32 position, const std::vector<uint16>& leaveOut)
{
    const int32 wasCurrent = mCurrentIndex;
    if (position != -1 && SetFilePos(file, kFromStart, position) != 0) return kStoreFileWriteFailed;

    // Every story and paragraph that can be gets its copy in the swap file; a story that cannot
    // stays in memory and is written from there.
    UnloadAll(0);

    struct SwapCopy {
        int32 offset;
        int32 size;
        uint8 flags;
    };
    std::vector<SwapCopy> swapCopies;
    swapCopies.reserve(size_t(mCount));
    int32 errors = 0;
    std::vector<bool> written(size_t(mCount), true);
    for (int32 i = 0; i < mCount; ++i) {
        mCurrentIndex = i;
        GetEntry(i, &mCurrent);
        if (std::find(leaveOut.begin(), leaveOut.end(), mCurrent.id) != leaveOut.end()) {
            // Not part of the document as it stands: the entry keeps its swap copy untouched.
            written[size_t(i)] = false;
            swapCopies.push_back({mCurrent.offset, mCurrent.size, mCurrent.flags});
            continue;
        }
        const StoreEntry before = mCurrent;
        const bool loaded = LoadCurrent(0) == 0;
        if (!loaded) {
            // Written as an empty story (no records, an empty table); the save reports it.
            ++errors;
            mCurrent = before;
            mEngine->DetachStory();
        }
        swapCopies.push_back({mCurrent.offset, mCurrent.size, mCurrent.flags});
        errors += mEngine->WriteTable(file, -1);
        const StoreEntry written = mEngine->TableRecord();
        if (loaded) {
            if (EngineHoldsParagraphsInMemory()) {
                // Records the write had to repair stay in memory; their place in the file says
                // nothing of that.
                errors += ClearWrittenReferences(file, written);
                int32 paragraphs = 0;
                if (UnloadParagraphs(&paragraphs)) {
                    MemoryHandle table = mCurrent.Handle();
                    if (CListMng::UnloadCurrent() == 0) {
                        ReleaseEngineFrom(table);
                        swapCopies.back().offset = mCurrent.offset;
                        swapCopies.back().size = mCurrent.size;
                    }
                }
            } else if (mCurrent.Has(kEntryInSwap)) {
                mEngine->DetachStory();
                FreeEntryData(&mCurrent);
            }
            // A story that stays in memory keeps its changed state.
            swapCopies.back().flags = mCurrent.flags;
        }
        mCurrent.offset = written.offset;
        mCurrent.size = written.size;
        if (!loaded) mCurrent.flags = 0;
        PutEntry(i, mCurrent);
    }

    // The story table of the written stories, with no reference numbers in it: the table is
    // packed in place for the write and then put back as it was.
    const size_t tableBytes = size_t(mCount) * kStoryEntrySize;
    std::vector<uint8> table(tableBytes);
    if (mCount > 0) std::memcpy(table.data(), ElementAt(0), tableBytes);
    int32 kept = 0;
    for (int32 i = 0; i < mCount; ++i) {
        if (!written[size_t(i)]) continue;
        uint8* at = ElementAt(kept++);
        std::memmove(at, table.data() + size_t(i) * kStoryEntrySize, kStoryEntrySize);
        plat::StoreU32LE(at, 0);
    }
    mCurrentIndex = -1;
    DescribeTable(kept * kStoryEntrySize);
    errors += CListMng::WriteTable(file, -1);
    mWrittenCount = kept;
    if (mCount > 0) std::memcpy(ElementAt(0), table.data(), tableBytes);
    for (int32 i = 0; i < mCount; ++i) {
        StoreEntry e;
        GetEntry(i, &e);
        e.offset = swapCopies[size_t(i)].offset;
        e.size = swapCopies[size_t(i)].size;
        e.flags = swapCopies[size_t(i)].flags;
        PutEntry(i, e);
    }

    mCurrent = StoreEntry();
    if (wasCurrent >= 0 && wasCurrent < mCount) {
        LoadAt(wasCurrent, kEntryMark);
    } else {
        mCurrentIndex = -1;
        mEngine->DetachStory();
    }
    return errors;
}

bool CGTxtMng::IsStorySelected() const { return mCurrentIndex >= 0 && mCurrent.Has(kStorySelected); }

void CGTxtMng::SetStorySelected(bool on)
{
    if (mCurrentIndex < 0) return;
    if (on) mCurrent.flags |= kStorySelected;
    else mCurrent.flags &= uint8(~kStorySelected);
    PutEntry(mCurrentIndex, mCurrent);
    if (mEngine->ParentEntry().id == mCurrent.id) mEngine->SetParentEntry(mCurrent);
}

void CGTxtMng::DropCopiedStory(bool ownTable)
{
    if (mCurrent.Has(kEntryInMemory) && mCurrent.Handle()) {
        // Paragraph blocks are freed; paragraph extents may be the source's and stay.
        AttachCurrent();
        StoreEntry e;
        for (int32 i = 0; i < mEngine->Count(); ++i) {
            mEngine->GetEntry(i, &e);
            if (!e.Has(kEntryInMemory)) continue;
            mEngine->FreeEntryData(&e);
            mEngine->PutEntry(i, e);
        }
    }
    ReleaseEngineFrom(mCurrent.Handle());
    if (ownTable) {
        WithDescriptor(&mCurrent, [&] {
            ReleaseSwap();
            return 0;
        });
    }
    FreeEntryData(&mCurrent);
    RemoveElement(mCurrentIndex);
    mCurrentIndex = -1;
    mCurrent = StoreEntry();
}

uint16 CGTxtMng::NewStoryFromRange(uint16 id, int32 first, int32 last)
{
    if (UnloadById(id) != 0) return 0;
    // The copy starts out on the source's stored table.
    StoreEntry copy = mCurrent;
    copy.id = NewId();
    copy.data = 0;
    copy.flags &= uint8(~kMemoryState);
    if (copy.id == 0 || !InsertRecord(mCount, copy)) {
        mCurrentIndex = -1;
        return 0;
    }
    mCurrentIndex = mCount - 1;
    mCurrent = copy;

    // A table of its own in a fresh extent, then paragraphs of their own.
    bool ownTable = false;
    bool ok = ResaveCurrent() == 0;
    if (ok) {
        ownTable = true;
        PutEntry(mCurrentIndex, mCurrent);
        ok = LoadById(copy.id, kEntryMark) == 0;
    }
    if (ok && last >= first) {
        const int32 n = mEngine->Count();
        if (last + 1 < n) ok = mEngine->RemoveElements(last + 1, n - last - 1) == 0;
        if (ok && first > 0) ok = mEngine->RemoveElements(0, std::min(first, mEngine->Count())) == 0;
        if (ok && mEngine->Count() == 0) ok = mEngine->AppendEntry(false) != 0;
    }
    if (ok) ok = mEngine->ResaveAll() == 0;
    if (!ok) {
        DropCopiedStory(ownTable);
        return 0;
    }
    mCurrent.flags |= kEntryChanged;
    PutEntry(mCurrentIndex, mCurrent);
    AttachCurrent();
    return copy.id;
}

int32 CGTxtMng::InsertTextIntoStory(MemoryHandle text, uint16 id)
{
    if (id != 0) {
        if (LoadById(id, kEntryMark) != 0) return 1;
        // The text tool points the engine at its box, whose caret the text goes in at.
        if (mDocument) mDocument->RebindTextManager();
        if (!mEngine->Record() && mEngine->LoadParagraph(0) != 0) return 1;
    } else if (AppendEntry(true) == 0) {
        return 1;
    }
    return mEngine->InsertPlainText(text, false);
}
