/*
 * Drives a list of entries through the places their data can live: a memory block, an extent in a
 * swap file, or a record or table in a document file. The fixture supplies a fresh swap file, and
 * its helpers change, read and inspect entries by id. Unloading writes a block to swap when it is
 * marked changed or has no copy there, so SetData sets that flag after replacing the bytes.
 * Lookups move the list's current entry, and several tests edit that entry and store it with
 * PutEntry. Lists may share one swap manager, so DeleteAll is what hands their extents back to its
 * free list.
 */
#include "support/ListMng.h"

#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "support/DataRef.h"
#include "support/TFileMng.h"
#include "tests/common/ScratchDocuments.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;

// Byte i is seed + 7 * i modulo 256, so Pattern(4, 2) is 2, 9, 16, 23. As 7 is odd, the sequence
// repeats only after 256 bytes, and data read back from a slightly wrong offset does not compare
// equal.
Bytes Pattern(int32 n, uint8 seed)
{
    Bytes b(static_cast<size_t>(n));
    for (int32 i = 0; i < n; ++i) b[size_t(i)] = uint8(seed + i * 7);
    return b;
}

// A stored table of bare 20-byte entries, as a document file holds it.
Bytes TableBytes(const std::vector<StoreEntry>& entries)
{
    Bytes b(entries.size() * kStoreEntrySize);
    for (size_t i = 0; i < entries.size(); ++i) entries[i].Store(b.data() + i * kStoreEntrySize);
    return b;
}

// Offsets and sizes are taken as given, even negative or overlapping ones, because the
// damaged-file tests build their bad tables with it.
StoreEntry Stored(uint16 id, int32 offset, int32 size, uint8 flags = 0)
{
    StoreEntry e;
    e.id = id;
    e.offset = offset;
    e.size = size;
    e.flags = flags;
    return e;
}

// GoogleTest builds a new object for each test, so files and swap start afresh. An ASSERT inside
// one of the void helpers returns from that helper only: the failure is recorded, but the calling
// test runs on.
class ListMng : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can count on an open
    // swap file.
    void SetUp() override { ASSERT_EQ(swap.CreateSwapFile(files.Folder()), 0); }

    // Opens a new document file in the test folder, empty or with the content.
    FileHandle Document(const std::string& stem, const Bytes& content = {}) { return files.Open(stem, content); }

    // Replaces an entry's data with the bytes and marks it changed.
    static void SetData(CListMng& list, uint16 id, const Bytes& bytes)
    {
        // Loading comes first because the entry may be out in swap, and it also makes the entry
        // current for the lines below.
        ASSERT_EQ(list.LoadById(id, 0), 0);
        MemoryHandle h = list.Current().Handle();
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(SetHandleSize(h, int32(bytes.size())), 0);
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!bytes.empty()) std::memcpy(HandleBytes(h), bytes.data(), bytes.size());
        // Without this flag an entry that already has a swap copy would not be written on unload,
        // and the new bytes would be lost. PutEntry then stores the edited current entry back
        // under its index.
        list.Current().flags |= kEntryChanged;
        list.PutEntry(list.CurrentIndex(), list.Current());
    }

    // Loads the entry as a side effect, so afterwards it is in memory and current. A test that
    // needs it out of memory has to unload it again.
    static Bytes Data(CListMng& list, uint16 id)
    {
        // A failed load gives one marker byte rather than an empty vector, so it cannot pass for
        // an entry that has no data.
        if (list.LoadById(id, 0) != 0) return Bytes{0xEE};
        MemoryHandle h = list.Current().Handle();
        return Bytes(HandleBytes(h), HandleBytes(h) + GetHandleSize(h));
    }

    // Reads the entry without loading its data, but the lookup makes it current. Some tests rely
    // on this and edit Current() straight after calling it.
    static StoreEntry EntryOf(CListMng& list, uint16 id)
    {
        StoreEntry e;
        const int32 i = list.FindById(id);
        list.GetEntry(i, &e);
        return e;
    }

    // Reads a table into the list the way a document does when it opens: the swap file first
    // gets the document's bytes, then the table is read.
    void OpenTable(CListMng& list, const Bytes& document, int32 tablePosition, int32 tableSize)
    {
        // Entry offsets in a table count from the start of the document. Copying the document to
        // offset 0 of the swap file makes the same offsets valid there.
        ASSERT_EQ(swap.WriteAt(0, int32(document.size()), document.data()), 0);
        FileHandle f = Document("doc.lbl", document);
        list.DescribeTable(tableSize);
        ASSERT_EQ(list.ReadTable(f, tablePosition), 0);
    }

    // Members are destroyed in reverse order, so swap goes before files, whose folder holds the
    // swap file. Lists are locals of the tests and go before both.
    ScratchDocuments files;
    CTFileMng swap;
};

} // namespace

