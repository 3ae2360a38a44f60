/*
 * Paints colour wells, combo box rows and menu items into small images and checks single pixels,
 * and drives the Create Color dialog with focus changes, mouse events and scripted answers. The
 * dialog gets two copies of a document's table: edits go to the working one, resets read the
 * initial one, and the document changes only when the caller copies the working table back after
 * OK. The combo box keeps a copy of the table it was filled from, while the menu draws from the
 * caller's table as it is at that moment.
 */
#include "dialogs/ColorControls.h"
#include "dialogs/DlgCreateColor.h"

#include "platform/Dc.h"
#include "platform/SysColors.h"
#include "platform/framework/FwModal.h"

#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

plat::ColorRef Px(const QImage& image, int x, int y) { return plat::FromQRgb(image.pixel(x, y)); }

void Settle()
{
    // Focus and activation arrive as events, and handling one can queue another, so a single pass
    // may stop too early.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint p)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Answers the next colour dialog with a colour.
FwScriptedModalRunner::DialogAnswer PickColor(QColor c)
{
    // Captures by value because the answer runs after this function has returned. The cast holds
    // only if the dialog that takes the answer is a QColorDialog, so it must be queued right
    // before the step that opens one.
    return [c](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(c);
        return FwDialog::IdOk;
    };
}

// The Create Color dialog shown and active, over a table whose entry 3 was renamed.
struct CreateColorFixture : ::testing::Test {
    void SetUp() override
    {
        // Entry 3 differs from the defaults in name and colour, so a reset to the opening table
        // can be told from a reset to the defaults.
        document.SetName(3, "Crimson");
        document.SetColor(3, plat::Rgb(200, 10, 10));
        dialog.InitialTable().CopyFrom(document);
        dialog.WorkingTable().CopyFrom(document);
        dialog.RunInitOnce();
        // Keyboard focus reaches a child only in a shown, active window, and the tests select
        // wells by focus.
        dialog.show();
        dialog.activateWindow();
        Settle();
    }
    QLineEdit* Edit() { return FwControl<QLineEdit>(&dialog, CDlgCreateColor::IdName); }
    void Focus(int i)
    {
        dialog.Well(i)->setFocus(Qt::MouseFocusReason);
        Settle();
    }
    ColorTable document;
    CDlgCreateColor dialog;
};

} // namespace

TEST(ColorPane, FocusedWellIsFramedAndPlainWellIsAllColour)
{
    CColorPane pane;
    pane.SetColor(plat::Rgb(0, 0, 255));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::green);
    {
        plat::Dc dc(&image);
        pane.Paint(dc, {0, 0, 40, 30});
    }
    EXPECT_EQ(Px(image, 0, 0), plat::Rgb(0, 0, 255));
    EXPECT_EQ(Px(image, 39, 29), plat::Rgb(0, 0, 255));

    pane.SetSelected(true);
    image.fill(Qt::green);
    {
        plat::Dc dc(&image);
        pane.Paint(dc, {0, 0, 40, 30});
    }
    // From the edge inwards a selected well has 3 black pixels, 2 white and then its colour.
    // Across a width of 40 that leaves the colour 5 to 34, white 35 and 36, black 37 to 39.
    for (int x : {0, 1, 2}) EXPECT_EQ(Px(image, x, 15), plat::kBlack) << x;
    for (int x : {3, 4}) EXPECT_EQ(Px(image, x, 15), plat::kWhite) << x;
    EXPECT_EQ(Px(image, 5, 15), plat::Rgb(0, 0, 255));
    EXPECT_EQ(Px(image, 20, 5), plat::Rgb(0, 0, 255));
    EXPECT_EQ(Px(image, 34, 15), plat::Rgb(0, 0, 255));
    EXPECT_EQ(Px(image, 35, 15), plat::kWhite);
    EXPECT_EQ(Px(image, 39, 15), plat::kBlack);
    EXPECT_EQ(Px(image, 20, 29), plat::kBlack);
}

