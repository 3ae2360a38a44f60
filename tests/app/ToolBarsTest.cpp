// The database and text toolbars, the tool palette and the status bar's tips in a started
// program: boxes hand their choices to the active document through the frame.
#include "ChoiceRecorder.h"

#include "app/ToolBars.h"
#include "database/DatabaseFieldTable.h"
#include "document/LabelsDoc.h"
#include "dialogs/FontComboBox.h"
#include "platform/framework/FwControlBars.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

using namespace apptest;

namespace {

// Acts on the toolbars of a started program as a user would and checks both directions of traffic.
// A pick or keystroke must arrive in the Received() log as a command carrying its font, find or
// field choice, while calls that display a state must move the boxes and buttons. The fixture
// opens a document and empties the log before each test body. Tests that pick something merely to
// reach a starting state empty it again, so the counts they assert belong to the action under
// test.
class ToolBars : public ToolBarApp {
protected:
    void SetUp() override
    {
        ToolBarApp::SetUp();
        ASSERT_TRUE(StartWithDocument());
        bars = CMainFrameBars::Of(*Frame());
        // The accessors below dereference this pointer unchecked. A fatal failure in SetUp makes
        // gtest skip the test body, so no test runs with it null.
        ASSERT_NE(bars, nullptr);
        Received().clear();
    }
    CToolBarDraw& Text() { return *bars->Text(); }
    CToolBarDB& Database() { return *bars->Database(); }
    // The user picks entry `index` of a box.
    static void Pick(QComboBox* box, int index)
    {
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // raised by hand. The index is set first so that a handler reading the box finds the new
        // entry.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // sendEvent delivers synchronously, so the log can be checked as soon as this returns. Letters
    // need their text passed along, because a line edit inserts the event's text and not its key
    // code.
    static void Type(QWidget* target, int key, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &release);
    }
    CMainFrameBars* bars = nullptr;
};

TEST_F(ToolBars, PickingAFaceKeepsTheSizeItHasElseTakesItsFirst)
{
    CFontComboBox* font = Text().FontBox();
    QComboBox* size = Text().SizeBox();
    ASSERT_EQ(font->count(), 3); // Alpha, Beta (raster, 10 and 13), Gamma
    Pick(font, 0);
    Pick(size, size->findText(QStringLiteral("10")));
    Received().clear();

    Pick(font, 1); // Beta has 10
    // The new face also brings a new list of sizes. Exactly one command shows that refilling the
    // size box does not log another.
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].id, 33257u);
    ASSERT_TRUE(Received()[0].font);
    EXPECT_EQ(Received()[0].font->FaceName(), "Beta");
    EXPECT_EQ(Received()[0].font->fontType, kFontTypeRaster);
    EXPECT_EQ(Received()[0].font->faceIndex, 1);
    EXPECT_EQ(Received()[0].font->size, 10);
    EXPECT_EQ(size->count(), 2);

    Pick(size, 1); // 13
    Received().clear();
    Pick(font, 2); // Gamma has no 13: its first size
    EXPECT_EQ(size->currentText(), QStringLiteral("8"));
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].font->size, 8);
}

TEST_F(ToolBars, EnterInTheSizeBoxSendsTheTypedSize)
{
    Pick(Text().FontBox(), 0);
    QAction* bold = Text().Button(CToolBarDraw::IdBold);
    ASSERT_NE(bold, nullptr);
    // Checked so that the command below proves its font is gathered from the style buttons as well
    // as from the size box.
    bold->setChecked(true);
    Received().clear();
    CFontSizeComboBox* size = Text().SizeBox();
    // A disabled widget discards key events, so the Return below would go unheard.
    size->setEnabled(true);
    size->Edit()->setText(QStringLiteral("17"));
    Type(size->Edit(), Qt::Key_Return);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].id, 33258u);
    EXPECT_EQ(Received()[0].font->size, 17);
    EXPECT_EQ(Received()[0].font->bold, 1);
    EXPECT_EQ(Received()[0].font->italic, 0);
}

