#include "document/StoryTable.h"

#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "support/DataRef.h"
#include "support/FileLayer.h"
#include "support/TFileMng.h"
#include "tests/common/ScratchDocuments.h"
#include "tests/common/TestUtil.h"
#include "text/LTxtMng.h"
#include "text/ParagraphRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;
using Texts = std::vector<std::string>;

StoreEntry EntryAt(const Bytes& file, size_t at)
{
    StoreEntry e;
    e.Load(file.data() + at);
    return e;
}

class StoryTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(swap.CreateSwapFile(Folder()), 0);
        stories = std::make_unique<CGTxtMng>(nullptr, &swap);
    }

    void TearDown() override
    {
        stories.reset();
        reopened.reset();
        reopenedSwap.reset();
        SetAllocationFailureCountdown(-1);
    }

    const PathSpec* Folder()
    {
        return files.Folder();
    }

    CLTxtMng& Engine() { return *stories->TextEngine(); }

    // A new story with these paragraphs (the characters before each mark).
    uint16 NewStory(const Texts& paragraphs)
    {
        const uint16 id = stories->AppendEntry(false);
        EXPECT_NE(id, 0);
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            if (i > 0) {
                EXPECT_NE(Engine().AppendEntry(false), 0);
            }
            const std::string& t = paragraphs[i];
            if (!t.empty()) {
                EXPECT_TRUE(Engine().InsertText(0, reinterpret_cast<const uint8*>(t.data()), int32(t.size())));
            }
        }
        return id;
    }

    static Texts TextsOf(CGTxtMng& table, uint16 id)
    {
        if (table.LoadById(id, 0) != 0) return {"<unloadable story>"};
        CLTxtMng& engine = *table.TextEngine();
        Texts out;
        for (int32 i = 0; i < engine.Count(); ++i) {
            if (engine.LoadParagraph(i) != 0) {
                out.push_back("<unloadable>");
                continue;
            }
            std::string t(reinterpret_cast<const char*>(engine.Text()), engine.CharCount());
            if (!t.empty() && t.back() == '\r') t.pop_back();
            out.push_back(t);
        }
        return out;
    }
    Texts TextsOf(uint16 id) { return TextsOf(*stories, id); }

    // The used bytes and block flags of every paragraph of a story.
    std::vector<std::pair<Bytes, uint8>> RecordsOf(uint16 id)
    {
        std::vector<std::pair<Bytes, uint8>> out;
        if (stories->LoadById(id, 0) != 0) return out;
        for (int32 i = 0; i < Engine().Count(); ++i) {
            EXPECT_EQ(Engine().LoadParagraph(i), 0);
            const uint8* r = Engine().Record();
            out.emplace_back(Bytes(r, r + Engine().TextOffset() + Engine().CharCount()), Engine().BlockFlags());
        }
        return out;
    }

    StoreEntry EntryOf(uint16 id)
    {
        StoreEntry e;
        stories->GetEntry(stories->FindById(id), &e);
        return e;
    }

    FileHandle Document(const std::string& stem, const Bytes& content = {}) { return files.Open(stem, content); }

    // Closes the last document opened and gives its bytes.
    Bytes CloseAndRead() { return files.CloseAndRead(); }

    // Opens saved document bytes the way a document opens: they become a fresh swap file, and the
    // story table is read from them. Null when the table cannot be read.
    CGTxtMng* Reopen(const Bytes& saved, const StoreEntry& table)
    {
        reopenedSwap = std::make_unique<CTFileMng>();
        if (reopenedSwap->CreateSwapFile(Folder()) != 0 ||
            reopenedSwap->WriteAt(0, int32(saved.size()), saved.data()) != 0)
            return nullptr;
        reopened = std::make_unique<CGTxtMng>(nullptr, reopenedSwap.get());
        FileHandle g = Document("doc.lbl", saved);
        reopened->DescribeTable(table.size);
        return reopened->ReadTable(g, table.offset) == 0 ? reopened.get() : nullptr;
    }

    // A paragraph of the current story made of raw bytes, stored in the swap file the way a
    // document's records come in.
    void AddRawParagraph(const Bytes& bytes, uint8 flags)
    {
        MemoryHandle h = NewHandleFromBytes(bytes.data(), bytes.size());
        const uint16 id = Engine().InsertEntry(Engine().Count(), h, false);
        ASSERT_NE(id, 0);
        Engine().Current().flags = uint8((Engine().Current().flags & ~kParaBlockFlags) | flags);
        Engine().PutEntry(Engine().CurrentIndex(), Engine().Current());
        ASSERT_EQ(Engine().UnloadById(id), 0);
    }

    ScratchDocuments files;
    CTFileMng swap;
    std::unique_ptr<CGTxtMng> stories;
    std::unique_ptr<CTFileMng> reopenedSwap;
    std::unique_ptr<CGTxtMng> reopened;
    plat::ScopedAlertRecorder alerts;
};

} // namespace

