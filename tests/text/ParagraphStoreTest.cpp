/*
 * Checks how a story keeps its paragraphs: as records of an 8-byte head, an optional local block
 * and tab table, a run table and the characters up to the mark 13. Edits act on the current
 * paragraph, which LoadParagraph or a new entry selects, so tests select first and then compare
 * raw record bytes. A table of 20-byte entries holds each record's id, place, size and block
 * flags, and lets a record leave memory for the swap file and come back. The later tests send such
 * stories through documents and a transfer file, and load damaged records that must come back
 * repaired.
 */
#include "platform/ByteCodec.h"
#include "support/DataRef.h"
#include "tests/text/StoryTestKit.h"

#include <algorithm>

using namespace pmltest;

namespace {

// Beyond new paragraphs, this is also what a record of size 0 loads as and what is written in
// place of a paragraph that cannot be loaded.
const Bytes kEmptyParagraph = {0, 0, 0, 0, 1, 0, 0, 0, 13};

} // namespace

TEST_F(StoryTest, NewParagraphsHoldOnlyTheMarkAndTakeFreshIds)
{
    EXPECT_EQ(engine.AppendEntry(false), 1);
    EXPECT_EQ(Used(), kEmptyParagraph);
    // The 8-byte head and the mark, with no spare room yet; the block first grows when text goes
    // in.
    EXPECT_EQ(GetHandleSize(engine.Current().Handle()), 9);
    EXPECT_EQ(engine.CharCount(), 1);
    EXPECT_EQ(engine.TextOffset(), 8);
    // The result is the new id, not a position: the paragraph goes in front of the first one, at
    // index 0, yet has id 2.
    EXPECT_EQ(engine.InsertEntry(0, nullptr, false), 2);
    EXPECT_EQ(engine.CurrentIndex(), 0);
    EXPECT_EQ(Used(), kEmptyParagraph);
    EXPECT_TRUE(engine.IsTextList());

    // Attaching the table again continues after the largest id; another story resets the
    // editing state, the same story keeps it.
    engine.DetachStory();
    engine.AttachStory(table);
    EXPECT_EQ(engine.Count(), 2);
    // Attaching selects no paragraph, so one has to be loaded or added before any edit.
    EXPECT_EQ(engine.CurrentIndex(), -1);
    EXPECT_EQ(engine.AppendEntry(false), 3);
    StoreEntry story;
    story.id = 5;
    engine.SetParentEntry(story);
    engine.SetSelection({3, 1, 2, 0});
    engine.SetParentEntry(story);
    EXPECT_EQ(engine.Selection().endChar, 3);
    story.id = 6;
    engine.SetParentEntry(story);
    EXPECT_EQ(engine.Selection().endChar, 0);
    EXPECT_EQ(engine.ParentEntry().id, 6);
    // An index outside the three paragraphs is refused with 1, below the range as well as above
    // it.
    EXPECT_EQ(engine.GoToParagraph(-1), 1);
    EXPECT_EQ(engine.GoToParagraph(7), 1);
}

