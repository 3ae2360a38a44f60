/*
 * Checks the table that owns a document's frames and the list of frames lying on the pasteboard.
 * Each table entry holds a frame's place, page, story and chain links, while the frame itself is
 * either in memory or a record in the swap file, and the tests drive it between the two and out to
 * a document and back. Others collect the frames of the shown pages into a display list, link text
 * boxes into chains over one story, and provoke failed allocations, bad swap offsets, cycles and
 * unknown kinds. The fixture makes the swap file first, then the story table and the frame table
 * that work on it. Helpers read entries as copies, so an entry has to be fetched again after each
 * change.
 */
#include "document/Frames.h"

#include "document/FUndef.h"
#include "document/PasteboardFrames.h"
#include "document/StoryTable.h"
#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "support/DataRef.h"
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"
#include "support/TFileMng.h"
#include "tests/common/ScratchDocuments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;

// A frame that reports itself a text box: enough for the chain operations, which only look at
// the table's entries and the frame's story id.
class TestTextBox : public CFUndef {
public:
    // The only thing that differs from a plain frame.
    int16 GetKind() const override { return kFrameKindText; }
};

class FrameTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The swap file must exist before the two tables, which get a pointer to it.
        ASSERT_EQ(swap.CreateSwapFile(files.Folder()), 0);
        stories = std::make_unique<CGTxtMng>(nullptr, &swap);
        frames = std::make_unique<CFrames>(nullptr, &swap);
        frames->SetStoryTable(stories.get());
    }

    // Turns forced allocation failures off first, in case a test stopped halfway with one armed.
    // The frame table goes before the story table it points to.
    void TearDown() override
    {
        SetAllocationFailureCountdown(-1);
        frames.reset();
        reopened.reset();
        stories.reset();
    }

    FileHandle Document(const Bytes& content = {}) { return files.Open("doc", content); }
    Bytes CloseAndRead() { return files.CloseAndRead(); }

    // A frame of kind 0 at (x, y), width w, height 20, on the page.
    CFUndef* NewBox(int32 x, int32 y = 0, int16 w = 10, int32 pageId = 0)
    {
        CFUndef* f = frames->NewFrame(kFrameKindUndef, true);
        EXPECT_NE(f, nullptr);
        f->Attributes().geometry.x = x;
        f->Attributes().geometry.y = y;
        f->Attributes().geometry.width = w;
        f->Attributes().geometry.height = 20;
        // Page and location are kept in the table entry and not in the frame, so they are set
        // through the table after the frame has been added.
        frames->SetFramePage(f, pageId, kFrameOnPage);
        return f;
    }

    // Makes the stub directly and hands it to the table, which owns it from then on. NewFrame
    // would create the factory's own class for the kind.
    CFUndef* NewTextBox()
    {
        auto* box = new TestTextBox;
        EXPECT_TRUE(frames->AppendFrame(box));
        return box;
    }

    // Gives a copy: changing it has no effect until SetEntry puts it back. An id the table does
    // not hold gives an entry with id 0.
    FrameTableEntry EntryOf(uint16 id)
    {
        FrameTableEntry e;
        frames->GetEntry(id, &e);
        return e;
    }

    static uint16 Id(const CFUndef* f) { return f->Placement().frameId; }

    ScratchDocuments files;
    CTFileMng swap;
    std::unique_ptr<CGTxtMng> stories;
    std::unique_ptr<CFrames> frames;
    std::unique_ptr<CTFileMng> reopenedSwap;
    std::unique_ptr<CFrames> reopened;
};

TEST_F(FrameTable, NewFrameRefusesKindsWithoutAClassAndStartsEntriesOnThePage)
{
    plat::ScopedAlertRecorder alerts;
    for (int16 kind : {8, 10, 16, 20, -1}) {
        SCOPED_TRACE(kind);
        // Cleared for each kind, so that exactly one alert can be expected every time.
        alerts.recorder.Clear();
        EXPECT_EQ(frames->NewFrame(kind, true), nullptr);
        ASSERT_EQ(alerts.recorder.shown.size(), 1u);
        // A find from the back limited to position 0 tests for a prefix, so whatever follows the
        // message does not matter.
        EXPECT_EQ(alerts.recorder.Last().text.rfind("Not enough memory to complete allocate memory for Frame table.", 0), 0u);
    }
    EXPECT_EQ(frames->Count(), 0);

    CFUndef* f = frames->NewFrame(kFrameKindUndef, true);
    ASSERT_NE(f, nullptr);
    const FrameTableEntry e = EntryOf(Id(f));
    EXPECT_NE(e.head.id, 0);
    // A new frame exists only in memory, counts as changed because no copy of it is stored, and is
    // shown from the start.
    EXPECT_EQ(e.head.flags, kEntryInMemory | kEntryChanged | kFrameShown);
    EXPECT_EQ(e.location, kFrameOnPage);
    EXPECT_EQ(e.pageId, 0);
    EXPECT_EQ(e.previous, 0);
    EXPECT_EQ(e.next, 0);
    EXPECT_EQ(e.storyId, 0);
    EXPECT_EQ(e.kind, kFrameKindUndef);
    EXPECT_EQ(frames->GetLoadedFrame(e.head.id), f);
    EXPECT_EQ(frames->IndexOfFrame(f), 0);

    // Without append the frame is the caller's.
    std::unique_ptr<CFUndef> loose(frames->NewFrame(kFrameKindUndef, false));
    EXPECT_NE(loose, nullptr);
    EXPECT_EQ(frames->Count(), 1);
}