TEST_F(ToolBars, EachKeystrokeInTheFindBoxSendsOneCommandAndKeepsTheCaret)
{
    QComboBox* find = Database().FindBox();
    find->setEnabled(true);
    QLineEdit* edit = find->lineEdit();
    edit->setFocus();
    Type(edit, Qt::Key_A, QStringLiteral("a"));
    Type(edit, Qt::Key_C, QStringLiteral("c"));
    // The caret moves between "a" and "c", so the next letter makes "abc" with the caret at 2.
    // Code that rewrote the text on each keystroke would leave the caret at the end, at 3.
    edit->setCursorPosition(1);
    Type(edit, Qt::Key_B, QStringLiteral("b"));
    ASSERT_EQ(Received().size(), 3u);
    for (const ReceivedCommand& c : Received()) {
        EXPECT_EQ(c.id, 33240u);
        ASSERT_TRUE(c.find);
        // Typed text goes out with index -1; a picked entry carries its row, as the pick of row 2
        // below shows.
        EXPECT_EQ(c.find->index, -1);
    }
    EXPECT_EQ(Received()[0].find->text, "a");
    EXPECT_EQ(Received()[2].find->text, "abc");
    EXPECT_EQ(edit->cursorPosition(), 2);
    QWidget* focus = edit->window()->focusWidget();
    EXPECT_TRUE(focus == edit || focus == find); // the box is its edit's focus proxy

    Received().clear();
    Pick(find, 2);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].find->index, 2);
    EXPECT_EQ(Received()[0].find->text, "Search All Fields");
}

TEST_F(ToolBars, AlignmentAndSpacingButtons)
{
    // Another button is checked first, so that the next call also has to release it.
    Text().CheckAlignment(3);
    Text().CheckAlignment(0);
    EXPECT_TRUE(Text().Button(33263)->isChecked());
    for (uint32 id : {33264u, 33265u, 33266u}) EXPECT_FALSE(Text().Button(id)->isChecked()) << id;
    Text().CheckAlignment(4);
    EXPECT_TRUE(Text().Button(33266)->isChecked());
    EXPECT_FALSE(Text().Button(33263)->isChecked());

    Text().CheckSpacing(4);
    EXPECT_TRUE(Text().Button(33268)->isChecked());
    EXPECT_FALSE(Text().Button(33267)->isChecked());
    // Spacing 2 has no button of its own: both go up, whereas 3 checks 33267 and 4 checks 33268.
    Text().CheckSpacing(2);
    EXPECT_FALSE(Text().Button(33267)->isChecked());
    EXPECT_FALSE(Text().Button(33268)->isChecked());
    Text().CheckSpacing(3);
    EXPECT_TRUE(Text().Button(33267)->isChecked());
}

TEST_F(ToolBars, ShowTextAttributes)
{
    constexpr uint32 all = 0xFFFFFFFF;
    Text().ShowTextAttributes(all, 2, 12, true, false, true);
    EXPECT_EQ(Text().FontBox()->currentIndex(), 2);
    EXPECT_EQ(Text().SizeBox()->currentText(), QStringLiteral("12"));
    EXPECT_TRUE(Text().Button(33260)->isChecked());
    EXPECT_FALSE(Text().Button(33261)->isChecked());
    EXPECT_TRUE(Text().Button(33262)->isChecked());

    Text().ShowTextAttributes(all, 2, 15, false, false, false); // not a listed size: typed in
    EXPECT_EQ(Text().SizeBox()->currentIndex(), -1);
    EXPECT_EQ(Text().SizeBox()->currentText(), QStringLiteral("15"));

    // The size -1111 blanks the size box, yet the face passed with it is still shown.
    Text().ShowTextAttributes(all, 2, -1111, false, false, false);
    EXPECT_TRUE(Text().SizeBox()->currentText().isEmpty());
    EXPECT_EQ(Text().FontBox()->currentIndex(), 2);

    // A face that is not installed (the document's font was not found) shows no face.
    Text().ShowTextAttributes(all, -1, 12, false, false, false);
    EXPECT_EQ(Text().FontBox()->currentIndex(), -1);
    Text().ShowTextAttributes(all, -1111, 12, false, false, false);
    EXPECT_EQ(Text().FontBox()->currentIndex(), -1);
    EXPECT_TRUE(Received().empty()); // showing sends nothing
}