TEST_F(StoryTest, OptionalBlocksMoveOnlyWhatFollowsThem)
{
    AddParagraph("hello");
    const int16 bold[] = {kTypeStyleAdd | 1};
    engine.ApplyRunInParagraph(1, 3, kRunTypeStyle, bold, false);
    // The reference for the whole test: 8 bytes of head, 14 of runs and 6 characters with the
    // mark, 28 in all.
    const Bytes plain = Used();
    const int32 runSize = ParaRunTableSize(engine.Record());
    ASSERT_EQ(runSize, 14);

    struct Order {
        const char* steps; // L/T add the local block or tab table, l/t remove them
    };
    // Both orders of adding with both orders of removing, since each block must find its place
    // whether or not the other is there.
    for (const Order order : {Order{"LTlt"}, Order{"LTtl"}, Order{"TLlt"}, Order{"TLtl"}}) {
        SCOPED_TRACE(order.steps);
        for (const char* s = order.steps; *s; ++s) {
            switch (*s) {
            case 'L': ASSERT_TRUE(engine.AddLocalAttributes()); break;
            case 'T': ASSERT_TRUE(engine.AddTabTable()); break;
            case 'l': ASSERT_TRUE(engine.RemoveLocalAttributes()); break;
            case 't': ASSERT_TRUE(engine.RemoveTabTable()); break;
            }
            const uint8 flags = engine.BlockFlags();
            // The blocks sit between head and run table, so each one present pushes the text back
            // by its full size, 22 or 130 bytes.
            const int32 expectedOffset = 8 + ((flags & kParaHasLocal) ? 22 : 0) + ((flags & kParaHasTabs) ? 130 : 0) + runSize;
            EXPECT_EQ(engine.TextOffset(), expectedOffset);
            const Bytes now = Used();
            // The head, the runs and the characters are untouched by the blocks around them.
            EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 8, now.begin()));
            // Compared from the end: the last 28 - 8 = 20 bytes are the runs and characters,
            // wherever the blocks have moved them. The head stays equal too, so which blocks exist
            // is not recorded there but in the entry's flags.
            EXPECT_TRUE(std::equal(plain.begin() + 8, plain.end(), now.end() - (plain.size() - 8)));
            if (s == order.steps + 1) {
                // Both blocks: the text starts at 8 + 22 + 130 + the run table.
                EXPECT_EQ(engine.TextOffset(), 8 + 22 + 130 + runSize);
                // A block just added is empty: no overrides and no stops, with even the last stop
                // at position -1.
                EXPECT_EQ(engine.GetLocalAttributes().overrides, 0);
                EXPECT_EQ(engine.GetOwnTabTable().hasStops, 0);
                EXPECT_EQ(engine.GetOwnTabTable().stops[15].position, -1);
                EXPECT_EQ(engine.GetRuns().size(), 1u);
            }
        }
        EXPECT_EQ(Used(), plain);
        EXPECT_EQ(engine.BlockFlags(), kParaHasRuns);
    }
}

TEST_F(StoryTest, BlocksGrowInStepsAndStopAtTheLimits)
{
    struct Case {
        int32 n;
        int32 growth;
    };
    // Room is added in multiples of 256: 1 and 256 characters take one step, 600 take three, 768.
    // The spare bytes lie after the mark and are not part of the count.
    for (const Case c : {Case{1, 256}, Case{256, 256}, Case{600, 768}}) {
        SCOPED_TRACE(c.n);
        AddParagraph("");
        const Bytes chars(size_t(c.n), 'x');
        ASSERT_TRUE(engine.InsertText(0, chars.data(), c.n));
        EXPECT_EQ(GetHandleSize(engine.Current().Handle()), 9 + c.growth);
        EXPECT_EQ(engine.CharCount(), c.n + 1);
        EXPECT_EQ(engine.Caret(), c.n);
        EXPECT_EQ(engine.Text()[c.n], 13);
    }

    // Nothing beyond the count, for text and single characters alike, and never past 65535.
    AddParagraph("ab");
    const Bytes before = Used();
    // "ab" counts 3 with its mark, so position 4 is past the end.
    EXPECT_FALSE(engine.InsertChar(4, 'z'));
    EXPECT_FALSE(engine.InsertText(4, before.data(), 1));
    const Bytes big(65533, 'y');
    // 65533 new characters and the 3 present make 65536, one too many; 65532 give exactly 65535,
    // and then not even one more fits.
    EXPECT_FALSE(engine.InsertText(0, big.data(), 65533));
    EXPECT_EQ(Used(), before);
    ASSERT_TRUE(engine.InsertText(0, big.data(), 65532));
    EXPECT_EQ(engine.CharCount(), 65535);
    EXPECT_FALSE(engine.InsertChar(0, 'z'));
    // Refusing text for its position or length is silent, unlike the memory errors in the next
    // test.
    EXPECT_TRUE(alerts.recorder.shown.empty());

    // Deleting gives room back in steps, never below what the text uses.
    EXPECT_EQ(engine.DeleteChars(0, 65000, true, false), 65001);
    EXPECT_EQ(engine.CharCount(), 534);
    const int32 size = GetHandleSize(engine.Current().Handle());
    EXPECT_GE(size, engine.TextOffset() + 534);
    EXPECT_LT(size, 65535);
}

