#include "database/DbIndexFile.h"

#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "platform/FileIo.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

DbIndexKey Key(const std::string& text, int32 record = 0, int32 tie = 0)
{
    DbIndexKey k;
    k.SetText(text);
    k.recordOffset = record;
    k.tieBreak = tie;
    return k;
}

// An index file in a fresh folder, with the boxes it shows recorded.
class IndexFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(MakePathSpec(path_.c_str(), &spec_), 0); }

    int32 Create(bool descending = false)
    {
        index_.SetDescending(descending);
        return index_.Create(&spec_, true);
    }
    void Insert(const std::string& text, int32 record)
    {
        DbIndexKey k = Key(text, record);
        ASSERT_EQ(index_.Insert(&k), 1) << text;
    }
    // The texts and record offsets in index order, walked forwards (or backwards).
    std::vector<std::pair<std::string, int32>> Walk(bool backwards = false)
    {
        std::vector<std::pair<std::string, int32>> keys;
        index_.First();
        DbIndexKey k;
        if (backwards) {
            while (index_.Next(&k) == 1) {
            }
            while (index_.Prev(&k) == 1) keys.emplace_back(std::string(k.Text()), k.recordOffset);
        } else {
            while (index_.Next(&k) == 1) keys.emplace_back(std::string(k.Text()), k.recordOffset);
        }
        return keys;
    }
    void ExpectSound()
    {
        std::string problem;
        EXPECT_TRUE(index_.CheckStructure(&problem)) << problem;
    }

    pmltest::TempDir dir_;
    std::string path_ = dir_.FileStd("Addresses.ibl");
    PathSpec spec_{};
    DbIndexFile index_;
    plat::ScopedAlertRecorder alerts_;
};

// ---- The model: the index against a std::multiset ----

struct ModelKey {
    std::string text;
    int32 tie;
    int32 record;
};

struct ModelOrder {
    bool descending;
    bool operator()(const ModelKey& a, const ModelKey& b) const
    {
        // Byte order as unsigned characters, then insertion order; both reversed when descending.
        const int c = a.text.compare(b.text);
        const bool less = c != 0 ? c < 0 : a.tie < b.tie;
        const bool greater = c != 0 ? c > 0 : a.tie > b.tie;
        return descending ? greater : less;
    }
};

class IndexModelTest : public IndexFileTest, public ::testing::WithParamInterface<bool> {};

// Texts that crowd pages: many equal short texts (ties), and long texts of up to 149 characters
// beside short ones, so that a removed inner entry is often replaced by a much longer successor;
// and texts of 6 to 17 characters sharing their beginnings, one with a byte 1 where others end,
// around the sixteen bytes a page compares before the whole texts.
std::string RandomText(std::mt19937& rng)
{
    std::uniform_int_distribution<int> kind(0, 10);
    std::uniform_int_distribution<int> letter(0, 5);
    std::string text(1, char('a' + letter(rng)));
    text += char('a' + letter(rng));
    switch (kind(rng)) {
    case 0:
    case 1:
    case 2: break; // short, often equal to others
    case 3:
    case 4:
    case 5:
    case 6: text += std::string(size_t(120 + letter(rng) * 6), char('a' + letter(rng))); break;
    case 7: text += "\xE9\xFC"; break; // above 127: sorts after ASCII
    case 8: text += std::string(200, 'z'); break; // cut at 149
    case 9: {
        std::string stem = "ab\x01" "cdefghijklmn\x01\xF0" "op";
        stem[size_t(8 + letter(rng) * 2)] = char('a' + letter(rng));
        text = stem.substr(0, size_t(6 + letter(rng) * 2 + int(rng() % 2)));
        break;
    }
    default: text += std::to_string(letter(rng)); break;
    }
    return text.substr(0, kIndexKeyMaxText);
}

