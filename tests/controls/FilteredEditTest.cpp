// The validating edits as widgets: typing, pasting, reformatting, validation on leaving, the
// keys the owner hears of, and the red suggestion.
#include "database/Dates.h"
#include "controls/FieldEdits.h"
#include "controls/FormDocumentLink.h"
#include "controls/NumberEdits.h"
#include "platform/Alerts.h"
#include "platform/ProgramFolder.h"
#include "platform/framework/FwAccel.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwMdiFrame.h"
#include "platform/framework/FwMenu.h"
#include "tests/dbui/WidgetInput.h"
#include "tests/common/CommaLocale.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace {

// An owner that records what it hears.
class Form : public QWidget, public FilteredEditOwner {
public:
    void OnEditChanged(int32 id) override { changes.push_back(id); }
    // Shift+Tab is stored as the negated id, so one list holds both the order and the direction.
    // This needs ids above zero.
    void OnEditTab(int32 id, bool shift) override { tabs.push_back(shift ? -id : id); }
    void OnEditNavigationKey(int32 code) override { keys.push_back(code); }
    std::vector<int32> changes, tabs, keys;
};

// The database document the form belongs to, shown, in a verification mode; it keeps the ids of
// the edits it hears were changed.
class FormDocument : public FormDocumentLink {
public:
    void FieldEdited(int32 id) override { edited.push_back(id); }
    // Validation on leaving runs only with a document that answers true here; an edit without a
    // document accepts any text.
    bool IsDisplayReady() const override { return true; }
    int32 VerificationMode() const override { return mode; }
    // 0 is the domestic mode and 1 the international one. The edits of a test share this document,
    // so each Make also changes the mode it reports to edits made earlier.
    int32 mode = 0;
    std::vector<int32> edited;
};

using dbuitest::Key;
using dbuitest::Spin;
using dbuitest::Type;

// Swaps the alert and beep services for recorders and pins today before each test, so that
// messages and sounds can be counted and no test waits for a click or depends on the calendar.
class FilteredEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousAlerts_ = plat::SetAlertService(&alerts);
        previousBeeps_ = plat::SetBeepService(&beeps);
        previousToday_ = SetTodayProvider([] { return CivilDate{2026, 12, 19}; });
    }
    void TearDown() override
    {
        // These settings are global to the program, so what was there before must come back, or
        // later tests would use recorders that no longer exist.
        SetTodayProvider(previousToday_);
        plat::SetAlertService(previousAlerts_);
        plat::SetBeepService(previousBeeps_);
    }

public:
    void ExpectFloatTextsReadBack();
    // An edit of the form, set up for the document in a verification mode.
    template <class Edit> Edit* Make(int32 mode, int32 id = 1000)
    {
        // The mode is in place before Setup hands the document to the edit.
        doc.mode = mode;
        // The form is the parent and owns the edit. A test may still delete it earlier, which also
        // takes it out of the form.
        auto* edit = new Edit(&form);
        edit->SetControlId(id);
        edit->Setup("", 255, "", &doc);
        return edit;
    }

    // The last message without its trailing blanks, so that the tests can compare the wording
    // alone.
    std::string Shown() const
    {
        std::string text = alerts.Last().text;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    // The order of these four matters. Members are destroyed in reverse, so the form and its child
    // edits go first, while the document they were given and the recorders are still there.
    plat::RecordingAlertService alerts;
    plat::RecordingBeepService beeps;
    FormDocument doc;
    Form form;

private:
    plat::AlertService* previousAlerts_ = nullptr;
    plat::BeepService* previousBeeps_ = nullptr;
    TodayProvider previousToday_;
};