TEST_F(FrameTable, AFrameTheTableCannotTakeIsDeleted)
{
    NewBox(0);
    const int32 count = frames->Count();
    // The number of live memory handles before the attempts. A refused frame has to bring it back
    // to this value, or something leaked.
    const size_t refs = CountDataRefs();
    bool refused = false;
    // Moves the forced failure one allocation further each round until one hits NewFrame. Where
    // NewFrame succeeds, the frame is deleted again so that the count stays comparable.
    for (int32 n = 0; n < 20 && !refused; ++n) {
        SetAllocationFailureCountdown(n);
        CFUndef* f = frames->NewFrame(kFrameKindUndef, true);
        SetAllocationFailureCountdown(-1);
        if (f) {
            frames->DeleteFrame(f);
            continue;
        }
        refused = true;
        EXPECT_EQ(frames->Count(), count);
        EXPECT_EQ(CountDataRefs(), refs);
    }
    EXPECT_TRUE(refused);
}

TEST_F(FrameTable, FramesGoToTheSwapFileAndTheDocumentAndComeBackEqual)
{
    std::vector<FrameAttributes> attributes;
    std::vector<uint16> ids;
    for (int32 i = 0; i < 3; ++i) {
        // Position, width, colour and group id differ from frame to frame, so records that were
        // mixed up would show.
        CFUndef* f = NewBox(10 * i, 5 * i, int16(30 + i), 7);
        f->Attributes().fillColor = uint8(i + 3);
        f->PushGroupId(900 + i);
        attributes.push_back(f->Attributes());
        ids.push_back(Id(f));
    }
    // Frame 1 stays in memory; 0 and 2 go to the swap file.
    frames->UnloadById(ids[0]);
    frames->UnloadById(ids[2]);
    // Once unloaded, the entry has no data handle any more, and its offset and size tell where the
    // record lies in the swap file.
    for (uint16 id : {ids[0], ids[2]}) {
        const FrameTableEntry e = EntryOf(id);
        EXPECT_FALSE(e.head.Has(kEntryInMemory));
        EXPECT_TRUE(e.head.Has(kEntryInSwap));
        EXPECT_EQ(e.head.data, 0u);
        EXPECT_EQ(frames->GetLoadedFrame(id), nullptr);
    }
    CFUndef* back = frames->LoadFrame(ids[0], kFrameShown);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Attributes(), attributes[0]);
    EXPECT_EQ(back->GetGroupId(-1), 900);
    EXPECT_EQ(Id(back), ids[0]);
    // Sent out again, so that the document is written from two stored records and one frame in
    // memory.
    frames->UnloadById(ids[0]);

    // A copy of the entries from before the save, which must not change the table in memory.
    std::vector<FrameTableEntry> before;
    for (uint16 id : ids) before.push_back(EntryOf(id));
    // The stored bytes of frame 2, to be compared with its record in the document.
    Bytes swapCopy(size_t(before[2].head.size));
    ASSERT_EQ(swap.ReadAt(before[2].head.offset, before[2].head.size, swapCopy.data()), 0);

    FileHandle doc = Document();
    // Sixteen bytes already in the file. With -1 the table is written from the current position,
    // so the first record has to start at 16 and not at 0.
    const Bytes header(16, 0xEE);
    ASSERT_EQ(WriteFileExact(doc, header.data(), int32(header.size())), 0);
    ASSERT_EQ(frames->WriteAll(doc, -1), 0);
    const StoreEntry table = frames->TableRecord();
    EXPECT_EQ(frames->WrittenCount(), 3);
    EXPECT_EQ(table.size, 3 * kFrameEntrySize);

    // The table in memory still points into the swap file.
    for (size_t i = 0; i < ids.size(); ++i) {
        const FrameTableEntry e = EntryOf(ids[i]);
        EXPECT_EQ(e.head.offset, before[i].head.offset);
        EXPECT_EQ(e.head.size, before[i].head.size);
        EXPECT_EQ(e.head.flags, before[i].head.flags);
    }
    EXPECT_NE(frames->GetLoadedFrame(ids[1]), nullptr);

    const Bytes saved = CloseAndRead();
    // The entry table comes last, so its offset plus its size is the length of the file.
    ASSERT_EQ(int64(saved.size()), int64(table.offset) + table.size);
    // The written table points into the file; the untouched record is copied byte for byte.
    int32 expected = int32(header.size());
    // Walks the records in table order: the first starts at 16 and each one starts where the
    // previous ended. The sum at the end must be the offset of the table.
    for (int32 i = 0; i < 3; ++i) {
        FrameTableEntry w;
        w.Load(saved.data() + table.offset + i * kFrameEntrySize);
        EXPECT_EQ(w.head.data, 0u);
        EXPECT_EQ(w.head.offset, expected);
        EXPECT_EQ(w.pageId, 7);
        expected += w.head.size;
        if (i == 2) {
            EXPECT_EQ(Bytes(saved.begin() + w.head.offset, saved.begin() + w.head.offset + w.head.size), swapCopy);
        }
    }
    EXPECT_EQ(expected, table.offset);

    // Opening: the document becomes the swap file and the table is read from it.
    reopenedSwap = std::make_unique<CTFileMng>();
    ASSERT_EQ(reopenedSwap->CreateSwapFile(files.Folder()), 0);
    // The whole document is copied to offset 0 of the new swap file, which makes the file offsets
    // in the table valid swap offsets without conversion.
    ASSERT_EQ(reopenedSwap->WriteAt(0, int32(saved.size()), saved.data()), 0);
    reopened = std::make_unique<CFrames>(nullptr, reopenedSwap.get());
    FileHandle g = Document(saved);
    // The table's byte size must be known before ReadTable, and the number of entries follows from
    // it.
    reopened->DescribeTable(table.size);
    ASSERT_EQ(reopened->ReadTable(g, table.offset), 0);
    ASSERT_EQ(reopened->Count(), 3);
    for (size_t i = 0; i < ids.size(); ++i) {
        FrameTableEntry e;
        ASSERT_GE(reopened->GetEntry(ids[i], &e), 0);
        // The flags for being in memory, changed and shown are not taken over from the saved
        // session. What remains is that the record lies in the swap file.
        EXPECT_EQ(e.head.flags, kEntryInSwap);
        EXPECT_EQ(e.head.data, 0u);
        CFUndef* f = reopened->LoadFrame(ids[i], 0);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Attributes(), attributes[i]);
    }
}

