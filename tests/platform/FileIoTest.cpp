/*
 * Runs the plat file calls against real files and pins down the error codes, byte counts and locks
 * they give back. Each test makes its own temporary folder, so none depends on files another left
 * behind. The calls return a code and hand the handle or byte count back through an argument, so
 * the checks usually come in pairs: the code, then what was really opened or moved. The later
 * tests force failures through scoped hooks, which act from their declaration to the end of the
 * enclosing block. What must run without a fault therefore stands outside that block.
 */
#include "platform/FileIo.h"

#include "platform/FileFaults.h"
#include "platform/FileRename.h"
#include "platform/WinErrors.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <iterator>
#include <vector>
#include <sys/stat.h>

using namespace plat;

TEST(FileIo, SystemErrorsBecomeWindowsCodes)
{
    // ENOENT alone can't say whether the file or its folder is missing, so the path decides. The
    // folder of inDir exists, which gives kErrFileNotFound; "nowhere" does not, which gives
    // kErrPathNotFound. With a null path there is nothing to look at and the answer is
    // kErrFileNotFound.
    pmltest::TempDir dir;
    const std::string inDir = dir.PathStd() + "/missing.dat";
    const std::string noDir = dir.PathStd() + "/nowhere/missing.dat";
    struct {
        int error;
        const char* path;
        int32 code;
    } const cases[] = {
        {ENOENT, inDir.c_str(), kErrFileNotFound}, {ENOENT, noDir.c_str(), kErrPathNotFound},
        {ENOENT, nullptr, kErrFileNotFound},      {ENOTDIR, nullptr, kErrPathNotFound},
        {EACCES, nullptr, kErrAccessDenied},      {EISDIR, nullptr, kErrAccessDenied},
        {EBADF, nullptr, kErrInvalidHandle},      {EROFS, nullptr, kErrWriteProtect},
        {EIO, nullptr, kErrWriteFault},           {ENOSPC, nullptr, kErrHandleDiskFull},
        {EDQUOT, nullptr, kErrHandleDiskFull},    {EWOULDBLOCK, nullptr, kErrSharingViolation},
        {ENAMETOOLONG, nullptr, kErrFilenameTooLong}, {0, nullptr, kErrNone},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorFromErrno(c.error, c.path), c.code) << c.error;
}

TEST(FileIo, OnlyFilesAndDevicesOpen)
{
    pmltest::TempDir dir;
    // Starts at a number that could pass for a handle, so the check below proves that a refused
    // open resets it to kInvalidFileHandle.
    FileHandle h = 5;
    EXPECT_EQ(OpenFile(dir.PathStd(), kAccessRead, FileCreation::OpenExisting, h), kErrAccessDenied);
    EXPECT_EQ(h, kInvalidFileHandle);
    const std::string fifo = dir.PathStd() + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A pipe with nobody at the other end neither blocks the open nor opens.
    EXPECT_EQ(OpenFile(fifo, kAccessRead, FileCreation::OpenExisting, h), kErrAccessDenied);
    // An empty name counts as a bad path, even in a mode that may create the file.
    EXPECT_EQ(OpenFile("", kAccessRead, FileCreation::OpenAlways, h), kErrPathNotFound);
}

TEST(FileIo, HandlesKeepTheirAccessMode)
{
    pmltest::TempDir dir;
    const std::string path = dir.PathStd() + "/data.bin";
    // The three bytes are there to be lost: a size of 0 after the open shows that CreateAlways
    // emptied the file.
    ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(path), {'a', 'b', 'c'}));
    FileHandle h = kInvalidFileHandle;
    // A create for reading still empties the file, and the handle then refuses writes.
    ASSERT_EQ(OpenFile(path, kAccessRead, FileCreation::CreateAlways, h), kErrNone);
    int64 size = -1;
    EXPECT_EQ(FileSize(h, size), kErrNone);
    EXPECT_EQ(size, 0);
    int32 done = 0;
    EXPECT_EQ(WriteFile(h, "x", 1, done), kErrAccessDenied);
    EXPECT_EQ(CloseFile(h), kErrNone);

    // The mirror case: a handle opened only for writing refuses reads. The first handle had to be
    // closed before this open, since an unshared handle keeps other openers out.
    ASSERT_EQ(OpenFile(path, kAccessWrite, FileCreation::OpenExisting, h), kErrNone);
    char c;
    EXPECT_EQ(ReadFile(h, &c, 1, done), kErrAccessDenied);
    EXPECT_EQ(WriteFile(h, "xy", 2, done), kErrNone);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(CloseFile(h), kErrNone);
    // A closed handle is reported as invalid, not as lacking the right to read, though it was a
    // write-only one.
    EXPECT_EQ(ReadFile(h, &c, 1, done), kErrInvalidHandle);
}

