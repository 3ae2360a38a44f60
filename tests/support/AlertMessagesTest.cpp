/*
 * Checks the alert helpers by what reaches the platform layer: the text, caption, icon, buttons
 * and result. A scoped recorder stands in for the screen or the speaker, so it has to be created
 * before the first call, and each check reads the entry the preceding call added. The cases run
 * from plain texts through string table groups to file error codes, which also get a line in
 * words. The last test needs no recorder, since it reads resources into memory handles.
 */
#include "support/AlertMessages.h"

#include "platform/Alerts.h"
#include "platform/FileIo.h"
#include "platform/WinErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

TEST(AlertMessages, TextIsJoinedWithBlanksAndCut)
{
    plat::ScopedAlertRecorder alerts;
    auto& shown = alerts.recorder.shown;
    // Four parts are joined with one blank between neighbours. A null part counts as empty but
    // keeps its blanks, hence the two before "four".
    ShowAlert(kAlertInfo, "one", "two", nullptr, "four");
    EXPECT_EQ(shown.back().text, "one two  four");
    EXPECT_EQ(shown.back().caption, "Pellmora Labels");

    // The number takes the place of the second part, so the two empty parts after it leave two
    // trailing blanks.
    ShowAlertCode(kAlertError, "text", 42);
    EXPECT_EQ(shown.back().text, "text [42]  ");
    ShowAlertCode(kAlertError, "text", 0); // no number, no brackets
    EXPECT_EQ(shown.back().text, "text   ");
    // Only 0 drops the brackets; a negative number is shown with its sign.
    ShowErrorAlert("neg", -7);
    EXPECT_EQ(shown.back().text, "neg [-7]  ");

    // The joined text is held to 511 characters.
    const std::string big(600, 'x');
    ShowErrorText(big.c_str());
    EXPECT_EQ(shown.back().text, std::string(511, 'x'));
    // The cut applies after joining and can fall inside the number: 505 letters, a blank, the
    // bracket and four digits make 511.
    ShowErrorAlert(std::string(505, 'y').c_str(), 12345);
    EXPECT_EQ(shown.back().text, std::string(505, 'y') + " [1234");
}

TEST(AlertMessages, KindsChooseIconButtonsAndResult)
{
    plat::ScopedAlertRecorder alerts;
    auto& rec = alerts.recorder;
    // Two kinds share the question icon, but only kAlertOkCancel offers a Cancel button. A kind
    // without a name here, 12, is shown as an error.
    struct {
        int16 kind;
        plat::AlertIcon icon;
        plat::AlertButtons buttons;
    } const kinds[] = {
        {kAlertInfo, plat::AlertIcon::Information, plat::AlertButtons::Ok},
        {kAlertOkCancel, plat::AlertIcon::Question, plat::AlertButtons::OkCancel},
        {kAlertError, plat::AlertIcon::Error, plat::AlertButtons::Ok},
        {kAlertQuestion, plat::AlertIcon::Question, plat::AlertButtons::Ok},
        {12, plat::AlertIcon::Error, plat::AlertButtons::Ok},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(ShowAlert(k.kind, "t", "", "", ""), 1) << k.kind;
        EXPECT_EQ(rec.Last().icon, k.icon) << k.kind;
        EXPECT_EQ(rec.Last().buttons, k.buttons) << k.kind;
    }
    // The answer must be set before the alert is raised, because the call returns the result at
    // once: Cancel gives 0 and OK gives 1.
    rec.Answer(plat::kAnswerCancel);
    EXPECT_EQ(ShowOkCancelAlert("go?", 0), 0);
    rec.Answer(plat::kAnswerOk);
    EXPECT_EQ(ShowOkCancelAlert("go?", 0), 1);
    rec.Answer(plat::kAnswerCancel);
    EXPECT_EQ(ShowOkCancelAlertString(kMsgGroupFiles, 7, 0), 0);
    ShowQuestionAlert("q", 3);
    EXPECT_EQ(rec.Last().icon, plat::AlertIcon::Question);
    EXPECT_EQ(rec.Last().text, "q [3]  ");
    ShowInfoAlert("i", 0);
    EXPECT_EQ(rec.Last().icon, plat::AlertIcon::Information);
}

TEST(AlertMessages, StringTableMessages)
{
    plat::ScopedAlertRecorder alerts;
    auto& rec = alerts.recorder;
    // The text is picked by group 450 and index 7, and the last argument is the number in
    // brackets. A line break inside the stored text is kept.
    ShowErrorAlertString(450, 7, 5);
    EXPECT_EQ(rec.Last().text, "Can't create temporary file.\nClose application and restart system. [5]  ");
    EXPECT_EQ(rec.Last().icon, plat::AlertIcon::Error);
    ShowInfoAlertString(450, 3, 0);
    EXPECT_EQ(rec.Last().text, "Error read document.   ");
    ShowQuestionAlertString(450, 99, 8); // a missing string shows an empty text
    EXPECT_EQ(rec.Last().text, " [8]  ");

    // Filling the buffer with 'x' first proves that a missing string still writes an empty text.
    // The result is 1 for a missing string and 0 for one that was found.
    char buffer[256];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadIndexedString(buffer, 450, 99), 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadIndexedString(buffer, 450, 0), 0); // the group's own title
    EXPECT_STREQ(buffer, "FILE MNG ERROR");
    EXPECT_EQ(LoadIndexedString(buffer, kMsgGroupPictures, 0), 0);
    EXPECT_STREQ(buffer, "PICT MNG  ERROR");
}