TEST_F(FrameTable, ARecordThatCannotBeReadBackIsWrittenEmptyAndTheSaveFails)
{
    CFUndef* a = NewBox(1);
    CFUndef* b = NewBox(2);
    // Read before the unload, because the frame is no longer in memory afterwards.
    const uint16 lost = Id(b);
    frames->UnloadById(lost);
    // Its swap extent now lies past the end of the swap file.
    FrameTableEntry e = EntryOf(lost);
    e.head.offset = swap.GetLength() + 100;
    frames->SetEntry(lost, e);

    plat::ScopedAlertRecorder alerts;
    FileHandle doc = Document();
    // The save reports failure but still completes the file, so the readable frame is not lost
    // with the other.
    EXPECT_NE(frames->WriteAll(doc, 0), 0);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text.rfind("Error save frame on document file.", 0), 0u);
    const StoreEntry table = frames->TableRecord();
    const Bytes saved = CloseAndRead();
    ASSERT_EQ(table.size, 2 * kFrameEntrySize);
    FrameTableEntry w;
    // The second entry. Size and offset are both 0, so a reader finds the frame's id but no
    // record, and not bytes that belong to something else.
    w.Load(saved.data() + table.offset + kFrameEntrySize);
    EXPECT_EQ(w.head.id, lost);
    EXPECT_EQ(w.head.size, 0);
    EXPECT_EQ(w.head.offset, 0);
    // Still there in the open document.
    const FrameTableEntry after = EntryOf(lost);
    EXPECT_EQ(after.head.offset, e.head.offset);
    EXPECT_EQ(after.head.size, e.head.size);
    EXPECT_EQ(after.head.flags, e.head.flags);
    EXPECT_EQ(frames->GetLoadedFrame(Id(a)), a);
}

TEST_F(FrameTable, DeletedFramesAreNeitherCollectedNorWritten)
{
    NewBox(1, 0, 10, 4);
    CFUndef* gone = NewBox(2, 0, 10, 4);
    NewBox(3, 0, 10, 4);
    EXPECT_EQ(frames->SetDeletedFlag(gone, true), 1);
    // The frame is still on page 4, so it is not its page that keeps it out of the collection.
    frames->SetFramePage(gone, 4, 3);

    frames->CollectShownFrames(4, -1, {0, 0}, {0, 0}, kFrameOnPage, true);
    EXPECT_EQ(CFrames::CollectedCount(0), 2);
    for (int32 s = 0; s < 2; ++s) EXPECT_NE(CFrames::CollectedFrame(0, s), gone);

    FileHandle doc = Document();
    EXPECT_EQ(frames->WriteAll(doc, 0), 0);
    // Deleted frames get no entry in the document's table, though they stay in the one in memory.
    EXPECT_EQ(frames->WrittenCount(), 2);
    EXPECT_EQ(frames->TableRecord().size, 2 * kFrameEntrySize);
    EXPECT_GE(frames->IndexOfFrame(gone), 0); // held for undo
}