// Entries of size 0 are enough here, since only the ids matter. The table sizes are 20 bytes per
// entry: 60 for three, 80 for four.
TEST_F(ListMng, IdsContinueAfterTheLargestAndFillGapsAfterTheWrap)
{
    {
        CListMng list(20, &swap);
        EXPECT_EQ(list.AppendEntry(false), 1);
        EXPECT_EQ(list.AppendEntry(false), 2);
        list.DeleteAll();
    }
    {
        CListMng list(20, &swap);
        OpenTable(list, TableBytes({Stored(7, 0, 0), Stored(40, 0, 0), Stored(3, 0, 0)}), 0, 60);
        EXPECT_EQ(list.Count(), 3);
        // The largest id counts, not the last one: the table ends with 3, yet 40 + 1 is next.
        EXPECT_EQ(list.AppendEntry(false), 41);
        list.DeleteAll();
    }
    {
        // The counter stands at 65535 after this table: the next id wraps into free-id mode.
        CListMng list(20, &swap);
        OpenTable(list, TableBytes({Stored(1, 0, 0), Stored(2, 0, 0), Stored(4, 0, 0), Stored(65535, 0, 0)}), 0, 80);
        // After 65535 a 16-bit counter wraps to 0, so the lowest unused id is taken instead. With
        // 1, 2, 4 and 65535 in use that is 3, then 5; once 2 is deleted it comes back first, and 6
        // follows.
        EXPECT_EQ(list.AppendEntry(false), 3);
        EXPECT_TRUE(list.InFreeIdMode());
        EXPECT_EQ(list.AppendEntry(false), 5);
        EXPECT_EQ(list.DeleteById(2), 0);
        EXPECT_EQ(list.AppendEntry(false), 2);
        EXPECT_EQ(list.AppendEntry(false), 6);
        list.DeleteAll();
    }
}

TEST_F(ListMng, FreshEntriesAreInMemoryChangedAndMarked)
{
    CListMng list(20, &swap);
    const uint16 a = list.AppendEntry(true);
    const uint16 b = list.AppendEntry(false);
    // Comparing the whole flag value also proves that a fresh entry claims no swap copy.
    EXPECT_EQ(EntryOf(list, a).flags, kEntryInMemory | kEntryChanged | kEntryMark);
    EXPECT_EQ(EntryOf(list, b).flags, kEntryInMemory | kEntryChanged);
    EXPECT_TRUE(list.HasChangedEntries());

    // InsertEntry adopts the block it is given, in front of the entry at the index.
    MemoryHandle block = NewHandle(3);
    const uint16 c = list.InsertEntry(1, block, false);
    // The inserted entry becomes current. The order is now a, c, b.
    EXPECT_EQ(list.CurrentIndex(), 1);
    EXPECT_EQ(list.Current().Handle(), block);
    EXPECT_EQ(list.FindByHandle(block), 1);
    EXPECT_EQ(list.Current().id, c);

    // Lookups of nothing leave the current entry alone; a failed lookup of something does not.
    EXPECT_EQ(list.FindById(0), -1);
    EXPECT_EQ(list.FindByHandle(nullptr), -1);
    EXPECT_EQ(list.CurrentIndex(), 1);
    EXPECT_EQ(list.FindById(999), -1);
    EXPECT_EQ(list.CurrentIndex(), -1);
    list.DeleteAll();
    EXPECT_EQ(list.Count(), 0);
}

