// The "Select a Label" chooser on a small catalogue file: the value combo, each view's list, the
// button rule, Find, Delete in both views, OK's recent flag and save, Cancel, and a declined
// catalogue question.
#include "dialogs/LabelListDialog.h"

#include "dialogs/LabelTypeDialog.h"
#include "dialogs/SheetPreview.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"

#include "tests/common/TestUtil.h"
#include "tests/support/FileTestFolder.h"
#include "platform/Alerts.h"
#include "platform/Cp1252.h"
#include "platform/FileDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Writes an eight-record catalogue file, points the chooser at it and calls the chooser's handlers
// directly, mostly without a modal loop. Start has to come before the handlers, since it runs the
// dialog's initialisation. Results are read at three levels: the controls, the catalogue in
// memory, and the file, either as raw bytes or through a second store. Questions are answered by
// the alert recorder and nested Label Type dialogs by the modal script, and both need their
// answers queued before the handler that asks.
TLabel_2 Record(const char* item, const char* category, const char* name, const char* type, int32 recent = 0)
{
    TLabel_2 label;
    SetLabelText(label.itemNumber, kLabelItemNumberSize, item);
    SetLabelText(label.category, kLabelCategorySize, category);
    SetLabelText(label.name, kLabelNameSize, name);
    SetLabelText(label.type, kLabelTypeSize, type);
    label.recent = recent;
    return label;
}

// Index: 0 and 1 a category prefix pair, 2 and 3 a display-text substring pair (both recent),
// 4 a "Custom" type, 5 and 6 share an item number, 7 a recent built-in type.
std::vector<TLabel_2> Fixture()
{
    // The order is part of the tests: they address records by index, such as At(3) for "A12" and
    // [6] for the second "300", and the first record added lands at index 8.
    return {Record("100", "Address Labels (A4)", "Alpha", "Laser"), Record("101", "Address Labels", "Beta", "Laser"),
            Record("12", "Shipping", "X", "Inkjet", 1),          Record("A12", "Shipping", "X", "Inkjet", 1),
            Record("200", "Custom", "Mine", "Laser"),            Record("300", "Shipping", "First", "Laser"),
            Record("300", "Shipping", "Second", "Laser"),        Record("500", "Name Badges", "Badge", "Inkjet", 1)};
}

class LabelList : public FileTestFolder {
protected:
    void SetUp() override
    {
        CDBLabel2 store;
        ASSERT_EQ(store.CreateFile(&spec), 0);
        for (const TLabel_2& r : Fixture()) ASSERT_EQ(store.Add(r), 0);
        ASSERT_EQ(store.Save(), 0);
        // The chooser opens the same file unshared, so this store has to let go of it first.
        store.CloseFile();
        // The file as first saved, for the tests that expect it to stay untouched.
        before = Bytes();
        dialog.cataloguePath = spec;
    }
    // Initialises the dialog without showing it, so a test can call its handlers one by one.
    void Start() { dialog.RunInitOnce(); }
    std::vector<unsigned char> Bytes() const { return pmltest::ReadAll(QString::fromStdString(path)); }
    template <class T> T* Control(int id) const { return FwControl<T>(&dialog, id); }
    Strings Combo(int id) const
    {
        Strings out;
        auto* combo = Control<QComboBox>(id);
        for (int i = 0; i < combo->count(); ++i) out.push_back(plat::ToCp1252(combo->itemText(i)));
        return out;
    }
    Strings List() const
    {
        Strings out;
        auto* list = Control<QListWidget>(CDlgLabelList2::IdList);
        for (int i = 0; i < list->count(); ++i) out.push_back(plat::ToCp1252(list->item(i)->text()));
        return out;
    }
    // A list widget can have a current item that is not selected, so both are required before an
    // entry counts.
    std::string Selected() const
    {
        auto* item = Control<QListWidget>(CDlgLabelList2::IdList)->currentItem();
        return item && item->isSelected() ? plat::ToCp1252(item->text()) : std::string("(none)");
    }
    // Sets the index and then calls the matching handler itself, so the lists are refilled before
    // this returns. A text that is not in the combo gives index -1.
    void Choose(int comboId, const char* text)
    {
        auto* combo = Control<QComboBox>(comboId);
        combo->setCurrentIndex(combo->findText(QString::fromLatin1(text), Qt::MatchExactly));
        if (comboId == CDlgLabelList2::IdViewBy) dialog.OnViewByChange();
        else dialog.OnValueChange();
    }
    void Select(const char* text)
    {
        auto* list = Control<QListWidget>(CDlgLabelList2::IdList);
        auto found = list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
        // The match is exact, so "12  X" does not also find "A12  X". A failed ASSERT leaves this
        // helper only, not the calling test.
        ASSERT_EQ(found.size(), 1) << text;
        list->setCurrentItem(found[0]);
        found[0]->setSelected(true);
    }
    std::string ComboText(int id) const { return plat::ToCp1252(Control<QComboBox>(id)->currentText()); }
    void SetProduct(const char* text) { Control<QLineEdit>(CDlgLabelList2::IdProductNumber)->setText(QString::fromLatin1(text)); }
    bool Enabled(int id) const { return Control<QWidget>(id)->isEnabled(); }
    // The records of the file as a second store reads them.
    std::vector<TLabel_2> Stored() const
    {
        CDBLabel2 other;
        std::vector<TLabel_2> out;
        // A file that cannot be opened or loaded gives an empty list, so callers check the size
        // before they index it.
        if (other.OpenFile(&spec) != 0 || other.Load() != 0) return out;
        // At returns null past the last record, which ends the loop.
        for (int32 i = 0; const TLabel_2* r = other.At(i); ++i) out.emplace_back().Copy(*r);
        return out;
    }