TEST_F(CreateColorFixture, WellsSitInsideTheirFramesWithTheWorkingColours)
{
    for (int i = 0; i < 16; ++i) {
        CColorPane* w = dialog.Well(i);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(FwControl<CColorPane>(&dialog, 4096 + i), w);
        auto* frame = FwControl<QFrame>(&dialog, 1216 + i);
        ASSERT_NE(frame, nullptr);
        // The well leaves a ring of 2 pixels of its frame uncovered on each side; clicks on that
        // ring reach the frame and not the well.
        EXPECT_EQ(w->geometry(), frame->rect().adjusted(2, 2, -2, -2));
        EXPECT_EQ(w->Color(), document.Entry(i).color);
    }
    EXPECT_EQ(Edit()->text(), QStringLiteral("White"));
    EXPECT_EQ(Edit()->maxLength(), 31);
}

TEST_F(CreateColorFixture, SelectingRenamingAndResetting)
{
    Focus(3);
    EXPECT_EQ(dialog.CurrentIndex(), 3);
    EXPECT_TRUE(dialog.Well(3)->IsSelected());
    EXPECT_EQ(Edit()->text(), QStringLiteral("Crimson"));

    // Leaving the name edit stores the name in the current entry.
    Edit()->setFocus();
    Settle();
    Edit()->setText(QStringLiteral("Scarlet"));
    // The edit loses focus to well 5, and the text must go to entry 3, so it has to be stored
    // before the current index moves on.
    Focus(5);
    EXPECT_FALSE(dialog.Well(3)->IsSelected());
    EXPECT_EQ(dialog.WorkingTable().Name(3), "Scarlet");
    EXPECT_EQ(dialog.CurrentIndex(), 5);
    EXPECT_EQ(Edit()->text(), QStringLiteral("Dark Blue"));

    // Set Color recolours the current entry and its well.
    FwScopedModalScript script;
    // Queued before the click, because click() returns only when the modal dialog has been
    // answered.
    script.runner.AnswerDialog(PickColor(QColor(1, 2, 3)));
    FwControl<QPushButton>(&dialog, CDlgCreateColor::IdSetColor)->click();
    EXPECT_EQ(dialog.WorkingTable().Entry(5).color, plat::Rgb(1, 2, 3));
    EXPECT_EQ(dialog.Well(5)->Color(), plat::Rgb(1, 2, 3));
    script.runner.AnswerDialog(FwDialog::IdCancel);
    FwControl<QPushButton>(&dialog, CDlgCreateColor::IdSetColor)->click();
    EXPECT_EQ(dialog.WorkingTable().Entry(5).color, plat::Rgb(1, 2, 3)) << "Cancel keeps it";

    // Reset Color puts back the opening colour and name of the current entry only.
    dialog.WorkingTable().SetName(5, "Navy");
    dialog.OnResetColor();
    EXPECT_EQ(dialog.WorkingTable().Entry(5).color, plat::Rgb(0, 0, 160));
    EXPECT_EQ(dialog.WorkingTable().Name(5), "Dark Blue");
    EXPECT_EQ(Edit()->text(), QStringLiteral("Dark Blue"));
    EXPECT_EQ(dialog.WorkingTable().Name(3), "Scarlet");

    // Reset All goes back to the table the dialog opened with, not to the defaults.
    FwControl<QPushButton>(&dialog, CDlgCreateColor::IdResetAll)->click();
    EXPECT_EQ(dialog.WorkingTable(), document);
    EXPECT_EQ(dialog.WorkingTable().Name(3), "Crimson");
    EXPECT_EQ(dialog.Well(3)->Color(), plat::Rgb(200, 10, 10));
    EXPECT_EQ(dialog.Well(5)->Color(), plat::Rgb(0, 0, 160));
}

TEST_F(CreateColorFixture, ReleaseOnAFrameRingActsAsAClickOnItsWell)
{
    Focus(2);
    auto* frame = FwControl<QFrame>(&dialog, 1216 + 9);
    // Point 1, 1 lies in the 2 pixel ring, outside the well that starts at 2, 2.
    SendMouse(frame, QEvent::MouseButtonPress, {1, 1});
    SendMouse(frame, QEvent::MouseButtonRelease, {1, 1});
    Settle();
    EXPECT_EQ(dialog.CurrentIndex(), 9);
    EXPECT_TRUE(dialog.Well(9)->IsSelected());
    EXPECT_FALSE(dialog.Well(2)->IsSelected());
    EXPECT_EQ(Edit()->text(), QStringLiteral("Dark Green"));
    // The next name typed goes to the entry just marked.
    Edit()->setText(QStringLiteral("Forest"));
    // OK follows the typing with no change of focus, so it has to store the pending name itself.
    dialog.OnOK();
    EXPECT_EQ(dialog.WorkingTable().Name(9), "Forest");
    EXPECT_EQ(dialog.WorkingTable().Name(2), "Orange");
}

