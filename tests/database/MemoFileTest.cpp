#include "database/MemoFile.h"

#include "platform/ByteCodec.h"
#include "platform/FileFaults.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A memo file image built from blocks {kind, extra, declared size, data}.
struct RawBlock {
    int32 kind;
    int32 extra;
    int32 size;
    std::string data;
    uint32 magic = plat::FourCC("MeMo");
};

std::vector<unsigned char> MemoImage(const std::vector<RawBlock>& blocks)
{
    plat::ByteWriter w;
    w.U32BE(plat::FourCC("MeMo"));
    w.I32BE(7); // carried values
    w.I32BE(8);
    w.I32BE(9);
    for (const RawBlock& b : blocks) {
        w.U32BE(b.magic);
        w.I32BE(b.kind);
        w.I32BE(b.extra);
        w.I32BE(b.size);
        w.Bytes(b.data.data(), b.data.size());
    }
    return w.Take();
}

class MemoFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(MakePathSpec(path_.c_str(), &spec_), 0); }

    QString Path() const { return QString::fromStdString(path_); }
    int32 OpenImage(const std::vector<unsigned char>& bytes)
    {
        memo_.Close();
        EXPECT_TRUE(pmltest::WriteAll(Path(), bytes));
        return memo_.Open(&spec_);
    }
    int32 Write(const std::string& data, int32 kind = kMemoKindText, int32 extra = 0)
    {
        return memo_.WriteNewBlock(data.data(), int32(data.size()), kind, extra);
    }
    // The block's data, or "<none>".
    std::string Read(int32 offset, int32* kind = nullptr, int32* extra = nullptr)
    {
        MemoryHandle h = memo_.ReadBlockHandle(offset, kind, extra);
        if (!h) return "<none>";
        std::string s(reinterpret_cast<const char*>(HandleBytes(h)), size_t(GetHandleSize(h)));
        DisposeHandle(&h);
        return s;
    }
    std::vector<std::pair<int32, int32>> FreeList() const
    {
        std::vector<std::pair<int32, int32>> list;
        for (int32 i = 0; i < memo_.Count(); ++i) list.emplace_back(memo_.FreeBlockAt(i).offset, memo_.FreeBlockAt(i).size);
        return list;
    }
    void ExpectSound()
    {
        std::string problem;
        EXPECT_TRUE(memo_.CheckChain(&problem)) << problem;
    }

    pmltest::TempDir dir_;
    std::string path_ = dir_.FileStd("Addresses.mbl");
    PathSpec spec_{};
    H_CFileMemo memo_;
};

// ---- The model: the allocator against a map of intervals ----

struct Interval {
    int32 total;
    bool used;
    int32 kind;
    int32 extra;
    std::string data;
};

class IntervalModel {
public:
    std::map<int32, Interval> blocks; // offset -> block; they cover 16 .. end without gaps
    int32 end = kMemoHeaderSize;

    // Where n data bytes go: the smallest free block that takes them exactly or with room for a
    // free header (the first of equals), else the last block when it is free, else the end.
    int32 Allocate(const std::string& data, int32 kind, int32 extra)
    {
        const int32 need = int32(data.size()) + kMemoBlockHeaderSize;
        auto best = blocks.end();
        for (auto it = blocks.begin(); it != blocks.end(); ++it) {
            const Interval& b = it->second;
            if (!b.used && (b.total == need || b.total >= need + 16) && (best == blocks.end() || b.total < best->second.total))
                best = it;
        }
        int32 offset = end;
        if (best != blocks.end()) {
            offset = best->first;
            const int32 rest = best->second.total - need;
            if (rest > 0) blocks[offset + need] = Interval{rest, false, kMemoKindFree, 0, {}};
        } else if (!blocks.empty() && !blocks.rbegin()->second.used) {
            offset = blocks.rbegin()->first;
            end = offset + need;
        } else {
            end += need;
        }
        blocks[offset] = Interval{need, true, kind, extra, data};
        return offset;
    }
    void Free(int32 offset)
    {
        auto it = blocks.find(offset);
        it->second = Interval{it->second.total, false, kMemoKindFree, 0, {}};
        auto next = std::next(it);
        if (next != blocks.end() && !next->second.used) {
            it->second.total += next->second.total;
            blocks.erase(next);
        }
        if (it != blocks.begin()) {
            auto before = std::prev(it);
            if (!before->second.used) {
                before->second.total += it->second.total;
                blocks.erase(it);
            }
        }
    }
    int32 Rewrite(int32 offset, const std::string& data, int32 kind, int32 extra)
    {
        Interval& b = blocks.at(offset);
        if (kind == 0) kind = b.kind;
        if (b.data.size() == data.size()) {
            b.data = data;
            b.kind = kind;
            b.extra = extra;
            return offset;
        }
        const int32 moved = Allocate(data, kind, extra);
        Free(offset);
        return moved;
    }
    std::vector<int32> Used() const
    {
        std::vector<int32> used;
        for (const auto& [offset, b] : blocks)
            if (b.used) used.push_back(offset);
        return used;
    }
};