TEST_F(FrameTable, CollectionKeepsZOrderDefersHighIndexesAndFillsTheDisplayList)
{
    // 200 frames on side 0, stored in reverse z-order, shifted by the cell offset.
    std::vector<CFUndef*> side0;
    for (int32 i = 0; i < 200; ++i) {
        CFUndef* f = NewBox(i, 0, 10, 11);
        // The last argument chooses the order that is set: 0 for the order within the page, used
        // when collecting, and 1 for the overall order, used for the interleaved display list.
        // Frame i gets 199 - i, so the last one made comes first.
        f->SetZIndex(int16(199 - i), 0);
        side0.push_back(f);
    }
    // Side 1: z-indexes 450 and more are deferred behind the others, in table order.
    CFUndef* late = NewBox(0, 0, 10, 12);
    late->SetZIndex(500, 0);
    CFUndef* later = NewBox(0, 0, 10, 12);
    later->SetZIndex(450, 0);
    CFUndef* first = NewBox(0, 0, 10, 12);
    first->SetZIndex(0, 0);

    frames->CollectShownFrames(11, 12, {100, 7}, {300, 0}, kFrameOnPage, true);
    ASSERT_EQ(CFrames::CollectedCount(0), 200);
    for (int32 k = 0; k < 200; ++k) EXPECT_EQ(CFrames::CollectedFrame(0, k), side0[size_t(199 - k)]);
    // Collecting moves the frames themselves: (0, 0) plus the cell offset (100, 7) gives (100, 7).
    EXPECT_EQ(side0[0]->Attributes().geometry.x, 100);
    EXPECT_EQ(side0[0]->Attributes().geometry.y, 7);
    ASSERT_EQ(CFrames::CollectedCount(1), 3);
    // The frame at 500 stands before the one at 450, because deferred frames are not sorted among
    // themselves.
    EXPECT_EQ(CFrames::CollectedFrame(1, 0), first);
    EXPECT_EQ(CFrames::CollectedFrame(1, 1), late);
    EXPECT_EQ(CFrames::CollectedFrame(1, 2), later);

    // By overall order the two sides interleave; a collision takes the next free place.
    for (CFUndef* f : side0) f->SetZIndex(1000, 1); // beyond the list: dropped
    side0[199]->SetZIndex(0, 1);
    first->SetZIndex(1, 1);
    // Shares index 1 with a frame of side 1. Side 0 is placed first and keeps the place, and the
    // other moves on to 2.
    side0[198]->SetZIndex(1, 1);
    late->SetZIndex(5, 1);
    later->SetZIndex(2000, 1);
    std::vector<CFUndef*> list(kCollectCapacity);
    // Places 0, 1, 2 and 5 are filled and then closed up, so the frame at 5 ends at position 3.
    // The frames at 1000 and 2000 are left out, which makes 4.
    EXPECT_EQ(CFrames::FillDisplayList(list.data(), kCollectCapacity, true), 4);
    EXPECT_EQ(list[0], side0[199]);
    EXPECT_EQ(list[1], side0[198]);
    EXPECT_EQ(list[2], first);
    EXPECT_EQ(list[3], late);
    EXPECT_EQ(list[4], nullptr);
    // Side by side: side 0 then side 1.
    EXPECT_EQ(CFrames::FillDisplayList(list.data(), kCollectCapacity, false), 203);
    // The overall order plays no part here: 200 frames of side 0 are followed by 3 of side 1, so
    // the first of side 1 stands at 200.
    EXPECT_EQ(list[200], first);
}

TEST_F(FrameTable, ASideHoldsTheDisplayCapacityAndTheListOneLess)
{
    std::vector<CFUndef*> all;
    // One frame more than a side can hold. The last one is left out of the collection.
    for (int32 i = 0; i < kCollectCapacity + 1; ++i) {
        CFUndef* f = NewBox(0, 0, 10, 3);
        f->SetZIndex(int16(i), 0);
        all.push_back(f);
    }
    // It is never put on page 3 and no frame belongs to it as a group, so it must not turn up in
    // the list below.
    CFUndef* group = frames->NewFrame(kFrameKindUndef, true);
    ASSERT_NE(group, nullptr);
    // New entries start out shown. Passing false collects the frames but clears that flag, as the
    // check below confirms.
    frames->CollectShownFrames(3, -1, {0, 0}, {0, 0}, kFrameOnPage, false);
    ASSERT_EQ(CFrames::CollectedCount(0), kCollectCapacity);
    EXPECT_EQ(CFrames::CollectedFrame(0, kCollectCapacity - 1), all[kCollectCapacity - 1]);
    // Collected without the shown flag.
    EXPECT_FALSE(EntryOf(Id(all[0])).head.Has(kFrameShown));
    std::vector<CFUndef*> list(kCollectCapacity);
    // The list keeps one place free, so the last frame filled in stands at kCollectCapacity - 2.
    EXPECT_EQ(CFrames::FillDisplayList(list.data(), kCollectCapacity, false), kCollectCapacity - 1);
    EXPECT_EQ(list[kCollectCapacity - 2], all[kCollectCapacity - 2]);
    // Begins at position 10 and gives the new count, which is still 10 when no collected frame has
    // a group.
    EXPECT_EQ(CFrames::AppendCollectedGroups(list.data(), 10, kCollectCapacity), 10);

    // No page on either side: nothing.
    frames->CollectShownFrames(-1, -1, {0, 0}, {0, 0}, kFrameOnPage, true);
    EXPECT_EQ(CFrames::CollectedCount(0), 0);
}