    std::string path = dir.FileStd("PMLabels.dat");
    PathSpec spec = Spec("PMLabels.dat");
    std::vector<unsigned char> before;
    // Declared before the dialog, so alerts are recorded from its construction until after its
    // destruction.
    plat::ScopedAlertRecorder alerts;
    CDlgLabelList2 dialog;
};

TEST_F(LabelList, CombosAndViews)
{
    Start();
    EXPECT_EQ(Combo(CDlgLabelList2::IdViewBy), (Strings{"Categories", "Type", "All"}));
    // A category that begins an earlier one keeps its own item.
    EXPECT_EQ(Combo(CDlgLabelList2::IdValue),
              (Strings{"Address Labels (A4)", "Address Labels", "Shipping", "Custom", "Name Badges"}));
    // Only the first category's record is listed, and a filled list starts with nothing selected.
    EXPECT_EQ(List(), (Strings{"100  Alpha"}));
    EXPECT_EQ(Selected(), "(none)");
    EXPECT_FALSE(Control<QPushButton>(CDlgLabelList2::IdReadFromFile)->isVisibleTo(&dialog));

    Choose(CDlgLabelList2::IdValue, "Address Labels");
    // The whole category has to match: "Address Labels (A4)" begins with the same text, yet its
    // record 100 is not listed.
    EXPECT_EQ(List(), (Strings{"101  Beta"}));
    Choose(CDlgLabelList2::IdValue, "Shipping");
    // Entries are sorted by their text, not by catalogue order, which would put "A12" second.
    EXPECT_EQ(List(), (Strings{"12  X", "300  First", "300  Second", "A12  X"}));
    Choose(CDlgLabelList2::IdViewBy, "Type");
    // Values stand in the order they first occur: record 0 is Laser, record 2 the first Inkjet.
    EXPECT_EQ(Combo(CDlgLabelList2::IdValue), (Strings{"Laser", "Inkjet"}));
    EXPECT_EQ(List(), (Strings{"100  Alpha", "101  Beta", "200  Mine", "300  First", "300  Second"}));
    Choose(CDlgLabelList2::IdViewBy, "All");
    // The All view has no value to choose.
    EXPECT_FALSE(Enabled(CDlgLabelList2::IdValue));
    EXPECT_EQ(List().size(), 8u);

    SetProduct("12");
    dialog.OnFindRadio();
    EXPECT_EQ(List().size(), 8u); // choosing the mode does not fill the list
    EXPECT_FALSE(Enabled(CDlgLabelList2::IdViewBy));
    dialog.OnFind();
    // In find mode the text may stand anywhere, so "12" also keeps "A12".
    EXPECT_EQ(List(), (Strings{"12  X", "A12  X"}));
    dialog.OnRecentRadio();
    // The recent list takes flagged records from different categories, here Shipping and Name
    // Badges.
    EXPECT_EQ(List(), (Strings{"12  X", "500  Badge", "A12  X"}));
}