// The swap copy follows the data through unload, reload, growth and shrinkage.
TEST_F(ListMng, UnloadAndLoadAccounting)
{
    CListMng list(20, &swap);
    const uint16 id = list.AppendEntry(false);
    SetData(list, id, Pattern(100, 1));
    EXPECT_EQ(list.UnloadById(id), 0);
    StoreEntry e = EntryOf(list, id);
    // The exact value shows that unloading cleared both the memory and the changed flag. The 100
    // bytes sit at offset 0 of a file that was empty.
    EXPECT_EQ(e.flags, kEntryInSwap);
    EXPECT_EQ(e.data, 0u);
    EXPECT_EQ(e.size, 100);
    EXPECT_EQ(e.offset, 0);
    EXPECT_EQ(swap.GetLength(), 100);

    // An unchanged entry with a swap copy is not written again: bytes changed behind the list's
    // back come back on the next load.
    EXPECT_EQ(Data(list, id), Pattern(100, 1));
    const uint8 poke = 0xC3;
    // The entry is in memory and unchanged at this point. If the next unload wrote it out, byte 5
    // would return to its old value and the check below would fail.
    ASSERT_EQ(swap.WriteAt(5, 1, &poke), 0);
    EXPECT_EQ(list.UnloadById(id), 0);
    EXPECT_EQ(Data(list, id)[5], 0xC3);

    struct Step {
        const char* what;
        int32 size;
        int32 offset; // of the entry's extent afterwards
        // Pairs of offset and size, in the order in which the swap manager lists its free extents.
        std::vector<std::pair<int32, int32>> freeList;
    };
    // Another entry after the first keeps the end of the file busy.
    const uint16 other = list.AppendEntry(false);
    // These 10 bytes take offsets 100 to 109, so the first entry cannot grow where it stands.
    SetData(list, other, Pattern(10, 9));
    ASSERT_EQ(list.UnloadById(other), 0);
    const Step steps[] = {
        {"same size: in place", 100, 0, {}},
        {"growing moves and frees the old extent", 300, 110, {{0, 100}}},
        {"shrinking stays and frees the tail", 40, 110, {{0, 100}, {150, 260}}},
    };
    // Growing to 300 does not fit the 100 bytes at 0, so the data moves to 110 and {0, 100}
    // becomes free. Shrinking to 40 keeps offset 110 and frees 150 up to 410, which is 260 bytes.
    // The unload at the end of the loop undoes the load made by Data.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        SetData(list, id, Pattern(s.size, uint8(s.size)));
        EXPECT_EQ(list.UnloadById(id), 0);
        e = EntryOf(list, id);
        EXPECT_EQ(e.offset, s.offset);
        EXPECT_EQ(e.size, s.size);
        std::vector<std::pair<int32, int32>> freeList;
        for (int32 i = 0; i < swap.Count(); ++i) freeList.emplace_back(swap.ExtentAt(i).offset, swap.ExtentAt(i).size);
        EXPECT_EQ(freeList, s.freeList);
        EXPECT_EQ(Data(list, id), Pattern(s.size, uint8(s.size)));
        EXPECT_EQ(list.UnloadById(id), 0);
    }

    // Deleting gives the extents back.
    list.DeleteAll();
    // The two live extents, 100 to 109 and 110 to 149, join the free space on either side of them,
    // leaving a single extent of 410 bytes.
    ASSERT_EQ(swap.Count(), 1);
    EXPECT_EQ(swap.ExtentAt(0).offset, 0);
    EXPECT_EQ(swap.ExtentAt(0).size, 410);
}

