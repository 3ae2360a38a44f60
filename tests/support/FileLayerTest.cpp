/*
 * Runs path splitting, opening, reading, positioning, copying and folder checks, mostly against
 * real files in a test folder. A path is split into a PathSpec, which the open and create calls
 * turn into a handle. Reads, writes and moves then share that handle's position, so the steps
 * within a test build on each other. A held file cannot be opened a second time, so its handle has
 * to be closed before the same file is opened or created again. Recorders catch the beeps and
 * alerts that the folder checks may raise.
 */
#include "support/FileLayer.h"

#include "platform/Alerts.h"
#include "support/MemoryHandle.h"
#include "tests/support/FileTestFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class FileLayer : public FileTestFolder {
protected:
    // Access 0 reads, 1 writes and 2 does both. A failed open is reported without ending the test,
    // and the caller closes the handle.
    FileHandle Open(const std::string& name, uint8 access = 2) const
    {
        PathSpec spec = Spec(name);
        FileHandle h = kInvalidFileHandle;
        EXPECT_EQ(OpenFileFromSpec(&spec, access, &h), 0);
        return h;
    }
    int32 Pos(FileHandle h) const
    {
        int32 p = -1;
        EXPECT_EQ(GetFilePos(h, &p), 0);
        return p;
    }
};

struct SplitCase {
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
};

} // namespace

// The last dot after the last slash starts the extension, which keeps its dot: b.tar.gz gives
// b.tar and .gz, while the dot in /a.d/b belongs to the folder. The directory keeps its closing
// slash. Because nothing is dropped, joining the parts gives the path back exactly.
TEST(PathSpecs, SplitAndJoinRoundTrip)
{
    const SplitCase cases[] = {
        {"/a/b.txt", "/a/", "b", ".txt"},
        {"b.txt", "", "b", ".txt"},
        {"/data/labels/", "/data/labels/", "", ""},
        {"/a.d/b", "/a.d/", "b", ""},
        {"/a/.profile", "/a/", "", ".profile"},
        {"/a/b.tar.gz", "/a/", "b.tar", ".gz"},
        {"rel/x.", "rel/", "x", "."},
        {"", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.path);
        PathSpec spec;
        // Filled with z so that a field left unwritten, such as the drive, shows up.
        std::memset(&spec, 'z', sizeof spec);
        ASSERT_EQ(MakePathSpec(c.path, &spec), 0);
        EXPECT_STREQ(spec.drive, "");
        EXPECT_STREQ(spec.directory, c.directory);
        EXPECT_STREQ(spec.name, c.name);
        EXPECT_STREQ(spec.extension, c.extension);
        char full[kFullPathBufferSize];
        EXPECT_EQ(MakeFullPath(&spec, full), 0);
        EXPECT_STREQ(full, c.path);
    }
}

TEST(PathSpecs, LongPathsAreRefusedNeverCut)
{
    // 255 characters still fit.
    const std::string fits = "/" + std::string(200, 'd') + "/" + std::string(49, 'n') + ".txt";
    ASSERT_EQ(fits.size(), 255u);
    PathSpec spec;
    ASSERT_EQ(MakePathSpec(fits.c_str(), &spec), 0);
    char full[kFullPathBufferSize];
    EXPECT_EQ(MakeFullPath(&spec, full), 0);
    EXPECT_EQ(full, fits);

    // One more: the fields hold it, but the joined path is refused and no file operation acts
    // on a shortened name.
    const std::string tooLong = "/tmp/" + std::string(200, 'd') + "/" + std::string(46, 'n') + ".txt";
    // 5 + 200 + 1 + 46 + 4 = 256: each part fits its own field, and the sum is one over.
    ASSERT_EQ(tooLong.size(), 256u);
    ASSERT_EQ(MakePathSpec(tooLong.c_str(), &spec), 0);
    std::memset(full, 'x', sizeof full);
    EXPECT_EQ(MakeFullPath(&spec, full), 1);
    EXPECT_STREQ(full, "");
    // Starts as 123 to show that a refused call resets the handle instead of leaving the old
    // value.
    FileHandle h = 123;
    EXPECT_EQ(CreateFileFromSpec(&spec, 2, &h), plat::kErrFilenameTooLong);
    EXPECT_EQ(h, kInvalidFileHandle);
    EXPECT_EQ(OpenOrCreateFileFromSpec(&spec, 2, &h), plat::kErrFilenameTooLong);
    EXPECT_EQ(RemoveFile(&spec), plat::kErrFilenameTooLong);
    EXPECT_FALSE(FileExists(&spec, false));

    // A part that cannot fit its field leaves the PathSpec cleared.
    const std::string hugeName = "/a/" + std::string(300, 'n');
    // The directory /a/ would fit, yet it is cleared with the rest, so no half-filled PathSpec
    // remains.
    EXPECT_EQ(MakePathSpec(hugeName.c_str(), &spec), plat::kErrFilenameTooLong);
    EXPECT_STREQ(spec.directory, "");
    EXPECT_STREQ(spec.name, "");
}