TEST_F(StoryTable, SavedSectionIsRecordsThenTablesThenTheStoryTable)
{
    const uint16 one = NewStory({"one"});
    const uint16 three = NewStory({"a", "bb", "ccc"});
    stories->SetStorySelected(true);
    EXPECT_TRUE(stories->IsStorySelected());
    ASSERT_EQ(stories->UnloadAll(0), 0);
    const StoreEntry swapOne = EntryOf(one);
    const StoreEntry swapThree = EntryOf(three);
    ASSERT_EQ(stories->LoadById(one, kEntryMark), 0); // the current story, in memory

    FileHandle f = Document("doc.lbl");
    const Bytes prefix(37, 0x55);
    ASSERT_EQ(WriteFileExact(f, prefix.data(), int32(prefix.size())), 0);
    ASSERT_EQ(stories->WriteAll(f, -1), 0);
    const StoreEntry tableRecord = stories->TableRecord();
    const Bytes saved = CloseAndRead();

    // one: a 12-byte record and a 20-byte table; three: 10, 11 and 12 bytes and 60; then 40.
    const size_t t1 = 37 + 12;
    const size_t r2 = t1 + 20;
    const size_t t2 = r2 + 10 + 11 + 12;
    const size_t st = t2 + 60;
    ASSERT_EQ(saved.size(), st + 40);
    EXPECT_EQ(tableRecord.offset, int32(st));
    EXPECT_EQ(tableRecord.size, 40);
    EXPECT_EQ(Bytes(saved.begin() + 37 + 8, saved.begin() + 37 + 12), (Bytes{'o', 'n', 'e', 13}));
    struct Expect {
        size_t at;
        int32 offset;
        int32 size;
    };
    const Expect entries[] = {
        {t1, 37, 12},                                            // one's paragraph table
        {t2, int32(r2), 10},      {t2 + 20, int32(r2 + 10), 11}, // three's
        {t2 + 40, int32(r2 + 21), 12},
        {st, int32(t1), 20},      {st + 20, int32(t2), 60}, // the story table
    };
    for (const Expect& x : entries) {
        SCOPED_TRACE(x.at);
        const StoreEntry e = EntryAt(saved, x.at);
        EXPECT_EQ(e.data, 0u);
        EXPECT_EQ(e.offset, x.offset);
        EXPECT_EQ(e.size, x.size);
    }
    EXPECT_EQ(EntryAt(saved, st).id, one);
    EXPECT_EQ(EntryAt(saved, st + 20).id, three);

    // The entries refer to their swap copies again, and the current story is current again.
    EXPECT_EQ(stories->Current().id, one);
    EXPECT_TRUE(stories->Current().Has(kEntryInMemory));
    stories->UnloadAll(0);
    EXPECT_EQ(EntryOf(one).offset, swapOne.offset);
    EXPECT_EQ(EntryOf(three).offset, swapThree.offset);
    EXPECT_EQ(EntryOf(three).size, swapThree.size);
    EXPECT_EQ(TextsOf(three), (Texts{"a", "bb", "ccc"}));

    // The same document saves to the same bytes.
    FileHandle again = Document("doc.lbl");
    ASSERT_EQ(WriteFileExact(again, prefix.data(), int32(prefix.size())), 0);
    ASSERT_EQ(stories->WriteAll(again, -1), 0);
    EXPECT_EQ(CloseAndRead(), saved);

    // Opened the way a document opens: its bytes become a fresh swap file, the table is read.
    CGTxtMng* doc = Reopen(saved, tableRecord);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->Count(), 2);
    EXPECT_EQ(TextsOf(*doc, one), (Texts{"one"}));
    EXPECT_FALSE(doc->IsStorySelected());
    EXPECT_EQ(TextsOf(*doc, three), (Texts{"a", "bb", "ccc"}));
    EXPECT_TRUE(doc->IsStorySelected());
    doc->SetStorySelected(false);
    EXPECT_FALSE(doc->IsStorySelected());
    EXPECT_EQ(doc->AppendEntry(false), three + 1);
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(StoryTable, AStoryThatCannotBeLoadedIsSavedEmptyAndTheSaveReportsIt)
{
    const uint16 first = NewStory({"first"});
    const uint16 lost = NewStory({"lost", "too"});
    const uint16 last = NewStory({"last"});
    ASSERT_EQ(stories->UnloadAll(0), 0);
    // The lost story's paragraph table now lies beyond the swap file.
    stories->FindById(lost);
    const int32 badOffset = swap.GetLength() + 1000;
    stories->Current().offset = badOffset;
    stories->PutEntry(stories->CurrentIndex(), stories->Current());

    FileHandle f = Document("doc.lbl");
    EXPECT_NE(stories->WriteAll(f, 0), 0);
    const Bytes saved = CloseAndRead();
    // first: 14 + 20; lost: nothing and an empty table; last: 13 + 20; the story table.
    ASSERT_EQ(saved.size(), size_t(14 + 20 + 13 + 20 + 60));
    const StoreEntry e = EntryAt(saved, 67 + 20);
    EXPECT_EQ(e.id, lost);
    EXPECT_EQ(e.size, 0);
    EXPECT_EQ(e.offset, 34);
    EXPECT_EQ(e.flags, 0);
    EXPECT_EQ(EntryAt(saved, 67 + 40).offset, 34 + 13);

    // The others are saved whole and the lost one keeps its own place in memory.
    EXPECT_EQ(EntryOf(lost).offset, badOffset);
    EXPECT_EQ(TextsOf(first), (Texts{"first"}));
    EXPECT_EQ(TextsOf(last), (Texts{"last"}));

    // Opened, the story saved empty holds one empty paragraph.
    StoreEntry table;
    table.offset = 67;
    table.size = 60;
    CGTxtMng* doc = Reopen(saved, table);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(TextsOf(*doc, lost), (Texts{""}));
    EXPECT_EQ(TextsOf(*doc, last), (Texts{"last"}));
}