TEST_F(ListMng, FailedSaveKeepsTheDataAndFailedLoadKeepsTheCopy)
{
    plat::ScopedAlertRecorder alerts;
    CListMng list(20, &swap);
    const uint16 id = list.AppendEntry(false);
    SetData(list, id, Pattern(50, 3));

    // No room on the disk: the data stays in memory, changed, without a swap copy.
    swap.SetFreeSpaceProbe([](const char*) { return 0.0; });
    EXPECT_NE(list.UnloadById(id), 0);
    StoreEntry e = EntryOf(list, id);
    // The swap flag is part of the mask so that a half-finished save cannot leave the entry
    // claiming a copy it does not have.
    EXPECT_EQ(e.flags & (kEntryInMemory | kEntryChanged | kEntryInSwap), kEntryInMemory | kEntryChanged);
    EXPECT_EQ(Data(list, id), Pattern(50, 3));
    swap.SetFreeSpaceProbe(nullptr);
    EXPECT_EQ(list.UnloadById(id), 0);
    EXPECT_EQ(EntryOf(list, id).flags, kEntryInSwap);

    // A swap copy that the file does not hold cannot be loaded, and stays as it was.
    list.Current().size = 1 << 30;
    list.PutEntry(list.CurrentIndex(), list.Current());
    EXPECT_EQ(list.LoadById(id, 0), 1);
    e = EntryOf(list, id);
    EXPECT_EQ(e.flags, kEntryInSwap);
    EXPECT_EQ(e.size, 1 << 30);
    EXPECT_EQ(e.data, 0u);
    list.Current().size = 50;
    list.PutEntry(list.CurrentIndex(), list.Current());
    EXPECT_EQ(Data(list, id), Pattern(50, 3));

    // Without a swap file nothing can be unloaded.
    CTFileMng none;
    CListMng orphan(20, &none);
    const uint16 o = orphan.AppendEntry(false);
    EXPECT_EQ(orphan.UnloadById(o), kStoreNoSwapFile);
    EXPECT_TRUE(EntryOf(orphan, o).Has(kEntryInMemory));
    CListMng nowhere(20, nullptr);
    const uint16 n = nowhere.AppendEntry(false);
    EXPECT_EQ(nowhere.UnloadById(n), kStoreNoSwapManager);
    orphan.DeleteAll();
    nowhere.DeleteAll();
    list.DeleteAll();
}

