// The value dialogs, each run modally through the scripted runner with the numbers typed in:
// what OK accepts, what it refuses (the range message, the dialog staying open), and that only
// OK writes the record.
#include "dialogs/PageDialogs.h"

#include "document/LabelStock.h"
#include "platform/Alerts.h"
#include "platform/framework/FwUpDown.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <string>

namespace {

// The widget gets both events directly, so the dialog needs no real keyboard input. An edit
// inserts `text`; Delete works by its key code alone.
void Press(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

// Replaces the edit's text by typing `text` over it, key by key.
void Type(FwDialog& d, int id, const std::string& text)
{
    auto* edit = FwControl<QLineEdit>(&d, id);
    // An ASSERT leaves only this helper, not the test that called it, and it needs a function
    // returning void, which is why Type gives no result.
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    // Without a character to type, nothing would replace the selected text, so it is deleted by a
    // key.
    if (text.empty()) Press(edit, Qt::Key_Delete);
    // The key code is worked out for digits and the period only: '7' becomes Key_0 + 7. Other
    // characters would get a wrong code.
    for (char c : text) Press(edit, c == '.' ? Qt::Key_Period : Qt::Key_0 + (c - '0'), QString(QChar(c)));
    // Makes sure the edit took every character, so a later refusal is about the number the test
    // meant.
    ASSERT_EQ(edit->text().toStdString(), text);
}

// Setting the index from code does not send activated(), which Qt keeps for a user's choice, so it
// is sent here by hand. Both are needed to act like a real selection.
void Choose(FwDialog& d, int id, int index)
{
    auto* combo = FwControl<QComboBox>(&d, id);
    ASSERT_NE(combo, nullptr) << id;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Tries an edit first and a label next, so one call reads both kinds of control. A missing control
// gives "(none)", which fails the comparison instead of crashing.
std::string Text(FwDialog& d, int id)
{
    if (auto* edit = FwControl<QLineEdit>(&d, id)) return edit->text().toStdString();
    if (auto* label = FwControl<QLabel>(&d, id)) return label->text().toStdString();
    return "(none)";
}

// Runs the dialog through the scripted runner; `answer` works on it and gives its answer.
int RunModal(FwDialog& dialog, const std::function<int(FwDialog&)>& answer)
{
    FwScopedModalScript script;
    // The runner passes a plain QDialog; the lambda ignores it and hands on the same dialog as an
    // FwDialog. `answer` runs inside DoModal, after the controls are filled.
    script.runner.AnswerDialog([&](QDialog&) { return answer(dialog); });
    return dialog.DoModal();
}

// OK with the number typed: whether the dialog closed, and the message when it did not.
struct Outcome {
    bool closed;
    // Empty when no alert was shown, whether or not the dialog closed.
    std::string message;
};
// Earlier alerts are cleared before OK, so the message can only come from this press. The dialog
// must be running, with its edits already typed in.
Outcome TryOk(FwDialog& d, plat::ScopedAlertRecorder& alerts)
{
    alerts.recorder.shown.clear();
    d.OnOK();
    return {d.Ended(), alerts.recorder.shown.empty() ? std::string() : alerts.recorder.Last().text};
}

TEST(PageGoto, OnAOnePageDocumentOnlyOneIsAccepted)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
    // With one page, both neighbors of 1 are refused, and so is an empty edit.
    for (const Case c : {Case{"0", false}, Case{"2", false}, Case{"", false}, Case{"1", true}}) {
        plat::ScopedAlertRecorder alerts;
        CDlgPageGoto d;
        d.page = 1;
        d.pageCount = 1;
        const int result = RunModal(d, [&](FwDialog&) {
            EXPECT_EQ(Text(d, CDlgPageGoto::IdPageCount), "1");
            EXPECT_EQ(Text(d, CDlgPageGoto::IdPage), "1");
            Type(d, CDlgPageGoto::IdPage, c.typed);
            const Outcome o = TryOk(d, alerts);
            EXPECT_EQ(o.closed, c.accepted) << c.typed;
            // For the empty text only the refusal is checked, not the wording or the focus.
            if (!c.accepted && *c.typed) {
                EXPECT_EQ(o.message, "Please enter a whole number from 1 to 1.");
                EXPECT_EQ(d.focusWidget(), FwFindControl(&d, CDlgPageGoto::IdPage));
            }
            // A refused dialog is still open, so a valid number is typed before answering OK. Each
            // row then ends with OK and page 1.
            if (!o.closed) Type(d, CDlgPageGoto::IdPage, "1");
            return FwDialog::IdOk;
        });
        EXPECT_EQ(result, FwDialog::IdOk);
        EXPECT_EQ(d.page, 1);
    }
}

TEST(PageInsert, ThePageEditFollowsThePositionAndIsCheckedAgainstThePages)
{
    struct Case {
        int position;
        const char* page;
        bool accepted;
    };
    // There are 3 pages, so 5 is too high after a page and 0 too low before one. At the beginning
    // or the end the page number plays no part.
    const Case cases[] = {
        {CDlgPageInsert::kAfterPage, "5", false}, {CDlgPageInsert::kAfterPage, "3", true},
        {CDlgPageInsert::kBeforePage, "0", false}, {CDlgPageInsert::kIntoBeginning, "5", true},
        {CDlgPageInsert::kIntoEnd, "9", true},
    };
    for (const Case& c : cases) {
        plat::ScopedAlertRecorder alerts;
        CDlgPageInsert d;
        d.count = 1;
        d.page = 1;
        d.maximum = 1000;
        d.position = CDlgPageInsert::kAfterPage;
        d.pageCount = 3;
        RunModal(d, [&](FwDialog&) {
            QWidget* pageEdit = FwFindControl(&d, CDlgPageInsert::IdPage);
            EXPECT_TRUE(pageEdit->isEnabled());
            EXPECT_EQ(FwControl<QComboBox>(&d, CDlgPageInsert::IdPosition)->currentText(), "After page");
            Choose(d, CDlgPageInsert::IdPosition, c.position);
            const bool enabled = c.position == CDlgPageInsert::kBeforePage || c.position == CDlgPageInsert::kAfterPage;
            EXPECT_EQ(pageEdit->isEnabled(), enabled);
            // A disabled edit is not typed into, so the page numbers in the beginning and end rows
            // are not entered and the page stays 1.
            if (enabled) Type(d, CDlgPageInsert::IdPage, c.page);
            // The count is valid in each row, so a refusal can only come from the page.
            Type(d, CDlgPageInsert::IdCount, "2");
            const Outcome o = TryOk(d, alerts);
            EXPECT_EQ(o.closed, c.accepted) << c.position << " " << c.page;
            if (!c.accepted) {
                EXPECT_EQ(o.message, "Please enter a whole number from 1 to 3.");
                EXPECT_EQ(d.position, CDlgPageInsert::kAfterPage) << "a refused OK writes nothing";
                // The dialog is still open after a refusal. Cancel ends it with the record
                // untouched, which is checked below.
                return FwDialog::IdCancel;
            }
            return FwDialog::IdOk;
        });
        if (!c.accepted) {
            EXPECT_EQ(d.count, 1);
            EXPECT_EQ(d.page, 1);
            continue;
        }
        EXPECT_EQ(d.position, c.position);
        EXPECT_EQ(d.count, 2);
        EXPECT_EQ(d.page, c.position == CDlgPageInsert::kAfterPage ? 3 : 1);
    }

    // The count has its own range, and its spin button steps it.
    plat::ScopedAlertRecorder alerts;
    CDlgPageInsert d;
    d.count = 1;
    d.page = 1;
    // Inserting at the end keeps the page number out of play, so only the count can be refused
    // here.
    d.position = CDlgPageInsert::kIntoEnd;
    d.pageCount = 3;
    RunModal(d, [&](FwDialog&) {
        Type(d, CDlgPageInsert::IdCount, "1001");
        EXPECT_EQ(TryOk(d, alerts).message, "Please enter a whole number from 1 to 1000.");
        Type(d, CDlgPageInsert::IdCount, "7");
        // The spin starts from the typed 7, not from the opening 1, and so gives 8.
        FwControl<FwUpDown>(&d, CDlgPageInsert::IdSpin)->Step(+1);
        EXPECT_EQ(Text(d, CDlgPageInsert::IdCount), "8");
        // OK has not been accepted yet at this point; this answer is what puts the 8 into the
        // record.
        return FwDialog::IdOk;
    });
    EXPECT_EQ(d.count, 8);
}

TEST(PageDelete, ThroughPageBeyondTheCountIsRefused)
{
    struct Case {
        const char* from;
        const char* through;
        bool accepted;
        const char* message;
    };
    // Both edits have the range 1 to the page count. Through 4 is one page too far, and from 0 is
    // below the first page; either one alone is enough to refuse.
    const Case cases[] = {
        {"1", "4", false, "Please enter a whole number from 1 to 3."},
        {"0", "2", false, "Please enter a whole number from 1 to 3."},
        {"2", "3", true, ""},
    };
    for (const Case& c : cases) {
        plat::ScopedAlertRecorder alerts;
        CDlgPageDelete d;
        // Starting both at 2 lets the result tell the rows apart: through becomes 3 only in the
        // accepted row and stays 2 after a refusal.
        d.fromPage = d.throughPage = 2;
        d.pageCount = 3;
        const int result = RunModal(d, [&](FwDialog&) {
            EXPECT_EQ(Text(d, CDlgPageDelete::IdFrom), "2");
            EXPECT_EQ(Text(d, CDlgPageDelete::IdThrough), "2");
            Type(d, CDlgPageDelete::IdFrom, c.from);
            Type(d, CDlgPageDelete::IdThrough, c.through);
            const Outcome o = TryOk(d, alerts);
            EXPECT_EQ(o.closed, c.accepted) << c.from << "-" << c.through;
            EXPECT_EQ(o.message, c.message);
            return o.closed ? FwDialog::IdOk : FwDialog::IdCancel;
        });
        EXPECT_EQ(result, c.accepted ? FwDialog::IdOk : FwDialog::IdCancel);
        EXPECT_EQ(d.fromPage, 2);
        EXPECT_EQ(d.throughPage, c.accepted ? 3 : 2);
    }
}

TEST(GuideSettings, SpacingsShowInTheUnitAndTypedOnesAreKeptInPoints)
{
    struct Case {
        int unit;       // chosen in the combo
        const char* typed; // into the horizontal edit, or null
        int answer;
        const char* shownH;
        const char* shownV;
        double h;
        int32 changed;
    };
    // The record holds 36 and 72 points, which are 1.271 and 2.543 cm at 28.3168 points to the
    // centimeter. A typed 1.000 cm therefore comes back as 28.3168. The 99999 points are not
    // refused but cut to 32767.
    const Case cases[] = {
        {kUnitPoints, nullptr, FwDialog::IdOk, "36.000", "72.000", 36, 0},
        {kUnitCentimeters, "1.000", FwDialog::IdOk, "1.271", "2.543", 28.3168, 1},
        {kUnitCentimeters, "1.000", FwDialog::IdCancel, "1.271", "2.543", 36, 0},
        {kUnitPoints, "99999", FwDialog::IdOk, "36.000", "72.000", 32767, 1},
    };
    for (const Case& c : cases) {
        CDlgGuideSettings d;
        d.horizontalSpacing = 36;
        d.verticalSpacing = 72;
        d.showGuides = 1;
        d.snapToGuides = 0;
        d.unit = kUnitInches;
        RunModal(d, [&](FwDialog&) {
            EXPECT_EQ(Text(d, CDlgGuideSettings::IdHorizontal), "0.500");
            EXPECT_EQ(Text(d, CDlgGuideSettings::IdVertical), "1.000");
            EXPECT_EQ(FwControl<QComboBox>(&d, CDlgGuideSettings::IdUnits)->currentText(), "Inches");
            EXPECT_TRUE(FwControl<QCheckBox>(&d, CDlgGuideSettings::IdShowGuides)->isChecked());
            Choose(d, CDlgGuideSettings::IdUnits, c.unit);
            EXPECT_EQ(Text(d, CDlgGuideSettings::IdHorizontal), c.shownH);
            EXPECT_EQ(Text(d, CDlgGuideSettings::IdVertical), c.shownV);
            if (c.typed) Type(d, CDlgGuideSettings::IdHorizontal, c.typed);
            // Checked in every row, so Cancel can be seen to leave it off. In the first row OK
            // keeps it while `changed` stays 0, so neither the box nor the unit counts as a change
            // there.
            FwControl<QCheckBox>(&d, CDlgGuideSettings::IdSnapToGuides)->setChecked(true);
            return c.answer;
        });
        const bool ok = c.answer == FwDialog::IdOk;
        EXPECT_NEAR(d.horizontalSpacing, c.h, 1e-4);
        // Exact, because this edit is not typed in. Reading the shown 2.543 cm back would give
        // about 72.01 points, so the stored value must be kept.
        EXPECT_DOUBLE_EQ(d.verticalSpacing, 72);
        EXPECT_EQ(d.changed, c.changed);
        EXPECT_EQ(d.unit, ok ? c.unit : kUnitInches);
        EXPECT_EQ(d.snapToGuides, ok ? 1 : 0);
        EXPECT_EQ(d.showGuides, 1);
    }
}

TEST(RulerSettings, BothUnitIndexesAreReadBack)
{
    // The same choices are made under both answers: OK must return them and Cancel must leave the
    // first units.
    for (const int answer : {FwDialog::IdOk, FwDialog::IdCancel}) {
        CDlgRulerSettings d;
        // The two units differ, before and after the choice, so a mix-up of the two combos would
        // show.
        d.horizontalUnit = kUnitCentimeters;
        d.verticalUnit = kUnitPicas;
        RunModal(d, [&](FwDialog&) {
            auto* h = FwControl<QComboBox>(&d, CDlgRulerSettings::IdHorizontal);
            auto* v = FwControl<QComboBox>(&d, CDlgRulerSettings::IdVertical);
            EXPECT_EQ(h->count(), 4);
            EXPECT_EQ(h->currentText(), "Centimeters");
            EXPECT_EQ(v->currentText(), "Picas");
            Choose(d, CDlgRulerSettings::IdHorizontal, kUnitInches);
            Choose(d, CDlgRulerSettings::IdVertical, kUnitPoints);
            return answer;
        });
        const bool ok = answer == FwDialog::IdOk;
        EXPECT_EQ(d.horizontalUnit, ok ? kUnitInches : kUnitCentimeters);
        EXPECT_EQ(d.verticalUnit, ok ? kUnitPoints : kUnitPicas);
    }
}

TEST(OtherValue, SizesOutsideTheLimitsAreRefusedAndTheDialogStaysOpen)
{
    // A dialog with nothing set carries usable defaults; the cases below replace the caption, the
    // prompt and the limits.
    CDlgOther fresh;
    EXPECT_STREQ(fresh.caption, "Other Value");
    EXPECT_STREQ(fresh.prompt, "New Value");
    EXPECT_EQ(fresh.maximum, 100);
    EXPECT_EQ(fresh.step, 10);

    struct Case {
        const char* typed;
        bool accepted;
    };
    // Each limit is tried on both sides: 5 and 401 just miss, 6 and 400 are accepted. The step of
    // 10 does not restrict what may be typed.
    for (const Case c : {Case{"5", false}, Case{"401", false}, Case{"6", true}, Case{"400", true}}) {
        plat::ScopedAlertRecorder alerts;
        CDlgOther d;
        // The caption does double duty, as the window title and as the caption of the refusal
        // alert.
        d.SetCaption("Other Size");
        d.SetPrompt("New Size:");
        d.minimum = 6;
        d.maximum = 400;
        d.step = 10;
        d.value = 12;
        const int result = RunModal(d, [&](FwDialog&) {
            EXPECT_EQ(d.windowTitle(), "Other Size");
            EXPECT_EQ(Text(d, CDlgOther::IdPrompt), "New Size:");
            EXPECT_EQ(Text(d, CDlgOther::IdValue), "12");
            Type(d, CDlgOther::IdValue, c.typed);
            const Outcome o = TryOk(d, alerts);
            EXPECT_EQ(o.closed, c.accepted) << c.typed;
            if (!c.accepted) {
                EXPECT_EQ(o.message, "Please enter a whole number from 6 to 400.");
                EXPECT_EQ(alerts.recorder.Last().caption, "Other Size");
                EXPECT_EQ(d.focusWidget(), FwFindControl(&d, CDlgOther::IdValue));
                EXPECT_EQ(d.value, 12);
                // Ends the dialog that the refusal left open; the value must then still be 12.
                return FwDialog::IdCancel;
            }
            return FwDialog::IdOk;
        });
        EXPECT_EQ(result, c.accepted ? FwDialog::IdOk : FwDialog::IdCancel);
        EXPECT_EQ(d.value, c.accepted ? std::stoi(c.typed) : 12);
    }
}

TEST(OtherValue, TheSpinStepsByOneThenByTheRecordStep)
{
    CDlgOther d;
    d.minimum = 0;
    d.maximum = 100;
    d.step = 10;
    d.value = 50;
    RunModal(d, [&](FwDialog&) {
        FwUpDown* spin = d.UpDown();
        // The up-down takes its range from the record's limits, so these must be set before the
        // dialog runs.
        EXPECT_EQ(spin->Minimum(), 0);
        EXPECT_EQ(spin->Maximum(), 100);
        // The second argument is how long the button has been held, in milliseconds. At 0 the step
        // is one, from 50 to 51; at 1500 it is the record's step, from 51 to 61.
        spin->Step(+1, 0);
        EXPECT_EQ(Text(d, CDlgOther::IdValue), "51");
        spin->Step(+1, 1500); // held for more than a second
        EXPECT_EQ(Text(d, CDlgOther::IdValue), "61");
        Type(d, CDlgOther::IdValue, "95");
        // Starts from the typed 95: a step of 10 would give 105, which is cut to the maximum of
        // 100.
        spin->Step(+1, 1500);
        EXPECT_EQ(Text(d, CDlgOther::IdValue), "100") << "held within the range";
        // A new short press steps by one again, from 100 to 99, which is the value OK then stores.
        spin->Step(-1, 0);
        return FwDialog::IdOk;
    });
    EXPECT_EQ(d.value, 99);
}

TEST(Zoom, TenToFourHundredIsAccepted)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
    // No limits are set on the record here, so 10 and 400 are the dialog's own. Each is tried
    // together with the number just outside it.
    for (const Case c : {Case{"10", true}, Case{"400", true}, Case{"9", false}, Case{"401", false}}) {
        plat::ScopedAlertRecorder alerts;
        CDlgZoom d;
        d.zoomPercentage = 100;
        RunModal(d, [&](FwDialog&) {
            EXPECT_EQ(Text(d, CDlgZoom::IdZoom), "100");
            Type(d, CDlgZoom::IdZoom, c.typed);
            const Outcome o = TryOk(d, alerts);
            EXPECT_EQ(o.closed, c.accepted) << c.typed;
            if (!c.accepted) {
                EXPECT_EQ(o.message, "Please enter a whole number from 10 to 400.");
                return FwDialog::IdCancel;
            }
            return FwDialog::IdOk;
        });
        // After a refusal the percentage is still the 100 it opened with.
        EXPECT_EQ(d.zoomPercentage, c.accepted ? std::stoi(c.typed) : 100);
    }
}

} // namespace