TEST_F(StoryTable, AParagraphRepairedWhileSavingLeavesNoReferenceInTheFile)
{
    const uint16 id = stories->AppendEntry(false);
    // A record without its mark: loading repairs it, and the repaired record stays in memory.
    Bytes damaged(kParaHeadSize, 0);
    SetParaCharCount(damaged.data(), 3);
    damaged.insert(damaged.end(), {'x', 'y', 'z'});
    AddRawParagraph(damaged, 0);
    ASSERT_EQ(stories->UnloadAll(0), 0);

    FileHandle f = Document("doc.lbl");
    ASSERT_EQ(stories->WriteAll(f, 0), 0);
    const StoreEntry table = stories->TableRecord();
    const Bytes saved = CloseAndRead();
    const StoreEntry story = EntryAt(saved, size_t(table.offset));
    for (int32 i = 0; i < story.size / 20; ++i) EXPECT_EQ(EntryAt(saved, size_t(story.offset + i * 20)).data, 0u);

    CGTxtMng* doc = Reopen(saved, table);
    ASSERT_NE(doc, nullptr);
    const Texts repaired = TextsOf(id);
    EXPECT_EQ(TextsOf(*doc, id), repaired);
    EXPECT_EQ(repaired.size(), 2u);
}

TEST_F(StoryTable, TheTransferFormRoundTripsTextAndAttributes)
{
    const uint16 id = stories->AppendEntry(false);
    const std::vector<AttributeRun> runs = {[] {
        AttributeRun r;
        r.first = 0;
        r.end = 2;
        r.flags = kRunFont | kRunSize;
        r.SetValue(kRunFont, 7);
        r.SetValue(kRunSize, 14);
        return r;
    }()};
    Bytes styled(kParaHeadSize, 0);
    const Bytes runTable = EncodeRuns(runs);
    SetParaCharCount(styled.data(), 4);
    SetParaRunTableSize(styled.data(), uint16(runTable.size()));
    SetParaStyleId(styled.data(), 3);
    for (int i = 0; i < kLocalBlockSize; ++i) styled.push_back(uint8(0xA0 + i));
    styled.insert(styled.end(), runTable.begin(), runTable.end());
    styled.insert(styled.end(), {'b', 'o', 'l', 13});
    AddRawParagraph(styled, kParaHasLocal | kParaHasRuns);
    ASSERT_EQ(stories->LoadById(id, 0), 0);
    Engine().LoadParagraph(0);
    ASSERT_TRUE(Engine().InsertText(0, reinterpret_cast<const uint8*>("head"), 4));
    ASSERT_NE(Engine().AppendEntry(false), 0);
    const auto original = RecordsOf(id);
    ASSERT_EQ(original.size(), 3u);

    FileHandle f = Document("transfer");
    ASSERT_EQ(stories->WriteStory(f, id), 0);
    ASSERT_EQ(SetFilePos(f, kFromStart, 0), 0);
    uint16 copy = 0;
    ASSERT_EQ(stories->ReadStory(f, &copy), 0);
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, id);
    EXPECT_EQ(RecordsOf(copy), original);

    // A count of 0, as a story that could not be loaded writes it, reads as one empty paragraph.
    FileHandle g = Document("transfer");
    EXPECT_EQ(stories->WriteStory(g, 999), 1);
    ASSERT_EQ(SetFilePos(g, kFromStart, 0), 0);
    uint16 empty = 0;
    ASSERT_EQ(stories->ReadStory(g, &empty), 0);
    EXPECT_EQ(TextsOf(empty), (Texts{""}));
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(StoryTable, ADamagedTransferFormIsRefusedAndLeavesNothing)
{
    const uint16 id = NewStory({"alpha", "beta"});
    FileHandle f = Document("transfer");
    ASSERT_EQ(stories->WriteStory(f, id), 0);
    const Bytes good = CloseAndRead();
    ASSERT_GT(good.size(), 2u);

    auto withCount = [&](uint16 count) {
        Bytes b = good;
        plat::StoreU16LE(b.data(), count);
        return b;
    };
    Bytes bigRecord = good;
    plat::StoreU32LE(bigRecord.data() + 2 + 8, 1u << 30);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"count cut short", Bytes{2}},
        {"one paragraph more than there", withCount(3)},
        {"count far beyond the bytes", withCount(0xFFFF)},
        {"second record cut short", Bytes(good.begin(), good.end() - 3)},
        {"record size beyond the file", bigRecord},
    };
    const int32 stories0 = stories->Count();
    const int32 extents0 = swap.Count();
    const int32 length0 = swap.GetLength();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileHandle h = Document("bad", c.bytes);
        uint16 got = 77;
        EXPECT_NE(stories->ReadStory(h, &got), 0);
        EXPECT_EQ(got, 0);
        EXPECT_EQ(stories->Count(), stories0);
    }
    // Paragraphs read before the damage gave their swap space back.
    if (swap.GetLength() > length0) {
        EXPECT_GT(swap.Count(), extents0);
    }
    EXPECT_EQ(TextsOf(id), (Texts{"alpha", "beta"}));
}