TEST_F(FilteredEditTest, TypingOverTheClassesAndModes)
{
    using Factory = std::function<CFilteredEdit*(FilteredEditTest&, int32)>;
    const Factory text = [](FilteredEditTest& t, int32 m) { return t.Make<CTextEdit>(m); };
    const Factory date = [](FilteredEditTest& t, int32 m) { return t.Make<CDateEdit>(m); };
    const Factory state = [](FilteredEditTest& t, int32 m) { return t.Make<CStateEdit>(m); };
    const Factory zip = [](FilteredEditTest& t, int32 m) { return t.Make<CZipEdit>(m); };
    // The integer edit gets no document, so the mode is ignored. Init fills in the starting value,
    // and the text is cleared so that typing begins from nothing.
    const Factory integer = [](FilteredEditTest& t, int32) {
        auto* e = new CIntEdit(&t.form);
        e->Init(0, 1, 100, 1, 255, 0);
        e->setText("");
        return e;
    };
    struct Case {
        const char* name;
        Factory make;
        int32 mode;
        std::string typed;
        std::string want;
        size_t beeps;
    } cases[] = {
        {"text", text, 0, "Ann-Marie!", "Ann-Marie!", 0},
        {"date", date, 0, "1a2/3/4/", "12/3/4", 2},
        {"date completes 12/345", date, 0, "12345", "12/34/5", 0},
        {"state domestic", state, 0, "ny1", "NY", 1},
        {"state international", state, 1, "ny", "ny", 0},
        {"zip domestic", zip, 0, "123456789", "12345-6789", 0},
        {"zip refuses letters", zip, 0, "1A", "1", 1},
        {"zip international", zip, 1, "SW1A", "SW1A", 0},
        {"text takes accented letters", text, 0, "\xC5ngstr\xF6m \xC9glise", "\xC5ngstr\xF6m \xC9glise", 0},
        {"int sign after digit", integer, 0, "1-", "1", 1},
        {"int sign first", integer, 0, "-12", "-12", 0},
    };
    // "1a2/3/4/" beeps twice, for the letter and for the third separator, and leaves "12/3/4".
    // "12345" is reformatted on the way: the 3 gives "12/3", and the 5 makes "12/345", which
    // becomes "12/34/5".
    for (const Case& c : cases) {
        // The beeps are counted per case, so those of the case before must go.
        beeps.beeps.clear();
        CFilteredEdit* edit = c.make(*this, c.mode);
        Type(edit, c.typed);
        EXPECT_EQ(edit->Text(), c.want) << c.name;
        EXPECT_EQ(beeps.beeps.size(), c.beeps) << c.name;
        delete edit;
    }
}

TEST_F(FilteredEditTest, LengthLimitDropsTypingSilently)
{
    auto* edit = Make<CTextEdit>(0);
    // A second Setup replaces the text and the limit of 255 from Make. With "abc" and a limit of 4
    // the d still fits and the e does not.
    edit->Setup("abc", 4, "", &doc);
    Type(edit, "de");
    EXPECT_EQ(edit->Text(), "abcd");
    EXPECT_TRUE(beeps.beeps.empty());
    // A text longer than the limit is shown whole, never cut.
    edit->Setup(std::string(10, 'x'), 4, "", &doc);
    EXPECT_EQ(edit->Text().size(), 10u);
}

TEST_F(FilteredEditTest, FloatDotFollowsTheSelection)
{
    auto* edit = new CFloatEdit(&form);
    edit->Init(12.5, 0.0, 100.0, 0.5, 255, 0.0);
    edit->setText("12.5");
    // setSelection takes a start and a length, unlike the start and end of EditText, so (1, 1) is
    // one character and (2, 2) below is ".5".
    edit->setSelection(1, 1); // the 2
    Type(edit, ".");
    EXPECT_EQ(edit->Text(), "12.5");
    EXPECT_EQ(beeps.beeps.size(), 1u);
    edit->setSelection(2, 2); // .5
    Type(edit, ".");
    // An unfinished number such as "12." has to be allowed as text, since more digits may follow;
    // it already counts as 12.
    EXPECT_EQ(edit->Text(), "12.");
    EXPECT_DOUBLE_EQ(edit->Value(), 12.0) << "the typed value is stored on every change";
}