TEST_P(IndexModelTest, RandomInsertsRemovesAndWalksMatchAMultiset)
{
    const bool descending = GetParam();
    ASSERT_EQ(Create(descending), 1);
    std::multiset<ModelKey, ModelOrder> model(ModelOrder{descending});
    std::vector<ModelKey> live;
    std::mt19937 rng(descending ? 7u : 11u);
    int32 nextRecord = 8000;
    int32 nextTie = 0;
    int32 tallest = 0;

    // After an insert the cursor is on the key, after a removal at its place: either way Next
    // gives the key after it and Prev the key before it.
    auto expectNeighbours = [&](const ModelKey& at) {
        DbIndexKey k;
        if (rng() % 2 == 0) {
            const auto after = model.upper_bound(at);
            const int32 r = index_.Next(&k);
            if (after == model.end()) {
                EXPECT_EQ(r, DbIndexFile::kNoMoreKeys);
            } else {
                EXPECT_TRUE(r == 1 && k.Text() == after->text && k.tieBreak == after->tie) << "after " << at.text;
            }
        } else {
            auto before = model.lower_bound(at);
            const int32 r = index_.Prev(&k);
            if (before == model.begin()) {
                EXPECT_EQ(r, DbIndexFile::kNoMoreKeys);
            } else {
                --before;
                EXPECT_TRUE(r == 1 && k.Text() == before->text && k.tieBreak == before->tie) << "before " << at.text;
            }
        }
    };

    for (int step = 0; step < 6000; ++step) {
        const bool grow = step < 2500 ? rng() % 4 != 0 : (step < 4500 ? rng() % 3 == 0 : rng() % 8 == 0);
        if (grow || live.empty()) {
            DbIndexKey k = Key(RandomText(rng), nextRecord);
            ASSERT_EQ(index_.Insert(&k), 1);
            ASSERT_EQ(k.tieBreak, nextTie);
            const ModelKey m{std::string(k.Text()), nextTie++, nextRecord};
            nextRecord += 37;
            model.insert(m);
            live.push_back(m);
            // The cursor is on the new key: the keys before it are counted from the pages.
            ASSERT_EQ(index_.KeysBefore(), int32(std::distance(model.begin(), model.find(m)))) << "step " << step;
            expectNeighbours(m);
        } else {
            const size_t pick = rng() % live.size();
            const ModelKey m = live[pick];
            live[pick] = live.back();
            live.pop_back();
            // Removal by text and record offset alone, as the engine asks for it.
            ASSERT_EQ(index_.Remove(Key(m.text, m.record, -5)), 1) << m.text;
            model.erase(m);
            ASSERT_EQ(index_.KeysBefore(), int32(std::distance(model.begin(), model.lower_bound(m)))) << "step " << step;
            expectNeighbours(m);
            EXPECT_EQ(index_.Remove(Key(m.text, m.record)), 0);
        }
        tallest = std::max(tallest, index_.Height());
        std::string problem;
        ASSERT_TRUE(index_.CheckStructure(&problem)) << "step " << step << ": " << problem;
        if (step % 500 == 0 || step == 5999) {
            std::vector<std::pair<std::string, int32>> expected;
            for (const ModelKey& m : model) expected.emplace_back(m.text, m.record);
            ASSERT_EQ(Walk(), expected) << "step " << step;
            std::reverse(expected.begin(), expected.end());
            ASSERT_EQ(Walk(true), expected) << "step " << step;
        }
    }
    EXPECT_GE(tallest, 3);
    EXPECT_TRUE(alerts_.recorder.shown.empty());

    // Every key found again by text and record offset, even among equal texts, with its number;
    // also once the pages are read back from the closed file.
    for (int pass = 0; pass < 2; ++pass) {
        for (const ModelKey& m : live) {
            DbIndexKey k = Key(m.text, m.record, 12345);
            ASSERT_EQ(index_.Find(&k), 1) << m.text;
            EXPECT_EQ(k.tieBreak, m.tie);
            EXPECT_EQ(index_.KeysBefore(), int32(std::distance(model.begin(), model.find(m)))) << m.text;
        }
        ASSERT_EQ(index_.Close(), 1);
        index_.SetDescending(descending);
        ASSERT_EQ(index_.Open(&spec_, true), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(BothOrders, IndexModelTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Descending" : "Ascending"; });

// ---- Directed cases ----

TEST_F(IndexFileTest, EqualTextsKeepInsertionOrderAndReverseWhenDescending)
{
    for (bool descending : {false, true}) {
        ASSERT_EQ(Create(descending), 1);
        Insert("smith", 100);
        Insert("jones", 200);
        Insert("smith", 300);
        Insert("smith", 400);
        Insert("Smith", 500); // upper case sorts before lower case
        std::vector<std::pair<std::string, int32>> expected = {
            {"Smith", 500}, {"jones", 200}, {"smith", 100}, {"smith", 300}, {"smith", 400}};
        if (descending) std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(Walk(), expected) << descending;
        ASSERT_EQ(index_.Close(), 1);
    }
}

TEST_F(IndexFileTest, EndsOfTheWalk)
{
    ASSERT_EQ(Create(), 1);
    DbIndexKey k;
    index_.First();
    EXPECT_EQ(index_.Next(&k), DbIndexFile::kNoMoreKeys); // empty
    EXPECT_EQ(index_.Prev(&k), DbIndexFile::kNoMoreKeys);
    for (int i = 0; i < 400; ++i) Insert("key " + std::to_string(1000 + i) + std::string(40, 'x'), i);
    ASSERT_GE(index_.Height(), 2);

    index_.First();
    EXPECT_EQ(index_.Prev(&k), DbIndexFile::kNoMoreKeys);
    ASSERT_EQ(index_.Next(&k), 1);
    EXPECT_EQ(k.recordOffset, 0);
    while (index_.Next(&k) == 1) {
    }
    EXPECT_EQ(index_.Next(&k), DbIndexFile::kNoMoreKeys); // stays at the end
    ASSERT_EQ(index_.Prev(&k), 1);
    EXPECT_EQ(k.recordOffset, 399);
    ASSERT_EQ(index_.Prev(&k), 1);
    EXPECT_EQ(k.recordOffset, 398);
    ASSERT_EQ(index_.Next(&k), 1);
    EXPECT_EQ(k.recordOffset, 399);
}

TEST_F(IndexFileTest, LongestKeyFitsAndLongerTextsAreCut)
{
    DbIndexKey k = Key(std::string(149, 'q'));
    EXPECT_EQ(k.EntrySize(), 162);
    k.SetText(std::string(300, 'r'));
    EXPECT_EQ(k.TextLength(), 149);

    ASSERT_EQ(Create(), 1);
    // Twelve 162-byte entries fill a page (1,944 bytes); the thirteenth splits it.
    for (int i = 0; i < 13; ++i) Insert(std::string(148, 'a') + char('a' + i), i);
    EXPECT_EQ(index_.Height(), 2);
    ExpectSound();
    EXPECT_EQ(Walk().size(), 13u);
}

TEST_F(IndexFileTest, RemovingEveryKeyFreesThePagesForReuse)
{
    ASSERT_EQ(Create(), 1);
    for (int i = 0; i < 1500; ++i) Insert("name " + std::to_string(i * 7919 % 1500) + std::string(30, '.'), i);
    const int32 pages = index_.PageCount();
    ASSERT_GT(pages, 20);
    for (int i = 0; i < 1500; ++i)
        ASSERT_EQ(index_.Remove(Key("name " + std::to_string(i * 7919 % 1500) + std::string(30, '.'), i)), 1);
    EXPECT_EQ(index_.Height(), 1);
    EXPECT_TRUE(Walk().empty());
    // Removals may split pages too (a longer successor), so count the pages again.
    const int32 emptied = index_.PageCount();
    EXPECT_GE(emptied, pages);
    EXPECT_EQ(index_.FreePageCount(), emptied);
    ExpectSound();
    // Freed pages are kept in memory and written at close like the others: the list is there
    // after reopening, and is taken from the file below.
    ASSERT_EQ(index_.Close(), 1);
    ASSERT_EQ(index_.Open(&spec_, true), 1);
    EXPECT_EQ(index_.FreePageCount(), emptied);
    ExpectSound();

    // New pages come from the free list before the file grows.
    for (int i = 0; i < 500; ++i) Insert("mane " + std::to_string(i * 7919 % 1500) + std::string(30, '.'), i);
    EXPECT_EQ(index_.PageCount(), emptied);
    EXPECT_LT(index_.FreePageCount(), emptied);
    ExpectSound();
}

TEST_F(IndexFileTest, SeekInBothOrders)
{
    struct Case {
        const char* probe;
        int32 result;
        const char* found; // the key copied out, "" for none
    };
    // Keys: apple, berry, berry, cherry (record offsets 1, 2, 3, 4).
    const Case ascending[] = {
        {"berry", 1, "berry"}, {"b", 0, "berry"}, {"blue", 0, "cherry"}, {"a", 0, "apple"}, {"zebra", DbIndexFile::kNoMoreKeys, ""},
    };
    const Case descending[] = {
        {"berry", 1, "berry"}, {"blue", 0, "berry"}, {"b", 0, "apple"}, {"zebra", 0, "cherry"}, {"a", DbIndexFile::kNoMoreKeys, ""},
    };
    for (bool down : {false, true}) {
        ASSERT_EQ(Create(down), 1);
        Insert("apple", 1);  // tie-break 0
        Insert("berry", 2);  // 1
        Insert("cherry", 4); // 2
        Insert("berry", 3);  // 3
        index_.SetTextOnlyMatch(true);
        for (const Case& c : down ? descending : ascending) {
            DbIndexKey k = Key(c.probe);
            EXPECT_EQ(index_.Seek(&k), c.result) << c.probe << (down ? " descending" : "");
            if (c.result != DbIndexFile::kNoMoreKeys) {
                EXPECT_EQ(k.Text(), c.found) << c.probe;
            }
        }
        index_.SetTextOnlyMatch(false);
        // With the tie-breaks compared, a text with tie-break 0 comes before every key of that text
        // ascending and after them descending.
        DbIndexKey k = Key("berry", 0, 0);
        EXPECT_EQ(index_.Seek(&k), 0);
        EXPECT_EQ(k.recordOffset, down ? 1 : 2) << down;
        k = Key("berry", 0, 3);
        EXPECT_EQ(index_.Seek(&k), 1);
        EXPECT_EQ(k.recordOffset, 3);
        ASSERT_EQ(index_.Close(), 1);
    }
}

// A page image written from the file format, for trees built by hand.
void PutPage(std::vector<unsigned char>& file, int32 offset, int32 leftChild, const std::vector<DbIndexKey>& entries)
{
    plat::ByteWriter w;
    int32 used = 0;
    for (const DbIndexKey& e : entries) used += e.EntrySize();
    w.I32LE(offset);
    w.I32LE(used);
    w.I32LE(leftChild);
    for (const DbIndexKey& e : entries) {
        w.I32LE(e.childPage);
        w.I32LE(e.recordOffset);
        w.I32LE(e.tieBreak);
        w.Bytes(e.text, size_t(e.TextLength()) + 1);
    }
    if (file.size() < size_t(offset) + DbIndexFile::kPageSize) file.resize(size_t(offset) + DbIndexFile::kPageSize, 0);
    std::copy(w.Buffer().begin(), w.Buffer().end(), file.begin() + offset);
}

TEST_F(IndexFileTest, ALongerSuccessorSplitsAFullInnerPage)
{
    // A root of 119 short keys (2,023 bytes) over 120 leaves of eight 145-character keys each.
    // Removing a root key brings up the 145-character first key of its right leaf, which no
    // longer fits the root: the root splits.
    const int32 leaves = 120;
    std::vector<unsigned char> file(size_t(DbIndexFile::kHeaderBlockSize), 0);
    std::vector<DbIndexKey> root;
    int32 tie = 0;
    auto leafOffset = [](int32 i) { return DbIndexFile::kHeaderBlockSize + i * DbIndexFile::kPageSize; };
    for (int32 i = 0; i < leaves; ++i) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "k%03d", i);
        std::vector<DbIndexKey> keys;
        for (int t = 0; t < 8; ++t) {
            DbIndexKey k = Key(std::string(i == 0 ? "a" : prefix) + char('a' + t) + std::string(140, 'x'), 100 * i + t, tie++);
            keys.push_back(k);
        }
        PutPage(file, leafOffset(i), kIndexNoChild, keys);
        if (i + 1 < leaves) {
            std::snprintf(prefix, sizeof prefix, "k%03d", i + 1);
            DbIndexKey separator = Key(prefix, 900000 + i, tie++);
            separator.childPage = leafOffset(i + 1);
            root.push_back(separator);
        }
    }
    PutPage(file, 0, leafOffset(0), root);
    plat::StoreU32LE(file.data() + 2048, uint32(-1)); // no free page
    plat::StoreU32LE(file.data() + 2052, uint32(tie));
    file[2056] = 1; // closed cleanly
    plat::StoreU32LE(file.data() + 2060, 2);
    ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(path_), file));

    ASSERT_EQ(index_.Open(&spec_, true), 1);
    ExpectSound();
    const auto before = Walk();
    ASSERT_EQ(before.size(), size_t(leaves * 8 + leaves - 1));

    ASSERT_EQ(index_.Remove(Key("k050", 900049)), 1);
    EXPECT_EQ(index_.Height(), 3);
    ExpectSound();
    DbIndexKey k;
    ASSERT_EQ(index_.Next(&k), 1);
    EXPECT_EQ(k.Text(), "k050a" + std::string(140, 'x')); // the removed key's successor
    auto expected = before;
    expected.erase(std::find(expected.begin(), expected.end(), std::make_pair(std::string("k050"), 900049)));
    EXPECT_EQ(Walk(), expected);

    ASSERT_EQ(index_.Close(), 1);
    ASSERT_EQ(index_.Open(&spec_, true), 1);
    EXPECT_EQ(Walk(), expected);
    ExpectSound();
}

