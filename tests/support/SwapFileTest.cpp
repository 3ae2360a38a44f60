/*
 * Exercises CTFileMng, which hands out space in a temporary file: from a sorted list of free
 * extents where one fits, otherwise at the end of the file. The tests create the file in a folder
 * of their own, allocate, write and free, then look at the list, the length and the alerts. A
 * replaceable probe supplies the free disk space, so a full disk can be played through.
 * CreateSwapFile has to come first; without it the operations report failure. The last two tests
 * work as a pair, one being the child process that the other starts and kills.
 */
#include "support/TFileMng.h"

#include "platform/Alerts.h"
#include "tests/common/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Extents = std::vector<std::pair<int32, int32>>;

// Copies the extents in index order, so comparing two lists checks their order as well.
Extents FreeList(const CTFileMng& swap)
{
    Extents list;
    for (int32 i = 0; i < swap.Count(); ++i) list.emplace_back(swap.ExtentAt(i).offset, swap.ExtentAt(i).size);
    return list;
}

// Reset(2) empties the list but leaves the file its length, which the cases near the end of the
// file depend on. The extents then pass through FreeExtent itself, so they must lie inside the
// file and not touch, or they would arrive cut or merged.
void SetFreeList(CTFileMng& swap, const Extents& list)
{
    swap.Reset(2);
    for (const auto& [offset, size] : list) swap.FreeExtent(offset, size);
}

PathSpec FolderSpec(const std::string& folder)
{
    PathSpec spec;
    EXPECT_EQ(MakePathSpec((folder + "/").c_str(), &spec), 0);
    return spec;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Held outside the probe so that a test can change the free space between two calls without
// installing the probe again.
double gFreeBytes = 0;
double ProbeFreeBytes(const char*) { return gFreeBytes; }

// A swap file in its own folder, n bytes long.
struct SizedSwap {
    // Writing n bytes is what gives the file its length; with n = 0 it stays empty.
    explicit SizedSwap(int32 n)
    {
        PathSpec folder = FolderSpec(dir.PathStd());
        EXPECT_EQ(swap.CreateSwapFile(&folder), 0);
        const std::vector<uint8> bytes(size_t(n), 0x11);
        if (n > 0) { EXPECT_EQ(swap.WriteAt(0, n, bytes.data()), 0); }
    }
    // Declared before swap, so it is destroyed after it and the folder outlasts the open file.
    pmltest::TempDir dir;
    CTFileMng swap;
};

} // namespace