TEST_F(StoryTable, NewStoryFromARangeOfParagraphs)
{
    const uint16 source = NewStory({"p0", "p1", "p2", "p3", "p4", "p5"});
    const uint16 copy = stories->NewStoryFromRange(source, 2, 4);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(stories->Current().id, copy);
    EXPECT_EQ(TextsOf(copy), (Texts{"p2", "p3", "p4"}));
    // The copy's paragraphs are its own: changing one leaves the source as it was.
    ASSERT_EQ(stories->LoadById(copy, 0), 0);
    ASSERT_EQ(Engine().LoadParagraph(0), 0);
    ASSERT_TRUE(Engine().InsertText(0, reinterpret_cast<const uint8*>("new "), 4));
    ASSERT_EQ(stories->UnloadAll(0), 0);
    EXPECT_EQ(TextsOf(copy), (Texts{"new p2", "p3", "p4"}));
    EXPECT_EQ(TextsOf(source), (Texts{"p0", "p1", "p2", "p3", "p4", "p5"}));
    // Deleting the copy gives back only its own space.
    ASSERT_EQ(stories->DeleteById(copy), 0);
    EXPECT_EQ(TextsOf(source), (Texts{"p0", "p1", "p2", "p3", "p4", "p5"}));

    // last < first copies the whole story.
    const uint16 whole = stories->NewStoryFromRange(source, 3, 1);
    EXPECT_EQ(TextsOf(whole), TextsOf(source));
    EXPECT_EQ(stories->NewStoryFromRange(999, 0, 0), 0);
}