TEST_F(IndexFileTest, FindAndSetRecordOffsetAmongEqualTexts)
{
    ASSERT_EQ(Create(), 1);
    for (int i = 0; i < 300; ++i) Insert("same", 10 * i);
    DbIndexKey k = Key("same", 1230);
    ASSERT_EQ(index_.Find(&k), 1);
    EXPECT_EQ(k.tieBreak, 123);
    k = Key("same", 1231);
    EXPECT_EQ(index_.Find(&k), 0);
    k = Key("other", 1230);
    EXPECT_EQ(index_.Find(&k), 0);

    k = Key("same", 2990);
    ASSERT_EQ(index_.SetRecordOffset(&k, 77777), 1);
    EXPECT_EQ(k.recordOffset, 77777);
    k = Key("same", 77777);
    ASSERT_EQ(index_.Find(&k), 1);
    EXPECT_EQ(k.tieBreak, 299);
    DbIndexKey after;
    EXPECT_EQ(index_.Next(&after), DbIndexFile::kNoMoreKeys); // it is still the last
}

TEST_F(IndexFileTest, ReopensAfterACleanCloseAndDeletesAnUncleanFile)
{
    ASSERT_EQ(Create(), 1);
    for (int i = 0; i < 500; ++i) Insert("k" + std::to_string(i) + std::string(50, '-'), i);
    const auto keys = Walk();

    // While open the file on disk says "not closed": a copy of it is what a crash leaves.
    const QString crashed = dir_.File("Crashed.ibl");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(path_), crashed));
    ASSERT_EQ(index_.Close(), 1);

    ASSERT_EQ(index_.Open(&spec_, true), 1);
    EXPECT_EQ(Walk(), keys);
    DbIndexKey k = Key("new", 9);
    ASSERT_EQ(index_.Insert(&k), 1);
    EXPECT_EQ(k.tieBreak, 500); // the insertion numbers go on
    ASSERT_EQ(index_.Close(), 1);

    PathSpec crashedSpec;
    ASSERT_EQ(MakePathSpec(crashed.toStdString().c_str(), &crashedSpec), 0);
    EXPECT_EQ(index_.Open(&crashedSpec, true), 0);
    EXPECT_FALSE(QFile::exists(crashed));
    EXPECT_FALSE(index_.IsOpen());

    // Delete-on-close removes the file.
    ASSERT_EQ(index_.Open(&spec_, true), 1);
    index_.SetDeleteOnClose(true);
    EXPECT_EQ(index_.Close(), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path_)));
    EXPECT_TRUE(alerts_.recorder.shown.empty());
}