TEST_F(ToolBars, TheFontSelectionSurvivesARebuildOfTheFontList)
{
    CFontComboBox* font = Text().FontBox();
    Pick(font, 2); // Gamma
    Pick(Text().SizeBox(), Text().SizeBox()->findText(QStringLiteral("24")));
    Text().SaveFontSelection();
    // Gamma now stands twice, raster at row 2 and TrueType at row 3. Restoring by the old row
    // number, 2, or by name alone could land on the raster one.
    SetFaces({Face("Aardvark", kFontTypeTrueType), Face("Alpha", kFontTypeTrueType), Face("Gamma", kFontTypeRaster, 9),
              Face("Gamma", kFontTypeTrueType)});
    Received().clear();
    Text().RestoreFontSelection();
    ASSERT_EQ(font->count(), 4);
    EXPECT_EQ(font->currentIndex(), 3); // by name and type
    EXPECT_EQ(Text().SizeBox()->currentText(), QStringLiteral("24"));
    EXPECT_TRUE(Received().empty());

    // Gone: the first face, announced as a pick.
    Text().SaveFontSelection();
    SetFaces({Face("Zeta", kFontTypeTrueType), Face("Alpha", kFontTypeTrueType)});
    Text().RestoreFontSelection();
    // Zeta was given first but Alpha holds row 0, so rows do not follow the order in which the
    // faces were supplied.
    EXPECT_EQ(font->currentIndex(), 0);
    EXPECT_EQ(font->currentText(), QStringLiteral("Alpha"));
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].id, 33257u);
}

TEST_F(ToolBars, FieldBoxesListTheFieldsAndSelectOnlyEntriesTheyHold)
{
    QComboBox* sort = Database().SortBox();
    ASSERT_GE(sort->count(), 2 + 1);
    EXPECT_EQ(sort->itemText(0), QStringLiteral("None"));
    EXPECT_EQ(sort->itemText(1), QStringLiteral("Bulk Mail"));
    std::string name;
    GetFieldDisplayName(GetFieldIdInList(1, 2), name, true, false);
    EXPECT_EQ(sort->itemText(2).toStdString(), name);
    int listed = 0;
    // Positions that yield no positive field id get no row, so they are left out of the expected
    // count. The 2 added below stands for "None" and "Bulk Mail".
    for (int32 p = 1; p <= CountFieldsInList(2); ++p) listed += GetFieldIdInList(p, 2) > 0;
    EXPECT_EQ(sort->count(), 2 + listed);

    Database().SelectSortField(3);
    EXPECT_EQ(sort->currentIndex(), 3);
    Database().SelectSortField(-1111);
    EXPECT_EQ(sort->currentIndex(), -1);
    // A row past the end clears the selection instead of being clamped to the last entry.
    Database().SelectInsertField(sort->count() + 100);
    EXPECT_EQ(Database().InsertFieldBox()->currentIndex(), -1);

    Pick(sort, 1);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].id, 33243u);
    EXPECT_EQ(Received()[0].field->text, "Bulk Mail");
    EXPECT_EQ(Received()[0].field->index, 1);

    // An insert field is the field menu's command, with no choice pending.
    Received().clear();
    Pick(Database().InsertFieldBox(), 0);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].id, 35200u);
    EXPECT_TRUE(Received()[0].noChoice);
}