TEST(CreateColor, DoubleClickChangesTheWorkingEntryAndCancelLeavesTheDocument)
{
    ColorTable document;
    FwScopedModalScript script;
    int ran = 0;
    auto run = [&](int answer) {
        CDlgCreateColor dialog;
        dialog.InitialTable().CopyFrom(document);
        dialog.WorkingTable().CopyFrom(document);
        // The outer answer runs inside DoModal and queues the inner one for the colour dialog that
        // the double click opens. answer is copied and the rest is taken by reference, which holds
        // since run does not return before DoModal does.
        script.runner.AnswerDialog([&, answer](QDialog& d) {
            auto& dlg = static_cast<CDlgCreateColor&>(d);
            CColorPane* well = dlg.Well(6);
            script.runner.AnswerDialog(PickColor(QColor(10, 20, 30)));
            SendMouse(well, QEvent::MouseButtonDblClick, {3, 3});
            EXPECT_EQ(dlg.WorkingTable().Entry(6).color, plat::Rgb(10, 20, 30)) << "at once";
            EXPECT_EQ(dlg.CurrentIndex(), 6);
            EXPECT_EQ(well->Color(), plat::Rgb(10, 20, 30));
            ++ran;
            return answer;
        });
        if (dialog.DoModal() == FwDialog::IdOk) document.CopyFrom(dialog.WorkingTable());
    };
    run(FwDialog::IdCancel);
    EXPECT_EQ(document, ColorTable()) << "Cancel changes nothing";
    run(FwDialog::IdOk);
    EXPECT_EQ(document.Entry(6).color, plat::Rgb(10, 20, 30));
    // Proves that both scripted bodies ran; their checks would otherwise be skipped without a
    // failure.
    EXPECT_EQ(ran, 2);
}

TEST(ColorComboBox, ItemsAreTheTableColours)
{
    ColorTable table;
    table.SetColor(4, plat::Rgb(9, 8, 7));
    CColorComboBox combo;
    combo.Fill(table);
    ASSERT_EQ(combo.count(), 16);
    EXPECT_EQ(combo.itemText(0), QStringLiteral(" "));
    table.SetColor(4, 0);
    EXPECT_EQ(combo.Table().Entry(4).color, plat::Rgb(9, 8, 7)) << "a copy of its own";

    QImage image(30, 12, QImage::Format_RGB32);
    image.fill(Qt::green);
    plat::Dc dc(&image);
    FwDrawItemInfo info;
    info.dc = &dc;
    info.rect = {0, 0, 30, 12};
    info.itemId = 4;
    combo.DrawItem(info);
    EXPECT_EQ(Px(image, 0, 0), plat::Rgb(9, 8, 7));
    EXPECT_EQ(Px(image, 29, 11), plat::Rgb(9, 8, 7));
    // The largest unsigned value stands for no row, as in a Windows owner-draw combo box, and the
    // green fill must come through.
    info.itemId = uint32(-1);
    image.fill(Qt::green);
    combo.DrawItem(info);
    EXPECT_EQ(Px(image, 5, 5), plat::Rgb(0, 255, 0)) << "no selection draws nothing";

    combo.setCurrentIndex(4);
    combo.resize(80, 24);
    const QImage shot = combo.grab().toImage();
    // Taken at a quarter of the width, clear of the drop-down arrow, and measured on the grabbed
    // image because its size follows the device pixel ratio.
    EXPECT_TRUE(shot.pixelColor(shot.width() / 4, shot.height() / 2) == QColor(9, 8, 7)) << "the closed box shows it";
}