// A value shows whole in the edit's format however many digits it takes, and the suggestion too;
// the text reads back as the value, and so does a typed one.
void FilteredEditTest::ExpectFloatTextsReadBack()
{
    // A double cannot hold 1e63 exactly, so these are the 64 digits of the nearest one. Code that
    // rounds to 17 digits and pads with zeros would give another text.
    const std::string e63 = "1000000000000000057857959942726969827393378689175040438172647424"; // 1e63 exactly
    struct Case {
        const char* format;
        double value;
        std::string want;
    } cases[] = {
        {"%.03f", 12.5, "12.500"},
        {"%.0lf", 999999.0, "999999"},
        {"%.0lf", 1e63, e63},
        {"%.03f", -1e63, "-" + e63 + ".000"},
        {"%.0lf", 1e300, ""}, // 301 digits: checked by length and by reading it back
        {"%.0lf", -DBL_MAX, ""},
    };
    for (const Case& c : cases) {
        auto* edit = new CFloatEdit(&form);
        edit->SetFormat(c.format);
        // The limit of 20 is far below the 64 digits of 1e63: it holds back typing, not a value
        // set by the program. The value is also passed as the suggestion, which is compared
        // further down.
        edit->Init(c.value, -DBL_MAX, DBL_MAX, 1.0, 20, c.value);
        const std::string text = edit->Text();
        if (!c.want.empty()) {
            EXPECT_EQ(text, c.want) << c.format << " " << c.value;
        }
        // With a null buffer of size 0, snprintf writes nothing and returns the length that the
        // whole text needs. This also checks the rows that have no expected text.
        EXPECT_EQ(text.size(), size_t(std::snprintf(nullptr, 0, c.format, c.value))) << c.value;
        // Exact equality is right here, as each format writes its value without losing anything:
        // the large ones have no fraction, and 12.5 needs one of the three decimals.
        EXPECT_EQ(edit->GetValue(), c.value) << c.format << " " << c.value << ": the text reads back as the value";
        EXPECT_EQ(edit->SuggestionText(), text) << c.value;
        // The range runs equally far both ways, so the negated value is still inside it, even for
        // the largest double. The sign also makes the text one character longer or shorter.
        edit->SetValue(-c.value);
        EXPECT_EQ(edit->GetValue(), -c.value) << c.value;
        delete edit;
    }
    auto* typed = new CFloatEdit(&form);
    typed->Init(1.0, 0.0, 100.0, 0.5, 255, 0.0);
    typed->setFocus();
    // The text from Init is selected so that typing replaces it instead of adding to it.
    typed->selectAll();
    Type(typed, "2.625");
    EXPECT_EQ(typed->Text(), "2.625");
    // GetValue reads the text and Value gives the stored number; after typing, the two must agree.
    // 2.625 is 2 + 5/8, which a double holds exactly.
    EXPECT_DOUBLE_EQ(typed->GetValue(), 2.625);
    EXPECT_DOUBLE_EQ(typed->Value(), 2.625);
    delete typed;
}

// The checks sit in a method of the fixture so that this test and the next run the same ones under
// two locales.
TEST_F(FilteredEditTest, FloatValuesShowWholeHoweverLong) { ExpectFloatTextsReadBack(); }

// Under a decimal comma the edits show, take and read the same texts, with a '.'.
TEST_F(FilteredEditTest, FloatValuesAreTheSameUnderADecimalComma)
{
    // An empty string means that the locale is now in use; otherwise it says why not, and the test
    // is skipped, not failed.
    const std::string unavailable = pmltest::UseCommaDecimalLocale();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    ExpectFloatTextsReadBack();
    // The checks above use only EXPECT, which goes on after a failure, so this line is reached and
    // later tests get the plain locale back.
    pmltest::UsePlainLocale();
}

