/*
 * Drives H_CFile over real files in a temporary folder and pins down its return codes, byte
 * counters, line reading, seeking and handle ownership. A test typically seeds or creates a file,
 * builds a PathSpec for it, runs calls on the H_CFile and compares the returned code with what
 * LastError() keeps. Open and Create take an access mode, used here as 0 for reading, 1 for
 * writing and 2 for both. Where the stored bytes matter, the file is closed before Get reads it
 * back.
 */
#include "support/FileObject.h"

#include "tests/support/FileTestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using FileObject = FileTestFolder;

TEST_F(FileObject, CountersFollowShortAndEmptyReads)
{
    Put("four.dat", "abcd");
    PathSpec spec = Spec("four.dat");
    H_CFile file(&spec);
    ASSERT_EQ(file.Open(0), 0);
    char buffer[16];
    EXPECT_EQ(file.Read(buffer, 10), 0); // a short read is no error
    EXPECT_EQ(file.LastRead(), 4u);
    EXPECT_EQ(file.TotalRead(), 4u);
    EXPECT_EQ(file.Read(buffer, 10), plat::kErrHandleEof); // nothing came
    EXPECT_EQ(file.LastRead(), 0u);
    EXPECT_EQ(file.TotalRead(), 4u);

    // ReadLong counts its 4 bytes whatever happens and leaves the destination alone on failure.
    file.Seek(2, 1);
    // From offset 2 only two of the four bytes remain, too few for a long. 77 is a marker that
    // would show a partly filled destination.
    int32 value = 77;
    file.ReadLong(&value);
    EXPECT_EQ(file.LastError(), plat::kErrHandleEof);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(file.TotalRead(), 8u);
    double d = 1.5;
    file.ReadDouble(&d);
    EXPECT_EQ(file.LastError(), plat::kErrHandleEof);
    // The 8 from before plus the 8 bytes of a double, although the file holds only 4. After a
    // failed ReadLong or ReadDouble the counter therefore no longer tells how many bytes really
    // arrived.
    EXPECT_EQ(file.TotalRead(), 16u);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Read(buffer, 1), plat::kErrInvalidHandle);
}

TEST_F(FileObject, IntegersAndDoublesAreLittleEndian)
{
    PathSpec spec = Spec("numbers.dat");
    H_CFile file(&spec);
    ASSERT_EQ(file.Create(2), 0);
    file.WriteLong(0x01020304).WriteInt(-2).WriteDouble(1.0);
    EXPECT_EQ(file.LastError(), 0);
    // 4 + 4 + 8: WriteInt stores four bytes, just as WriteLong does.
    EXPECT_EQ(file.TotalWritten(), 16u);
    EXPECT_EQ(file.GetPosition(), 16);

    file.Seek(0, 1);
    int32 a = 0, b = 0;
    double c = 0;
    file.ReadLong(&a).ReadInt(&b).ReadDouble(&c);
    EXPECT_EQ(file.LastError(), 0);
    EXPECT_EQ(a, 0x01020304);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 1.0);
    file.Close();
    // The explicit length 16 is needed because the bytes of 1.0 begin with zeros; without it the
    // string would end after 8 bytes.
    EXPECT_EQ(Get("numbers.dat"), std::string("\x04\x03\x02\x01\xfe\xff\xff\xff"
                                              "\x00\x00\x00\x00\x00\x00\xf0\x3f",
                                              16));
}

TEST_F(FileObject, ShortWritesGive39)
{
    PathSpec full;
    // On Linux this device opens normally and then refuses each write for lack of space, so the
    // error must come from Write and not from Open.
    EXPECT_EQ(MakePathSpec("/dev/full", &full), 0);
    H_CFile file(&full);
    ASSERT_EQ(file.Open(1), 0);
    EXPECT_EQ(file.Write("abc", 3), plat::kErrHandleDiskFull);
    // The counter rises by the 3 bytes requested even though the write failed.
    EXPECT_EQ(file.TotalWritten(), 3u);
    file.WriteLong(5);
    EXPECT_EQ(file.LastError(), plat::kErrHandleDiskFull);
}

TEST_F(FileObject, NegativeWriteChangesNothing)
{
    PathSpec spec = Spec("negative.dat");
    H_CFile file(&spec);
    ASSERT_EQ(file.Create(2), 0);
    ASSERT_EQ(file.Write("abcd", 4), 0);
    EXPECT_EQ(file.Write("efgh", -3), plat::kErrInvalidParameter);
    EXPECT_EQ(file.TotalWritten(), 4u);
    EXPECT_EQ(file.LastWritten(), 4u);
    // The rejected call reports its error only through the return value; LastError() still
    // describes the successful write before it.
    EXPECT_EQ(file.LastError(), 0);
    EXPECT_EQ(file.GetPosition(), 4);
    file.Close();
    EXPECT_EQ(Get("negative.dat"), "abcd");
}