TEST_F(FrameTable, ChainsLinkUnlinkWalkAndDelete)
{
    CFUndef* a = NewTextBox();
    CFUndef* b = NewTextBox();
    CFUndef* c = NewTextBox();
    const uint16 story = frames->NewStoryForBox(a, 1);
    ASSERT_NE(story, 0);
    EXPECT_EQ(a->Placement().storyId, story);

    // Link after, then before: a - b - c, all on a's story.
    frames->LinkBoxAfter(Id(a), c);
    // Puts b in front of c. As c already follows a, the chain a - c becomes a - b - c, and b takes
    // over the story.
    frames->LinkBoxes(b, Id(c));
    struct Links {
        const CFUndef* box;
        uint16 previous;
        uint16 next;
    };
    for (const Links& l : {Links{a, 0, Id(b)}, Links{b, Id(a), Id(c)}, Links{c, Id(b), 0}}) {
        const FrameTableEntry e = EntryOf(Id(l.box));
        EXPECT_EQ(e.previous, l.previous);
        EXPECT_EQ(e.next, l.next);
        EXPECT_EQ(e.storyId, story);
        // The story id is held twice, in the entry and in the loaded frame, and both must agree.
        EXPECT_EQ(l.box->Placement().storyId, story);
    }
    EXPECT_TRUE(EntryOf(Id(b)).head.Has(kFrameNeedsReflow));
    EXPECT_TRUE(EntryOf(Id(c)).head.Has(kFrameNeedsReflow));
    EXPECT_TRUE(frames->IsLinked(b));
    frames->SetBoxTextEnd(Id(a), EntryOf(Id(a)).End()); // a is reflowed
    // With false the walk goes back to the first box of the chain. With true it goes back only
    // over boxes that need reflow, so it ends at b, since a has just been marked as done.
    EXPECT_EQ(frames->FindChainStart(Id(c), false, 0), Id(a));
    EXPECT_EQ(frames->FindChainStart(Id(c), true, 0), Id(b));

    // Neighbours over a box that is not shown.
    FrameTableEntry e = EntryOf(Id(b));
    e.head.flags &= uint8(~kFrameShown);
    frames->SetEntry(Id(b), e);
    // The last argument says how to treat a box that is not shown: 0 gives the direct neighbour b,
    // 1 gives no box because b is hidden, and 2 passes over b to c.
    EXPECT_EQ(frames->GetNeighbourBox(true, Id(a), 0), Id(b));
    EXPECT_EQ(frames->GetNeighbourBox(true, Id(a), 1), 0);
    EXPECT_EQ(frames->GetNeighbourBox(true, Id(a), 2), Id(c));
    EXPECT_EQ(frames->GetNeighbourBox(false, Id(c), 2), Id(a));
    EXPECT_EQ(frames->FindShownBoxOfStory(Id(b)), a);

    // A cycle from a file ends every walk.
    FrameTableEntry ea = EntryOf(Id(a));
    FrameTableEntry ec = EntryOf(Id(c));
    ea.previous = Id(c);
    ec.next = Id(a);
    frames->SetEntry(Id(a), ea);
    frames->SetEntry(Id(c), ec);
    // The results of these two walks do not matter, only that they end. Without a bound they would
    // run round a, b and c for ever.
    frames->FindChainStart(Id(b), false, 0);
    frames->FindChainStart(Id(b), true, 2);
    EXPECT_NE(frames->FindFirstBoxAtSameEnd(b), nullptr);
    EXPECT_NE(frames->FindFirstBoxAtSameStart(b), nullptr);
    // Takes the cycle out again, as the steps below need an intact chain.
    ea.previous = 0;
    ec.next = 0;
    frames->SetEntry(Id(a), ea);
    frames->SetEntry(Id(c), ec);
    // A link to a missing id ends the walk.
    ec.next = 999;
    frames->SetEntry(Id(c), ec);
    EXPECT_EQ(frames->GetNeighbourBox(true, Id(c), 0), 0);
    ec.next = 0;
    frames->SetEntry(Id(c), ec);

    // Unlinking the middle box joins the others and marks the third.
    frames->SetBoxTextEnd(Id(c), EntryOf(Id(c)).End());
    // Box c is marked as done first, so that the flag seen after the unlinking can only come from
    // UnlinkBox.
    ASSERT_FALSE(EntryOf(Id(c)).head.Has(kFrameNeedsReflow));
    frames->UnlinkBox(b);
    EXPECT_EQ(EntryOf(Id(a)).next, Id(c));
    EXPECT_EQ(EntryOf(Id(c)).previous, Id(a));
    EXPECT_TRUE(EntryOf(Id(c)).head.Has(kFrameNeedsReflow));
    EXPECT_FALSE(frames->IsLinked(b));

    // Deleting a linked box keeps the story; deleting the only box of a story deletes it.
    frames->LinkBoxAfter(Id(a), b);
    EXPECT_TRUE(frames->DeleteFrame(b));
    // Deleting a box in the middle also unlinks it, so a and c are neighbours again.
    EXPECT_EQ(EntryOf(Id(a)).next, Id(c));
    EXPECT_GE(stories->FindById(story), 0);
    EXPECT_TRUE(frames->DeleteFrame(c));
    EXPECT_GE(stories->FindById(story), 0);
    EXPECT_TRUE(frames->DeleteFrame(a));
    // The story goes with its last box. Before that, a deleted box leaves the text to those that
    // remain.
    EXPECT_LT(stories->FindById(story), 0);
    EXPECT_EQ(frames->Count(), 0);
    // Deleting null counts as done and does nothing.
    EXPECT_TRUE(frames->DeleteFrame(nullptr));
}