TEST_F(FilteredEditTest, EveryPastePathIsFiltered)
{
    auto* edit = new CIntEdit(&form);
    edit->Init(5, 1, 100, 1, 4, 0);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Three ways to the same paste: Ctrl+V, Shift+Insert and the context menu. Each has to go
    // through the filter, so the loop below puts the same three texts through all of them.
    const auto paths = std::vector<std::function<void()>>{
        [&] { Key(edit, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16))); },
        [&] { Key(edit, Qt::Key_Insert, Qt::ShiftModifier); },
        [&] {
            std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
            QAction* paste = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->objectName() == QLatin1String("edit-paste")) paste = a;
                // The menu must not offer the edit's own undo.
                EXPECT_NE(a->objectName(), QLatin1String("edit-undo"));
            }
            // ASSERT_NE returns from this lambda only, so the loop goes on with its checks.
            ASSERT_NE(paste, nullptr);
            // trigger() does nothing on a disabled action, so the entry is enabled whatever state
            // the menu gave it.
            paste->setEnabled(true);
            paste->trigger();
        },
    };
    for (size_t i = 0; i < paths.size(); ++i) {
        // The limit is 4: "5" and "1234" make five characters and are refused, "5" and "12" make
        // "512". That is above the maximum of 100, but the range is checked on leaving, not on
        // pasting.
        edit->setText("5");
        clipboard->setText("12a");
        paths[i]();
        EXPECT_EQ(edit->Text(), "5") << "path " << i << ": a refused character pastes nothing";
        clipboard->setText("1234");
        paths[i]();
        EXPECT_EQ(edit->Text(), "5") << "path " << i << ": too long is refused whole";
        clipboard->setText("12");
        paths[i]();
        EXPECT_EQ(edit->Text(), "512") << "path " << i;
    }
    // Only some platforms have a selection clipboard, the one that a middle click pastes from;
    // elsewhere this step is left out.
    if (clipboard->supportsSelection()) {
        edit->setText("5");
        clipboard->setText("7a", QClipboard::Selection);
        const QPoint at = edit->rect().center();
        // The paste happens when the middle button is released, so this event alone is enough. The
        // released button is named as the cause and no button is still held.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(edit->mapToGlobal(at)), Qt::MiddleButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &release);
        EXPECT_EQ(edit->Text(), "5") << "the middle-click paste is filtered too";
    }
    EXPECT_TRUE(beeps.beeps.empty()) << "refused pastes make no sound";
    // With drops turned off, dragged text cannot get past the filter.
    EXPECT_FALSE(edit->acceptDrops());

    // An input method's commit is typed character by character through the filter.
    edit->setText("");
    QInputMethodEvent commit;
    // Unlike a paste, this is not all or nothing: the a is refused with a beep, and the 7 and the
    // 8 go in.
    commit.setCommitString("7a8");
    QCoreApplication::sendEvent(edit, &commit);
    EXPECT_EQ(edit->Text(), "78");
    EXPECT_EQ(beeps.beeps.size(), 1u);
}