TEST_F(FileObject, ThrowFlagTurnsErrorsIntoExceptions)
{
    PathSpec missing = Spec("missing.lbl");
    H_CFile quiet(&missing);
    EXPECT_EQ(quiet.Open(0), plat::kErrFileNotFound);
    EXPECT_EQ(quiet.LastError(), plat::kErrFileNotFound);

    H_CFile loud(&missing);
    loud.SetThrowOnError(true);
    try {
        loud.Open(0);
        ADD_FAILURE() << "no exception";
    } catch (const H_CFileException& e) {
        EXPECT_EQ(e.code, plat::kErrFileNotFound);
    }
    PathSpec made = Spec("made.lbl");
    // The throw flag belongs to the object and survives the change of path, so the later Read on
    // the new, empty file throws.
    loud.SetPathSpec(&made);
    EXPECT_NO_THROW(loud.Create(2));
    char c;
    EXPECT_THROW((void)loud.Read(&c, 1), H_CFileException);
    // The code is recorded before the exception leaves, so a handler can also ask LastError() for
    // it.
    EXPECT_EQ(loud.LastError(), plat::kErrHandleEof);
    loud.SetThrowOnError(false);
    EXPECT_EQ(loud.Read(&c, 1), plat::kErrHandleEof);
}

TEST_F(FileObject, CreateOpenAndCloseRules)
{
    PathSpec spec = Spec("doc.lbl");
    H_CFile file(&spec);
    EXPECT_STREQ(file.FullPath(), (dir.PathStd() + "/doc.lbl").c_str());
    ASSERT_EQ(file.Create(2), 0);
    EXPECT_EQ(file.AccessMode(), 2);
    const FileHandle h = file.Handle();
    EXPECT_EQ(file.Create(1), 0); // already open: nothing happens
    EXPECT_EQ(file.Handle(), h);
    EXPECT_EQ(file.AccessMode(), 2);

    H_CFile second(&spec);
    // The file is still open for reading and writing through the first object, which blocks a
    // second open even for reading. The same call succeeds once the first object has closed.
    EXPECT_EQ(second.Open(0), plat::kErrSharingViolation);

    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(file.Handle(), kInvalidFileHandle);
    EXPECT_EQ(file.AccessMode(), 0);
    EXPECT_EQ(second.Open(0), 0);

    file.SetPathSpec(nullptr);
    EXPECT_EQ(file.LastError(), plat::kErrFileNotFound);
    EXPECT_STREQ(file.FullPath(), "");
}

TEST_F(FileObject, AttachedHandlesStayTheirOwners)
{
    Put("owner.dat", "0123456789");
    Put("own.dat", "x");
    PathSpec ownerSpec = Spec("owner.dat");
    FileHandle owner = kInvalidFileHandle;
    ASSERT_EQ(OpenFileFromSpec(&ownerSpec, 2, &owner), 0);

    PathSpec ownSpec = Spec("own.dat");
    {
        H_CFile file(&ownSpec);
        ASSERT_EQ(file.Open(0), 0);
        char c;
        EXPECT_EQ(file.Read(&c, 1), 0);
        file.Attach(owner); // closes its own file first
        H_CFile other(&ownSpec);
        EXPECT_EQ(other.Open(0), 0);

        EXPECT_TRUE(file.IsAttached());
        // Attaching takes over the mode the handle was opened with, restarts the counters (one
        // byte had been read before) and drops the old path.
        EXPECT_EQ(file.AccessMode(), 2);
        EXPECT_EQ(file.TotalRead(), 0u);
        EXPECT_STREQ(file.GetPathSpec().name, "");
        file.Seek(3, 1);
        char two[2];
        EXPECT_EQ(file.Read(two, 2), 0);
        // Close reports success on an attached handle but leaves it open, so the owner must close
        // it in the end.
        EXPECT_EQ(file.Close(), 0);
        EXPECT_TRUE(file.IsOpen());
    } // the destructor leaves the handle open too
    char c;
    EXPECT_EQ(ReadFileExact(owner, &c, 1), 0);
    // The file position belongs to the handle, not to the object: the seek to 3 and the read of
    // two bytes leave the owner at offset 5.
    EXPECT_EQ(c, '5');
    EXPECT_EQ(CloseFileHandle(owner), 0);
}