TEST_F(FrameTable, BoxEndsStartsAndSelections)
{
    CFUndef* one = NewTextBox();
    CFUndef* two = NewTextBox();
    CFUndef* three = NewTextBox();
    frames->NewStoryForBox(one, 1);
    frames->LinkBoxAfter(Id(one), two);
    frames->LinkBoxAfter(Id(two), three);
    // Text in box 1 only: boxes 2 and 3 end where box 1 ends.
    EXPECT_TRUE(frames->SetBoxTextEnd(Id(one), {0, 5}));
    // A changed end moves the start of the next box, so that box has to be laid out again.
    EXPECT_TRUE(EntryOf(Id(two)).head.Has(kFrameNeedsReflow));
    frames->SetBoxTextEnd(Id(two), {0, 5});
    frames->SetBoxTextEnd(Id(three), {0, 5});
    // The result says whether the end changed, and setting the same end twice gives false.
    EXPECT_FALSE(frames->SetBoxTextEnd(Id(three), {0, 5}));
    // All three boxes end at (0, 5), so the search back reaches the first. Box one starts at (0,
    // 0) and the others at (0, 5), so the search by start stops at box two.
    EXPECT_EQ(frames->FindFirstBoxAtSameEnd(three), one);
    EXPECT_EQ(frames->FindFirstBoxAtSameStart(three), two);

    StoryPosition start;
    StoryPosition end;
    frames->GetBoxTextRange(Id(two), &start, &end);
    // A box stores only its end. Its start is the end of the box before it, or (0, 0) for the
    // first box.
    EXPECT_EQ(start, (StoryPosition{0, 5}));
    frames->GetBoxTextRange(Id(one), &start, &end);
    EXPECT_EQ(start, (StoryPosition{0, 0}));
    EXPECT_EQ(end, (StoryPosition{0, 5}));
    StoryPosition previousStart;
    frames->GetBoxTextStart(Id(three), &previousStart, &start);
    EXPECT_EQ(start, (StoryPosition{0, 5}));
    EXPECT_EQ(previousStart, (StoryPosition{0, 5}));

    int32 paragraph = -1;
    int32 character = -1;
    EXPECT_GE(frames->SetSelection(Id(two), true, 3, 9), 0);
    EXPECT_GE(frames->GetSelection(Id(two), true, &paragraph, &character), 0);
    EXPECT_EQ(paragraph, 3);
    EXPECT_EQ(character, 9);
    // An unknown id gives -1 and also sets the outputs to 0, so the 3 and 9 from the call before
    // do not remain.
    EXPECT_EQ(frames->GetSelection(999, false, &paragraph, &character), -1);
    EXPECT_EQ(paragraph, 0);
    // Sets the flag on every box of the story, while SetSelectionFlag below changes it on one box
    // alone.
    frames->SetStorySelectionFlag(one, true);
    EXPECT_TRUE(frames->HasSelection(three));
    frames->SetSelectionFlag(three, false);
    EXPECT_FALSE(frames->HasSelection(three));
    EXPECT_TRUE(frames->HasSelection(two));
}