TEST_F(StoryTable, AFailedCopyLeavesTheTableAndTheSourceAsTheyWere)
{
    const uint16 source = NewStory({"p0", "p1", "p2", "p3", "p4", "p5"});
    ASSERT_EQ(stories->UnloadAll(0), 0);
    const int32 count = stories->Count();
    // The source's swap extents: its table's and its paragraphs'.
    std::vector<std::pair<int32, int32>> used = {{EntryOf(source).offset, EntryOf(source).size}};
    ASSERT_EQ(stories->LoadById(source, 0), 0);
    for (int32 i = 0; i < Engine().Count(); ++i) {
        StoreEntry p;
        Engine().GetEntry(i, &p);
        used.emplace_back(p.offset, p.size);
    }
    ASSERT_EQ(stories->UnloadAll(0), 0);
    auto expectSourceIntact = [&] {
        EXPECT_EQ(stories->Count(), count);
        // No extent the source still uses came free.
        for (int32 x = 0; x < swap.Count(); ++x) {
            const SwapExtent free = swap.ExtentAt(x);
            for (auto [offset, size] : used) EXPECT_TRUE(free.offset + free.size <= offset || offset + size <= free.offset);
        }
        EXPECT_EQ(TextsOf(source), (Texts{"p0", "p1", "p2", "p3", "p4", "p5"}));
        stories->UnloadAll(0);
    };

    // The disk is full: the copy's table finds no fresh extent.
    ASSERT_LT(swap.FindBestFit(EntryOf(source).size), 0);
    swap.SetFreeSpaceProbe([](const char*) { return 0.0; });
    EXPECT_EQ(stories->NewStoryFromRange(source, 1, 3), 0);
    swap.SetFreeSpaceProbe(nullptr);
    expectSourceIntact();

    // Memory runs out at every step in turn.
    uint16 copy = 0;
    int32 failures = 0;
    for (int32 k = 0; k < 200 && copy == 0; ++k) {
        SCOPED_TRACE(k);
        SetAllocationFailureCountdown(k);
        copy = stories->NewStoryFromRange(source, 1, 3);
        SetAllocationFailureCountdown(-1);
        if (copy != 0) break;
        ++failures;
        expectSourceIntact();
    }
    EXPECT_GT(failures, 0);
    EXPECT_EQ(TextsOf(copy), (Texts{"p1", "p2", "p3"}));
}