TEST_F(ToolBars, ActivationEnablesTheBoxesOfItsKind)
{
    Frame()->OnDatabaseFrameActivate(true);
    EXPECT_TRUE(Database().FindBox()->isEnabled());
    EXPECT_FALSE(Database().InsertFieldBox()->isEnabled());
    EXPECT_FALSE(Text().FontBox()->isEnabled());
    Frame()->OnLabelFrameActivate(true);
    EXPECT_FALSE(Database().FindBox()->isEnabled());
    EXPECT_TRUE(Database().InsertFieldBox()->isEnabled());
    EXPECT_TRUE(Text().FontBox()->isEnabled());
    EXPECT_TRUE(Text().SizeBox()->isEnabled());
    // The font controls can be switched off separately, even while a label frame is the active
    // kind.
    Services().enableFontControls(*Frame(), false);
    EXPECT_FALSE(Text().SizeBox()->isEnabled());
}

TEST_F(ToolBars, ButtonsAndTips)
{
    FwToolBar* palette = Frame()->ToolPalette();
    for (uint32 id = 33284; id <= 33295; ++id) {
        QAction* a = palette->ButtonById(id);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_TRUE(a->isCheckable());
        EXPECT_FALSE(a->icon().isNull());
    }
    EXPECT_EQ(palette->ButtonById(33288)->toolTip(), QStringLiteral("Rectangle"));
    EXPECT_EQ(Frame()->DatabaseToolBar()->ButtonById(33248)->toolTip(), QStringLiteral("Next Record"));
    EXPECT_EQ(Text().Button(33262)->toolTip(), QStringLiteral("Underlined"));

    FwStatusBar* status = Frame()->StatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->PaneWidget(1)->toolTip(), QStringLiteral("Active Database Name"));
    EXPECT_EQ(status->PaneWidget(2)->toolTip(), QStringLiteral("Label Type"));
}

TEST_F(ToolBars, TheLabelDocumentsCommandFlagsSwitchTheBoxes)
{
    CLabelsDoc doc;
    doc.SetCommandFlag(130, 1);
    EXPECT_TRUE(Database().InsertFieldBox()->isEnabled());
    doc.SetCommandFlag(131, 1);
    EXPECT_TRUE(Text().FontBox()->isEnabled());
    EXPECT_TRUE(Text().SizeBox()->isEnabled());
    doc.SetCommandFlag(134, 0); // no toolbar effect
    EXPECT_TRUE(Text().FontBox()->isEnabled());
    // Flag 131 switched the font boxes on, and clearing 132 switches them off. Flag 131 itself
    // still reads 1 at the end, so each flag keeps its own value whatever the boxes show.
    doc.SetCommandFlag(132, 0);
    EXPECT_FALSE(Text().FontBox()->isEnabled());
    doc.SetCommandFlag(130, 0);
    EXPECT_FALSE(Database().InsertFieldBox()->isEnabled());
    EXPECT_EQ(doc.CommandFlag(131), 1u);
}

TEST_F(ToolBars, TheFramesTextAttributesShowStylesOnlyWhenKnown)
{
    // The styles are bits: 1 | 4 checks 33260 and 33262, and the absent 2 leaves 33261 up.
    Services().showTextAttributes(*Frame(), 0, 12, 1 | 4, 3, 4);
    EXPECT_TRUE(Text().Button(33260)->isChecked());
    EXPECT_FALSE(Text().Button(33261)->isChecked());
    EXPECT_TRUE(Text().Button(33262)->isChecked());
    EXPECT_TRUE(Text().Button(33265)->isChecked());
    EXPECT_TRUE(Text().Button(33268)->isChecked());
    // Both values must be recognised before their bits are tested. In two's complement -1 has all
    // bits set and would check all three buttons, and -1111 has bit 1 set and would check 33260.
    // The call above left two buttons checked, so this also proves they are released.
    for (int32 unknown : {-1, -1111}) {
        Services().showTextAttributes(*Frame(), 0, 12, unknown, 1, 0);
        for (uint32 id : {33260u, 33261u, 33262u}) EXPECT_FALSE(Text().Button(id)->isChecked()) << unknown;
    }
}

} // namespace