TEST(FileIo, NamesAreWindows1252OnTheSystemsUtf8)
{
    pmltest::TempDir dir;
    // In Windows-1252 \xFC is ü and \x80 is €. A hex escape runs on through every hex digit after
    // it; here "l" and "." end it, but a letter from a to f in that place would be swallowed.
    const std::string name = dir.PathStd() + "/M\xFCller \x80.txt"; // "Müller €.txt"
    FileHandle h = kInvalidFileHandle;
    ASSERT_EQ(OpenFile(name, kAccessReadWrite, FileCreation::CreateAlways, h), kErrNone);
    CloseFile(h);
    // Qt is asked for the name in Unicode, so it finds the file only if OpenFile converted the
    // bytes before creating it.
    EXPECT_TRUE(QFile::exists(dir.Path() + QString::fromUtf8("/Müller €.txt")));
    EXPECT_EQ(PathToQString(name), dir.Path() + QString::fromUtf8("/Müller €.txt"));

    std::string back;
    EXPECT_TRUE(PathFromQString(QString::fromUtf8("/x/Müller €.txt"), back));
    EXPECT_EQ(back, "/x/M\xFCller \x80.txt");
    // These two characters have no Windows-1252 form, so the conversion fails as a whole. It also
    // clears the output, which still held the name from the call before.
    EXPECT_FALSE(PathFromQString(QString::fromUtf8("/x/\u65e5\u672c.txt"), back));
    EXPECT_EQ(back, "");
}

// Readers share a file they open shared; an unshared opener is kept out while they hold it, and
// they are kept out while it holds it, until its lock is made a shared one.
TEST(FileIo, SharedReadersKeepWritersOutAndWritersThem)
{
    pmltest::TempDir dir;
    const std::string path = dir.PathStd() + "/shared.dat";
    ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(path), {'a', 'b'}));
    FileHandle first = kInvalidFileHandle, second = kInvalidFileHandle, writer = kInvalidFileHandle;
    ASSERT_EQ(OpenFileShared(path, first), kErrNone);
    ASSERT_EQ(OpenFileShared(path, second), kErrNone);
    EXPECT_EQ(OpenFile(path, kAccessReadWrite, FileCreation::OpenExisting, writer), kErrSharingViolation);
    // CreateAlways would empty the file, so the lock has to be settled before the truncation; the
    // other order would destroy data the two readers still have open.
    EXPECT_EQ(OpenFile(path, kAccessReadWrite, FileCreation::CreateAlways, writer), kErrSharingViolation);
    EXPECT_EQ(pmltest::ReadAll(QString::fromStdString(path)).size(), 2u) << "a refused create empties nothing";
    char byte = 0;
    int32 done = 0;
    EXPECT_EQ(WriteFile(first, "x", 1, done), kErrAccessDenied) << "shared is for reading";
    EXPECT_EQ(ReadFile(first, &byte, 1, done), kErrNone);
    EXPECT_EQ(byte, 'a');
    // Both readers must go before the unshared open below, as either one alone would keep it out.
    CloseFile(first);
    CloseFile(second);

    ASSERT_EQ(OpenFile(path, kAccessReadWrite, FileCreation::OpenExisting, writer), kErrNone);
    EXPECT_EQ(OpenFileShared(path, first), kErrSharingViolation);
    // Changes the lock on the open handle, without closing it: the same shared open that was just
    // refused now succeeds while writer is still open.
    ASSERT_EQ(ShareFileLock(writer), kErrNone);
    ASSERT_EQ(OpenFileShared(path, first), kErrNone);
    CloseFile(first);
    CloseFile(writer);
    EXPECT_EQ(OpenFileShared(dir.PathStd() + "/missing.dat", first), kErrFileNotFound);
    EXPECT_EQ(ShareFileLock(kInvalidFileHandle), kErrInvalidHandle);
}