TEST_F(FilteredEditTest, ValidationOnLeaving)
{
    auto* date = Make<CDateEdit>(0);
    date->setText("3");
    EXPECT_TRUE(date->ValidateGuarded());
    // The expected text comes from the completion rule itself, under the same pinned day, so the
    // test holds for the widget whatever full form the rule gives.
    std::string completed = "3";
    CompleteDateText(completed, 0);
    EXPECT_EQ(date->Text(), completed);
    EXPECT_TRUE(IsValidDateText(date->Text(), 0));
    date->setText("13/45/2001");
    EXPECT_FALSE(date->ValidateGuarded());
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(Shown(), "Invalid Date.");
    EXPECT_EQ(alerts.Last().icon, plat::AlertIcon::Error);

    auto* state = Make<CStateEdit>(0);
    state->setText("XY");
    EXPECT_FALSE(state->ValidateGuarded());
    EXPECT_EQ(alerts.Last().icon, plat::AlertIcon::Question);
    EXPECT_NE(alerts.Last().text.find("Incorrect State Abbreviations."), std::string::npos);
    // In the international mode the same unknown code passes without a check.
    auto* intlState = Make<CStateEdit>(1);
    intlState->setText("XY");
    EXPECT_TRUE(intlState->ValidateGuarded());

    auto* zip = Make<CZipEdit>(0);
    zip->setText("1234567");
    EXPECT_FALSE(zip->ValidateGuarded());
    EXPECT_EQ(Shown(), "Zip-code must be 5, 9 or 11 digits.");
    // An empty field passes, so the user is not held in a ZIP code that is not needed.
    zip->setText("");
    EXPECT_TRUE(zip->ValidateGuarded());
    const size_t shown = alerts.shown.size();

    // Without a ready display nothing is checked.
    auto* loose = new CDateEdit(&form);
    loose->setText("13/45/2001");
    EXPECT_TRUE(loose->ValidateGuarded());
    EXPECT_EQ(alerts.shown.size(), shown);

    auto* number = new CIntEdit(&form);
    number->Init(5, 1, 100, 1, 255, 0);
    // A number out of range is pulled to the nearest bound and leaving goes on: 500 becomes 100,
    // and 0 becomes 1.
    number->setText("500");
    EXPECT_TRUE(number->ValidateGuarded());
    EXPECT_EQ(number->Text(), "100");
    number->setText("0");
    number->ValidateGuarded();
    EXPECT_EQ(number->Text(), "1");
    // Spinning goes by the given amount, 1 + 3 = 4, and counts as a change by the user. A step
    // outside the range is refused and not pulled in: 4 - 4 = 0 is below 1, so the 4 stays.
    EXPECT_TRUE(number->Spin(3));
    EXPECT_EQ(number->Text(), "4");
    EXPECT_TRUE(number->isModified());
    EXPECT_FALSE(number->Spin(-4)) << "below the minimum nothing changes";
    EXPECT_EQ(number->Text(), "4");
}

TEST_F(FilteredEditTest, TabKeepsTheFocusOnAnInvalidDateAClickMovesOn)
{
    // Gives each edit its own place in the form and leaves the form as their parent.
    auto* layout = new QVBoxLayout(&form);
    auto* first = Make<CDateEdit>(0, 1001);
    auto* second = Make<CDateEdit>(0, 1002);
    layout->addWidget(first);
    layout->addWidget(second);
    form.show();
    form.activateWindow();
    // A widget has the focus only while its window is active, so the form is made the active
    // window explicitly.
    QApplication::setActiveWindow(&form);
    first->setFocus(Qt::OtherFocusReason);
    Spin(20);
    // The steps below depend on the first edit really having the focus, so the test stops here if
    // it does not.
    ASSERT_TRUE(first->hasFocus());

    first->setText("13/45/2001");
    Key(first, Qt::Key_Tab);
    Spin(50);
    // Exactly one message: giving the focus back to the edit must not start the check a second
    // time.
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(Shown(), "Invalid Date.");
    EXPECT_TRUE(first->hasFocus()) << "tabbing on keeps the focus on the invalid date";

    // The reason is what tells a click from tabbing, and it decides whether the focus is given
    // back.
    second->setFocus(Qt::MouseFocusReason);
    Spin(50);
    EXPECT_EQ(alerts.shown.size(), 2u) << "the message again";
    EXPECT_TRUE(second->hasFocus()) << "a click moves on after the message";
    form.hide();
}