TEST_F(ListMng, UnloadAllSparesMaskedEntriesAndDeleteRangeKeepsTheCurrent)
{
    CListMng list(20, &swap);
    std::vector<uint16> ids;
    for (int i = 0; i < 5; ++i) {
        // Entries 0, 2 and 4 are marked, so unloading with kEntryMark as the mask has to leave
        // exactly those in memory.
        ids.push_back(list.AppendEntry(i % 2 == 0));
        SetData(list, ids.back(), Pattern(8, uint8(i)));
    }
    EXPECT_EQ(list.UnloadAll(kEntryMark), 0);
    EXPECT_EQ(list.CurrentIndex(), -1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(EntryOf(list, ids[size_t(i)]).Has(kEntryInMemory), i % 2 == 0) << i;
    list.ClearMarks();
    EXPECT_EQ(list.UnloadAll(kEntryMark), 0);
    for (uint16 id : ids) EXPECT_FALSE(EntryOf(list, id).Has(kEntryInMemory));

    ASSERT_EQ(list.FindById(ids[4]), 4);
    const StoreEntry current = list.Current();
    list.DeleteRange(1, 2);
    EXPECT_EQ(list.Count(), 3);
    // The current index is not adjusted: it stays 4 although only indexes 0 to 2 remain and the
    // entry itself now sits at 2. Look the entry up again before using the index.
    EXPECT_EQ(list.CurrentIndex(), 4);
    EXPECT_EQ(list.Current().id, current.id);
    EXPECT_EQ(list.FindById(ids[1]), -1);
    EXPECT_EQ(Data(list, ids[3]), Pattern(8, 3));
    list.DeleteAll();
}

// The document form: a 20-byte head, then the data.
TEST_F(ListMng, EntriesInDocumentFormRoundTrip)
{
    CListMng list(20, &swap);
    const uint16 id = list.AppendEntry(false);
    SetData(list, id, Pattern(33, 5));
    list.FindById(id);
    list.Current().flags |= 0xA0;
    list.Current().reserved = 0x1234;
    list.PutEntry(list.CurrentIndex(), list.Current());

    FileHandle f = Document("entries.bin");
    // Seven bytes in front put the record at a position other than 0, so the offset in its head
    // can be told apart from one counted from the record's start.
    const uint8 lead[7] = {9, 9, 9, 9, 9, 9, 9};
    ASSERT_EQ(WriteFileExact(f, lead, 7), 0);
    EXPECT_EQ(list.WriteEntry(f, id), 0);
    EXPECT_FALSE(EntryOf(list, id).Has(kEntryInMemory)); // writing unloads it

    const Bytes file = files.CloseAndRead();
    ASSERT_EQ(file.size(), 7u + 20u + 33u);
    const Bytes head(file.begin() + 7, file.begin() + 27);
    // Multi-byte fields are little-endian: the id at byte 4, reserved at 6, the size 33 at 8, the
    // offset at 12 and the flags at 16. The offset is 7 + 20 = 27, where the data starts in the
    // file. The flags show the state before writing unloaded the entry.
    const Bytes expected = {0, 0, 0, 0, uint8(id), 0, 0x34, 0x12, 33, 0, 0, 0, 27, 0, 0, 0,
                            uint8(0xA0 | kEntryInMemory | kEntryChanged), 0, 0, 0};
    EXPECT_EQ(head, expected);
    EXPECT_EQ(Bytes(file.begin() + 27, file.end()), Pattern(33, 5));

    FileHandle g = Document("entries.bin", file);
    EXPECT_EQ(SetFilePos(g, kFromStart, 7), 0);
    uint16 readId = 0;
    ASSERT_EQ(list.ReadEntry(g, &readId), 0);
    EXPECT_NE(readId, id);
    StoreEntry e = EntryOf(list, readId);
    // Reading keeps the owner's bits but not the stored memory state: the head said in memory and
    // changed, while the new entry has its data in swap only.
    EXPECT_EQ(e.flags & kEntryOwnerFlags, 0xA0);
    EXPECT_EQ(e.flags & (kEntryInMemory | kEntryChanged | kEntryInSwap), kEntryInSwap);
    EXPECT_EQ(e.data, 0u);
    EXPECT_EQ(Data(list, readId), Pattern(33, 5));
    list.DeleteAll();
}

TEST_F(ListMng, DamagedStoredLengthsAreRefused)
{
    CListMng list(20, &swap);
    const uint16 keep = list.AppendEntry(false);
    const int32 before = list.Count();

    struct Case {
        const char* what;
        Bytes file;
        int32 error;
    };
    // Adding the 20-byte head to this length gives 2147483652, more than a signed 32-bit value can
    // hold, so a check based on such a sum would be fooled.
    Bytes runsPast = TableBytes({Stored(1, 0, 0x7FFFFFF0)});
    Bytes oneShort = TableBytes({Stored(1, 0, 5)});
    oneShort.insert(oneShort.end(), {1, 2, 3, 4});
    Bytes negative = TableBytes({Stored(1, 0, -8)});
    const Case cases[] = {
        {"length far past the end", runsPast, kStoreFileReadFailed},
        {"one byte missing", oneShort, kStoreFileReadFailed},
        {"negative length", negative, kStoreFileReadFailed},
        {"head cut short", Bytes(12, 0), plat::kErrHandleEof},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileHandle f = Document("bad.bin", c.file);
        // Makes a known entry current, so the checks below can show that a refused read leaves
        // both the list and its current entry alone.
        list.FindById(keep);
        uint16 id = 0;
        EXPECT_EQ(list.ReadEntry(f, &id), c.error);
        EXPECT_EQ(list.Count(), before);
        EXPECT_EQ(list.Current().id, keep);
        EXPECT_EQ(list.FindById(id), -1);
    }

    // A stored table longer than the file is refused the same way.
    CListMng table(20, &swap);
    FileHandle f = Document("table.bin", TableBytes({Stored(1, 0, 0), Stored(2, 0, 0)}));
    table.DescribeTable(60);
    EXPECT_EQ(table.ReadTable(f, 0), kStoreFileReadFailed);
    EXPECT_EQ(table.Count(), 0);

    list.DeleteAll();
}

// A damaged table whose entries' extents overlap or run past the file is refused: a later
// write of one entry would overwrite another's bytes.
TEST_F(ListMng, TableWithOverlappingOrOutsideExtentsIsRefused)
{
    struct Case {
        const char* what;
        std::vector<StoreEntry> entries; // the document file is these 60 bytes
        int32 result;
    };
    // Each table has three entries and so is 60 bytes long. Extents may touch, as 0-20 and 20-40
    // do, but not share a byte: 0-40 and 30-50 share ten. An extent may end at 60 but not at 61,
    // as 50 + 11 does. Entries of size 0 are accepted at any offset, even 999.
    const Case cases[] = {
        {"apart", {Stored(1, 0, 20), Stored(2, 20, 20), Stored(3, 50, 10)}, 0},
        {"empty entries hold no bytes", {Stored(1, 0, 30), Stored(2, 10, 0), Stored(3, 999, 0)}, 0},
        {"up to the last byte", {Stored(1, 0, 60), Stored(2, 0, 0), Stored(3, 0, 0)}, 0},
        {"overlapping", {Stored(1, 0, 40), Stored(2, 30, 20), Stored(3, 50, 10)}, kStoreFileReadFailed},
        {"overlapping, out of order", {Stored(1, 30, 20), Stored(2, 0, 10), Stored(3, 5, 30)}, kStoreFileReadFailed},
        {"the same extent twice", {Stored(1, 10, 10), Stored(2, 10, 10), Stored(3, 0, 0)}, kStoreFileReadFailed},
        {"past the end", {Stored(1, 0, 20), Stored(2, 50, 11), Stored(3, 0, 0)}, kStoreFileReadFailed},
        {"far past the end", {Stored(1, 0, 40), Stored(2, 10, 1 << 30), Stored(3, 0, 0)}, kStoreFileReadFailed},
        {"negative offset", {Stored(1, 0, 10), Stored(2, -5, 10), Stored(3, 0, 0)}, kStoreFileReadFailed},
        {"negative size", {Stored(1, 0, 10), Stored(2, 20, -1), Stored(3, 0, 0)}, kStoreFileReadFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes document = TableBytes(c.entries);
        ASSERT_EQ(swap.WriteAt(0, int32(document.size()), document.data()), 0);
        FileHandle f = Document("damaged.lbl", document);
        CListMng table(20, &swap);
        table.DescribeTable(60);
        EXPECT_EQ(table.ReadTable(f, 0), c.result);
        EXPECT_EQ(table.Count(), c.result == 0 ? 3 : 0);
        table.DeleteAll();
    }
}

TEST_F(ListMng, TableWrittenAndReadBack)
{
    CListMng list(20, &swap);
    const uint16 a = list.AppendEntry(false);
    const uint16 b = list.AppendEntry(true);
    SetData(list, a, Pattern(12, 1));
    SetData(list, b, Pattern(4, 2));
    // The owner's flags travel with the table; the mark and the memory state do not.
    list.FindById(a);
    list.Current().flags |= 0xA0;
    list.PutEntry(list.CurrentIndex(), list.Current());
    // Data still in memory would be missing from the swap bytes copied below, so everything has to
    // be unloaded first.
    ASSERT_EQ(list.UnloadAll(0), 0);

    // A document made the way a save makes it: the swap bytes, then the table.
    const int32 length = swap.GetLength();
    Bytes document(static_cast<size_t>(length));
    ASSERT_EQ(swap.ReadAt(0, length, document.data()), 0);
    FileHandle f = Document("doc.bin");
    ASSERT_EQ(WriteFileExact(f, document.data(), length), 0);
    list.DescribeTable(-1);
    ASSERT_EQ(list.WriteTable(f, -1), 0);
    // The table lands right behind the copied swap bytes, so its offset equals their length, and
    // two entries take 2 * 20 = 40 bytes.
    EXPECT_EQ(list.TableRecord().offset, length);
    EXPECT_EQ(list.TableRecord().size, 40);
    const Bytes saved = files.CloseAndRead();
    list.DeleteAll();

    // A second swap manager makes sure the data read back can come only from the saved document.
    CTFileMng other;
    ASSERT_EQ(other.CreateSwapFile(files.Folder()), 0);
    ASSERT_EQ(other.WriteAt(0, int32(saved.size()), saved.data()), 0);
    CListMng reopened(20, &other);
    FileHandle g = Document("doc.bin", saved);
    reopened.DescribeTable(40);
    ASSERT_EQ(reopened.ReadTable(g, length), 0);
    ASSERT_EQ(reopened.Count(), 2);
    EXPECT_EQ(EntryOf(reopened, b).flags, kEntryInSwap); // the mark is not kept
    EXPECT_EQ(EntryOf(reopened, a).flags, kEntryInSwap | 0xA0);
    EXPECT_EQ(Data(reopened, a), Pattern(12, 1));
    EXPECT_EQ(Data(reopened, b), Pattern(4, 2));
    reopened.DeleteAll();
}

TEST_F(ListMng, CopiesEntriesAndReportsTheOnesThatFailed)
{
    CListMng source(20, &swap);
    const uint16 a = source.AppendEntry(false);
    const uint16 b = source.AppendEntry(false);
    SetData(source, a, Pattern(6, 1));
    SetData(source, b, Pattern(9, 2));
    source.FindById(b);
    source.Current().flags |= 0xE0;
    source.PutEntry(source.CurrentIndex(), source.Current());

    CListMng copy(20, &swap);
    const uint16 first = copy.AppendEntry(false);
    // Copies source entries 0 to 1, both included, in front of index 0, which moves the existing
    // entry to index 2. The result is true when some entry could not be copied, so false means
    // success.
    EXPECT_FALSE(copy.CopyEntriesFrom(&source, 0, 1, 0));
    ASSERT_EQ(copy.Count(), 3);
    StoreEntry e0, e1;
    copy.GetEntry(0, &e0);
    copy.GetEntry(1, &e1);
    EXPECT_EQ(e0.flags, kEntryInSwap);
    EXPECT_EQ(e1.flags, 0xE0 | kEntryInSwap);
    EXPECT_EQ(Data(copy, e0.id), Pattern(6, 1));
    EXPECT_EQ(Data(copy, e1.id), Pattern(9, 2));
    EXPECT_EQ(Data(source, b), Pattern(9, 2)); // the source keeps its own block
    StoreEntry moved;
    copy.GetEntry(2, &moved);
    EXPECT_EQ(moved.id, first);
    // A range whose end lies before its start copies nothing and is not an error.
    EXPECT_FALSE(copy.CopyEntriesFrom(&source, 1, 0, 0));

    // A source entry that cannot be loaded leaves an empty entry and is reported.
    ASSERT_EQ(source.UnloadAll(0), 0);
    source.FindById(a);
    // With the block unloaded, the swap copy is the sole source of the data, and an offset beyond
    // the end of the file makes the load fail.
    source.Current().offset = swap.GetLength() + 100;
    source.PutEntry(source.CurrentIndex(), source.Current());
    EXPECT_TRUE(copy.CopyEntriesFrom(&source, 0, 1, 3));
    ASSERT_EQ(copy.Count(), 5);
    StoreEntry e3;
    copy.GetEntry(3, &e3);
    // Data would return its marker byte if the load failed, so an empty result means a valid entry
    // without bytes.
    EXPECT_TRUE(Data(copy, e3.id).empty());
    copy.DeleteAll();
    source.DeleteAll();
}

// Random operations checked against a plain model of ids and bytes; along the way, no two
// pieces of swap space (entries' copies and free extents) may overlap.
TEST_F(ListMng, RandomOperationsMatchASimpleModel)
{
    const size_t refsBefore = CountDataRefs();
    // The fixed seed repeats the same run with a given standard library. Another library may map
    // the numbers differently in uniform_int_distribution and so run other steps.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1, so n must be at least 1. The step loop appends when order is empty, before
    // it draws an index from it.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    {
        CListMng list(20, &swap);
        std::vector<uint16> order;
        std::map<uint16, Bytes> model;
        FileHandle doc = Document("round.bin");

        auto randomBytes = [&] {
            // A quarter of the draws are forced to be empty, to exercise entries that need no swap
            // space; the others have 0 to 399 bytes.
            Bytes b(size_t(pick(4) == 0 ? 0 : pick(400)));
            for (uint8& c : b) c = uint8(pick(256));
            return b;
        };
        auto checkSwapSpace = [&] {
            std::vector<std::pair<int64, int64>> used;
            for (int32 i = 0; i < swap.Count(); ++i) {
                const SwapExtent x = swap.ExtentAt(i);
                ASSERT_GT(x.size, 0);
                if (i > 0) {
                    // Strictly less: two free extents that touch must already have been merged
                    // into one.
                    ASSERT_LT(swap.ExtentAt(i - 1).offset + swap.ExtentAt(i - 1).size, x.offset);
                }
                used.emplace_back(x.offset, int64(x.offset) + x.size);
            }
            for (int32 i = 0; i < list.Count(); ++i) {
                StoreEntry e;
                list.GetEntry(i, &e);
                if (e.Has(kEntryInSwap) && e.size > 0) used.emplace_back(e.offset, int64(e.offset) + e.size);
            }
            // Once the pieces are sorted by start, any overlap shows up between two neighbours, so
            // one pass is enough. Touching pieces are allowed here.
            std::sort(used.begin(), used.end());
            for (size_t i = 1; i < used.size(); ++i) ASSERT_LE(used[i - 1].second, used[i].first);
        };

        for (int step = 0; step < 1500; ++step) {
            const int op = pick(10);
            if (op <= 1 || order.empty()) {
                const uint16 id = list.AppendEntry(pick(2) == 0);
                ASSERT_NE(id, 0);
                order.push_back(id);
                model[id] = {};
            } else if (op == 2) {
                // The extra 1 lets the position equal the entry count, which inserts at the end.
                const int at = pick(int(order.size()) + 1);
                Bytes b = randomBytes();
                MemoryHandle h = NewHandle(int32(b.size()));
                if (!b.empty()) std::memcpy(HandleBytes(h), b.data(), b.size());
                // The list adopts the block, so the test must not release it.
                const uint16 id = list.InsertEntry(at, h, false);
                order.insert(order.begin() + at, id);
                model[id] = b;
            } else if (op == 3 || op == 4) {
                const uint16 id = order[size_t(pick(int(order.size())))];
                Bytes b = randomBytes();
                SetData(list, id, b);
                model[id] = b;
            } else if (op == 5) {
                ASSERT_EQ(list.UnloadById(order[size_t(pick(int(order.size())))]), 0);
            } else if (op == 6) {
                ASSERT_EQ(list.UnloadAll(pick(2) ? kEntryMark : 0), 0);
            } else if (op == 7) {
                const size_t i = size_t(pick(int(order.size())));
                ASSERT_EQ(list.DeleteById(order[i]), 0);
                model.erase(order[i]);
                order.erase(order.begin() + long(i));
            } else if (op == 8) {
                const int at = pick(int(order.size()));
                // Deletes one to three entries, cut off at the end of the list.
                const int n = std::min(1 + pick(3), int(order.size()) - at);
                list.DeleteRange(at, n);
                for (int k = 0; k < n; ++k) model.erase(order[size_t(at + k)]);
                order.erase(order.begin() + at, order.begin() + at + n);
            } else {
                // Through a document and back: the copy is a new entry at the end.
                const uint16 id = order[size_t(pick(int(order.size())))];
                // The position is taken before writing, so that the read starts at the record just
                // written, whatever earlier rounds left in the file.
                int32 position = 0;
                EXPECT_EQ(GetFilePos(doc, &position), 0);
                ASSERT_EQ(list.WriteEntry(doc, id), 0);
                EXPECT_EQ(SetFilePos(doc, kFromStart, position), 0);
                uint16 copy = 0;
                ASSERT_EQ(list.ReadEntry(doc, &copy), 0);
                order.push_back(copy);
                model[copy] = model[id];
            }
            ASSERT_EQ(list.Count(), int32(order.size()));
            checkSwapSpace();
            // The full comparison loads every entry into memory. Done after each step, it would
            // leave the operations hardly any unloaded entries to work on, so it runs every 50
            // steps and on each of the last 49.
            if (step % 50 == 0 || step > 1450) {
                for (size_t i = 0; i < order.size(); ++i) {
                    StoreEntry e;
                    list.GetEntry(int32(i), &e);
                    ASSERT_EQ(e.id, order[i]);
                    ASSERT_EQ(Data(list, order[i]), model[order[i]]) << "step " << step;
                }
            }
        }
        list.DeleteAll();
        // Everything came back: one free extent covers the whole file.
        ASSERT_EQ(swap.Count(), 1);
        EXPECT_EQ(swap.ExtentAt(0).offset, 0);
        EXPECT_EQ(swap.ExtentAt(0).size, swap.GetLength());
    }
    // The inner block has ended, so the list and the document handle are gone and any block still
    // counted here was leaked.
    EXPECT_EQ(CountDataRefs(), refsBefore);
}