TEST_F(FrameTable, AFrameOfAnUnknownKindStaysStoredAndIsWrittenBackUnchanged)
{
    CFUndef* f = NewBox(5, 5, 10, 9);
    const uint16 id = Id(f);
    frames->UnloadById(id);
    FrameTableEntry e = EntryOf(id);
    e.kind = 16; // no class has it
    frames->SetEntry(id, e);
    // The bytes as they lie in the swap file, to be compared with the saved ones.
    Bytes stored(size_t(e.head.size));
    ASSERT_EQ(swap.ReadAt(e.head.offset, e.head.size, stored.data()), 0);

    plat::ScopedAlertRecorder alerts;
    frames->CollectShownFrames(9, -1, {0, 0}, {0, 0}, kFrameOnPage, true);
    EXPECT_EQ(CFrames::CollectedCount(0), 0);
    // Without a class there is no frame to make, so the result is null and the entry goes on
    // pointing to its stored record.
    EXPECT_EQ(frames->LoadFrame(id, 0), nullptr);
    EXPECT_FALSE(EntryOf(id).head.Has(kEntryInMemory));

    FileHandle doc = Document();
    // The record is copied without being understood, so the save succeeds and a document with such
    // a frame loses nothing.
    EXPECT_EQ(frames->WriteAll(doc, 0), 0);
    const Bytes saved = CloseAndRead();
    FrameTableEntry w;
    w.Load(saved.data() + frames->TableRecord().offset);
    EXPECT_EQ(w.kind, 16);
    ASSERT_EQ(w.head.size, e.head.size);
    EXPECT_EQ(Bytes(saved.begin() + w.head.offset, saved.begin() + w.head.offset + w.head.size), stored);
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(FrameTable, PasteboardFramesAreLoadedIntoTheListAndStayShown)
{
    CPasteboardFrames pasteboard(nullptr);
    frames->SetPasteboard(&pasteboard);
    const uint16 onPage = Id(NewBox(1));
    CFUndef* aside = NewBox(2);
    // The page id stays 0. It is the location that sets this frame apart from the one on the page.
    frames->SetFramePage(aside, 0, kFrameOnPasteboard);
    const uint16 asideId = Id(aside);
    frames->UnloadById(asideId);
    // No page has been collected, so the frame on the page loses the shown flag, while the
    // pasteboard frame has it whatever page is shown.
    frames->MarkShownFrames();
    EXPECT_FALSE(EntryOf(onPage).head.Has(kFrameShown));
    EXPECT_TRUE(EntryOf(asideId).head.Has(kFrameShown));

    // The frame was in the swap file and is loaded here. The list then holds the same object as
    // the table, not a copy.
    EXPECT_EQ(frames->LoadPasteboardFrames(), 1);
    ASSERT_EQ(pasteboard.FrameCount(), 1);
    EXPECT_EQ(pasteboard.FrameAt(0), frames->GetLoadedFrame(asideId));
    // Frames of pages that are not shown go to the swap file; pasteboard frames stay.
    EXPECT_EQ(frames->UnloadOtherFrames(), 0);
    EXPECT_EQ(frames->GetLoadedFrame(onPage), nullptr);
    EXPECT_NE(frames->GetLoadedFrame(asideId), nullptr);
    EXPECT_NE(frames->GetFrameById(asideId), nullptr);
}

TEST_F(FrameTable, LookupsOfFramesTheTableDoesNotHold)
{
    plat::ScopedAlertRecorder alerts;
    CFUndef* f = NewBox(1);
    // A frame of another table with the same id: the entry is found, and the mismatch shown.
    CFUndef stranger;
    // Lookup goes by the id in the frame, so this id leads to the entry of f. Comparing the
    // pointers then reveals the mismatch.
    stranger.Placement().frameId = Id(f);
    EXPECT_EQ(frames->IndexOfFrame(&stranger), 0);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text.rfind(" Error FindFrame inFrame != FAFRAME", 0), 0u);
    // The refusal matters, as the stranger lives on the stack and must not be deleted by the
    // table. The entry of f has to survive too.
    EXPECT_FALSE(frames->DeleteFrame(&stranger));
    EXPECT_NE(alerts.recorder.Last().text.find("Frame not found in FRAMES."), std::string::npos);
    EXPECT_NE(alerts.recorder.Last().text.find("[-12345]"), std::string::npos);
    EXPECT_EQ(frames->GetLoadedFrame(Id(f)), f);
    FrameTableEntry e;
    EXPECT_EQ(frames->GetEntry(uint16(999), &e), -1);
    EXPECT_EQ(e.head.id, 0);
    // Id 0 means no frame and is not given to a new one.
    EXPECT_EQ(frames->GetFrameById(0), nullptr);
}

TEST_F(FrameTable, StoriesAreMarkedAndReplacedOnTheirBoxes)
{
    CFUndef* a = NewTextBox();
    CFUndef* b = NewTextBox();
    CFUndef* other = NewTextBox();
    const uint16 story = frames->NewStoryForBox(a, 0);
    frames->LinkBoxAfter(Id(a), b);
    frames->NewStoryForBox(other, 0);
    // Linking leaves boxes marked for reflow. Setting their ends clears the marks, so those
    // checked below come from MarkStoryForReflow.
    for (CFUndef* box : {a, b, other}) frames->SetBoxTextEnd(Id(box), {0, 0});

    frames->MarkStoryForReflow(false, int16(story));
    EXPECT_TRUE(EntryOf(Id(a)).head.Has(kFrameNeedsReflow));
    EXPECT_TRUE(EntryOf(Id(b)).head.Has(kFrameNeedsReflow));
    EXPECT_FALSE(EntryOf(Id(other)).head.Has(kFrameNeedsReflow));
    // Besides the flag in the entry, the loaded frame itself is put into its changing state.
    EXPECT_TRUE(b->IsChanging());

    frames->ReplaceStoryId(int16(story), 77);
    EXPECT_EQ(EntryOf(Id(a)).storyId, 77);
    EXPECT_EQ(b->Placement().storyId, 77);
    EXPECT_NE(EntryOf(Id(other)).storyId, 77);
    // Changes the story of a single box, where ReplaceStoryId changes all boxes that have the
    // given one.
    frames->SetBoxStory(Id(other), 78);
    EXPECT_EQ(other->Placement().storyId, 78);
}