TEST_F(FilteredEditTest, NavigationKeysReachTheOwner)
{
    auto* edit = Make<CTextEdit>(0, 1003);
    // With this flag the owner gets these keys, Tab included, and decides where to go; without it
    // they stay with the edit.
    edit->SetNavigationKeys(true);
    Key(edit, Qt::Key_Tab);
    Key(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    // The negative id is the Shift+Tab. Both tabs go to OnEditTab and do not show up among the key
    // codes below.
    EXPECT_EQ(form.tabs, (std::vector<int32>{1003, -1003}));
    Key(edit, Qt::Key_PageDown);
    Key(edit, Qt::Key_Return, Qt::NoModifier, "\r");
    Key(edit, Qt::Key_Home);
    // The event carries the control character that Ctrl+[ produces, as a real keyboard would, so
    // the test also shows that it does not end up in the text.
    Key(edit, Qt::Key_BracketLeft, Qt::ControlModifier, QString(QChar(0x1B)));
    Key(edit, Qt::Key_BracketRight, Qt::ControlModifier, QString(QChar(0x1D)));
    Key(edit, Qt::Key_BraceLeft, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(0x1B)));
    // The codes come in the order of the keys above: Page Down 34, Return 13, Home 36, then the
    // characters '[', ']' and '{'.
    EXPECT_EQ(form.keys, (std::vector<int32>{34, 13, 36, 91, 93, 123}));
    EXPECT_TRUE(edit->Text().empty()) << "none of them typed anything";

    // Without the flag the keys stay with the edit; Ctrl+[ types nothing.
    edit->SetNavigationKeys(false);
    form.keys.clear();
    Key(edit, Qt::Key_PageDown);
    Key(edit, Qt::Key_BracketLeft, Qt::ControlModifier, QString(QChar(0x1B)));
    EXPECT_TRUE(form.keys.empty());
    EXPECT_TRUE(edit->Text().empty());
}