// Allocation, return and merging of swap space, each case from a given free list.
TEST(SwapFile, AllocatesBestFitAndMergesReturnedExtents)
{
    // The offset has no meaning for 'a', and the result is not looked at for 'f'.
    struct Case {
        const char* what;
        Extents before;
        char op; // 'a' allocate n, 'f' free {offset, n}
        int32 offset;
        int32 n;
        int32 result; // the allocation's offset
        Extents after;
    };
    // In the second case 40 bytes come from the front of {300, 50}, which leaves {340, 10}. The
    // overlapping return covers 50 to 310 and bridges 0 to 100 and 300 to 350 into {0, 350}.
    const Case cases[] = {
        {"exact fit leaves the list", {{0, 100}, {300, 50}}, 'a', 0, 50, 300, {{0, 100}}},
        {"smaller request keeps the back part", {{0, 100}, {300, 50}}, 'a', 0, 40, 300, {{0, 100}, {340, 10}}},
        {"smallest fitting extent wins", {{0, 100}, {200, 60}, {400, 80}}, 'a', 0, 55, 200, {{0, 100}, {255, 5}, {400, 80}}},
        {"equal sizes: the lower offset", {{10, 50}, {200, 50}}, 'a', 0, 50, 10, {{200, 50}}},
        {"nothing fits: the end of the file", {{0, 10}}, 'a', 0, 11, 1000, {{0, 10}}},
        {"return joins both neighbours", {{0, 100}, {300, 50}}, 'f', 100, 200, 0, {{0, 350}}},
        {"return in front", {{300, 50}}, 'f', 0, 10, 0, {{0, 10}, {300, 50}}},
        {"return at the end joins the last", {{0, 10}}, 'f', 10, 5, 0, {{0, 15}}},
        {"size 0 changes nothing", {{0, 100}, {300, 50}}, 'f', 100, 0, 0, {{0, 100}, {300, 50}}},
        {"negative size changes nothing", {{0, 100}}, 'f', 100, -4, 0, {{0, 100}}},
        {"an overlapping return becomes the union", {{0, 100}, {300, 50}}, 'f', 50, 260, 0, {{0, 350}}},
        {"space past 32-bit offsets is not taken", {{0, 100}}, 'f', INT32_MAX - 5, 10, 0, {{0, 100}}},
        // The file is 1000 bytes long: the end of the file is handed out without the list.
        {"a return running past the end keeps its part inside", {{0, 100}}, 'f', 990, 20, 0, {{0, 100}, {990, 10}}},
        {"a return at the end is dropped", {{0, 100}}, 'f', 1000, 5, 0, {{0, 100}}},
        {"a return past the end is dropped", {{0, 100}}, 'f', 1100, 364, 0, {{0, 100}}},
        {"a negative request is refused", {{0, 100}}, 'a', 0, -8, -1, {{0, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new file for each case, so nothing carries over and an allocation at the end of the
        // file starts at 1000.
        SizedSwap sized(1000);
        CTFileMng& swap = sized.swap;
        // Plenty of space is reported, so the real disk cannot decide the result.
        swap.SetFreeSpaceProbe([](const char*) { return 1e12; });
        SetFreeList(swap, c.before);
        if (c.op == 'a') EXPECT_EQ(swap.AllocExtent(c.n), c.result);
        else swap.FreeExtent(c.offset, c.n);
        EXPECT_EQ(FreeList(swap), c.after);
    }
}

TEST(SwapFile, GrowsAtTheEndOnlyWhenWritten)
{
    pmltest::TempDir dir;
    CTFileMng swap;
    PathSpec folder = FolderSpec(dir.PathStd());
    ASSERT_EQ(swap.CreateSwapFile(&folder), 0);
    // Space at the end is not reserved. A caller must write before asking again, or two blocks
    // share one offset.
    EXPECT_EQ(swap.AllocExtent(64), 0);
    EXPECT_EQ(swap.AllocExtent(64), 0); // no write in between: the same offset
    EXPECT_EQ(swap.GetLength(), 0);

    MemoryHandle h = NewHandle(64);
    // Marks the last byte, so reading it back shows that the block was written to its end.
    HandleBytes(h)[63] = 0x5A;
    int32 size = -1;
    EXPECT_EQ(swap.WriteHandle(h, &size), 0);
    EXPECT_EQ(size, 64);
    EXPECT_EQ(swap.GetLength(), 64);
    // A null handle gives offset -1 and also sets the size to 0, replacing the 64 of the call
    // before.
    EXPECT_EQ(swap.WriteHandle(nullptr, &size), -1);
    EXPECT_EQ(size, 0);

    // Freed space is used again before the file grows.
    swap.FreeExtent(0, 64);
    // The extent freed above serves the request at offset 0, so the length stays 64.
    EXPECT_EQ(swap.WriteHandle(h, &size), 0);
    EXPECT_EQ(swap.GetLength(), 64);
    uint8 back[64] = {};
    EXPECT_EQ(swap.ReadAt(0, 64, back), 0);
    EXPECT_EQ(back[63], 0x5A);
    // Bytes 60 to 67 are asked for but the file ends at 64; a read that is partly outside is an
    // error.
    EXPECT_EQ(swap.ReadAt(60, 8, back), plat::kErrHandleEof);

    EXPECT_FALSE(swap.Seek(500)); // past the end is a position like any other
    EXPECT_EQ(swap.GetPosition(), 500);
    // Seek returns true on failure, the reverse of what a reader may expect.
    EXPECT_TRUE(swap.Seek(-1));

    swap.FreeExtent(0, 64);
    // Mode 1 empties the file and mode 3 also the list. After mode 1 the kept extent describes
    // space that the file no longer has.
    EXPECT_EQ(swap.Reset(1), 0);
    EXPECT_EQ(swap.GetLength(), 0);
    EXPECT_EQ(swap.Count(), 1); // mode 1 keeps the free list
    EXPECT_EQ(swap.Reset(3), 0);
    EXPECT_EQ(swap.Count(), 0);
    DisposeHandle(&h);
}

TEST(SwapFile, DiskFullAlertOnceUntilTheNextSuccess)
{
    plat::ScopedAlertRecorder alerts;
    // An empty file has no extents, so the first requests must grow it and ask the probe.
    SizedSwap sized(0);
    CTFileMng& swap = sized.swap;
    swap.SetFreeSpaceProbe(&ProbeFreeBytes);
    gFreeBytes = 10;
    EXPECT_EQ(swap.AllocExtent(100), -1);
    // The second failure is silent, since the first one disarmed the warning.
    EXPECT_EQ(swap.AllocExtent(100), -1);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text.rfind("The disk is full. Cannot save any additional files on this disk.", 0), 0u);
    EXPECT_EQ(alerts.recorder.Last().text.find('['), std::string::npos); // no error number
    EXPECT_EQ(alerts.recorder.Last().icon, plat::AlertIcon::Error);

    // A free extent that fits needs no disk space and does not re-arm the warning.
    const std::vector<uint8> bytes(200, 0);
    // WriteAt does not consult the warning state, so it can lengthen the file here without arming
    // it.
    ASSERT_EQ(swap.WriteAt(0, 200, bytes.data()), 0);
    swap.FreeExtent(0, 200);
    EXPECT_EQ(swap.AllocExtent(100), 0);
    EXPECT_FALSE(swap.DiskWarningArmed());

    gFreeBytes = 1e9;
    // The list still holds {100, 100}, too small for 500, so the request goes to the end at 200.
    // Growth that passes the probe arms the warning again, which is why the next failure shows a
    // second alert.
    EXPECT_EQ(swap.AllocExtent(500), 200); // the end of the file
    EXPECT_TRUE(swap.DiskWarningArmed());
    gFreeBytes = 10;
    EXPECT_EQ(swap.AllocExtent(500), -1);
    EXPECT_EQ(alerts.recorder.shown.size(), 2u);
    // The free space must exceed the request: with 10 bytes free, 10 are refused and 9 accepted.
    EXPECT_FALSE(swap.HasFreeSpace(10));
    EXPECT_TRUE(swap.HasFreeSpace(9));
}

// The failure values differ by method: 1, true, -1 or 0. A length of 0 also fits an empty file, so
// IsReady is what tells the two apart.
TEST(SwapFile, OperationsBeforeCreationFail)
{
    CTFileMng swap;
    uint8 b[4] = {};
    EXPECT_FALSE(swap.IsReady());
    EXPECT_EQ(swap.ReadAt(0, 4, b), 1);
    EXPECT_EQ(swap.WriteAt(0, 4, b), 1);
    EXPECT_TRUE(swap.Seek(0));
    EXPECT_EQ(swap.GetPosition(), -1);
    EXPECT_EQ(swap.Reset(3), 1);
    EXPECT_EQ(swap.GetLength(), 0);
}

TEST(SwapFile, LeavesNoNameOnDiskAndNeverDeletesByName)
{
    pmltest::TempDir dir;
    PathSpec folder = FolderSpec(dir.PathStd());
    {
        CTFileMng swap;
        ASSERT_EQ(swap.CreateSwapFile(&folder), 0);
        EXPECT_TRUE(swap.IsReady());
        EXPECT_STREQ(swap.Spec().directory, folder.directory);
        EXPECT_EQ(std::string(swap.Spec().name).rfind("PML", 0), 0u);
        EXPECT_TRUE(Entries(dir.Path()).isEmpty()); // the name is gone at once
        const uint8 data[3] = {1, 2, 3};
        // Goes through the open descriptor, which keeps the file usable without a name. Three
        // bytes at offset 10 make the length 13.
        EXPECT_EQ(swap.WriteAt(10, 3, data), 0);
        EXPECT_EQ(swap.GetLength(), 13);

        // Another file that takes the name afterwards is not the manager's to delete.
        char path[kFullPathBufferSize];
        ASSERT_EQ(MakeFullPath(&swap.Spec(), path), 0);
        ASSERT_TRUE(pmltest::WriteAll(QString::fromLocal8Bit(path), {'x'}));
    }
    // The manager is destroyed at the end of the block above, so the one entry left is the file
    // that the test wrote under the old name.
    EXPECT_EQ(Entries(dir.Path()).size(), 1);
}

TEST(SwapFile, FallsBackToTheTemporaryFolderThenReports)
{
    plat::ScopedAlertRecorder alerts;
    pmltest::TempDir dir;
    // A spec can be made for a folder that does not exist; the failure comes when the file is
    // created.
    PathSpec missing = FolderSpec(dir.PathStd() + "/no/such/folder");
    {
        CTFileMng swap;
        ASSERT_EQ(swap.CreateSwapFile(&missing), 0);
        EXPECT_EQ(std::string(swap.Spec().directory), QDir::tempPath().toStdString() + "/");
        EXPECT_TRUE(alerts.recorder.shown.empty());
    }

    const QByteArray tmp = qgetenv("TMPDIR");
    // QDir::tempPath follows TMPDIR on Unix, so the fallback folder is now absent too.
    qputenv("TMPDIR", (dir.Path() + QStringLiteral("/gone")).toUtf8());
    CTFileMng swap;
    const int32 rc = swap.CreateSwapFile(&missing);
    // Done before the checks, because a failing ASSERT leaves the test at once and later tests
    // would inherit the broken setting.
    qputenv("TMPDIR", tmp);
    EXPECT_EQ(rc, plat::kErrPathNotFound);
    EXPECT_EQ(swap.Handle(), kInvalidFileHandle);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text,
              "Can't create temporary file.\nClose application and restart system. [3]  ");
}

// Run only as the child of the test below: holds a swap file open until it is killed.
TEST(DISABLED_SwapFileChild, HoldsItsSwapFileUntilKilled)
{
    const std::string folder = qEnvironmentVariable("PML_SWAP_CHILD_FOLDER").toStdString();
    ASSERT_FALSE(folder.empty());
    CTFileMng swap;
    PathSpec spec = FolderSpec(folder);
    ASSERT_EQ(swap.CreateSwapFile(&spec), 0);
    std::vector<uint8> data(4096, 0xAB);
    ASSERT_EQ(swap.WriteAt(0, int32(data.size()), data.data()), 0);
    std::printf("ready\n");
    // Standard output is a pipe here and therefore buffered; without the flush the parent would
    // wait in vain. The word comes after the write, so the file is in use once the parent reads
    // it.
    std::fflush(stdout);
    // Far longer than the parent needs, yet finite, so a child that is left behind ends by itself.
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

TEST(SwapFile, DisappearsWhenItsProcessIsKilled)
{
    pmltest::TempDir dir;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PML_SWAP_CHILD_FOLDER"), dir.Path());
    child.setProcessEnvironment(env);
    // Starts this same test program again. Both options are needed, since a filter alone does not
    // run a DISABLED_ test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=DISABLED_SwapFileChild.*")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // The output may arrive in pieces and includes the test framework's own lines, so it is
    // collected until the word appears or a wait runs out.
    QByteArray out;
    while (!out.contains("ready") && child.waitForReadyRead(20000)) out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("ready")) << out.constData();

    // While it runs the file exists only as the child's open descriptor.
    EXPECT_TRUE(Entries(dir.Path()).isEmpty());
    bool held = false;
    const QString fds = QStringLiteral("/proc/%1/fd").arg(child.processId());
    for (const QString& fd : QDir(fds).entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        // For a file without a name, Linux gives the old path with a suffix as the link target, so
        // the beginning is compared and not the whole path.
        const QString target = QFile::symLinkTarget(fds + u'/' + fd);
        if (target.startsWith(dir.Path() + QStringLiteral("/PML"))) held = true;
    }
    EXPECT_TRUE(held);

    // On Unix this is SIGKILL: no destructor runs in the child, and the file's space is released
    // by the system when it closes the descriptors.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_TRUE(Entries(dir.Path()).isEmpty());
}