TEST_F(FileObject, ReadLineEndsLinesAtLfCrLfAndLoneCr)
{
    struct {
        const char* content;
        // The magnitude limits the bytes taken for one line; a negative value also keeps the line
        // end, stored as a single LF. With "abcdef" and a limit of 3, the LF is left over after
        // "def" and comes back as an empty line of its own.
        int32 length;
        std::vector<std::string> lines; // then 38
    } const cases[] = {
        {"ab\r\ncd\n", 80, {"ab", "cd"}},
        {"ab\r\ncd\n", -80, {"ab\n", "cd\n"}},
        {"a\rbc\rd", 80, {"a", "bc", "d"}}, // a lone CR keeps the next line whole
        {"a\rbc\rd", -80, {"a\n", "bc\n", "d"}},
        {"ab\n\nx", 80, {"ab", "", "x"}},
        {"abcdef\n", 3, {"abc", "def", ""}},
        {"ab\r\nx", 3, {"ab", "x"}},       // CR LF split at the length limit
        {"ab\rx", -3, {"ab\n", "x"}},
        {"ab\r", 80, {"ab"}},
        {"", 80, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.content) + " " + std::to_string(c.length));
        const std::string name = "l" + std::to_string(n++) + ".txt";
        Put(name, c.content);
        PathSpec spec = Spec(name);
        H_CFile file(&spec);
        ASSERT_EQ(file.Open(0), 0);
        uint32 consumed = 0;
        for (const std::string& line : c.lines) {
            char buffer[100];
            ASSERT_EQ(file.ReadLine(buffer, c.length), 0);
            EXPECT_EQ(std::string(buffer), line);
            consumed += file.LastRead();
            // LastRead() must include the line end and exclude anything looked at beyond it, such
            // as the character after a lone CR. Otherwise the sum would drift away from the real
            // position.
            EXPECT_EQ(int32(consumed), file.GetPosition());
        }
        EXPECT_EQ(file.TotalRead(), consumed);
        char buffer[100];
        EXPECT_EQ(file.ReadLine(buffer, c.length), plat::kErrHandleEof);
        EXPECT_STREQ(buffer, "");
    }
}

TEST_F(FileObject, ReadLineOfLongLinesAndOddArguments)
{
    const std::string longLine(6000, 'w');
    Put("long.txt", longLine + "\r\nend");
    PathSpec spec = Spec("long.txt");
    H_CFile file(&spec);
    // One byte more than the limit passed below, for the terminating zero.
    std::vector<char> buffer(7001);
    EXPECT_EQ(file.ReadLine(buffer.data(), 7000), plat::kErrInvalidHandle);
    ASSERT_EQ(file.Open(0), 0);
    EXPECT_EQ(file.ReadLine(buffer.data(), 0), 0);
    EXPECT_EQ(file.GetPosition(), 0);
    ASSERT_EQ(file.ReadLine(buffer.data(), 7000), 0);
    EXPECT_EQ(std::string(buffer.data()), longLine);
    // 6000 characters plus CR and LF.
    EXPECT_EQ(file.GetPosition(), 6002);
}

TEST_F(FileObject, SeekPositionAndLength)
{
    Put("ten.dat", "0123456789");
    PathSpec spec = Spec("ten.dat");
    H_CFile file(&spec);
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_EQ(file.LastError(), plat::kErrInvalidHandle);
    ASSERT_EQ(file.Open(2), 0);
    EXPECT_EQ(file.Seek(-2, 2), 0);
    EXPECT_EQ(file.GetPosition(), 8);
    EXPECT_EQ(file.Seek(-3, 7), 0); // any other mode counts from the current position
    EXPECT_EQ(file.GetPosition(), 5);
    EXPECT_EQ(file.SetLength(3), 0);
    // The position was 5, beyond the new end, and is now at that end.
    EXPECT_EQ(file.GetPosition(), 3);
    EXPECT_EQ(file.Seek(-4, 1), plat::kErrNegativeSeek);
    file.Close();
    EXPECT_EQ(Get("ten.dat"), "012");
}

TEST(FileObjectPaths, TooLongPathFailsWith206)
{
    PathSpec spec;
    // 5 + 200 + 1 + 60 = 266 characters. MakePathSpec still accepts them; the failure appears only
    // when H_CFile needs the full path.
    const std::string path = "/tmp/" + std::string(200, 'd') + "/" + std::string(60, 'n');
    ASSERT_EQ(MakePathSpec(path.c_str(), &spec), 0);
    H_CFile file(&spec);
    EXPECT_STREQ(file.FullPath(), "");
    EXPECT_EQ(file.Create(2), plat::kErrFilenameTooLong);
    EXPECT_FALSE(file.IsOpen());
}