TEST_F(MemoFileTest, RandomWritesFreesAndRewritesMatchAnIntervalModel)
{
    ASSERT_EQ(memo_.Create(&spec_), 0);
    IntervalModel model;
    std::mt19937 rng(5);
    auto randomData = [&] {
        const int32 n = rng() % 10 == 0 ? int32(rng() % 3000) + 1 : int32(rng() % 120) + 1;
        std::string data(size_t(n), '\0');
        for (char& c : data) c = char(rng());
        return data;
    };
    for (int step = 0; step < 3000; ++step) {
        const std::vector<int32> used = model.Used();
        const int op = int(rng() % 10);
        if (used.empty() || op < 4) {
            const std::string data = randomData();
            const int32 kind = int32(rng() % 2) + 1;
            ASSERT_EQ(Write(data, kind, step), model.Allocate(data, kind, step)) << "step " << step;
        } else if (op < 7) {
            const int32 offset = used[rng() % used.size()];
            ASSERT_EQ(memo_.FreeBlock(offset), 0);
            model.Free(offset);
        } else {
            const int32 offset = used[rng() % used.size()];
            const std::string data = op == 7 ? std::string(model.blocks.at(offset).data.size(), char('a' + step % 26)) : randomData();
            const int32 kind = int32(rng() % 3); // 0 keeps the kind
            ASSERT_EQ(memo_.RewriteBlock(offset, data.data(), int32(data.size()), kind, -step),
                      model.Rewrite(offset, data, kind, -step))
                << "step " << step;
        }
        if (step % 400 == 399) {
            // What the walk of the file finds on opening is what was kept in memory.
            memo_.Close();
            ASSERT_EQ(memo_.Open(&spec_), 0);
        }

        std::string problem;
        ASSERT_TRUE(memo_.CheckChain(&problem)) << "step " << step << ": " << problem;
        ASSERT_EQ(memo_.FileSize(), model.end) << "step " << step;
        std::vector<std::pair<int32, int32>> free;
        int32 freeBytes = 0;
        int32 covered = kMemoHeaderSize;
        for (const auto& [offset, b] : model.blocks) {
            ASSERT_EQ(offset, covered); // the model's own cover
            covered += b.total;
            if (!b.used) {
                free.emplace_back(offset, b.total);
                freeBytes += b.total;
            }
        }
        ASSERT_EQ(FreeList(), free) << "step " << step;
        EXPECT_EQ(memo_.GetFreeBytes(), freeBytes);
        if (step % 100 == 0) {
            for (int32 offset : model.Used()) {
                const Interval& b = model.blocks.at(offset);
                int32 kind = 0;
                int32 extra = 0;
                ASSERT_EQ(Read(offset, &kind, &extra), b.data) << offset;
                EXPECT_EQ(kind, b.kind);
                EXPECT_EQ(extra, b.extra);
            }
        }
    }

    // Compaction moves the used blocks down in file order.
    const std::vector<int32> used = model.Used();
    ASSERT_EQ(memo_.Compact(), 0);
    int32 expected = kMemoHeaderSize;
    for (int32 offset : used) {
        EXPECT_EQ(memo_.MapOffset(offset), expected);
        EXPECT_EQ(Read(expected), model.blocks.at(offset).data);
        expected += model.blocks.at(offset).total;
    }
    EXPECT_EQ(memo_.FileSize(), expected);
    EXPECT_EQ(memo_.GetFreeBytes(), 0);
    ExpectSound();
}

// ---- Directed cases ----