TEST_F(LabelList, ButtonRule)
{
    Start();
    struct Case {
        bool recent;
        const char* entry; // null: nothing selected
        bool ok, del;
    };
    const Case cases[] = {
        {false, nullptr, false, false},
        {false, "300  First", true, false}, // built-in: not deleted from the catalogue
        {false, "200  Mine", true, true},   // "Custom"
        {true, "500  Badge", true, true},   // the Recent list may drop a built-in type
    };
    for (const Case& c : cases) {
        if (c.recent) dialog.OnRecentRadio();
        else {
            dialog.OnViewByRadio();
            Choose(CDlgLabelList2::IdViewBy, "All");
        }
        // The first case selects nothing and relies on the refilled list having no selection.
        if (c.entry) Select(c.entry);
        EXPECT_EQ(Enabled(FwDialog::IdOk), c.ok) << (c.entry ? c.entry : "none");
        EXPECT_EQ(Enabled(CDlgLabelList2::IdDelete), c.del) << (c.entry ? c.entry : "none");
        // Edit follows OK, since any selected entry can be edited, a built-in one as a copy. New
        // needs no selection.
        EXPECT_EQ(Enabled(CDlgLabelList2::IdEdit), c.ok) << (c.entry ? c.entry : "none");
        EXPECT_TRUE(Enabled(CDlgLabelList2::IdNew));
    }
}

TEST_F(LabelList, FindStepsForwardWithoutWrapping)
{
    Start();
    Choose(CDlgLabelList2::IdViewBy, "All");
    SetProduct("300");
    // In the All view Find moves the selection instead of filtering. With nothing selected it
    // takes the first "300"; the next call searches on after that entry.
    dialog.OnFind();
    EXPECT_EQ(Selected(), "300  First");
    dialog.OnFind();
    EXPECT_EQ(Selected(), "300  Second");
    // No match follows the second "300", so the selection and the result stay on it.
    dialog.OnFind();
    EXPECT_EQ(Selected(), "300  Second");
    EXPECT_EQ(dialog.result.name, std::string("Second"));
}

TEST_F(LabelList, DeleteInRecentClearsOnlyThatRecordsFlag)
{
    Start();
    dialog.OnRecentRadio();
    // "A12  X" contains "12  X": the entry's own record loses its flag, not the earlier one.
    Select("A12  X");
    alerts.recorder.Answer(plat::kAnswerOk);
    dialog.OnDelete();
    EXPECT_TRUE(alerts.recorder.Last().text.starts_with("Do You really want clear this Label Type from Recent list?"));
    EXPECT_EQ(List(), (Strings{"12  X", "500  Badge"}));
    EXPECT_EQ(Selected(), "500  Badge"); // the last entry was removed
    EXPECT_EQ(dialog.Catalogue().At(2)->recent, 1);
    EXPECT_EQ(dialog.Catalogue().At(3)->recent, 0);
    // The record itself stays in the catalogue at its index; only its flag was cleared.
    EXPECT_EQ(dialog.Catalogue().At(3)->itemNumber, std::string("A12"));

    // Cancel on the question keeps the entry.
    alerts.recorder.Answer(plat::kAnswerCancel);
    dialog.OnDelete();
    EXPECT_EQ(List().size(), 2u);
}