TEST(PathSpecs, ComparisonIsExact)
{
    PathSpec a, b;
    EXPECT_EQ(MakePathSpec("/x/Name.lbl", &a), 0);
    EXPECT_EQ(MakePathSpec("/x/name.lbl", &b), 0);
    EXPECT_FALSE(EqualPathSpecs(&a, &b));
    EXPECT_EQ(MakePathSpec("/x/Name.lbl", &b), 0);
    EXPECT_TRUE(EqualPathSpecs(&a, &b));
    ClearPathSpec(&b);
    EXPECT_STREQ(b.directory, "");
    EXPECT_FALSE(EqualPathSpecs(&a, &b));
}

TEST_F(FileLayer, ExistenceInfoAndDeletion)
{
    Put("a.lbl", "12345");
    PathSpec file = Spec("a.lbl");
    FileInfo info;
    ASSERT_EQ(GetFileInfo(&file, &info), 0);
    EXPECT_EQ(info.typeCode, plat::FourCC(".lbl"));
    EXPECT_EQ(info.findData.sizeLow, 5u);
    EXPECT_STREQ(info.findData.fileName, "a.lbl");
    EXPECT_EQ(info.findData.attributes & kFileAttributeDirectory, 0u);

    ASSERT_TRUE(QDir(dir.Path()).mkdir("sub"));
    PathSpec folder = Spec("sub");
    EXPECT_TRUE(FileExists(&folder, true)); // a folder is never deleted
    EXPECT_TRUE(QDir(dir.File("sub")).exists());

    // The result says whether the file was there before the call, so it is true although the file
    // is then gone.
    EXPECT_TRUE(FileExists(&file, true));
    EXPECT_FALSE(QFile::exists(dir.File("a.lbl")));
    EXPECT_FALSE(FileExists(&file, false));
    EXPECT_EQ(GetFileInfo(&file, &info), 1);
    EXPECT_EQ(info.typeCode, 0u);
    EXPECT_EQ(RemoveFile(&file), plat::kErrFileNotFound);
}

TEST_F(FileLayer, OpenCreateAndTheirErrors)
{
    PathSpec missing = Spec("missing.dat");
    FileHandle h = 99;
    EXPECT_EQ(OpenFileFromSpec(&missing, 0, &h), plat::kErrFileNotFound);
    EXPECT_EQ(h, kInvalidFileHandle);
    // A missing folder has a code of its own, even for a call that would create the file.
    PathSpec noFolder = Spec("nowhere/x.dat");
    EXPECT_EQ(OpenOrCreateFileFromSpec(&noFolder, 2, &h), plat::kErrPathNotFound);

    Put("old.dat", "old contents");
    PathSpec old = Spec("old.dat");
    ASSERT_EQ(OpenOrCreateFileFromSpec(&old, 2, &h), 0);
    int32 length = 0;
    EXPECT_EQ(GetFileLength(h, &length), 0);
    EXPECT_EQ(length, 12); // opened, not emptied
    EXPECT_EQ(CloseFileHandle(h), 0);
    ASSERT_EQ(CreateFileFromSpec(&old, 1, &h), 0);
    EXPECT_EQ(GetFileLength(h, &length), 0);
    EXPECT_EQ(length, 0); // replaced
    EXPECT_EQ(CloseFileHandle(h), 0);
    // Closing the invalid handle counts as success, so cleanup after a failed open needs no check
    // first.
    EXPECT_EQ(CloseFileHandle(kInvalidFileHandle), 0);
}