TEST_F(StoryTest, AMemoryErrorIsReportedAndLeavesTheRecordAsItWas)
{
    AddParagraph("abc");
    const Bytes before = Used();
    const int32 size = GetHandleSize(engine.Current().Handle());
    // 0 makes the next allocation fail, and the countdown is set anew before each call; -1 turns
    // it off. 600 characters need more than one step of 256, so the block has to grow.
    SetAllocationFailureCountdown(0);
    const Bytes chars(600, 'x');
    EXPECT_FALSE(engine.InsertText(1, chars.data(), 600));
    SetAllocationFailureCountdown(0);
    EXPECT_FALSE(engine.AddTabTable());
    SetAllocationFailureCountdown(0);
    // 0 stands for no paragraph, as ids start at 1. The count of 1 checked below shows that no
    // entry was left behind.
    EXPECT_EQ(engine.AppendEntry(false), 0);
    SetAllocationFailureCountdown(-1);
    ASSERT_EQ(alerts.recorder.shown.size(), 3u);
    EXPECT_EQ(Trimmed(alerts.recorder.shown[0].text), "Mem error in work. [-100]");
    EXPECT_EQ(alerts.recorder.shown[0].icon, plat::AlertIcon::Error);
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    EXPECT_EQ(Used(), before);
    EXPECT_EQ(GetHandleSize(engine.Current().Handle()), size);
    EXPECT_EQ(engine.BlockFlags(), 0);
    EXPECT_EQ(engine.Count(), 1);

    // A damaged record that cannot be repaired for lack of memory is not loaded; its swap copy
    // stays and loads repaired later.
    const int32 damaged = AddRaw(RecordBytes("ab", 0), 0);
    alerts.recorder.Clear();
    SetAllocationFailureCountdown(2); // the block is read, the repair cannot grow it
    EXPECT_EQ(engine.LoadParagraph(damaged), 1);
    SetAllocationFailureCountdown(-1);
    EXPECT_EQ(alerts.recorder.shown.size(), 1u);
    // After the failed load there is no current record, so callers must check the result before
    // using it.
    EXPECT_EQ(engine.Record(), nullptr);
    EXPECT_EQ(TextOf(damaged), "ab\r");
}