TEST_F(StoryTable, UnloadingMarksAndSelection)
{
    const uint16 a = NewStory({"a1", "a2"});
    const uint16 b = NewStory({"b"});
    ASSERT_EQ(stories->UnloadAll(0), 0);
    ASSERT_EQ(stories->LoadById(a, kEntryMark), 0);
    ASSERT_EQ(Engine().LoadAt(0, kEntryMark), 0);
    ASSERT_EQ(stories->LoadById(b, 0), 0);

    // The marked story stays in memory, without a paragraph in memory; the other goes.
    EXPECT_EQ(stories->UnloadAll(kEntryMark), 0);
    EXPECT_EQ(stories->CurrentIndex(), -1);
    EXPECT_TRUE(EntryOf(a).Has(kEntryInMemory));
    EXPECT_FALSE(EntryOf(b).Has(kEntryInMemory));
    ASSERT_EQ(stories->LoadById(a, 0), 0);
    StoreEntry p;
    Engine().GetEntry(0, &p);
    EXPECT_FALSE(p.Has(kEntryInMemory));
    EXPECT_TRUE(p.Has(kEntryMark));

    stories->ClearMarks();
    EXPECT_FALSE(EntryOf(a).Has(kEntryMark));
    ASSERT_EQ(stories->LoadById(a, 0), 0);
    Engine().GetEntry(0, &p);
    EXPECT_FALSE(p.Has(kEntryMark));

    // The selection flag belongs to the current story alone.
    stories->SetStorySelected(true);
    ASSERT_EQ(stories->LoadById(b, 0), 0);
    EXPECT_FALSE(stories->IsStorySelected());
    ASSERT_EQ(stories->LoadById(a, 0), 0);
    EXPECT_TRUE(stories->IsStorySelected());
    stories->SetStorySelected(false);
    EXPECT_FALSE(EntryOf(a).Has(kStorySelected));
}

TEST_F(StoryTable, DestroyingTheTableFreesEveryStoryAndParagraph)
{
    const size_t references = CountDataRefs();
    {
        CGTxtMng table(nullptr, &swap);
        table.AppendEntry(false);
        CLTxtMng& engine = *table.TextEngine();
        engine.AppendEntry(false);
        engine.AppendEntry(false); // in memory
        const uint16 stored = table.AppendEntry(false);
        table.AppendEntry(true);
        ASSERT_EQ(table.UnloadById(stored), 0); // only in the swap file
        EXPECT_EQ(table.Count(), 3);
    }
    // Blocks still referenced would be counted here; the leak check covers the rest.
    EXPECT_EQ(CountDataRefs(), references);
}

TEST_F(StoryTable, InsertingTextIntoAStory)
{
    const std::string text = "a\rb";
    MemoryHandle h = NewHandleFromBytes(text.data(), text.size());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(stories->InsertTextIntoStory(h, 0), 0);
    ASSERT_EQ(stories->Count(), 1);
    StoreEntry story;
    stories->GetEntry(0, &story);
    EXPECT_EQ(TextsOf(story.id), (Texts{"", "a", "b", ""}));

    // An existing story, at its caret.
    const uint16 id = NewStory({"xy"});
    Engine().SetCaretRaw(1);
    EXPECT_EQ(stories->InsertTextIntoStory(h, id), 0);
    EXPECT_EQ(TextsOf(id), (Texts{"x", "a", "b", "y"}));

    EXPECT_EQ(stories->InsertTextIntoStory(h, 999), 1);
    EXPECT_EQ(stories->Count(), 2);
    DisposeHandle(&h);
}