TEST_F(FileLayer, NoFileIsSharedAndAHeldFileIsNeverEmptied)
{
    Put("held.dat", "keep me");
    PathSpec spec = Spec("held.dat");
    FileHandle first = Open("held.dat", 0);
    FileHandle second = 5;
    EXPECT_EQ(OpenFileFromSpec(&spec, 0, &second), plat::kErrSharingViolation);
    EXPECT_EQ(second, kInvalidFileHandle);
    // Creating would empty the file, so the refusal has to come before anything is cut; the
    // contents are checked while the first handle is still open.
    EXPECT_EQ(CreateFileFromSpec(&spec, 2, &second), plat::kErrSharingViolation);
    EXPECT_EQ(Get("held.dat"), "keep me");
    CloseFileHandle(first);
    EXPECT_EQ(OpenFileFromSpec(&spec, 0, &second), 0);
    CloseFileHandle(second);
}

TEST_F(FileLayer, ShortReadsAndWritesHaveOneCodeEach)
{
    Put("four.dat", "abcd");
    FileHandle h = Open("four.dat");
    char buffer[16] = {};
    EXPECT_EQ(ReadFileExact(h, buffer, 10), plat::kErrHandleEof);
    EXPECT_EQ(SetFilePos(h, kFromStart, 0), 0);
    // count goes in as the number wanted and comes out as the number read: 10 becomes 4, then 0 at
    // the end of the file, both with result 0.
    int32 count = 10;
    EXPECT_EQ(ReadFileCount(h, &count, buffer), 0); // a short counted read is no error
    EXPECT_EQ(count, 4);
    count = 10;
    EXPECT_EQ(ReadFileCount(h, &count, buffer), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(SetFilePos(h, kFromStart, 0), 0);
    EXPECT_EQ(ReadFileExact(h, buffer, 4), 0);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    CloseFileHandle(h);

    PathSpec full;
    // /dev/full is a Linux device that opens normally but refuses writes as if the disk were full.
    // Writing no bytes still succeeds on it.
    EXPECT_EQ(MakePathSpec("/dev/full", &full), 0);
    ASSERT_EQ(OpenFileFromSpec(&full, 1, &h), 0);
    EXPECT_EQ(WriteFileExact(h, "xyz", 3), plat::kErrHandleDiskFull);
    count = 3;
    EXPECT_EQ(WriteFileCount(h, &count, "xyz"), plat::kErrHandleDiskFull);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(WriteFileExact(h, "", 0), 0);
    CloseFileHandle(h);

    EXPECT_EQ(ReadFileExact(kInvalidFileHandle, buffer, 1), plat::kErrInvalidHandle);
}

TEST_F(FileLayer, PositionsAndLength)
{
    Put("ten.dat", "0123456789");
    FileHandle h = Open("ten.dat");
    // Each step starts where the one before ended. Mode 3 moves from the current position here: 6
    // - 1 = 5. From the end of 10 bytes, -3 gives 7 and 5 gives 15, so a position past the end is
    // allowed. The two refused moves leave 15 as it was.
    struct {
        int16 mode;
        int32 offset;
        int32 rc;
        int32 position; // after the call
    } const steps[] = {
        {kFromStart, 4, 0, 4}, {kFromCurrent, 2, 0, 6}, {3, -1, 0, 5},
        {kFromEnd, -3, 0, 7},  {kFromEnd, 5, 0, 15},   {kFromStart, -1, plat::kErrNegativeSeek, 15},
        {4, 0, plat::kErrInvalidParameter, 15},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(SetFilePos(h, s.mode, s.offset), s.rc) << s.mode << " " << s.offset;
        EXPECT_EQ(Pos(h), s.position) << s.mode << " " << s.offset;
    }

    EXPECT_EQ(SetFilePos(h, kFromStart, 8), 0);
    EXPECT_EQ(SetFileLength(h, 5), 0); // shorter than the position: the position follows
    EXPECT_EQ(Pos(h), 5);
    EXPECT_EQ(SetFilePos(h, kFromStart, 2), 0);
    // Growing from 5 to 12 adds seven zero bytes; the digits cut off before do not come back.
    EXPECT_EQ(SetFileLength(h, 12), 0); // longer: the position stays
    EXPECT_EQ(Pos(h), 2);
    int32 length = 0;
    EXPECT_EQ(GetFileLength(h, &length), 0);
    EXPECT_EQ(length, 12);
    CloseFileHandle(h);
    EXPECT_EQ(Get("ten.dat"), std::string("01234") + std::string(7, '\0'));

    int32 p = 77;
    EXPECT_EQ(GetFilePos(kInvalidFileHandle, &p), plat::kErrInvalidHandle);
    EXPECT_EQ(p, 0);
}

// A line stops after its first line-end character, and line ends that follow directly among the
// characters already read are skipped. With size 4 a call takes at most three characters: ab and
// CR fill them, so the LF is still unread and comes back as a line of its own. The result is the
// length with the line end, so an empty line kept as such gives 1, and 0 marks the end of the
// file.
TEST_F(FileLayer, ReadFileLineKeepsTheFirstLineEnd)
{
    struct {
        const char* content;
        int32 size;
        std::vector<std::string> lines; // then 0 at the end of the file
    } const cases[] = {
        {"ab\r\ncd", 100, {"ab\r", "cd"}},
        {"ab\n\nx", 100, {"ab\n", "x"}},      // the empty line is swallowed
        {"a\rb\r\rc\n\r", 100, {"a\r", "b\r", "c\n"}},
        {"abcdef\n", 4, {"abc", "def", "\n"}}, // at most size - 1 characters
        {"ab\r\nx", 4, {"ab\r", "\n", "x"}}, // the LF lay beyond the characters read
        {"", 100, {}},
    };
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const std::string name = "line" + std::to_string(file++) + ".txt";
        Put(name, c.content);
        FileHandle h = Open(name, 0);
        for (const std::string& line : c.lines) {
            char buffer[128];
            ASSERT_EQ(ReadFileLine(h, buffer, c.size), int32(line.size()));
            EXPECT_EQ(std::string(buffer), line);
        }
        char buffer[128];
        EXPECT_EQ(ReadFileLine(h, buffer, c.size), 0);
        EXPECT_STREQ(buffer, "");
        CloseFileHandle(h);
    }
}