TEST(FileIo, UniqueFilesAreNewAndLocked)
{
    pmltest::TempDir dir;
    FileHandle a = kInvalidFileHandle, b = kInvalidFileHandle;
    std::string pa, pb;
    ASSERT_EQ(CreateUniqueFile(dir.PathStd(), "Z_@", a, pa), kErrNone);
    // The folder may be given with or without a trailing slash.
    ASSERT_EQ(CreateUniqueFile(dir.PathStd() + "/", "Z_@", b, pb), kErrNone);
    EXPECT_NE(pa, pb);
    // rfind with position 0 only tries a match at the start, so a result of 0 means that the path
    // begins with the folder and the prefix.
    EXPECT_EQ(pa.rfind(dir.PathStd() + "/Z_@", 0), 0u);
    FileHandle again = kInvalidFileHandle;
    // The new file is locked by the handle that came with it, so even a read-only open is refused
    // until that handle is closed.
    EXPECT_EQ(OpenFile(pa, kAccessRead, FileCreation::OpenExisting, again), kErrSharingViolation);
    CloseFile(a);
    CloseFile(b);
    EXPECT_EQ(CreateUniqueFile(dir.PathStd() + "/none", "Z_@", a, pa), kErrPathNotFound);
}

TEST(FileIo, TransfersAtAnOffsetLeaveThePositionAlone)
{
    pmltest::TempDir dir;
    const std::string path = dir.PathStd() + "/data.bin";
    FileHandle h = kInvalidFileHandle;
    ASSERT_EQ(OpenFile(path, kAccessReadWrite, FileCreation::CreateAlways, h), kErrNone);
    int32 done = 0;
    ASSERT_EQ(WriteFile(h, "abc", 3, done), kErrNone);
    // Past the end the gap reads as zeros; the position stays after "abc".
    EXPECT_EQ(WriteAt(h, 5, "xy", 2, done), kErrNone);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(WriteFile(h, "d", 1, done), kErrNone);
    char all[8] = {};
    // "abc" fills 0 to 2, "xy" lands on 5 and 6, and "d" goes to 3, where the position had stayed.
    // Byte 4 was never written and reads as zero. Eight bytes are asked for and seven exist: a
    // read cut short by the end of the file succeeds and reports the smaller count.
    EXPECT_EQ(ReadAt(h, 0, all, 8, done), kErrNone);
    EXPECT_EQ(done, 7);
    EXPECT_EQ(std::string(all, 7), std::string("abcd\0xy", 7));
    // The position is where "d" left it.
    char rest[4] = {};
    EXPECT_EQ(ReadFile(h, rest, 4, done), kErrNone);
    // The lengths are given explicitly because the text starts with a zero byte, which would
    // otherwise end the string at once.
    EXPECT_EQ(std::string(rest, size_t(done)), std::string("\0xy", 3));
    EXPECT_EQ(ReadAt(h, -1, all, 1, done), kErrNegativeSeek);
    EXPECT_EQ(WriteAt(h, -1, "z", 1, done), kErrNegativeSeek);
    CloseFile(h);

    ASSERT_EQ(OpenFile(path, kAccessRead, FileCreation::OpenExisting, h), kErrNone);
    EXPECT_EQ(WriteAt(h, 0, "z", 1, done), kErrAccessDenied);
    CloseFile(h);
    EXPECT_EQ(ReadAt(h, 0, all, 1, done), kErrInvalidHandle);
}

// ---------------------------------------------------------------- the fault switch

