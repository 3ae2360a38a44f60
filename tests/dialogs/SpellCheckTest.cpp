// The Spelling command on a laid-out story against a small user dictionary, with the spelling
// dialog answered by script; and the dialog's own buttons.
#include "platform/FileDialog.h"
#include "platform/framework/FwModal.h"
#include "tests/common/TestUtil.h"
#include "tests/text/KeyEditTestKit.h"
#include "dialogs/DlgSpellCheck.h"
#include "text/SpellDict.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using pmltest::KeyEditTest;

// Runs the engine's spelling command on stories of one or two paragraphs and answers its dialog
// from lambdas queued beforehand. The fixture puts ten words into a user dictionary on a temporary
// path, and the stories mix those words with misspelt ones. While CheckSpelling is still running,
// a queued lambda reads or drives the dialog's controls and returns the dialog's result. Text,
// alerts, beeps and the replacement count are compared afterwards. SpellDict and the file picker
// are reached through static calls, so TearDown has to undo what SetUp did to them.
std::string Text(const QWidget* w)
{
    // qobject_cast gives null for a null pointer as well as for another class, so a missing
    // control reads as an empty string and fails the comparison instead of crashing.
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text().toStdString();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text().toStdString();
    return {};
}

std::vector<std::string> Items(QDialog& d)
{
    std::vector<std::string> out;
    auto* list = FwControl<QListWidget>(&d, DlgSpellCheck::IdSuggestions);
    for (int i = 0; list && i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

class SpellCheck : public KeyEditTest {
protected:
    void SetUp() override
    {
        KeyEditTest::SetUp();
        // The picker is a member of this fixture, so the former one is kept for TearDown; without
        // that the platform would hold a pointer to a destroyed object after the test.
        previous_ = plat::SetFilePicker(&picker);
        const std::string path = dir.FileStd("user.dic");
        ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(path), std::vector<unsigned char>(3124, 0)));
        picker.Answer(path);
        ASSERT_TRUE(SpellDict::Open(true, false));
        // cap, car, cart and cat share their first two letters on purpose: the suggestion tests
        // depend on which of them are listed and in what order.
        for (const char* w : {"the", "cat", "at", "end", "item", "one", "sat", "cap", "car", "cart"})
            ASSERT_EQ(SpellDict::AddUserWord(w), 0);
        // Closed again so that a check starts from a closed dictionary and not from the one SetUp
        // was filling.
        SpellDict::Close(false);
        Box(TextArea{0, 0, 400, 200});
    }
    void TearDown() override
    {
        // The reverse of SetUp. dir is destroyed only after TearDown returns, so the dictionary is
        // closed and forgotten while its directory object still exists.
        SpellDict::Close(true);
        SpellDict::ForgetFile();
        plat::SetFilePicker(previous_);
        KeyEditTest::TearDown();
    }

    pmltest::TempDir dir;
    plat::RecordingFilePicker picker;
    plat::ScopedAlertRecorder alerts;
    FwScopedModalScript modal;

private:
    plat::FilePicker* previous_ = nullptr;
};

TEST_F(SpellCheck, AKnownParagraphNeedsNoDialog)
{
    // "zzzz" is not among the fixture's words. It stands in the second paragraph, so a paragraph
    // check that ran on into it would open the dialog.
    Story({"The cat sat at the end.", "zzzz"});
    At(0, 4);
    engine.CheckSpelling(CLTxtMng::kSpellParagraph);
    EXPECT_TRUE(modal.runner.shownDialogs.empty());
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_TRUE(alerts.recorder.Last().text.starts_with("Spell Check complete."));
    EXPECT_EQ(Calls("HideCaret"), 1);
    EXPECT_EQ(Calls("ResumeCaret"), 1);
    EXPECT_FALSE(host.hasSelection) << "the checked word is cleared";
}