TEST(PasteboardFrames, PushesFramesOffTheShownCells)
{
    const int32 pages[2] = {1, 2};
    // Side 0 covers x from 100 to 200 and side 1 from 300 to 400, both from y 0 to 100.
    const plat::Rect cells[2] = {{100, 0, 200, 100}, {300, 0, 400, 100}};
    auto place = [](CFUndef& f, int32 x, int16 w) {
        f.Attributes().geometry.x = x;
        f.Attributes().geometry.y = 10;
        f.Attributes().geometry.width = w;
        f.Attributes().geometry.height = 10;
    };
    CPasteboardFrames list(nullptr);
    CFUndef alone;
    place(alone, 94, 10); // right edge 4 units into side 0's cell
    CFUndef group;
    group.Placement().frameId = 50;
    // The group spans 390 to 410 and overlaps the cell of side 1. Its members carry its id, 50,
    // and are pushed by its bounds and not by their own.
    place(group, 390, 20);
    CFUndef m1;
    CFUndef m2;
    place(m1, 390, 5);
    place(m2, 395, 5);
    m1.PushGroupId(50);
    m2.PushGroupId(50);
    CFUndef away;
    place(away, 500, 10);
    for (CFUndef* f : {&alone, &m1, &m2, &away}) EXPECT_TRUE(list.AddFrame(f));
    // Adding a frame a second time succeeds without a second place, so the count stays at 4.
    EXPECT_TRUE(list.AddFrame(&alone));
    EXPECT_EQ(list.FrameCount(), 4);
    // The position in the list becomes the frame's page order: alone is 0, m1 is 1 and m2 is 2.
    EXPECT_EQ(m2.Placement().pageZIndex, 2);
    EXPECT_TRUE(list.AddGroupFrame(&group));
    EXPECT_FALSE(list.AddFrame(nullptr));

    // Counts the frames that were moved: the single one and the two members. The group frame is
    // not among them and stays at 390.
    EXPECT_EQ(list.PushOffCells(pages, cells), 3);
    // The frame ended at 94 + 10 = 104, so moving it 4 to the left puts its right edge on the
    // cell's edge at 100.
    EXPECT_EQ(alone.Attributes().geometry.x, 90);
    // The shortest way out for the group is 10 to the right, from 390 to 400. Both members move by
    // the same 10 and keep their distance of 5.
    EXPECT_EQ(m1.Attributes().geometry.x, 400);
    EXPECT_EQ(m2.Attributes().geometry.x, 405);
    EXPECT_EQ(group.Attributes().geometry.x, 390);
    EXPECT_EQ(away.Attributes().geometry.x, 500);

    // A side without a page pushes nothing.
    const int32 none[2] = {-1, -1};
    // Starts at (1, 1) so that the check below sees the offset being set to zero, though the
    // rectangle lies inside the cell of side 0.
    plat::Point offset{1, 1};
    EXPECT_FALSE(GetPushOffOffset(none, cells, {150, 10, 160, 20}, &offset));
    EXPECT_EQ(offset, (plat::Point{0, 0}));
}

TEST(PasteboardFrames, TheThreeHundredthFrameIsRefusedEveryTime)
{
    plat::ScopedAlertRecorder alerts;
    CPasteboardFrames list(nullptr);
    std::vector<std::unique_ptr<CFUndef>> owned;
    // Fills the list to its limit, which is one less than kPasteboardCapacity.
    for (int32 i = 0; i < kPasteboardCapacity - 1; ++i) {
        owned.push_back(std::make_unique<CFUndef>());
        ASSERT_TRUE(list.AddFrame(owned.back().get()));
    }
    CFUndef extra;
    EXPECT_FALSE(list.AddFrame(&extra));
    // The second try must fail and warn like the first, so a refused frame may not count as held.
    // That makes two alerts.
    EXPECT_FALSE(list.AddFrame(&extra));
    ASSERT_EQ(alerts.recorder.shown.size(), 2u);
    EXPECT_EQ(alerts.recorder.Last().text.rfind(
                  "Out of limit frames on current page.\nNew frame is not displayed on current page.", 0),
              0u);
    EXPECT_EQ(list.FrameCount(), kPasteboardCapacity - 1);
    // Clearing empties the list without deleting the frames, which still belong to the test.
    list.Clear();
    EXPECT_TRUE(list.AddFrame(&extra));
}

} // namespace