TEST(FileFaults, TheChosenOperationFailsHavingMovedNothingAndTheOthersGoOn)
{
    pmltest::TempDir dir;
    const std::string path = dir.PathStd() + "/data.bin";
    const std::string moved = dir.PathStd() + "/moved.bin";
    // One operation of each kind and of each way of moving bytes, in this order.
    struct Step {
        FileOperation kind;
        int32 error;
    } const steps[] = {
        {FileOperation::Write, kErrWriteFault}, {FileOperation::Write, kErrWriteFault},
        {FileOperation::Read, kErrReadFault},   {FileOperation::Read, kErrReadFault},
        {FileOperation::Sync, kErrWriteFault},  {FileOperation::Rename, kErrAccessDenied},
    };
    const int32 count = int32(std::size(steps));
    // Operations are numbered from 1, so 1 to 6 each fail one step. The two ends, 0 and 7, are
    // rounds in which nothing may fail: 0 picks no operation and 7 lies past the last.
    for (int32 failAt = 0; failAt <= count + 1; ++failAt) {
        SCOPED_TRACE(failAt);
        // Each round needs the same start, since the one before changed the bytes and usually
        // renamed the file away.
        ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(path), {'a', 'b', 'c', 'd'}));
        QFile::remove(QString::fromStdString(moved));
        FileHandle h = kInvalidFileHandle;
        ASSERT_EQ(OpenFile(path, kAccessReadWrite, FileCreation::OpenExisting, h), kErrNone);
        char bytes[4] = {};
        int32 done = -1;
        int32 results[std::size(steps)];
        {
            // Declared after the open and ended before the checks, so the numbering starts at the
            // first write. The close inside the block is not counted either.
            ScopedFileFaults faults(failAt);
            results[0] = WriteFile(h, "xy", 2, done);
            EXPECT_EQ(done, failAt == 1 ? 0 : 2);
            // Writes at a fixed offset, so "zw" lands on bytes 2 and 3 even when the write before
            // it failed and left the position at 0.
            results[1] = WriteAt(h, 2, "zw", 2, done);
            results[2] = ReadAt(h, 0, bytes, 4, done);
            EXPECT_EQ(done, failAt == 3 ? 0 : 4);
            results[3] = ReadFile(h, bytes, 1, done);
            results[4] = SyncFile(h);
            CloseFile(h);
            results[5] = RenamePath(path, moved);
            // The total is six in every round: a failed operation is counted too, and those after
            // it still run.
            EXPECT_EQ(faults.Count(), count);
            EXPECT_EQ(faults.Count(FileOperation::Write), 2);
            EXPECT_EQ(faults.Count(FileOperation::Read), 2);
            EXPECT_EQ(faults.Count(FileOperation::Sync), 1);
            EXPECT_EQ(faults.Count(FileOperation::Rename), 1);
            EXPECT_EQ(faults.Fired(), failAt >= 1 && failAt <= count);
        }
        for (int32 i = 0; i < count; ++i)
            EXPECT_EQ(results[i], i + 1 == failAt ? steps[i].error : kErrNone) << "operation " << i + 1;
        // A failed rename leaves the file under its old name, so the content is looked for
        // wherever it ended up.
        const std::string stored = QFile::exists(QString::fromStdString(moved)) ? moved : path;
        EXPECT_EQ(stored == moved, failAt != 6);
        std::vector<unsigned char> expected = {'x', 'y', 'z', 'w'};
        // A failed write leaves the original bytes in its half: the result is "abzw" for round 1
        // and "xycd" for round 2. The other rounds give "xyzw".
        if (failAt == 1) expected[0] = 'a', expected[1] = 'b';
        if (failAt == 2) expected[2] = 'c', expected[3] = 'd';
        EXPECT_EQ(pmltest::ReadAll(QString::fromStdString(stored)), expected);
        // Off again: nothing is counted or failed.
        ASSERT_EQ(OpenFile(stored, kAccessRead, FileCreation::OpenExisting, h), kErrNone);
        EXPECT_EQ(ReadFile(h, bytes, 4, done), kErrNone);
        CloseFile(h);
    }
}