TEST_F(FileLayer, ReadFileLineLimitsAndLongLines)
{
    const std::string longLine(9000, 'q');
    Put("long.txt", longLine + "\nrest");
    FileHandle h = Open("long.txt", 0);
    std::vector<char> buffer(10000, 'x');
    // Lines longer than one read chunk come whole; the position ends right after them.
    ASSERT_EQ(ReadFileLine(h, buffer.data(), 10000), 9001);
    EXPECT_EQ(std::string(buffer.data()), longLine + "\n");
    EXPECT_EQ(Pos(h), 9001);

    char tiny[2] = {'x', 'x'};
    // With size 0 or 1 there is no room for a character: the result is 0 although text is still
    // unread, and the position stays at 9001.
    EXPECT_EQ(ReadFileLine(h, tiny, 0), 0);
    EXPECT_EQ(tiny[0], 'x'); // a buffer of no bytes is not written
    EXPECT_EQ(ReadFileLine(h, tiny, 1), 0);
    EXPECT_EQ(tiny[0], '\0');
    EXPECT_EQ(Pos(h), 9001);
    CloseFileHandle(h);
}

TEST_F(FileLayer, CopyFileDataFromAnyPosition)
{
    std::string data;
    for (int i = 0; i < 5000; ++i) data.push_back(char('a' + i % 26));
    Put("src.dat", data);
    FileHandle src = Open("src.dat", 0);
    PathSpec dstSpec = Spec("dst.dat");
    FileHandle dst = kInvalidFileHandle;
    ASSERT_EQ(CreateFileFromSpec(&dstSpec, 2, &dst), 0);

    // A count of -1 ignores this position. The two copies after it go on at the target's own
    // position: 10 bytes from 4990, then the 5 bytes left from 4995 with result 1, which makes
    // 5015 bytes in the target.
    EXPECT_EQ(SetFilePos(src, kFromStart, 1234), 0);
    EXPECT_EQ(CopyFileData(src, -1, dst, 1), 0); // the whole source, from its start
    EXPECT_EQ(SetFilePos(src, kFromStart, 4990), 0);
    EXPECT_EQ(CopyFileData(src, 10, dst, 4), 0); // from the position
    EXPECT_EQ(SetFilePos(src, kFromStart, 4995), 0);
    EXPECT_EQ(CopyFileData(src, 10, dst, 4), 1); // the source ran out: what came is copied
    CloseFileHandle(dst);
    EXPECT_EQ(Get("dst.dat"), data + data.substr(4990, 10) + data.substr(4995));

    EXPECT_EQ(CopyFileData(kInvalidFileHandle, 1, src, 1), -1);
    EXPECT_EQ(CopyFileData(src, 1, kInvalidFileHandle, 1), -1);

    // Without memory for the buffer the size is halved until one can be had, down to none.
    ASSERT_EQ(CreateFileFromSpec(&dstSpec, 2, &dst), 0);
    // With failures switched on, the smaller buffers are refused too, so the copy ends with 1 and
    // the target, emptied by the create above, stays empty.
    SetAllocationFailureCountdown(0);
    EXPECT_EQ(CopyFileData(src, -1, dst, 2), 1);
    SetAllocationFailureCountdown(-1);
    int32 length = -1;
    EXPECT_EQ(GetFileLength(dst, &length), 0);
    EXPECT_EQ(length, 0);
    CloseFileHandle(dst);
    CloseFileHandle(src);
}