TEST_F(FilteredEditTest, TypingTellsTheOwnerAndTheDocument)
{
    auto* edit = Make<CTextEdit>(0, 1004);
    Type(edit, "ab");
    // One message for each typed character and none from Setup, which filled in the text before
    // any typing.
    EXPECT_EQ(form.changes, (std::vector<int32>{1004, 1004}));
    edit->setCursorPosition(1);
    EXPECT_EQ(edit->GetTextBeforeCaret(), "a");
    edit->setCursorPosition(2);
    // Checked after the caret was moved, so this also shows that moving it does not count as an
    // edit.
    EXPECT_EQ(doc.edited, (std::vector<int32>{1004, 1004}));
    Key(edit, Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(edit->Text(), "a");
    EXPECT_EQ(form.changes.size(), 3u);
    // Ctrl+Z never runs the edit's own undo.
    Key(edit, Qt::Key_Z, Qt::ControlModifier, QString(QChar(0x1A)));
    EXPECT_EQ(edit->Text(), "a");
}

TEST_F(FilteredEditTest, PicturePathWarnsButMovesOn)
{
    // An empty file is enough, as the check only asks whether the path leads to a file. It is put
    // in the program folder, where relative paths are looked up.
    QFile inFolder(QDir(plat::ProgramFolder()).filePath("sample.jpg"));
    ASSERT_TRUE(inFolder.open(QIODevice::WriteOnly));
    inFolder.close();
    auto* edit = Make<CPictureEdit>(0);
    Type(edit, "a*b?c");
    // The * and the ? are refused with a beep each, and typing goes on after them.
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_EQ(beeps.beeps.size(), 2u);
    edit->setText("/no/such/picture.jpg");
    EXPECT_TRUE(edit->ValidateGuarded()) << "the warning never keeps the focus";
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(Shown(), "Invalid picture file path");
    // The blanks at the end are not part of the file name and must not make the lookup fail.
    edit->setText("sample.jpg  ");
    EXPECT_TRUE(edit->ValidateGuarded());
    EXPECT_EQ(alerts.shown.size(), 1u) << "a relative path is found in the program folder";
    inFolder.remove();

    // Import Graphics: a chosen file becomes the text, a cancelled choice changes nothing.
    std::vector<std::optional<std::string>> answers{std::nullopt, std::string("/pictures/logo.jpg")};
    // The chooser refers to the local answers, so the earlier one has to be put back before this
    // test ends.
    const GraphicsFileChooser previous = SetGraphicsFileChooser([&](std::string& path) {
        const std::optional<std::string> a = answers.front();
        answers.erase(answers.begin());
        if (a) path = *a;
        return a.has_value();
    });
    edit->setText("kept.jpg");
    // The command counts as handled even if the user cancels.
    EXPECT_TRUE(edit->RouteCommand(kCmdImportGraphics));
    EXPECT_EQ(edit->Text(), "kept.jpg");
    // Only messages caused by the chosen file are to be counted from here on.
    doc.edited.clear();
    edit->RouteCommand(kCmdImportGraphics);
    EXPECT_EQ(edit->Text(), "/pictures/logo.jpg");
    ASSERT_FALSE(doc.edited.empty()) << "the document hears of the chosen file";
    // The number of messages is left open, but each must carry the default id from Make.
    EXPECT_EQ(std::count(doc.edited.begin(), doc.edited.end(), 1000), static_cast<long>(doc.edited.size()));
    SetGraphicsFileChooser(previous);
}

// Makes OnCommand public, so that the application class below can add a handler from outside the
// frame.
class UndoFrame : public FwMdiFrame {
public:
    using FwCmdTarget::OnCommand;
};

// A small application whose main window has an undo command. The number 57643 ties the shortcut,
// the menu item and the handler together, so it must be the same in all three.
class UndoApp : public FwApp {
public:
    UndoApp()
    {
        auto frame = std::make_unique<UndoFrame>();
        auto accel = std::make_unique<FwAccelTable>();
        accel->Add(Qt::Key_Z, Qt::ControlModifier, 57643);
        frame->CreateFrame(FwMenu::Parse("popup \"&Edit\"\n item 57643 \"&Undo\"\nend\n"), std::move(accel), "Test");
        // The handler holds a pointer to this object, so the object must stay where it is while
        // the frame can still run commands.
        frame->OnCommand(57643, [this] { ++undos; });
        // Comes last, as the frame pointer is empty once it has been handed over.
        SetMainWnd(std::move(frame));
    }
    int undos = 0;
};

TEST_F(FilteredEditTest, TheAcceleratorRunsWhileAnEditHasTheFocus)
{
    UndoApp app;
    // The edit sits in the application's main window and not in the form, so its keys can reach
    // that window's accelerators.
    auto* edit = new CTextEdit(app.MainWnd());
    edit->Setup("", 255, "", &doc);
    Type(edit, "ab");
    Key(edit, Qt::Key_Z, Qt::ControlModifier, QString(QChar(0x1A)));
    EXPECT_EQ(app.undos, 1) << "Ctrl+Z reaches the accelerator table";
    EXPECT_EQ(edit->Text(), "ab") << "and not the edit's own undo";
}

TEST_F(FilteredEditTest, SuggestionIsDrawnInRedRightOfTheText)
{
    auto* edit = Make<CTextEdit>(0);
    edit->resize(200, 24);
    edit->SetTexts("Smi", "Smithers", true, false);
    const QImage image = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The typed text is dark; every red pixel lies right of its rightmost dark pixel.
    int textRight = -1, redLeft = image.width(), red = 0;
    // Three pixels at each side are left out so that the frame of the edit is not taken for dark
    // text.
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            const QColor c = image.pixelColor(x, y);
            // The bounds are wide because smoothed letters have paler edges. Pixels that are
            // neither clearly red nor clearly dark are not counted.
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) {
                ++red;
                redLeft = std::min(redLeft, x);
            } else if (c.red() < 90 && c.green() < 90 && c.blue() < 90) {
                textRight = std::max(textRight, x);
            }
        }
    }
    EXPECT_GT(textRight, 0) << "the typed text is drawn";
    EXPECT_GT(red, 10);
    EXPECT_GT(redLeft, textRight) << "no red left of the typed text";
    // Without the suggestion flag nothing red.
    edit->SetTexts(nullptr, nullptr, false, false);
    const QImage plain = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int plainRed = 0;
    // No margin this time: there must be no red anywhere, the frame included.
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QColor c = plain.pixelColor(x, y);
            plainRed += (c.red() > 150 && c.green() < 100 && c.blue() < 100) ? 1 : 0;
        }
    EXPECT_EQ(plainRed, 0);
    EXPECT_TRUE(IsFilteredEditWindow(edit));
    EXPECT_FALSE(IsFilteredEditWindow(&form));
    // A null pointer is a valid question with the answer no, so callers need not test for it
    // first.
    EXPECT_FALSE(IsFilteredEditWindow(nullptr));
}

} // namespace