TEST_F(SpellCheck, WordModeOpensForAKnownWordWithItsBucket)
{
    Story({"the cat"});
    // Offset 5 is between the c and the a of "cat", so word mode has to find the word around the
    // caret.
    At(0, 5);
    std::string suspect;
    std::vector<std::string> suggestions;
    modal.runner.AnswerDialog([&](QDialog& d) {
        suspect = Text(FwFindControl(&d, DlgSpellCheck::IdSuspectWord));
        suggestions = Items(d);
        return FwDialog::IdCancel;
    });
    engine.CheckSpelling(CLTxtMng::kSpellWord);
    ASSERT_EQ(modal.runner.shownDialogs.size(), 1u);
    EXPECT_EQ(suspect, "cat");
    // In order the bucket is cap, car, cart, cat; starting at "cat" leaves one entry, although
    // "cat" was added before the other three.
    EXPECT_EQ(suggestions, (std::vector<std::string>{"cat"})) << "the bucket (c, a) from the word on";
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(SpellCheck, AReplacedBoldWordStaysBoldAndTheCheckGoesOn)
{
    Story({"teh cat crt sat"});
    Run(0, 0, 3, kRunTypeStyle, {1});
    At(0, 0);
    std::vector<std::string> seen;
    modal.runner.AnswerDialog([&](QDialog& d) {
        seen.push_back(Text(FwFindControl(&d, DlgSpellCheck::IdSuspectWord)));
        auto* edit = FwControl<QLineEdit>(&d, DlgSpellCheck::IdReplaceWith);
        edit->setText(QStringLiteral("the"));
        // QLineEdit::setText does not emit textEdited, so the signal is sent by hand as typing
        // would. Replace starts disabled and click() does nothing on a disabled button; the edit
        // must come first.
        emit edit->textEdited(edit->text());
        FwControl<QPushButton>(&d, DlgSpellCheck::IdReplace)->click();
        // The next suspect word is shown at once; it is skipped.
        seen.push_back(Text(FwFindControl(&d, DlgSpellCheck::IdSuspectWord)));
        FwControl<QPushButton>(&d, DlgSpellCheck::IdSkip)->click();
        // The buttons have already ended the dialog, so its own result is handed back instead of a
        // made-up one.
        return static_cast<DlgSpellCheck&>(d).EndResult();
    });
    engine.CheckSpelling(CLTxtMng::kSpellParagraph);
    EXPECT_EQ(seen, (std::vector<std::string>{"teh", "crt"}));
    EXPECT_EQ(TextOf(0).substr(0, 15), "the cat crt sat");
    // Offset 1 lies inside the replaced word. "teh" and "the" are both three letters long, so the
    // bold run must still end at 3.
    ASSERT_TRUE(engine.LoadRunAt(1));
    EXPECT_EQ(engine.GetCurrentRun().typeStyle & 1, 1) << "bold kept";
    EXPECT_EQ(engine.GetCurrentRun().end, 3);
    EXPECT_EQ(engine.SpellReplacements(), 1);
}

TEST_F(SpellCheck, WordsAreTakenWithoutATrailingFullStopAndAfterALeadingSign)
{
    // "itme" is the one unknown word. "end." closes both paragraphs, so a lookup that kept the
    // full stop would raise the dialog count above 1.
    Story({"- itme one end.", "the end."});
    At(0, 0);
    std::string suspect;
    modal.runner.AnswerDialog([&](QDialog& d) {
        suspect = Text(FwFindControl(&d, DlgSpellCheck::IdSuspectWord));
        FwControl<QPushButton>(&d, DlgSpellCheck::IdSkip)->click();
        return FwDialog::IdOk;
    });
    engine.CheckSpelling(CLTxtMng::kSpellStory);
    EXPECT_EQ(suspect, "itme") << "the paragraph goes on after \"-\"";
    EXPECT_EQ(modal.runner.shownDialogs.size(), 1u) << "\"end.\" is looked up as \"end\"";
}

TEST_F(SpellCheck, NoDictionaryBeeps)
{
    // "teh" would open the dialog if there were a dictionary, so the empty dialog list shows that
    // the command gave up before any lookup.
    SpellDict::ForgetFile();
    Story({"teh"});
    At(0, 0);
    engine.CheckSpelling(CLTxtMng::kSpellParagraph);
    EXPECT_NE(std::find(host.beepKinds.begin(), host.beepKinds.end(), 14), host.beepKinds.end());
    EXPECT_TRUE(modal.runner.shownDialogs.empty());
}

TEST_F(SpellCheck, TheDialogsButtons)
{
    Story({"carx"});
    At(0, 0);
    modal.runner.AnswerDialog([&](QDialog& d) {
        auto* skip = FwControl<QPushButton>(&d, DlgSpellCheck::IdSkip);
        auto* replace = FwControl<QPushButton>(&d, DlgSpellCheck::IdReplace);
        auto* edit = FwControl<QLineEdit>(&d, DlgSpellCheck::IdReplaceWith);
        auto* list = FwControl<QListWidget>(&d, DlgSpellCheck::IdSuggestions);
        EXPECT_TRUE(skip->isDefault());
        EXPECT_FALSE(replace->isEnabled());
        // "carx" has three leading letters in common with car and cart but only two with cap and
        // cat, so the list starts at car and leaves those two out.
        EXPECT_EQ(Items(d), (std::vector<std::string>{"car", "cart"})) << "from the first word sharing most";

        // The first edit enables Replace and makes it the default.
        edit->setText(QStringLiteral("carxs"));
        emit edit->textEdited(edit->text());
        EXPECT_TRUE(replace->isEnabled());
        EXPECT_TRUE(replace->isDefault());

        // Add refuses a known word with beep 1; Remove of an unknown one beeps 15.
        edit->setText(QStringLiteral("cat"));
        FwControl<QPushButton>(&d, DlgSpellCheck::IdAdd)->click();
        edit->setText(QStringLiteral("qqq"));
        FwControl<QPushButton>(&d, DlgSpellCheck::IdRemove)->click();
        EXPECT_EQ(host.beepKinds, (std::vector<int16>{1, 15}));

        // A chosen suggestion fills Replace With; a double-click replaces.
        list->setCurrentRow(1);
        // setCurrentRow does not emit itemClicked, so the click is signalled separately; the same
        // goes for the double-click below.
        emit list->itemClicked(list->item(1));
        EXPECT_EQ(edit->text().toStdString(), "cart");
        emit list->itemDoubleClicked(list->item(1));
        return static_cast<DlgSpellCheck&>(d).EndResult();
    });
    engine.CheckSpelling(CLTxtMng::kSpellParagraph);
    EXPECT_EQ(TextOf(0).substr(0, 4), "cart");
}

} // namespace