// A disk the hook holds full takes what a real one would: the bytes inside a file's length and
// the room that is left, then no more; a write that begins inside a file and ends past its end
// asks for its growth first and, refused, writes nothing over the file.
TEST(FileIo, AFullDiskTakesWhatItHasRoomForAndAWriteOverAFilesEndNothing)
{
    pmltest::TempDir dir;
    const std::string old = dir.PathStd() + "/old.bin";
    ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(old), {'a', 'b', 'c', 'd'}));
    const auto bytes = [](const std::string& path) { return pmltest::ReadAll(QString::fromStdString(path)); };
    const auto openFile = [](const std::string& path, FileCreation how) {
        FileHandle h = kInvalidFileHandle;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_EQ(OpenFile(path, kAccessReadWrite, how, h), kErrNone) << path;
        return h;
    };
    {
        ScopedFullDisk full(dir.PathStd(), 6);
        double free = 0;
        // The free space can be asked for through a file that doesn't exist yet.
        ASSERT_TRUE(FreeDiskBytes(dir.PathStd() + "/new.bin", free));
        EXPECT_EQ(free, 6.0);

        // Over the end of the old file: refused before a byte of it is written.
        FileHandle h = openFile(old, FileCreation::OpenExisting);
        const char over[] = "WXYZ12345678";
        int32 done = -1;
        // Twelve bytes from offset 2 end at 14. The file has 4, so it would have to grow by 10
        // with room for only 6.
        EXPECT_EQ(WriteAt(h, 2, over, 12, done), kErrHandleDiskFull);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(bytes(old), (std::vector<unsigned char>{'a', 'b', 'c', 'd'}));
        // Inside the room: written, the room used.
        EXPECT_EQ(WriteAt(h, 2, over, 4, done), kErrNone);
        EXPECT_EQ(bytes(old), (std::vector<unsigned char>{'a', 'b', 'W', 'X', 'Y', 'Z'}));
        CloseFile(h);

        // A new file of the folder gets the four bytes left, then the disk is full.
        FileHandle n = openFile(dir.PathStd() + "/new.bin", FileCreation::CreateAlways);
        // Unlike the write over a file's end, one that starts at the end is partly done: it
        // returns the error and still reports the 4 bytes that fitted. Callers must look at done
        // even on failure.
        EXPECT_EQ(WriteFile(n, over, 10, done), kErrHandleDiskFull);
        EXPECT_EQ(done, 4);
        EXPECT_EQ(WriteFile(n, over, 1, done), kErrHandleDiskFull);
        // Making a file longer needs room as well, so it is refused just as a write is.
        EXPECT_EQ(TruncateFile(n, 100), kErrHandleDiskFull);
        ASSERT_TRUE(FreeDiskBytes(dir.PathStd(), free));
        EXPECT_EQ(free, 0.0);
        CloseFile(n);
    }
    // One file held full; the others of its folder grow.
    {
        ScopedFullDisk full(old);
        FileHandle h = openFile(old, FileCreation::OpenExisting);
        int32 done = -1;
        // The file is 6 bytes long by now, so offset 6 is its end and one byte there would be
        // growth. The write at offset 0 below stays inside and goes through.
        EXPECT_EQ(WriteAt(h, 6, "x", 1, done), kErrHandleDiskFull);
        EXPECT_EQ(WriteAt(h, 0, "A", 1, done), kErrNone);
        CloseFile(h);
        FileHandle other = openFile(dir.PathStd() + "/other.bin", FileCreation::CreateAlways);
        EXPECT_EQ(WriteFile(other, "grows", 5, done), kErrNone);
        CloseFile(other);
    }
    // Without the hook the write over the end goes through whole.
    FileHandle h = openFile(old, FileCreation::OpenExisting);
    int32 done = -1;
    // Ten bytes from offset 4 overlap the last two of the 6 and end at 14, the same shape of write
    // that was refused above.
    EXPECT_EQ(WriteAt(h, 4, "0123456789", 10, done), kErrNone);
    EXPECT_EQ(bytes(old).size(), 14u);
    CloseFile(h);
}

// A read-only folder says why it refuses: no permission, or a file system mounted read-only.
TEST(FileIo, AReadOnlyFolderRefusesWritesWithItsKindsError)
{
    pmltest::TempDir dir;
    const std::string path = dir.PathStd() + "/x.bin";
    ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(path), {'a'}));
    for (const int32 error : {kErrAccessDenied, kErrWriteProtect}) {
        SCOPED_TRACE(error);
        // Lives for one round, so the next kind of refusal starts from a normal folder, and the
        // last hook is gone before dir is destroyed.
        ScopedReadOnlyFolder readOnly(dir.PathStd(), error);
        FileHandle h = kInvalidFileHandle;
        EXPECT_EQ(OpenFile(path, kAccessReadWrite, FileCreation::OpenExisting, h), error);
        EXPECT_EQ(OpenFile(dir.PathStd() + "/y.bin", kAccessReadWrite, FileCreation::CreateAlways, h), error);
        std::string made;
        EXPECT_EQ(CreateUniqueFile(dir.PathStd(), "Z_", h, made), error);
        // The refused delete must really leave the file in place: the read below and the next
        // round both open it, and it is written only once, before the loop.
        EXPECT_EQ(DeletePath(path), error);
        EXPECT_EQ(OpenFile(path, kAccessRead, FileCreation::OpenExisting, h), kErrNone);
        CloseFile(h);
    }
}
