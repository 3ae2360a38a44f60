/*
 * Runs the header functions against real files and checks what they return, where they leave the
 * file position and which messages they show. Each file test puts a file into the test folder,
 * opens it, and leaves closing to a dbtest::Closer. Reading and writing answer 8000, the size of
 * the whole header area, or -1 on failure. The last test needs no file: it changes single fields
 * of a fresh image and asks CheckHeader for its verdict, with and without messages.
 */
#include "database/DbHeaderFile.h"

#include "DbTestUtil.h"
#include "platform/Alerts.h"
#include "tests/support/FileTestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

DbFileHeader NewHeader()
{
    DbFileHeader h;
    std::memset(&h, 0, sizeof h);
    InitHeader(h, true);
    return h;
}

std::vector<uint8> Encoded(const DbFileHeader& h)
{
    std::vector<uint8> out(kDbHeaderSize);
    EncodeDbFileHeader(h, out.data());
    return out;
}

int32 Pos(FileHandle h)
{
    // Starts at -1, so that a failed GetFilePos cannot pass for position 0.
    int32 p = -1;
    EXPECT_EQ(GetFilePos(h, &p), 0);
    return p;
}

class DbHeaderFile : public FileTestFolder {};

} // namespace

TEST_F(DbHeaderFile, NewFileIsExactlyTheHeaderAndFiller)
{
    // Stays in force for the whole test, because the header written by ReadHeader and the one
    // built for comparison must carry the same day.
    dbtest::FixedToday today(2024, 3, 5);
    Put("new.dbl", "");
    const FileHandle f = dbtest::OpenSpec(Spec("new.dbl"), 2);
    dbtest::Closer close{f};

    DbFileHeader image;
    std::memset(&image, 0, sizeof image);
    // A leftover value that would show up in the file if creating a header did not reset the
    // image.
    image.currentRecord = 55;
    // The third argument allows a missing header to be created, the fourth allows messages. The
    // file is empty, so the header is created here.
    EXPECT_EQ(ReadHeader(f, image, true, true), 8000);
    EXPECT_EQ(Pos(f), 0); // the position is restored

    const std::string bytes = Get("new.dbl");
    ASSERT_EQ(bytes.size(), 8000u);
    const std::vector<uint8> header = Encoded(NewHeader());
    EXPECT_TRUE(std::equal(header.begin(), header.end(), reinterpret_cast<const uint8*>(bytes.data())));
    // ASSERT stops at the first wrong filler byte instead of reporting each of them.
    for (size_t i = kDbHeaderSize; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], '\x40') << i;
    // The caller's image is filled in too, not just the file; the zeroed image from above would
    // not pass this check.
    EXPECT_EQ(CheckHeader(image, false), kHeaderValid);
}

TEST_F(DbHeaderFile, ReadBackAndPositions)
{
    // The 100 bytes after the header area play the part of records, so a write running past 8000
    // would overwrite an 0xEE.
    Put("db.dbl", std::string(8100, '\xEE'));
    const FileHandle f = dbtest::OpenSpec(Spec("db.dbl"), 2);
    dbtest::Closer close{f};

    DbFileHeader h = NewHeader();
    h.recordCount = 1234;
    std::strcpy(h.categoryNames[2], "Club");
    // Starting at 8050 shows that WriteHeader finds the beginning of the file by itself.
    EXPECT_EQ(SetFilePos(f, kFromStart, 8050), 0);
    EXPECT_EQ(WriteHeader(f, h, false), 8000);
    EXPECT_EQ(Pos(f), 8000);
    EXPECT_EQ(SetFilePos(f, kFromStart, 8050), 0);
    // With true the old position comes back, here 8050; with false, as above, the file is left at
    // 8000, behind the header area.
    EXPECT_EQ(WriteHeader(f, h, true), 8000);
    EXPECT_EQ(Pos(f), 8050);
    EXPECT_EQ(Get("db.dbl")[8000], '\xEE'); // the records are not touched

    DbFileHeader back;
    std::memset(&back, 0, sizeof back);
    EXPECT_EQ(ReadHeader(f, back, false, false), 8000);
    EXPECT_EQ(Pos(f), 8050);
    EXPECT_EQ(back.recordCount, 1234);
    EXPECT_STREQ(back.categoryNames[2], "Club");
    EXPECT_EQ(std::memcmp(&back, &h, sizeof h), 0);
}

