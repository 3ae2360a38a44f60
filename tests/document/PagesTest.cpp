// The page list: inserting, deleting, lookups, and its section in a label file.
#include "document/Pages.h"

#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "support/FileObject.h"
#include "tests/support/FileTestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A list of n pages numbered 1 .. n with ids 1 .. n.
void Fill(CDPages& pages, int n)
{
    // -1 is used for the empty list; the other inserts name the page number to insert after, with
    // 0 for the front.
    pages.InsertPages(-1, int16(n), kPageKindNormal, 0);
}

std::vector<std::pair<int, int>> NumbersAndIds(const CDPages& pages)
{
    std::vector<std::pair<int, int>> out;
    PageRecord r;
    for (int32 i = 0; i < pages.Count(); ++i) {
        pages.GetPageRecord(i, &r);
        out.emplace_back(r.number, r.id);
    }
    return out;
}

struct PageCase {
    const char* name;
    int initial;
    std::function<void(CDPages&)> change;
    std::vector<std::pair<int, int>> expected; // {number, id} in list order
};

// Page numbers follow the list order and are renewed after each change, while a page keeps its id.
// New pages take ids above the largest in use: three pages put after page 2 of four get ids 5, 6
// and 7 and numbers 3 to 5.
TEST(PagesTest, InsertDeleteAndLimit)
{
    const std::vector<PageCase> cases = {
        {"insert 3 after page 2 of 4", 4, [](CDPages& p) { EXPECT_EQ(p.InsertPages(2, 3, kPageKindNormal, 77), 77); },
         {{1, 1}, {2, 2}, {3, 5}, {4, 6}, {5, 7}, {6, 3}, {7, 4}}},
        {"insert in front (after page 0)", 2, [](CDPages& p) { p.InsertPages(0, 1, kPageKindNormal, 0); },
         {{1, 3}, {2, 1}, {3, 2}}},
        {"delete 2-3 of 5", 5, [](CDPages& p) { EXPECT_EQ(p.DeletePages(2, 3), 0); }, {{1, 1}, {2, 4}, {3, 5}}},
        {"delete past the end is clipped", 3, [](CDPages& p) { p.DeletePages(2, 40); }, {{1, 1}}},
        {"delete from an unknown page removes nothing", 2, [](CDPages& p) { p.DeletePages(9, 9); }, {{1, 1}, {2, 2}}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDPages pages(nullptr);
        Fill(pages, c.initial);
        c.change(pages);
        EXPECT_EQ(NumbersAndIds(pages), c.expected);
    }

    CDPages full(nullptr);
    Fill(full, 999);
    full.InsertPages(999, 5, kPageKindNormal, 0);
    EXPECT_EQ(full.Count(), kMaxPages) << "999 + 1: only one page fits";
    // On a full list the insert adds nothing, even for a single page in the middle.
    full.InsertPages(1, 1, kPageKindNormal, 0);
    EXPECT_EQ(full.Count(), kMaxPages);
}

TEST(PagesTest, RecordsAndLookups)
{
    CDPages pages(nullptr);
    Fill(pages, 3);
    PageRecord r;
    // Records are fetched by list index from 0, so index 1 is page 2.
    ASSERT_EQ(pages.GetPageRecord(1, &r), 0);
    EXPECT_EQ(r.kind, kPageKindNormal);
    EXPECT_EQ(r.madeByDocument, 1);
    EXPECT_EQ(r.field178, 1);
    EXPECT_EQ(r.zoomLevel, 4);
    EXPECT_EQ(r.zoomNumerator, 1);
    EXPECT_EQ(r.zoomDenominator, 1);
    for (const GuideEntry& g : r.guides) EXPECT_EQ(g.type, kGuideUnused);

    int16 number = 0;
    // The result is the list index, and the page number comes back through the pointer: id 3 is at
    // index 2 with number 3. A miss overwrites the number with kNoPageNumber, so an old value
    // cannot pass for a find.
    EXPECT_EQ(pages.FindPageById(3, &number), 2);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(pages.FindPageById(42, &number), -1) << "an unknown id";
    EXPECT_EQ(number, kNoPageNumber);
    EXPECT_EQ(pages.FindPageById(kNoPageId, &number), -1);
    int32 id = 0;
    EXPECT_EQ(pages.FindPageByNumber(kNoPageNumber, &id), -1);
    EXPECT_EQ(id, kNoPageId);
    EXPECT_EQ(pages.GetMaxPageId(), 3);

    // Index 3 is one past the last of three pages. The record is still filled in, with blank
    // values, instead of keeping those of the page read before.
    EXPECT_EQ(pages.GetPageRecord(3, &r), -1);
    EXPECT_EQ(r.number, kNoPageNumber);
    EXPECT_EQ(r.id, kNoPageId);
    EXPECT_EQ(r.kind, kPageKindNone);
    EXPECT_EQ(pages.SetPageRecord(-1, r), -1);
    // 0x8300 is 33536, which as a signed 16-bit value is 33536 - 65536 = -32000, well away from
    // real page numbers.
    EXPECT_EQ(kNoPageNumber, int16(0x8300));
}

class PagesFileTest : public FileTestFolder {
protected:
    std::vector<unsigned char> Written(CDPages& pages)
    {
        PathSpec spec = Spec("pages");
        H_CFile file(&spec);
        EXPECT_EQ(file.Create(2), 0);
        EXPECT_EQ(pages.Write(file, -1), 0);
        file.Close();
        return pmltest::ReadAll(dir.File("pages"));
    }
    // Reads bytes (after a 3-byte lead, to check the position) into the list.
    int32 ReadInto(CDPages& pages, std::vector<unsigned char> bytes)
    {
        // A read that ignored the position would take the three 9s as part of the count.
        bytes.insert(bytes.begin(), {9, 9, 9});
        EXPECT_TRUE(pmltest::WriteAll(dir.File("in"), bytes));
        PathSpec spec = Spec("in");
        H_CFile file(&spec);
        EXPECT_EQ(file.Open(0), 0);
        return pages.Read(file, 3);
    }
};

TEST_F(PagesFileTest, WrittenListReadsBackEqual)
{
    CDPages pages(nullptr);
    Fill(pages, 3);
    PageRecord r;
    pages.GetPageRecord(1, &r);
    r.guides[0] = GuideEntry{-12, kGuideHorizontal, 0};
    r.guides[39] = GuideEntry{300, kGuideVertical, 0};
    r.frameCount = 17;
    r.zoomNumerator = 158;
    r.zoomDenominator = 100;
    // The edits were made to a copy; this call puts them into the list.
    pages.SetPageRecord(1, r);

    const std::vector<unsigned char> bytes = Written(pages);
    ASSERT_EQ(bytes.size(), 4u + 188u * 3);
    // The leading number counts bytes, not pages: 3 * 188 = 564.
    EXPECT_EQ(plat::ByteReader(bytes.data(), 4).I32LE(), 188 * 3);
    // Offsets of the stored record: frame count at 180, page number at 182.
    EXPECT_EQ(plat::ByteReader(bytes.data() + 4 + 188 + 180, 2).I16LE(), 17);
    EXPECT_EQ(plat::ByteReader(bytes.data() + 4 + 188 + 182, 2).I16LE(), 2);

    CDPages again(nullptr);
    ASSERT_EQ(ReadInto(again, bytes), 0);
    ASSERT_EQ(again.Count(), 3);
    for (int32 i = 0; i < 3; ++i) {
        PageRecord a, b;
        pages.GetPageRecord(i, &a);
        again.GetPageRecord(i, &b);
        // Compares all bytes of the record, so a difference in a field that this test does not
        // name shows up too.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
    }
    EXPECT_EQ(Written(again), bytes);
}

TEST_F(PagesFileTest, BadCountIsRefusedBeforeAllocating)
{
    CDPages pages(nullptr);
    Fill(pages, 2);
    const std::vector<unsigned char> good = Written(pages);
    // Just the first four bytes change; the two records behind them, 376 bytes, stay. That makes
    // 188 * 3 = 564 a length that runs past the end of the file.
    auto withCount = [&good](int32 count) {
        std::vector<unsigned char> b = good;
        plat::ByteWriter w;
        w.I32LE(count);
        std::copy(w.Buffer().begin(), w.Buffer().end(), b.begin());
        return b;
    };
    const std::vector<std::pair<const char*, std::vector<unsigned char>>> cases = {
        {"negative", withCount(-188)},
        {"not whole records", withCount(187)},
        {"more than 1000 pages", withCount(188 * 1001)},
        {"past the end of the file", withCount(188 * 3)},
        {"huge", withCount(0x7FFFFFF0)},
        {"no count", std::vector<unsigned char>{1, 0}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Made anew for each case, so the alert counted below belongs to this read alone.
        plat::ScopedAlertRecorder alerts;
        CDPages target(nullptr);
        // One page is put in first, so a read that cleared the list before checking the count
        // would be noticed.
        Fill(target, 1);
        EXPECT_NE(ReadInto(target, bytes), 0);
        EXPECT_EQ(target.Count(), 1) << "the list is unchanged";
        ASSERT_EQ(alerts.recorder.shown.size(), 1u);
        EXPECT_EQ(alerts.recorder.Last().text, std::string(" NotEnough memory to load a page ") + "   ") << "one text part, three empty ones";
    }
    CDPages empty(nullptr);
    // The two old records still follow the count, and a count of 0 leaves them unread.
    EXPECT_EQ(ReadInto(empty, withCount(0)), 0) << "an empty list is a valid list";
    EXPECT_EQ(empty.Count(), 0);
}

} // namespace