TEST_F(LabelList, DeleteOfACustomTypeRemovesItAndOkMarksTheEntrysOwnRecord)
{
    Start();
    Choose(CDlgLabelList2::IdViewBy, "All");
    Select("200  Mine");
    alerts.recorder.Answer(plat::kAnswerOk);
    dialog.OnDelete();
    EXPECT_TRUE(alerts.recorder.Last().text.starts_with("Do You really want delete this Label Type?"));
    EXPECT_EQ(Selected(), "300  First"); // the entry now at the same position
    // The record is gone from the catalogue itself, not just from the list; -1 means not found.
    EXPECT_EQ(dialog.Catalogue().FindByItemNumber("200"), -1);

    // The second of two records with one item number is the one marked recent.
    Select("300  Second");
    dialog.OnOK();
    ASSERT_TRUE(dialog.Ended());
    EXPECT_EQ(dialog.EndResult(), FwDialog::IdOk);
    EXPECT_EQ(dialog.result.name, std::string("Second"));
    // The result handed to the caller carries the new flag, like the stored record.
    EXPECT_EQ(dialog.result.recent, 1);
    dialog.Catalogue().CloseFile(); // the chooser holds the file unshared
    std::vector<TLabel_2> stored = Stored();
    ASSERT_EQ(stored.size(), 7u);
    // Removing "200" at index 4 moved the later records down by one: "First" from 5 to 4 and
    // "Second" from 6 to 5, leaving seven.
    EXPECT_STREQ(stored[4].name, "First");
    EXPECT_EQ(stored[4].recent, 0);
    EXPECT_STREQ(stored[5].name, "Second");
    EXPECT_EQ(stored[5].recent, 1);
}