namespace {

// Near the paragraph limit a longer replacement is refused before anything is deleted.
TEST_F(SpellCheck, AReplacementThatWouldOverfillTheParagraphKeepsTheWord)
{
    // The loop stops at exactly 65492 characters (16373 times "the "), and "teh" makes 65495. The
    // 13-letter replacement would bring the paragraph to 65505.
    std::string text;
    while (text.size() < 65492) text += "the ";
    text += "teh";
    Story({text});
    At(0, 0);
    modal.runner.AnswerDialog([&](QDialog& d) {
        auto* edit = FwControl<QLineEdit>(&d, DlgSpellCheck::IdReplaceWith);
        edit->setText(QStringLiteral("thexxxxxxxxxx"));
        emit edit->textEdited(edit->text());
        FwControl<QPushButton>(&d, DlgSpellCheck::IdReplace)->click();
        return static_cast<DlgSpellCheck&>(d).EndResult();
    });
    engine.CheckSpelling(CLTxtMng::kSpellParagraph);
    ASSERT_FALSE(alerts.recorder.shown.empty());
    EXPECT_TRUE(alerts.recorder.shown[0].text.starts_with("Can't paste text because paragraph is too large.")) << alerts.recorder.shown[0].text;
    EXPECT_EQ(TextOf(0).substr(0, text.size()), text);
    EXPECT_EQ(engine.SpellReplacements(), 0);
}

} // namespace