TEST_F(IndexFileTest, DamagedPagesFailTheOperation)
{
    ASSERT_EQ(Create(), 1);
    for (int i = 0; i < 300; ++i) Insert("entry " + std::to_string(i) + std::string(60, '#'), i);
    ASSERT_EQ(index_.Height(), 2);
    ASSERT_EQ(index_.Close(), 1);
    const QString file = QString::fromStdString(path_);
    const std::vector<unsigned char> good = pmltest::ReadAll(file);
    const int32 leaf = DbIndexFile::kHeaderBlockSize + 3 * DbIndexFile::kPageSize;
    ASSERT_GE(good.size(), size_t(leaf + DbIndexFile::kPageSize));

    struct Damage {
        const char* what;
        int32 at;
        uint32 value;
    };
    const Damage damages[] = {
        {"used size past the capacity", leaf + 4, 2037},
        {"used size not ending on an entry", leaf + 4, 100},
        {"own offset", leaf, 4112},
        {"child in a leaf", leaf + 8, uint32(DbIndexFile::kHeaderBlockSize)},
        {"root child outside the file", 8, 0x7FFFF000},
        {"root child not on a page", 8, DbIndexFile::kHeaderBlockSize + 10},
    };
    for (const Damage& d : damages) {
        std::vector<unsigned char> bytes = good;
        plat::StoreU32LE(bytes.data() + d.at, d.value);
        ASSERT_TRUE(pmltest::WriteAll(file, bytes));
        if (index_.Open(&spec_, true) != 1) {
            EXPECT_LT(d.at, DbIndexFile::kPageSize) << d.what; // only a damaged root is refused at once
            continue;
        }
        // Walking over the damaged page fails instead of giving keys from stale pages.
        int32 r = 1;
        int keys = 0;
        DbIndexKey k;
        index_.First();
        while ((r = index_.Next(&k)) == 1) ++keys;
        EXPECT_EQ(r, DbIndexFile::kFailed) << d.what;
        EXPECT_LT(keys, 300) << d.what;
        std::string problem;
        EXPECT_FALSE(index_.CheckStructure(&problem)) << d.what;
        index_.SetDeleteOnClose(true);
        index_.Close();
    }

    // A header block of another height is not this index's: refused and left alone.
    std::vector<unsigned char> bytes = good;
    plat::StoreU32LE(bytes.data() + 2060, 9);
    ASSERT_TRUE(pmltest::WriteAll(file, bytes));
    EXPECT_EQ(index_.Open(&spec_, true), 0);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(IndexFileTest, FileErrorsShowTheIndexBox)
{
    EXPECT_EQ(index_.Open(&spec_, true), 0); // missing
    ASSERT_EQ(alerts_.recorder.shown.size(), 1u);
    const plat::AlertRequest& box = alerts_.recorder.Last();
    // The box's own lines, then what the system's error means.
    EXPECT_EQ(box.text,
              "Error - cannot open/close index file [2] \nRecord 0 \nFile Addresses\nThe file was not found.");
    EXPECT_EQ(box.buttons, plat::AlertButtons::Ok);
    EXPECT_EQ(box.caption, "Pellmora Labels");

    // A write the disk cannot take keeps the box's code 1 and says why under it; no index is left.
    {
        plat::ScopedFullDisk full(dir_.PathStd());
        EXPECT_EQ(Create(), 0);
    }
    EXPECT_EQ(alerts_.recorder.Last().text,
              "Error while writing file [1] \nRecord 0 \nFile Addresses\nThe disk is full.");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path_)));

    DbIndexKey k = Key("x");
    EXPECT_EQ(index_.Insert(&k), 0); // not open
    EXPECT_EQ(index_.Next(&k), DbIndexFile::kFailed);
}

} // namespace