TEST_F(DbHeaderFile, FailuresAreReported)
{
    plat::ScopedAlertRecorder alerts;
    // One byte less than the header area, the closest size that still has to be refused.
    Put("short.dbl", std::string(7999, '\0'));

    // A short file without creation has no header: -1, with the message only when asked.
    DbFileHeader image = NewHeader();
    {
        const FileHandle f = dbtest::OpenSpec(Spec("short.dbl"), 0);
        dbtest::Closer close{f};
        EXPECT_EQ(ReadHeader(f, image, false, false), -1);
        EXPECT_TRUE(alerts.recorder.shown.empty());
        EXPECT_EQ(ReadHeader(f, image, false, true), -1);
        ASSERT_EQ(alerts.recorder.shown.size(), 1u);
        EXPECT_EQ(alerts.recorder.Last().text, "Database is damaged. Please reopen the Database.");

        // Creating a header through a read-only handle fails, and says so.
        EXPECT_EQ(ReadHeader(f, image, true, true), -1);
        EXPECT_EQ(WriteHeader(f, image, true), -1);
        EXPECT_EQ(Pos(f), 0);
    }
    // The inner block has closed the file by now, so a write that was held back would show in the
    // size.
    EXPECT_EQ(Get("short.dbl").size(), 7999u);

    // A disk that is full from the first write on.
    PathSpec full;
    ASSERT_EQ(MakePathSpec("/dev/full", &full), 0);
    FileHandle f = kInvalidFileHandle;
    // Writes to this device fail for lack of space. On a system where it cannot be opened, this
    // part is skipped.
    if (OpenFileFromSpec(&full, 1, &f) == 0) {
        dbtest::Closer close{f};
        EXPECT_NE(image.Write(f), 0);
        EXPECT_EQ(WriteHeader(f, image, false), -1);
    }
}

TEST(DbHeaderCheck, Table)
{
    struct Case {
        const char* name;
        uint32 signature;
        int32 version;
        int32 damaged;
        int32 marker;
        // 0 stands for no prepared answer.
        int answer; // for the recovery question
        int32 interactive;
        int32 quiet;
        const char* message;
    };
    const uint32 good = plat::FourCC("PMdb");
    // Without messages nobody can be asked, so a damaged header and version 17 both give 1. With
    // them, a damaged header gives kHeaderRecover after OK and 1 after Cancel, and version 17 has
    // a result of its own.
    const Case cases[] = {
        {"valid", good, 18, 0, 200, 0, kHeaderValid, kHeaderValid, nullptr},
        {"marker", good, 18, 0, 7, 0, kHeaderBadMarker, kHeaderBadMarker, nullptr},
        {"signature", plat::FourCC("PMdc"), 18, 0, 200, 0, 1, 1, "This File is not DataBase file."},
        {"damaged, recover", good, 18, 1, 200, plat::kAnswerOk, kHeaderRecover, 1,
         "Database is damaged. Recover Database ?"},
        {"damaged, cancel", good, 18, 1, 200, plat::kAnswerCancel, 1, 1, "Database is damaged. Recover Database ?"},
        {"version 17", good, 17, 0, 200, 0, kHeaderVersion17, 1, nullptr},
        {"too new", good, 19, 0, 200, 0, 1, 1, "DataBase version is too new."},
        {"old", good, 16, 0, 200, 0, 1, 1, "DataBase version is old."},
    };
    for (const Case& c : cases) {
        DbFileHeader h = NewHeader();
        h.signature = c.signature;
        h.version = c.version;
        h.damaged = c.damaged;
        h.marker = c.marker;

        plat::ScopedAlertRecorder alerts;
        EXPECT_EQ(CheckHeader(h, false), c.quiet) << c.name;
        EXPECT_TRUE(alerts.recorder.shown.empty()) << c.name;
        // The answer has to be ready before the call, since the question is asked inside
        // CheckHeader.
        if (c.answer) alerts.recorder.Answer(c.answer);
        EXPECT_EQ(CheckHeader(h, true), c.interactive) << c.name;
        if (c.message) {
            ASSERT_EQ(alerts.recorder.shown.size(), 1u) << c.name;
            // rfind with position 0 matches at the very start only, so the box may say more after
            // the expected words.
            EXPECT_EQ(alerts.recorder.Last().text.rfind(c.message, 0), 0u) << c.name;
        } else {
            EXPECT_TRUE(alerts.recorder.shown.empty()) << c.name;
        }
    }
}