TEST_F(LabelList, FailedSaveIsShownAndStillCloses)
{
    Start();
    Choose(CDlgLabelList2::IdViewBy, "All");
    Select("101  Beta");
    // Saving writes to this name first. A directory in its place makes that write fail while the
    // catalogue file keeps its old content.
    ASSERT_EQ(mkdir((path + ".new").c_str(), 0700), 0); // the new file cannot be written
    dialog.OnOK();
    EXPECT_EQ(alerts.recorder.Last().text, "Error write PMLabels.dat file.");
    // The choice still counts: the dialog ends with OK and the result is marked recent, though the
    // file has not changed.
    EXPECT_EQ(dialog.EndResult(), FwDialog::IdOk);
    EXPECT_EQ(dialog.result.recent, 1);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(LabelList, CancelLeavesTheFile)
{
    Start();
    dialog.OnRecentRadio();
    Select("12  X");
    alerts.recorder.Answer(plat::kAnswerOk);
    // This clears the flag in memory only; the file would change at a save, which Cancel does not
    // do.
    dialog.OnDelete();
    dialog.OnCancel();
    EXPECT_EQ(dialog.EndResult(), FwDialog::IdCancel);
    // Closing comes before the comparison, so it also shows that closing the store writes nothing
    // back.
    dialog.Catalogue().CloseFile();
    EXPECT_EQ(Bytes(), before);
}

TEST_F(LabelList, DecliningTheCatalogueQuestionCancels)
{
    // A catalogue that was there has gone: the program's preference file is there still.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    Put("PMLLBPref", "prefs");
    alerts.recorder.Answer(plat::kAnswerNo);
    FwScopedModalScript script;
    // The script would answer OK, so the Cancel below has to come from the chooser itself.
    script.runner.AnswerDialog(FwDialog::IdOk);
    TLabel_2 chosen;
    // A chooser of its own, run through the modal runner, because the refusal must end the whole
    // run and not just one handler.
    CDlgLabelList2 chooser;
    chooser.cataloguePath = spec;
    EXPECT_EQ(FwModal().RunDialog(chooser), FwDialog::IdCancel);
    EXPECT_EQ(alerts.recorder.shown.size(), 1u);
    // Declining must not leave a new, empty catalogue behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// Replaces an edit's text as typing does.
void TypeInto(QLineEdit* edit, const char* text)
{
    // The first key replaces the selected text, so typing "1.5" leaves just that. Key events also
    // make the edit emit textEdited, which setText does not.
    edit->selectAll();
    for (const char* c = text; *c; ++c) {
        const QString ch = QString(QChar::fromLatin1(*c));
        // Qt's key codes for letters are those of the capitals, while the text passed along keeps
        // its case. Digits and the point are the same in both.
        QKeyEvent press(QEvent::KeyPress, ch.toUpper().at(0).unicode(), Qt::NoModifier, ch);
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, ch.toUpper().at(0).unicode(), Qt::NoModifier, ch);
        QCoreApplication::sendEvent(edit, &release);
    }
}

// A Label Type answer: types an item number (and a width) and presses OK.
FwScriptedModalRunner::DialogAnswer TypeAnswer(const char* item, const char* width = nullptr, int32* mode = nullptr)
{
    // The lambda runs after this function has returned, so it captures by value. The pointers it
    // copies, `mode` above all, must stay valid until the dialog has run.
    return [=](QDialog& d) {
        auto& type = static_cast<CDlgLabelType2&>(d);
        if (mode) *mode = type.mode;
        FwControl<QLineEdit>(&type, CDlgLabelType2::IdItemNumber)->setText(QString::fromLatin1(item));
        // Without a width the field keeps what the dialog put there, which lets a test see what
        // was carried over.
        if (width) TypeInto(FwControl<QLineEdit>(&type, CDlgLabelType2::IdWidth), width);
        return FwDialog::IdOk;
    };
}

TEST_F(LabelList, NewWithADuplicateItemNumberAsksAndRunsAgain)
{
    Start();
    Choose(CDlgLabelList2::IdViewBy, "All");
    Select("101  Beta");
    EXPECT_DOUBLE_EQ(dialog.Preview()->Label().width, dialog.result.width);
    FwScopedModalScript script;
    // The handler uses these in turn: "300" is taken, so it asks; OK opens the dialog again, and
    // "900" is free. The second answer gives no width, so 1.5 can only come from the first run.
    script.runner.AnswerDialog(TypeAnswer("300", "1.5"));
    alerts.recorder.Answer(plat::kAnswerOk);
    script.runner.AnswerDialog(TypeAnswer("900"));
    dialog.OnNew();
    EXPECT_EQ(script.runner.shownDialogs, (Strings{"CDlgLabelType2", "CDlgLabelType2"}));
    ASSERT_FALSE(alerts.recorder.shown.empty());
    EXPECT_TRUE(alerts.recorder.Last().text.starts_with("The specified item number already exists."));
    EXPECT_EQ(alerts.recorder.Last().buttons, plat::AlertButtons::OkCancel);
    const int32 added = dialog.Catalogue().FindByItemNumber("900");
    ASSERT_EQ(added, 8);
    EXPECT_STREQ(dialog.Catalogue().At(added)->category, "Custom");
    // The new type starts from the selected "101  Beta" and keeps its name, but its category
    // becomes "Custom".
    EXPECT_STREQ(dialog.Catalogue().At(added)->name, "Beta");
    EXPECT_DOUBLE_EQ(dialog.Catalogue().At(added)->width, 1.5); // kept from the first run
    // The view leaves All for the new record's category, so that the added entry is listed and
    // selected.
    EXPECT_EQ(ComboText(CDlgLabelList2::IdViewBy), "Categories");
    EXPECT_EQ(ComboText(CDlgLabelList2::IdValue), "Custom");
    EXPECT_EQ(List(), (Strings{"200  Mine", "900  Beta"}));
    EXPECT_EQ(Selected(), "900  Beta");

    // Cancel in the Label Type dialog adds nothing.
    script.runner.AnswerDialog(FwDialog::IdCancel);
    dialog.OnNew();
    EXPECT_EQ(dialog.Catalogue().Count(), 9);
}

TEST_F(LabelList, EditCopiesABuiltInTypeAndShiftEditsInPlace)
{
    Start();
    Choose(CDlgLabelList2::IdViewBy, "All");
    // Kept to show that editing a built-in type leaves the original record as it was.
    const TLabel_2 builtIn = Fixture()[6];
    Select("300  Second");
    FwScopedModalScript script;
    int32 mode = 0;
    script.runner.AnswerDialog(TypeAnswer("301", "2", &mode));
    dialog.OnEdit();
    // Without Shift a built-in type opens as a new custom one, so the edit is added as a record at
    // index 8.
    EXPECT_EQ(mode, CDlgLabelType2::kModeNewCustom);
    EXPECT_TRUE(dialog.Catalogue().At(6)->Equals(builtIn));
    ASSERT_EQ(dialog.Catalogue().FindByItemNumber("301"), 8);
    EXPECT_STREQ(dialog.Catalogue().At(8)->category, "Custom");

    // With Shift: the second of two records sharing "300" is edited, the first left alone.
    Choose(CDlgLabelList2::IdViewBy, "All");
    Select("300  Second");
    // Set before OnEdit, which chooses its mode by this key.
    plat::KeyStates().SetDown(plat::kVkShift, true);
    script.runner.AnswerDialog([](QDialog& d) {
        auto& type = static_cast<CDlgLabelType2&>(d);
        EXPECT_EQ(type.mode, CDlgLabelType2::kModeEditInPlace);
        // The item number is locked while editing in place, so only the other fields can change.
        EXPECT_FALSE(FwControl<QLineEdit>(&type, CDlgLabelType2::IdItemNumber)->isEnabled());
        TypeInto(FwControl<QLineEdit>(&type, CDlgLabelType2::IdWidth), "3");
        return FwDialog::IdOk;
    });
    dialog.OnEdit();
    // The key state lives outside the fixture and would otherwise stay down for later tests.
    plat::KeyStates().SetDown(plat::kVkShift, false);
    EXPECT_DOUBLE_EQ(dialog.Catalogue().At(6)->width, 3);
    EXPECT_STREQ(dialog.Catalogue().At(6)->name, "Second");
    // Both records share "300", so a lookup by item number would have hit this one; the edit has
    // to follow the selected entry.
    EXPECT_TRUE(dialog.Catalogue().At(5)->Equals(Fixture()[5]));
    EXPECT_DOUBLE_EQ(dialog.Preview()->Label().width, 3);
    // Eight records plus the copy "301": the edit in place added none.
    EXPECT_EQ(dialog.Catalogue().Count(), 9);
}

TEST_F(LabelList, ReadFromFileImportsATextFileOrReportsIt)
{
    Start();
    // One record per line with its fields separated by tabs; the first four are in the order
    // Record takes them.
    Put("more.txt", "777\tCustom\tImported\tLaser\t1\t2.625\t0\t3\t10\t0.5\t0.1875\t2.75\t1\r\n");
    plat::RecordingFilePicker picker;
    plat::FilePicker* previous = plat::SetFilePicker(&picker);
    picker.Answer(dir.FileStd("more.txt"));
    dialog.OnReadFromFile();
    ASSERT_EQ(picker.requests.size(), 1u);
    EXPECT_EQ(picker.requests[0].title, "choose labels file");
    EXPECT_NE(picker.requests[0].filter.find("*.txt"), std::string::npos);
    EXPECT_GE(dialog.Catalogue().FindByItemNumber("777"), 0);
    // The import leaves the All or find mode out of play: the list is shown by value afterwards.
    EXPECT_EQ(dialog.ViewMode(), CDlgLabelList2::kViewByValue);

    // The picker returns a path to a file that does not exist, so the import itself has to report
    // the failure.
    picker.Answer(dir.FileStd("missing.txt"));
    dialog.OnReadFromFile();
    EXPECT_TRUE(alerts.recorder.Last().text.starts_with("Error read Txt file."));
    // `picker` is a local, so the earlier one is installed again before it goes out of scope.
    plat::SetFilePicker(previous);
}

TEST_F(LabelList, PageMetricsComeBackRelativeToThePaper)
{
    Start();
    // The printable area leaves 18 on each side: 612 - 594 and 792 - 774. All values must come
    // back as they were set.
    dialog.SetPageMetrics(612, 792, {18, 18, 594, 774});
    int32 w = 0, h = 0;
    plat::Rect printable;
    dialog.GetPageMetrics(&w, &h, &printable);
    EXPECT_EQ(w, 612);
    EXPECT_EQ(h, 792);
    EXPECT_EQ(printable, (plat::Rect{18, 18, 594, 774}));
    EXPECT_NE(FwFindControl(&dialog, CPreviewWnd2::kChildId), nullptr);
}

} // namespace