TEST_F(StoryTest, DeletingCharactersKeepsTheMark)
{
    struct Case {
        int32 from, to;
        bool keepMark;
        int32 removed;
        const char* left; // the characters after the deletion, the mark shown as '|'
    };
    // The second index is inclusive. With keepMark the range stops before the mark at index 5, so
    // 2 to 5 removes three characters. Without it, 5 to 5 removes the mark itself, while 4 to 9,
    // which runs past the end, takes just the "e" and leaves the mark.
    const Case cases[] = {
        {1, 2, true, 2, "ade|"},       {0, 3, true, 4, "e|"},   // the last ordinary character
        {2, 5, true, 3, "ab|"},       {2, 4, true, 3, "ab|"},  // into the mark's place
        {5, 5, true, 0, "abcde|"},    {5, 5, false, 1, "abcde"}, // the mark alone
        {3, 1, true, 0, "abcde|"},    {6, 6, true, 0, "abcde|"}, // reversed, past the end
        {4, 9, false, 1, "abcd|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        AddParagraph("abcde");
        EXPECT_EQ(engine.DeleteChars(c.from, c.to, c.keepMark, false), c.removed);
        std::string left(reinterpret_cast<const char*>(engine.Text()), engine.CharCount());
        std::replace(left.begin(), left.end(), '\r', '|');
        EXPECT_EQ(left, c.left);
    }
    // The caret moves back with the removed characters and stays before the mark.
    AddParagraph("abcdef");
    engine.SetCaret(4, 1);
    engine.DeleteChars(1, 2, false, true);
    // Two characters in front of the caret went, so 4 becomes 2. "adef" is left, and its mark at
    // index 4 is the furthest place the caret can be set to.
    EXPECT_EQ(engine.Caret(), 2);
    EXPECT_EQ(engine.SetCaret(99, 1), 4);
    EXPECT_EQ(engine.SetCaret(-3, 0), 0);
}

namespace {

// A story of three paragraphs: one with every block and runs, one sent to the swap file, one
// plain and grown past its used length.
void BuildStory(CLTxtMng& engine)
{
    // A new entry becomes the current paragraph, so the edits up to the next AppendEntry all
    // belong to it.
    engine.AppendEntry(false);
    const std::string a = "First\tparagraph";
    engine.InsertText(0, reinterpret_cast<const uint8*>(a.data()), int32(a.size()));
    engine.AddLocalAttributes();
    LocalParagraphAttributes local;
    local.overrides = kLocalLeftIndent | kLocalAlignment;
    local.leftIndent = 18;
    local.alignment = kAlignCenter;
    engine.SetLocalAttributes(local);
    engine.AddTabTable();
    TabTable tabs;
    tabs.hasStops = 1;
    tabs.stops[0].position = 72;
    tabs.stops[0].flags = kTabRight;
    tabs.stops[0].leader = '.';
    engine.SetOwnTabTable(tabs);
    const int16 size[] = {18};
    engine.ApplyRunInParagraph(0, 5, kRunSize, size, false);
    engine.MarkFieldRun(6, 3, 4);

    const uint16 second = engine.AppendEntry(false);
    engine.InsertText(0, reinterpret_cast<const uint8*>("swapped"), 7);
    // Four different bytes, so any change of byte order on the way through a file would show.
    engine.SetStyleId(0x01020304);
    // Unloaded by id once its edits are done; from then on the bytes have to be read back from the
    // swap file.
    engine.UnloadById(second);

    engine.AppendEntry(false);
    // 300 characters take two steps, 512 bytes, of which 212 stay unused. Written records must
    // leave these out.
    const Bytes many(300, 'z');
    engine.InsertText(0, many.data(), 300);
}

} // namespace

TEST_F(StoryTest, AStoryWrittenIntoADocumentReadsBackByteForByte)
{
    BuildStory(engine);
    std::vector<Bytes> original;
    std::vector<uint8> flags;
    for (int32 i = 0; i < engine.Count(); ++i) {
        // UsedAt comes first because BlockFlags answers for the current paragraph.
        original.push_back(UsedAt(i));
        flags.push_back(engine.BlockFlags());
    }
    engine.UnloadAll(0);
    engine.LoadParagraph(0); // one paragraph in memory, the others only in the swap file

    FileHandle f = Document("doc.lbl");
    // Bytes in front of the story make its offsets differ from 0, so an offset counted from the
    // story's start instead of the file's would be caught.
    const Bytes prefix(37, 0x55);
    ASSERT_EQ(WriteFileExact(f, prefix.data(), int32(prefix.size())), 0);
    ASSERT_EQ(engine.WriteTable(f, -1), 0);
    const int32 records = original[0].size() + original[1].size() + original[2].size();
    // The records come first and the table after them. The parent entry afterwards points at the
    // table: its offset in the file and 20 bytes for each of 3 entries.
    EXPECT_EQ(engine.ParentEntry().offset, 37 + records);
    EXPECT_EQ(engine.ParentEntry().size, 3 * 20);
    // The story keeps working on its swap copies.
    for (int32 i = 0; i < engine.Count(); ++i) EXPECT_EQ(UsedAt(i), original[size_t(i)]);
    // Opening: the document's bytes become the new swap file, then the table is read.
    const Bytes saved = files.CloseAndRead();
    ASSERT_EQ(int32(saved.size()), 37 + records + 60);
    CTFileMng otherSwap;
    ASSERT_EQ(otherSwap.CreateSwapFile(files.Folder()), 0);
    // The document is copied to offset 0 of the new swap file, so the record offsets in its table
    // hold there unchanged.
    ASSERT_EQ(otherSwap.WriteAt(0, int32(saved.size()), saved.data()), 0);
    MemoryHandle otherTable = NewHandle(0);
    {
        CLTxtMng reopened(&otherSwap);
        reopened.AttachStory(otherTable);
        FileHandle g = Document("doc.lbl", saved);
        // ReadTable is told where the table starts but not how long it is, so the size, 3 * 20,
        // has to be set beforehand.
        reopened.DescribeTable(60);
        ASSERT_EQ(reopened.ReadTable(g, 37 + records), 0);
        ASSERT_EQ(reopened.Count(), 3);
        for (int32 i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(reopened.LoadParagraph(i), 0);
            EXPECT_EQ(reopened.BlockFlags(), flags[size_t(i)]);
            // A sound record needs no repair and so loads without being marked changed.
            EXPECT_FALSE(reopened.Current().Has(kEntryChanged));
            const uint8* r = reopened.Record();
            EXPECT_EQ(Bytes(r, r + reopened.TextOffset() + reopened.CharCount()), original[size_t(i)]);
        }
        EXPECT_EQ(reopened.AppendEntry(false), 4);
        // The store goes before its table: the inner scope ends here, and the handle, which
        // belongs to the test, is released after it.
        reopened.DeleteAll();
    }
    DropDataRef(FindDataRef(otherTable));
    DisposeHandle(&otherTable);
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(StoryTest, AnUnloadableParagraphIsStoredAsTheEmptyParagraph)
{
    AddParagraph("kept");
    const int32 broken = AddRaw(RecordBytes("lost", kParaHasLocal), kParaHasLocal);
    // Its swap copy now lies beyond the swap file.
    StoreEntry e;
    engine.GetEntry(broken, &e);
    const int32 badOffset = swap.GetLength() + 1000;
    e.offset = badOffset;
    engine.PutEntry(broken, e);

    FileHandle f = Document("doc.lbl");
    // The result reports the paragraph that could not be read, yet the file is still written to
    // the end.
    EXPECT_GE(engine.WriteTable(f, 0), 1);
    engine.GetEntry(broken, &e);
    EXPECT_EQ(e.offset, badOffset); // the entry keeps its own copy's place
    EXPECT_EQ(e.flags & kParaBlockFlags, kParaHasLocal);
    const Bytes saved = files.CloseAndRead();
    // "kept" and its mark make 8 + 5 = 13 bytes, the empty paragraph 9, and two entries 40, 62 in
    // total.
    ASSERT_EQ(saved.size(), size_t(13 + 9 + 40));
    EXPECT_EQ(Bytes(saved.begin() + 13, saved.begin() + 22), kEmptyParagraph);
    StoreEntry stored;
    // Records end at 13 + 9 = 22 and the first entry takes 20 more. The stored entry must describe
    // the empty paragraph, so its block flags are cleared although the entry in memory keeps
    // kParaHasLocal.
    stored.Load(saved.data() + 22 + 20);
    EXPECT_EQ(stored.offset, 13);
    EXPECT_EQ(stored.size, 9);
    EXPECT_EQ(stored.flags & kParaBlockFlags, 0);
}

TEST_F(StoryTest, TheTransferFormRoundTripsWithNewIds)
{
    BuildStory(engine);
    std::vector<Bytes> original;
    for (int32 i = 0; i < engine.Count(); ++i) original.push_back(UsedAt(i));
    FileHandle f = Document("transfer");
    ASSERT_EQ(engine.WriteAllEntries(f), 0);
    // Writing left the position at the end; reading needs the first record again.
    ASSERT_EQ(SetFilePos(f, kFromStart, 0), 0);

    MemoryHandle otherTable = NewHandle(0);
    {
        CLTxtMng other(&swap);
        other.AttachStory(otherTable);
        // Two paragraphs take ids 1 and 2 beforehand, so the three read in must be renumbered to
        // 3, 4 and 5 and land at indexes 2 to 4.
        other.AppendEntry(false);
        other.AppendEntry(false);
        ASSERT_EQ(other.ReadEntries(f, 3), 0);
        ASSERT_EQ(other.Count(), 5);
        for (int32 i = 0; i < 3; ++i) {
            StoreEntry e;
            other.GetEntry(2 + i, &e);
            EXPECT_EQ(e.id, 3 + i);
            ASSERT_EQ(other.LoadParagraph(2 + i), 0);
            const uint8* r = other.Record();
            EXPECT_EQ(Bytes(r, r + other.TextOffset() + other.CharCount()), original[size_t(i)]);
        }
        // A fourth record is not there: the read stops with the list's error.
        EXPECT_NE(other.ReadEntries(f, 1), 0);
        EXPECT_EQ(other.Count(), 5);
        // Resaving moves every paragraph to fresh swap space and out of memory, bytes unchanged.
        EXPECT_EQ(other.ResaveAll(), 0);
        StoreEntry e;
        other.GetEntry(2, &e);
        EXPECT_FALSE(e.Has(kEntryInMemory));
        ASSERT_EQ(other.LoadParagraph(2), 0);
        const uint8* r = other.Record();
        EXPECT_EQ(Bytes(r, r + other.TextOffset() + other.CharCount()), original[0]);
        other.DeleteAll();
    }
    DropDataRef(FindDataRef(otherTable));
    DisposeHandle(&otherTable);
}

TEST_F(StoryTest, CorruptRecordsLoadRepaired)
{
    Bytes shortRunTable = RecordBytes("abc\r", kParaHasRuns, {MakeRun(0, 2, kRunSize, {{kRunSize, 9}})});
    // Claims 40 bytes of runs where the record holds a single short one. Head and table alone
    // would need 48 bytes, more than there are, so nothing after the head can be located and the
    // repair falls back to the empty paragraph.
    SetParaRunTableSize(shortRunTable.data(), 40);
    struct Case {
        const char* name;
        Bytes bytes;
        uint8 flags;
        std::string text;                  // the characters after the repair, mark included
        std::vector<AttributeRun> runs;    // the runs kept
        uint8 flagsAfter;
    };
    // A repair keeps what can still be read. A count of 90 shrinks to the 3 characters present. A
    // run starting before the end of the last kept one is dropped, so 1 to 3 goes after 4 to 6
    // while 6 to 8 stays. Runs that are empty or pass the end are dropped whole, but a field is
    // shortened: from 1 with length 20 in "name" it becomes 4 - 1 = 3, just before the mark. When
    // no run is left, the run flag goes too.
    const std::vector<Case> cases = {
        {"size 0", {}, kParaHasRuns | kParaHasTabs, "\r", {}, 0},
        {"short head", {1, 2, 3, 4, 5}, 0, "\r", {}, 0},
        {"head without its blocks", RecordBytes("", 0), kParaHasLocal, "\r", {}, 0},
        {"count 0", RecordBytes("", 0), 0, "\r", {}, 0},
        {"no mark", RecordBytes("ab", 0), 0, "ab\r", {}, 0},
        {"count past the bytes", [] { Bytes b = RecordBytes("xy\r", kParaHasLocal); SetParaCharCount(b.data(), 90); return b; }(),
         kParaHasLocal, "xy\r", {}, kParaHasLocal},
        {"runs out of order",
         RecordBytes("abcdefgh\r", kParaHasRuns,
                     {MakeRun(4, 6, kRunFont, {{kRunFont, 2}}), MakeRun(1, 3, kRunFont, {{kRunFont, 3}}), MakeRun(6, 8, kRunShade, {{kRunShade, 50}})}),
         kParaHasRuns, "abcdefgh\r", {MakeRun(4, 6, kRunFont, {{kRunFont, 2}}), MakeRun(6, 8, kRunShade, {{kRunShade, 50}})}, kParaHasRuns},
        {"runs past the end or empty",
         RecordBytes("abc\r", kParaHasRuns, {MakeRun(0, 1, kRunColor, {{kRunColor, 4}}), MakeRun(2, 2, kRunColor, {{kRunColor, 4}}), MakeRun(2, 9, kRunColor, {{kRunColor, 4}})}),
         kParaHasRuns, "abc\r", {MakeRun(0, 1, kRunColor, {{kRunColor, 4}})}, kParaHasRuns},
        {"every run bad", RecordBytes("abc\r", kParaHasRuns, {MakeRun(3, 1, kRunColor, {{kRunColor, 4}})}), kParaHasRuns, "abc\r", {}, 0},
        {"a field past the mark", RecordBytes("name\r", kParaHasRuns, {FieldRun(1, 3, 20)}), kParaHasRuns, "name\r",
         {FieldRun(1, 3, 3)}, kParaHasRuns},
        {"a field on the mark", RecordBytes("ab\r", kParaHasRuns, {FieldRun(2, 3, 1)}), kParaHasRuns, "ab\r", {}, 0},
        {"run table past the bytes", shortRunTable, kParaHasRuns, "\r", {}, 0},
        {"run size without the flag", [] { Bytes b = RecordBytes("abc\r", 0); SetParaRunTableSize(b.data(), 12); return b; }(), 0,
         "abc\r", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32 index = AddRaw(c.bytes, c.flags);
        ASSERT_EQ(engine.LoadParagraph(index), 0);
        // The repaired record now differs from its swap copy, and the changed flag says so.
        EXPECT_TRUE(engine.Current().Has(kEntryChanged));
        EXPECT_EQ(engine.BlockFlags(), c.flagsAfter);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine.Text()), engine.CharCount()), c.text);
        const std::vector<AttributeRun> runs = engine.GetRuns();
        ASSERT_EQ(runs.size(), c.runs.size()) << Describe(runs);
        for (size_t i = 0; i < runs.size(); ++i) EXPECT_TRUE(SameRun(runs[i], c.runs[i])) << Describe(runs);
        // A repaired block is cut to exactly what it uses, with no room to grow.
        EXPECT_EQ(GetHandleSize(engine.Current().Handle()), engine.TextOffset() + engine.CharCount());
    }
    // A stored record of size 0 is exactly the empty paragraph; a sound record stays as it is.
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    EXPECT_EQ(Used(), kEmptyParagraph);
    const Bytes sound = RecordBytes("ok\r", kParaHasRuns | kParaHasLocal, {MakeRun(0, 1, kRunFont, {{kRunFont, 1}})}, 7);
    const int32 index = AddRaw(sound, kParaHasRuns | kParaHasLocal);
    ASSERT_EQ(engine.LoadParagraph(index), 0);
    // Loading must not touch a sound record: neither the flag nor a single byte changes.
    EXPECT_FALSE(engine.Current().Has(kEntryChanged));
    EXPECT_EQ(Used(), sound);
    EXPECT_TRUE(alerts.recorder.shown.empty());
}