TEST(AlertMessages, IoErrorTexts)
{
    plat::ScopedAlertRecorder alerts;
    auto& rec = alerts.recorder;
    // Code 0 means no error, so nothing at all is shown.
    ShowIoErrorAlert(0);
    EXPECT_TRUE(rec.shown.empty());
    ShowIoErrorAlert(5);
    // Only the start is compared, up to the two trailing blanks, because a line in words may
    // follow it.
    EXPECT_EQ(rec.Last().text.substr(0, 23), "Access is denied. [5]  ");
    EXPECT_EQ(rec.Last().icon, plat::AlertIcon::Error);
    ShowIoErrorAlert(32);
    EXPECT_EQ(rec.Last().text.substr(0, 22), "I/O File error. [32]  ");

    // Eight bytes hold seven characters and the terminator.
    char buffer[8];
    GetIoErrorText(5, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Access "); // cut to the buffer
    char whole[32];
    GetIoErrorText(206, whole, sizeof whole);
    EXPECT_STREQ(whole, "I/O File error.");
}

// The errors a user meets on this system, as the system reports them, each said in words under the
// text and number it has always shown.
TEST(AlertMessages, EachFileErrorAUserMeetsGivesItsPlainLineUnderTheText)
{
    plat::ScopedAlertRecorder alerts;
    auto& rec = alerts.recorder;
    // The codes come from ErrorFromErrno, so the table checks the way from errno to code as well
    // as the text. Several errno values may share one code, and ENOENT gives 3 instead of 2 when
    // the path shows that the folder itself is missing.
    const struct {
        int32 code;
        const char* shown;
    } cases[] = {
        {plat::ErrorFromErrno(ENOSPC), "I/O File error. [39]  \nThe disk is full."},
        {plat::ErrorFromErrno(EDQUOT), "I/O File error. [39]  \nThe disk is full."},
        {plat::ErrorFromErrno(EBUSY), "I/O File error. [32]  \nThe file is in use by this program."},
        {plat::ErrorFromErrno(EWOULDBLOCK), "I/O File error. [32]  \nThe file is in use by this program."},
        {plat::ErrorFromErrno(ENOENT), "I/O File error. [2]  \nThe file was not found."},
        {plat::ErrorFromErrno(ENOENT, "/no/such/folder/x.dbl"), "I/O File error. [3]  \nThe folder was not found."},
        {plat::ErrorFromErrno(EROFS), "I/O File error. [19]  \nThe file system is read-only."},
        {plat::ErrorFromErrno(EACCES),
         "Access is denied. [5]  \nYou do not have permission to use this file or folder."},
        {plat::ErrorFromErrno(EPERM),
         "Access is denied. [5]  \nYou do not have permission to use this file or folder."},
        {plat::ErrorFromErrno(ENAMETOOLONG), "I/O File error. [206]  \nThe name of the file or folder is too long."},
        // Codes without words keep the text and number alone.
        {plat::ErrorFromErrno(EIO), "I/O File error. [29]  "},
        {plat::kErrHandleEof, "I/O File error. [38]  "},
    };
    for (const auto& c : cases) {
        ShowIoErrorAlert(c.code);
        EXPECT_EQ(rec.Last().text, c.shown) << c.code;
        EXPECT_EQ(rec.Last().icon, plat::AlertIcon::Error);
        // IoErrorText gives the first part alone, without number or line in words. Of these codes
        // only 5 has a text of its own.
        EXPECT_EQ(std::string(IoErrorText(c.code)), c.code == 5 ? "Access is denied." : "I/O File error.");
    }
    // A message of its own with the error's number gets the same line.
    ShowFileErrorAlertString(kMsgGroupDatabase, 7, plat::kErrSharingViolation);
    EXPECT_EQ(rec.Last().text, "Error coping DataBase file. [32]  \nThe file is in use by this program.");
    ShowFileErrorAlert("Erorr Open Database.", plat::kErrFileNotFound, kAlertInfo);
    EXPECT_EQ(rec.Last().text, "Erorr Open Database. [2]  \nThe file was not found.");
    // The icon follows the kind the caller passes, even for a file error.
    EXPECT_EQ(rec.Last().icon, plat::AlertIcon::Information);
    // Unlike ShowIoErrorAlert, code 0 still shows the alert here, just without number or extra
    // line.
    ShowFileErrorAlert("Erorr Open Database.", 0, kAlertInfo);
    EXPECT_EQ(rec.Last().text, "Erorr Open Database.   ");
}

TEST(AlertMessages, BeepKinds)
{
    plat::ScopedBeepRecorder beeps;
    // Kinds 1 to 4 have their own sounds; 0 and 9 fall back to the simple beep.
    for (int16 kind : {1, 2, 3, 4, 0, 9}) PlayBeep(kind);
    const std::vector<plat::BeepKind> expected = {
        plat::BeepKind::Default,  plat::BeepKind::Question, plat::BeepKind::Exclamation,
        plat::BeepKind::Asterisk, plat::BeepKind::Simple,   plat::BeepKind::Simple};
    EXPECT_EQ(beeps.recorder.beeps, expected);
}

TEST(AlertMessages, ResourcesCopyIntoHandles)
{
    // The resource holds a zero byte in the middle, so size and bytes are compared instead of a C
    // string: 8 + 1 + 5 = 14, with no terminator added.
    MemoryHandle h = CopyResourceToHandle("TEST", 7);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(GetHandleSize(h), 14);
    EXPECT_EQ(std::memcmp(h->data, "resource\0bytes", 14), 0);
    // The handle belongs to the caller, who must dispose of it.
    DisposeHandle(&h);
    EXPECT_EQ(CopyResourceToHandle("TEST", 8), nullptr);
    // TEST/7 exists, yet it can't be reached through another type with a relative path.
    EXPECT_EQ(CopyResourceToHandle("DATA", "../TEST/7"), nullptr);
    EXPECT_EQ(CopyResourceToHandle(nullptr, 7), nullptr);
}