TEST(ColorMenu, ItemDrawing)
{
    ColorTable table;
    CColorMenu menu;
    // The last id minus the first plus one gives the 16 items: 33104 - 33089 + 1. The item data is
    // the table index, which DrawItem uses to find the colour.
    ASSERT_TRUE(menu.Build(&table, 60, 20, 507, 33089, 33104, true));
    ASSERT_EQ(menu.Count(), 16);
    EXPECT_EQ(menu.ItemId(0), 33089u);
    EXPECT_EQ(menu.ItemId(15), 33104u);
    EXPECT_EQ(menu.ItemDataAt(7), 7u);
    FwMeasureItemInfo m;
    menu.MeasureItem(m);
    EXPECT_EQ(m.itemWidth, 60);
    EXPECT_EQ(m.itemHeight, 20);

    const plat::ColorRef face = plat::GetSysColor(plat::COLOR_MENU);
    const plat::ColorRef red = plat::Rgb(255, 0, 0);
    QImage image(60, 20, QImage::Format_RGB32);
    // With fresh false the last picture stays, as a selection change is drawn over the item
    // already on screen.
    auto draw = [&](uint32 data, uint32 state, uint32 action, bool fresh = true) {
        if (fresh) image.fill(plat::ToQRgb(face));
        plat::Dc dc(&image);
        FwDrawItemInfo info;
        info.dc = &dc;
        info.rect = {0, 0, 60, 20};
        info.itemData = data;
        info.itemState = state;
        info.itemAction = action;
        menu.DrawItem(info);
    };

    draw(3, 0, ODA_DRAWENTIRE);
    // In a 60 by 20 item the colour fills x 10 to 59 and y 2 to 17, leaving 10 columns at the left
    // and 2 rows above and below in the menu colour.
    EXPECT_EQ(Px(image, 10, 2), red);
    EXPECT_EQ(Px(image, 59, 17), red);
    EXPECT_EQ(Px(image, 9, 10), face) << "room for the check mark";
    EXPECT_EQ(Px(image, 30, 1), face);
    EXPECT_EQ(Px(image, 30, 18), face);

    // Selected: a one-pixel frame in the inverse colour; deselecting draws it back in the colour.
    draw(3, ODS_SELECTED, ODA_DRAWENTIRE);
    // The inverse of 255, 0, 0 is 0, 255, 255. Column 10 is the frame and column 11 already the
    // colour.
    EXPECT_EQ(Px(image, 10, 10), plat::Rgb(0, 255, 255));
    EXPECT_EQ(Px(image, 30, 2), plat::Rgb(0, 255, 255));
    EXPECT_EQ(Px(image, 30, 17), plat::Rgb(0, 255, 255));
    EXPECT_EQ(Px(image, 11, 10), red);
    draw(3, 0, ODA_SELECT, false);
    EXPECT_EQ(Px(image, 10, 10), red);
    EXPECT_EQ(Px(image, 30, 2), red);
    draw(3, ODS_SELECTED, ODA_SELECT, false);
    EXPECT_EQ(Px(image, 59, 10), plat::Rgb(0, 255, 255));

    // Grayed: a checker of the colour over the menu colour.
    draw(6, ODS_GRAYED, ODA_DRAWENTIRE);
    const plat::ColorRef a = Px(image, 20, 10), b = Px(image, 21, 10), c = Px(image, 20, 11);
    EXPECT_NE(a, b);
    EXPECT_EQ(c, b) << "rows alternate";
    // Either phase of the checker passes; only the alternation and the two colours are fixed.
    EXPECT_TRUE((a == face && b == plat::Rgb(0, 0, 255)) || (b == face && a == plat::Rgb(0, 0, 255)));

    // Checked: the check mark at the top-left corner, black where it is drawn.
    draw(3, ODS_CHECKED, ODA_DRAWENTIRE);
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) black += Px(image, x, y) == plat::kBlack;
    EXPECT_GT(black, 5);
    EXPECT_EQ(Px(image, 0, 0), face) << "its white leaves the item as it was";
    draw(3, 0, ODA_DRAWENTIRE);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(Px(image, x, y), face);

    // The menu draws what the table holds now.
    table.SetColor(3, plat::Rgb(0, 128, 0));
    draw(3, 0, ODA_DRAWENTIRE);
    EXPECT_EQ(Px(image, 30, 10), plat::Rgb(0, 128, 0));
}