TEST_F(MemoFileTest, FirstBlockAndItsHeader)
{
    ASSERT_EQ(memo_.Create(&spec_), 0);
    EXPECT_EQ(memo_.FileSize(), 16);
    ASSERT_EQ(Write("0123456789", kMemoKindText, 44), 16);
    EXPECT_EQ(memo_.FileSize(), 42);
    int32 kind = 0;
    int32 extra = 0;
    EXPECT_EQ(memo_.ReadBlock(16, nullptr, &kind, &extra), 10);
    EXPECT_EQ(kind, kMemoKindText);
    EXPECT_EQ(extra, 44);
    const std::vector<unsigned char> bytes = pmltest::ReadAll(Path());
    ASSERT_EQ(bytes.size(), 42u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MeMo");
    EXPECT_EQ(plat::LoadU32BE(bytes.data() + 20), 2u);  // kind
    EXPECT_EQ(plat::LoadU32BE(bytes.data() + 24), 44u); // extra
    EXPECT_EQ(plat::LoadU32BE(bytes.data() + 28), 10u); // size

    // Nothing is read at offset 0, inside the header or past the end.
    for (int32 offset : {0, 8, 17, 42, -16}) EXPECT_EQ(memo_.ReadBlock(offset, nullptr, &kind, &extra), 0) << offset;
    EXPECT_EQ(Write(""), 0);
    EXPECT_EQ(memo_.WriteNewBlock(nullptr, 5, 2, 0), 0);
}

// ReadBlockBytes gives what ReadBlockHandle gives, and tells a failed read from no block.
TEST_F(MemoFileTest, BlockBytesAreTheHandlesBytesAndAFailedReadIsAnError)
{
    ASSERT_EQ(memo_.Create(&spec_), 0);
    ASSERT_EQ(Write("0123456789", kMemoKindText, 44), 16);
    ASSERT_EQ(Write("picture", kMemoKindPicture, 7), 42);
    struct Case {
        int32 offset;
        int32 failAt; // 0 none, 1 the header's read, 2 the data's
        int32 error;
        std::string bytes;
    };
    const Case cases[] = {
        {16, 0, 0, "0123456789"}, {42, 0, 0, "picture"},
        {0, 0, 0, ""},            {8, 0, 0, ""},        {17, 0, 0, ""}, {65, 0, 0, ""}, {-16, 0, 0, ""},
        {16, 1, plat::kErrReadFault, ""}, {16, 2, plat::kErrReadFault, ""}, {42, 2, plat::kErrReadFault, ""},
    };
    for (const Case& c : cases) {
        const std::string expected = c.failAt == 0 ? Read(c.offset) : std::string();
        std::string bytes = "stale";
        int32 kind = -1;
        int32 rc = -1;
        {
            plat::ScopedFileFaults faults(c.failAt);
            rc = memo_.ReadBlockBytes(c.offset, bytes, &kind, nullptr);
            EXPECT_EQ(faults.Fired(), c.failAt != 0) << c.offset;
        }
        EXPECT_EQ(rc, c.error) << c.offset << " " << c.failAt;
        EXPECT_EQ(bytes, c.bytes) << c.offset << " " << c.failAt;
        if (c.failAt == 0) {
            EXPECT_EQ(expected, c.bytes.empty() ? "<none>" : c.bytes) << c.offset;
        }
    }
}

TEST_F(MemoFileTest, FreeBlocksOfSeventeenToThirtyOneBytesMoreAreLeftAlone)
{
    ASSERT_EQ(memo_.Create(&spec_), 0);
    const int32 a = Write(std::string(30, 'a')); // total 46
    const int32 b = Write("b");
    ASSERT_EQ(memo_.FreeBlock(a), 0);
    // 20 data bytes need 36: a 46-byte block would leave 10, too few for a free header.
    const int32 c = Write(std::string(20, 'c'));
    EXPECT_GT(c, b);
    // Such a block at the end of the file is taken, and the file ends after the new block.
    ASSERT_EQ(memo_.FreeBlock(c), 0);
    ASSERT_EQ(memo_.FreeBlock(b), 0);
    EXPECT_EQ(FreeList(), (std::vector<std::pair<int32, int32>>{{16, 99}}));
    ASSERT_EQ(Write(std::string(79, 'd')), 16); // 99 = 79 + 16 + 4
    EXPECT_TRUE(FreeList().empty());
    EXPECT_EQ(memo_.FileSize(), 16 + 16 + 79);
    ExpectSound();
}

TEST_F(MemoFileTest, FreeingTwiceOrInsideAFreeBlockChangesNothing)
{
    ASSERT_EQ(memo_.Create(&spec_), 0);
    const int32 a = Write("first");
    const int32 b = Write("second");
    Write("third");
    ASSERT_EQ(memo_.FreeBlock(a), 0);
    ASSERT_EQ(memo_.FreeBlock(b), 0);
    const auto list = FreeList();
    EXPECT_EQ(list, (std::vector<std::pair<int32, int32>>{{a, 21 + 22}}));
    EXPECT_EQ(memo_.FreeBlock(a), 0);
    EXPECT_EQ(memo_.FreeBlock(b), 0); // its old header lies inside the merged block
    EXPECT_EQ(FreeList(), list);
    EXPECT_EQ(memo_.FreeBlock(0), plat::kErrHandleEof);
    EXPECT_EQ(memo_.FreeBlock(a + 3), kMemoWrongMagic);
    ExpectSound();
}

TEST_F(MemoFileTest, OpeningRepairsABrokenChain)
{
    // A at 16 (10 data bytes, total 26), B at 42 (20, total 36), C at 78 (5, total 21); end 99.
    const RawBlock a{2, 1, 10, "AAAAAAAAAA"};
    const RawBlock b{1, 2, 20, std::string(20, 'B')};
    const RawBlock c{2, 3, 5, "CCCCC"};
    struct Case {
        const char* what;
        std::vector<unsigned char> image;
        int32 length;                                // after the repair
        std::vector<std::pair<int32, int32>> free;   // the free list
        std::vector<std::pair<int32, std::string>> blocks; // read afterwards
        int32 damaged;                               // damaged blocks made
    };
    auto with = [&](RawBlock first, RawBlock second, RawBlock third) { return MemoImage({first, second, third}); };
    RawBlock badMagic = b;
    badMagic.magic = plat::FourCC("MEMO");
    RawBlock negative = b;
    negative.size = -5;
    RawBlock huge = b;
    huge.size = 0x7FFFFFF0;
    RawBlock shortA = a;
    shortA.size = 6; // the walk lands 4 bytes before B
    RawBlock longA = a;
    longA.size = 30; // the walk lands inside B's data
    RawBlock badC = c;
    badC.magic = 0;
    std::vector<unsigned char> cut = with(a, b, c);
    cut.resize(95);
    std::vector<unsigned char> trailing = with(a, b, c);
    trailing.insert(trailing.end(), 7, 'z');

    // A damaged stretch is never freed nor cut off, since a record may still point at it: it
    // becomes a damaged block, which no record field takes as its own. A block whose length does not lead to the next sound header is given back
    // empty, never stitched from the bytes of its neighbours.
    const std::string none = "<damaged>";
    const std::vector<Case> cases = {
        {"sound", with(a, b, c), 99, {}, {{16, a.data}, {42, b.data}, {78, c.data}}, 0},
        {"last block cut short", cut, 95, {}, {{16, a.data}, {42, b.data}, {78, none}}, 1},
        {"a few bytes after the last block", trailing, 99, {}, {{16, a.data}, {78, c.data}}, 0},
        {"wrong magic", with(a, badMagic, c), 99, {}, {{16, a.data}, {42, none}, {78, c.data}}, 1},
        {"negative size", with(a, negative, c), 99, {}, {{16, a.data}, {42, none}, {78, c.data}}, 1},
        {"size past the end", with(a, huge, c), 99, {}, {{16, a.data}, {42, none}, {78, c.data}}, 1},
        {"a gap too small for a header", with(shortA, b, c), 99, {}, {{16, none}, {42, b.data}, {78, c.data}}, 1},
        {"a length reaching into the next block", with(longA, b, c), 99, {}, {{16, none}, {42, b.data}, {78, c.data}}, 1},
        {"nothing sound after the damage", with(a, b, badC), 99, {}, {{16, a.data}, {42, b.data}, {78, none}}, 1},
    };
    for (const Case& t : cases) {
        ASSERT_EQ(OpenImage(t.image), 0) << t.what;
        EXPECT_EQ(memo_.FileSize(), t.length) << t.what;
        EXPECT_EQ(FreeList(), t.free) << t.what;
        EXPECT_EQ(memo_.DamagedBlocks(), t.damaged) << t.what;
        for (const auto& [offset, data] : t.blocks) {
            int32 kind = 0;
            const std::string read = Read(offset, &kind);
            if (data == none) EXPECT_EQ(kind, kMemoKindDamaged) << t.what << " at " << offset;
            else EXPECT_EQ(read, data) << t.what << " at " << offset;
        }
        ExpectSound();
        // New blocks never go into a damaged stretch.
        const int32 added = Write(std::string(3, 'n'));
        EXPECT_GE(added, t.length) << t.what;
        memo_.Close();
        // The repair is in the file: it opens the same way again.
        EXPECT_EQ(pmltest::ReadAll(Path()).size(), size_t(t.length + 19)) << t.what;
        ASSERT_EQ(memo_.Open(&spec_), 0);
        EXPECT_EQ(FreeList(), t.free) << t.what;
        EXPECT_EQ(memo_.DamagedBlocks(), 0) << t.what;
        ExpectSound();
    }

    // The first block damaged with no room before the next one: nothing to take the gap in.
    std::vector<unsigned char> first = MemoImage({});
    first.insert(first.end(), 4, 'x');
    const std::vector<unsigned char> rest = MemoImage({a});
    first.insert(first.end(), rest.begin() + 16, rest.end());
    EXPECT_EQ(OpenImage(first), kMemoNoHandle);
    EXPECT_FALSE(memo_.IsOpen());
}

TEST_F(MemoFileTest, FilesThatAreNoMemoFiles)
{
    EXPECT_EQ(memo_.Open(&spec_), kMemoNoHandle); // missing
    EXPECT_EQ(OpenImage({'M', 'e', 'M'}), plat::kErrHandleEof);
    std::vector<unsigned char> other = MemoImage({});
    other[0] = 'm';
    EXPECT_EQ(OpenImage(other), kMemoWrongMagic);
    EXPECT_FALSE(memo_.IsOpen());

    // A closed file takes no writes.
    EXPECT_EQ(Write("x"), 0);
    EXPECT_EQ(memo_.RewriteBlock(16, "x", 1, 0, 0), 0);
    EXPECT_EQ(memo_.FreeBlock(16), 1);
    EXPECT_EQ(memo_.Compact(), 1);
}

TEST_F(MemoFileTest, CompactionMapsEachBlockOnceAndFreesTheOthers)
{
    ASSERT_EQ(memo_.Create(&spec_), 0);
    const int32 a = Write("notes of a", kMemoKindText, 1);
    const int32 gone = Write(std::string(100, 'g'));
    const int32 picture = Write(std::string(300, 'p'), kMemoKindPicture, 2);
    const int32 orphan = Write("no record has me");
    ASSERT_EQ(memo_.FreeBlock(gone), 0);
    const int32 before = memo_.FileSize();

    ASSERT_EQ(memo_.Compact(), 0);
    EXPECT_EQ(memo_.FileSize(), before - 116);
    EXPECT_EQ(memo_.MapOffset(a), 16);
    EXPECT_EQ(memo_.MapOffset(a), 0); // a block belongs to one record
    const int32 movedPicture = memo_.MapOffset(picture);
    EXPECT_EQ(movedPicture, 16 + 26);
    EXPECT_EQ(memo_.MapOffset(gone), 0);
    EXPECT_EQ(memo_.MapOffset(0), 0);
    int32 kind = 0;
    int32 extra = 0;
    EXPECT_EQ(Read(movedPicture, &kind, &extra), std::string(300, 'p'));
    EXPECT_EQ(kind, kMemoKindPicture);
    EXPECT_EQ(extra, 2);
    EXPECT_EQ(pmltest::ReadAll(Path()).size(), size_t(before - 116)); // the file on disk is the new one

    // The orphan was never asked for: it is freed.
    EXPECT_EQ(memo_.FreeUnmappedBlocks(), 1);
    EXPECT_EQ(FreeList(), (std::vector<std::pair<int32, int32>>{{16 + 26 + 316, 32}}));
    EXPECT_EQ(memo_.MapOffset(picture), 0); // the map is gone
    ExpectSound();
    (void)orphan;

    // Reopened, the compacted file is what was kept.
    memo_.Close();
    ASSERT_EQ(memo_.Open(&spec_), 0);
    EXPECT_EQ(Read(16), "notes of a");
    EXPECT_EQ(pmltest::ReadAll(Path())[7], 0); // the header's carried values stay
}

TEST_F(MemoFileTest, AFailedCompactionLeavesTheFileAsItWas)
{
    ASSERT_EQ(memo_.Create(&spec_), 0);
    const int32 a = Write("aaaa");
    const int32 b = Write("bbbb");
    ASSERT_EQ(memo_.FreeBlock(a), 0);
    const std::vector<unsigned char> bytes = pmltest::ReadAll(Path());
    // A folder where the compacted file would be written.
    ASSERT_TRUE(QDir().mkdir(Path() + ".new"));
    EXPECT_NE(memo_.Compact(), 0);
    EXPECT_EQ(pmltest::ReadAll(Path()), bytes);
    EXPECT_EQ(Read(b), "bbbb");
    EXPECT_EQ(memo_.MapOffset(b), 0);
    EXPECT_EQ(FreeList(), (std::vector<std::pair<int32, int32>>{{a, 20}}));
    ExpectSound();
}

} // namespace