// ---- Building bottom-up ----

struct BuildCase {
    const char* name;
    int32 keys;
    bool descending;
    bool sorted; // the keys handed over already in index order
};

// Bottom-up building gives the tree inserting the same keys one by one gives (texts, records and
// numbers in the same order), sound at every size from an empty tree to several levels, and
// the tree then takes inserts and removals, and is read back after closing, like any other.
TEST_F(IndexFileTest, BuildingBottomUpGivesTheTreeOfInsertingOneByOne)
{
    const BuildCase cases[] = {
        {"empty", 0, false, false},           {"one key", 1, false, false},
        {"one page", 40, false, false},       {"two pages", 90, true, false},
        {"three levels", 6000, false, false}, {"three levels, descending", 6000, true, false},
        {"sorted", 3000, false, true},        {"sorted, descending", 3000, true, true},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(uint32(c.keys) + (c.descending ? 1u : 0u));
        std::vector<DbIndexKey> keys;
        for (int32 i = 0; i < c.keys; ++i) keys.push_back(Key(RandomText(rng), 8000 + 37 * i));
        if (c.sorted) {
            std::stable_sort(keys.begin(), keys.end(), [&](const DbIndexKey& a, const DbIndexKey& b) {
                return CompareIndexKeys(a, b, true, c.descending) < 0;
            });
        }
        const std::vector<DbIndexKey> given = keys;

        DbIndexFile inserted;
        PathSpec other{};
        ASSERT_EQ(MakePathSpec(dir_.FileStd("Inserted.ibl").c_str(), &other), 0);
        inserted.SetDescending(c.descending);
        inserted.SetDeleteOnClose(true);
        ASSERT_EQ(inserted.Create(&other, true), 1);
        for (DbIndexKey k : given) ASSERT_EQ(inserted.Insert(&k), 1);

        ASSERT_EQ(Create(c.descending), 1);
        ASSERT_EQ(index_.Build(keys), 1);
        ASSERT_EQ(keys.size(), given.size());
        ExpectSound();
        if (c.keys >= 6000) { EXPECT_GE(index_.Height(), 3); }
        EXPECT_EQ(index_.NextInsertionNumber(), inserted.NextInsertionNumber());

        // Both trees walked with the numbers of their keys.
        auto walk = [](DbIndexFile& index) {
            std::vector<std::tuple<std::string, int32, int32>> out;
            index.First();
            DbIndexKey k;
            while (index.Next(&k) == 1) out.emplace_back(std::string(k.Text()), k.recordOffset, k.tieBreak);
            return out;
        };
        ASSERT_EQ(walk(index_), walk(inserted));
        // Each key found by text and record offset, counted in place.
        for (size_t i = 0; i < keys.size(); i += 7) {
            DbIndexKey k = Key(std::string(keys[i].Text()), keys[i].recordOffset, -3);
            ASSERT_EQ(index_.Find(&k), 1);
            EXPECT_EQ(k.tieBreak, keys[i].tieBreak);
            DbIndexKey same = k;
            ASSERT_EQ(inserted.Find(&same), 1);
            EXPECT_EQ(index_.KeysBefore(), inserted.KeysBefore());
        }

        // The same edits on both.
        for (int step = 0; step < 600; ++step) {
            if (rng() % 2 == 0 || keys.empty()) {
                DbIndexKey k = Key(RandomText(rng), 900000 + step);
                DbIndexKey same = k;
                ASSERT_EQ(index_.Insert(&k), 1);
                ASSERT_EQ(inserted.Insert(&same), 1);
                keys.push_back(k);
            } else {
                const size_t pick = rng() % keys.size();
                ASSERT_EQ(index_.Remove(keys[pick]), 1);
                ASSERT_EQ(inserted.Remove(keys[pick]), 1);
                keys[pick] = keys.back();
                keys.pop_back();
            }
        }
        ExpectSound();
        const auto expected = walk(inserted);
        ASSERT_EQ(walk(index_), expected);
        ASSERT_EQ(index_.Close(), 1);
        index_.SetDescending(c.descending);
        ASSERT_EQ(index_.Open(&spec_, true), 1);
        ExpectSound();
        EXPECT_EQ(walk(index_), expected);

        // Only an empty index is built.
        std::vector<DbIndexKey> more{Key("late", 1)};
        EXPECT_EQ(index_.Build(more), 0);
        index_.SetDeleteOnClose(true);
        index_.Close();
        inserted.Close();
    }
    EXPECT_TRUE(alerts_.recorder.shown.empty());
}