TEST_F(FileLayer, FreeSpaceAndWritableFolders)
{
    plat::ScopedBeepRecorder beeps;
    // The folders named below the test folder do not exist, yet the call finds a free size above
    // zero and does not beep.
    EXPECT_GT(GetFreeDiskBytes((dir.PathStd() + "/not/yet/there.dat").c_str()), 0.0);
    EXPECT_TRUE(beeps.recorder.beeps.empty());

    plat::ScopedAlertRecorder alerts;
    PathSpec here = Spec("x.lbl");
    // Writing is tried with a probe file in the folder of the spec; x.lbl itself is not left
    // behind either.
    EXPECT_EQ(CheckDirectoryWritable(&here, true), 0);
    EXPECT_TRUE(alerts.recorder.shown.empty());
    EXPECT_TRUE(QDir(dir.Path()).entryList(QDir::Files).isEmpty()); // the probe file is gone

    // A missing folder is path-not-found, whatever the root folder allows, and the alert is the I/O alert, not the locked drive's.
    for (const bool withAlert : {false, true}) {
        SCOPED_TRACE(withAlert);
        // Emptied on each pass, so that the count shows this call's alert alone. The returned code
        // does not depend on withAlert.
        alerts.recorder.shown.clear();
        PathSpec missing = Spec("no/such/folder/x.lbl");
        EXPECT_EQ(CheckDirectoryWritable(&missing, withAlert), plat::kErrPathNotFound);
        ASSERT_EQ(alerts.recorder.shown.size(), withAlert ? 1u : 0u);
        if (withAlert) {
            EXPECT_NE(alerts.recorder.Last().text.find("I/O File error."), std::string::npos);
            EXPECT_EQ(alerts.recorder.Last().text.find("Drive is locked."), std::string::npos);
        }
    }
    alerts.recorder.shown.clear();

    // A folder too long for the probe's name fails, with the alert when asked.
    PathSpec deep;
    // 1 + 250 + 1 = 252 characters of folder leave room for x, so the PathSpec is accepted, but
    // not for the probe's longer name.
    const std::string deepPath = "/" + std::string(250, 'd') + "/x";
    ASSERT_EQ(MakePathSpec(deepPath.c_str(), &deep), 0);
    EXPECT_EQ(CheckDirectoryWritable(&deep, true), plat::kErrFilenameTooLong);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text, "Drive is locked.   \nThe name of the file or folder is too long.");
    EXPECT_EQ(alerts.recorder.Last().icon, plat::AlertIcon::Information);
}