// The neighbours a walk fetches ahead: one or two keys on either way, the record of the key
// Next or Prev would reach there when it lies in the cursor's leaf, else -1.
TEST_F(IndexFileTest, NeighboursAheadAreTheKeysTheWalkReaches)
{
    ASSERT_EQ(Create(), 1);
    std::mt19937 rng(17);
    std::vector<DbIndexKey> keys;
    for (int32 i = 0; i < 800; ++i) keys.push_back(Key(RandomText(rng), 8000 + 37 * i));
    ASSERT_EQ(index_.Build(keys), 1);
    std::vector<int32> walk;
    for (const auto& [text, record] : Walk()) walk.push_back(record);
    int32 known = 0;
    index_.First();
    DbIndexKey k;
    for (size_t i = 0; index_.Next(&k) == 1; ++i) {
        for (int32 steps : {1, 2}) {
            for (bool forward : {true, false}) {
                const int64 at = int64(i) + (forward ? steps : -steps);
                const int32 got = index_.NeighbourRecordOffset(forward, steps);
                if (got == -1) continue;
                ++known;
                ASSERT_TRUE(at >= 0 && at < int64(walk.size())) << i;
                EXPECT_EQ(got, walk[size_t(at)]) << "key " << i << ", " << steps << (forward ? " on" : " back");
            }
        }
    }
    EXPECT_GT(known, 3 * int32(walk.size()));
}
