// The font list in a started program: opened beside its parent menu over a fake face list, it
// follows pointer, keys and button through events and scaled timers and hands a chosen face to
// the main frame as its pending choice with command 33257.
#include "ChoiceRecorder.h"

#include "dialogs/FontComboBox.h"
#include "dialogs/FontMenu.h"
#include "platform/ResBitmap.h"
#include "platform/SysColors.h"
#include "platform/framework/FwTimers.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <functional>

using namespace apptest;

namespace {

QRgb Rgb(plat::ColorRef c) { return plat::ToQRgb(c); }

// Each test starts the program with a document, hangs a font submenu on a parsed parent menu,
// sends it Qt events and reads either the list's state or the choices that reached the recorder.
// Open() fills the face array and shows both popups, Mouse(), Key() and Click() deliver input at
// once, and SpinUntil() runs the event loop so that timers can fire. The current face and the
// timer scale are set through free functions rather than held here, so TearDown() has to put both
// back.
class FontMenuApp : public ToolBarApp {
protected:
    void SetUp() override
    {
        ToolBarApp::SetUp();
        ASSERT_TRUE(StartWithDocument());
        CreateFontPopupWindow(33257, 202, 204, 203, 205, 26053);
        // Timer delays shrink to a fifth. Tests that wait out a delay multiply it by the same 0.2,
        // so the two must change together.
        FwSetTimerScale(0.2);
        fontlist::SetCurrentFace(fontlist::kNoFace);
        parent = FwMenu::Parse("item 33441 \"Print Preview\"\nitem 33442 \"Font\"\nitem 32921 \"Tabs...\"\n");
        ASSERT_TRUE(parent);
        Received().clear();
    }
    void TearDown() override
    {
        // Closing the top popup can make the one below it the active popup, hence the loop. The
        // limit of eight keeps a popup that refuses to close from hanging the teardown. This comes
        // before the menus that own the windows are destroyed.
        for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i) QApplication::activePopupWidget()->close();
        // The font menu was built into an item of the parent, so it goes before the parent does.
        font.reset();
        parent.reset();
        FwSetTimerScale(1.0);
        fontlist::SetCurrentFace(fontlist::kNoFace);
        DestroyFontPopupWindow();
        ToolBarApp::TearDown();
    }
    // Replaces the faces with numbered ones. The zero padding makes the names sort in index order,
    // so index 7 is "Face 0007".
    void MakeFaces(int count)
    {
        faces.RemoveAll();
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Face %04d", i);
            // The type cycles with the index: 0, 3, 6 are raster, 1, 4, 7 TrueType and 2, 5, 8
            // device faces. The tests rely on this when they expect face 7 to be TrueType or row 2
            // to carry a device mark.
            faces.AddFace(name, 0x22, 2048, i % 3 == 0 ? kFontTypeRaster : i % 3 == 1 ? kFontTypeTrueType : kFontTypeDevice,
                          true);
        }
    }
    // Opens the parent menu, then the list with the pointer resting on the "Font" item.
    CFontList* Open(int count)
    {
        MakeFaces(count);
        // The first call builds the menu into the parent's item; a later one hides the same menu
        // object and rebuilds it over the new faces. A test that opens twice therefore goes on
        // with the list returned last.
        if (!font) {
            font = std::make_unique<CStdFontMenu>();
            if (!font->BuildInto(*parent, 33442, 33504, &faces)) return nullptr;
        } else {
            FontWindow()->hide();
            font->Build(33504, parent.get(), 1, &faces);
        }
        QMenu* p = parent->QtMenu();
        // The parent may still be open from an earlier round, for example after Escape closed only
        // the list. Settling afterwards lets the menu lay itself out before its item geometry is
        // read.
        if (!p->isVisible()) p->popup(QPoint(60, 40));
        Settle();
        const QRect item = p->actionGeometry(font->QtMenu()->menuAction());
        itemCentre = p->mapToGlobal(item.center());
        QCursor::setPos(itemCentre);
        // QRect::right() is the last pixel inside, so adding 1 puts the list directly beside the
        // parent without overlap, level with the top of the "Font" item.
        font->QtMenu()->popup(QPoint(p->geometry().right() + 1, p->mapToGlobal(item.topLeft()).y()));
        Settle();
        return font->OpenList();
    }
    QMenu* FontWindow() const { return font->QtMenu(); }
    QMenu* ParentWindow() const { return parent->QtMenu(); }
    // The middle of a row of the list, on the screen.
    QPoint RowPoint(CFontList* list, int row) const
    {
        // Rows are 19 pixels high, so 9 is the centre line: row 7 covers y 133 to 151 and gives 7
        // * 19 + 9 = 142.
        return list->mapToGlobal(QPoint(list->width() / 2, row * fontlist::kRowHeight + 9));
    }
    // Mouse events go to the list inside it and to its popup window elsewhere, as a popup's do.
    void Mouse(CFontList* list, QEvent::Type type, QPoint global)
    {
        QWidget* target = QRect(list->mapToGlobal(QPoint(0, 0)), list->size()).contains(global)
                              ? static_cast<QWidget*>(list)
                              : static_cast<QWidget*>(FontWindow());
        const bool move = type == QEvent::MouseMove;
        const Qt::MouseButton button = move ? Qt::NoButton : Qt::LeftButton;
        // As in Qt's own events, a release no longer counts its button as held. A move reports no
        // button at all, even when a test sends it between a press and a release.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent e(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }
    void Click(CFontList* list, QPoint global)
    {
        Mouse(list, QEvent::MouseMove, global);
        Mouse(list, QEvent::MouseButtonPress, global);
        Mouse(list, QEvent::MouseButtonRelease, global);
    }
    // Keys go to the popup window, not to the list inside it. sendEvent() returns after the key
    // was handled, so a test can check the result on the next line.
    void Key(int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(FontWindow(), &e);
    }
    // Tests the condition before the first round, so one that already holds runs no events. It is
    // tested once more after the loop, which lets a change made in the last round still count.
    static bool SpinUntil(const std::function<bool()>& done, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }
    // The condition is never true, so the full time passes with events running. It serves to show
    // that nothing happens in that time.
    static void Spin(int ms)
    {
        SpinUntil([] { return false; }, ms);
    }

    // Members are destroyed in reverse order: the font menu, then its parent, then the faces whose
    // address the font menu was given.
    CFontArray faces;
    std::unique_ptr<FwMenu> parent;
    std::unique_ptr<CStdFontMenu> font;
    QPoint itemCentre;
};

TEST_F(FontMenuApp, FewFacesShowWithoutArrows)
{
    CFontList* list = Open(24);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(FontWindow()->isVisible());
    EXPECT_EQ(list->Count(), 24);
    EXPECT_EQ(list->Rows(), 24);
    EXPECT_FALSE(list->Scrolling());
    EXPECT_EQ(list->FaceAtRow(0), 0);
    EXPECT_EQ(list->FaceAtRow(23), 23);
    // 24 rows of 19 pixels are 456, and the window adds 2 to make 458.
    EXPECT_EQ(FontWindow()->height(), 24 * 19 + 2);
    // Beside the parent menu.
    EXPECT_GE(FontWindow()->geometry().left(), ParentWindow()->geometry().right());
}

TEST_F(FontMenuApp, OpeningFromTheFontItemShowsTheCurrentFaceInTheMiddleRow)
{
    // Set before Open(), because the list chooses its starting position when it is built. With 400
    // faces, index 100 has enough neighbours on both sides to stand in the middle.
    fontlist::SetCurrentFace(100);
    CFontList* list = Open(400);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Scrolling());
    // In a scrolling list the first and last rows are the arrows, and FaceAtRow() answers -1 for
    // them.
    EXPECT_EQ(list->FaceAtRow(0), -1);
    EXPECT_EQ(list->FaceAtRow(list->Rows() - 1), -1);
    EXPECT_EQ(list->FaceAtRow(list->Rows() / 2), 100);
    // The window stays on the screen.
    EXPECT_LE(FontWindow()->geometry().bottom(), FontWindow()->screen()->availableGeometry().bottom());
}

TEST_F(FontMenuApp, RestingOnTheDownArrowScrollsRowByRowAndStopsAtTheEnd)
{
    CFontList* list = Open(60);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Scrolling());
    EXPECT_EQ(list->First(), 0);
    Mouse(list, QEvent::MouseMove, RowPoint(list, list->Rows() - 1));
    EXPECT_EQ(list->First(), 0); // the first step comes with the timer
    ASSERT_TRUE(SpinUntil([list] { return list->First() >= 1; }, 2000));
    // The two arrow rows take the place of faces. With 40 rows, 38 show faces and the last start
    // is 60 + 2 - 40 = 22, which puts face 22 + 37 = 59 in the row above the down arrow.
    const int end = 60 + 2 - list->Rows();
    ASSERT_TRUE(SpinUntil([list, end] { return list->First() == end; }, 5000));
    // The pointer still rests on the arrow, so a timer that kept stepping would move the list past
    // its end in this time.
    Spin(60);
    EXPECT_EQ(list->First(), end);
    EXPECT_EQ(list->FaceAtRow(list->Rows() - 2), 59);
    // Up the other way.
    Mouse(list, QEvent::MouseMove, RowPoint(list, 0));
    ASSERT_TRUE(SpinUntil([list, end] { return list->First() < end; }, 2000));
}

TEST_F(FontMenuApp, UpAndDownMoveTheHotRow)
{
    CFontList* list = Open(60);
    ASSERT_NE(list, nullptr);
    // Nothing is hot after opening. In a scrolling list the first Down skips the arrow in row 0,
    // while Up can reach that row and then stays there.
    EXPECT_EQ(list->HotRow(), -1);
    Key(Qt::Key_Down);
    EXPECT_EQ(list->HotRow(), 1); // the first face row
    Key(Qt::Key_Down);
    EXPECT_EQ(list->HotRow(), 2);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(list->HotRow(), 0);
    Key(Qt::Key_Up);
    EXPECT_EQ(list->HotRow(), 0);

    CFontList* few = Open(10);
    ASSERT_NE(few, nullptr);
    Key(Qt::Key_Up);
    EXPECT_EQ(few->HotRow(), 0);
    // More presses than there are faces: the hot row stops at the last of the ten and does not
    // wrap round.
    for (int i = 0; i < 15; ++i) Key(Qt::Key_Down);
    EXPECT_EQ(few->HotRow(), 9);
}

TEST_F(FontMenuApp, AClickOnAFaceChoosesItOnce)
{
    CFontList* list = Open(24);
    ASSERT_NE(list, nullptr);
    Click(list, RowPoint(list, 7));
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].id, 33257u);
    ASSERT_TRUE(Received()[0].font);
    EXPECT_EQ(Received()[0].font->FaceName(), "Face 0007");
    EXPECT_EQ(Received()[0].font->faceIndex, 7);
    EXPECT_EQ(Received()[0].font->fontType, kFontTypeTrueType);
    EXPECT_FALSE(FontWindow()->isVisible());
    EXPECT_FALSE(ParentWindow()->isVisible());
    // Further input reaches a list that ended.
    Click(list, RowPoint(list, 3));
    EXPECT_EQ(Received().size(), 1u);
}

TEST_F(FontMenuApp, ReturnChoosesTheHotFaceEscapeAndLeftCloseOnlyTheList)
{
    CFontList* list = Open(24);
    ASSERT_NE(list, nullptr);
    Key(Qt::Key_Down);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(FontWindow()->isVisible());
    EXPECT_TRUE(ParentWindow()->isVisible());
    EXPECT_TRUE(Received().empty());

    list = Open(24);
    Key(Qt::Key_Down);
    Key(Qt::Key_Left);
    EXPECT_FALSE(FontWindow()->isVisible());
    EXPECT_TRUE(ParentWindow()->isVisible());

    // Alt differs from Escape and Left: it closes the parent as well, still without a choice.
    list = Open(24);
    Key(Qt::Key_Down);
    Key(Qt::Key_Alt);
    EXPECT_FALSE(ParentWindow()->isVisible());
    EXPECT_TRUE(Received().empty());

    list = Open(24);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    ASSERT_EQ(Received().size(), 1u);
    // The list is too short for arrows, so the two Downs make row 0 and then row 1 hot, and row 1
    // is face 1.
    EXPECT_EQ(Received()[0].font->faceIndex, 1);
    EXPECT_FALSE(ParentWindow()->isVisible());
}

TEST_F(FontMenuApp, AClickOnAnArrowOrOutsideChoosesNothingAndClosesAllMenus)
{
    CFontList* list = Open(60);
    ASSERT_NE(list, nullptr);
    Click(list, RowPoint(list, 0));
    EXPECT_TRUE(Received().empty());
    EXPECT_FALSE(FontWindow()->isVisible());
    EXPECT_FALSE(ParentWindow()->isVisible());

    list = Open(24);
    const QRect screen = FontWindow()->screen()->availableGeometry();
    Click(list, QPoint(screen.right() - 2, screen.bottom() - 2));
    EXPECT_TRUE(Received().empty());
    EXPECT_FALSE(FontWindow()->isVisible());
    EXPECT_FALSE(ParentWindow()->isVisible());
}

TEST_F(FontMenuApp, RestingOverTheParentMenuOffTheFontItemClosesOnlyTheList)
{
    CFontList* list = Open(24);
    ASSERT_NE(list, nullptr);
    const QRect first = ParentWindow()->actionGeometry(ParentWindow()->actions().at(0));
    const QPoint other = ParentWindow()->mapToGlobal(first.center());
    // On the "Font" item nothing happens.
    Mouse(list, QEvent::MouseMove, itemCentre + QPoint(3, 0));
    // Three times the scaled delay, so the closing timer would have fired by now had the move over
    // the "Font" item started it.
    Spin(int(fontlist::kParentDelayMs * 0.2 * 3));
    EXPECT_TRUE(FontWindow()->isVisible());
    // Back into the list in time keeps it.
    Mouse(list, QEvent::MouseMove, other);
    // Sent straight after the move onto the other item, with no event loop in between, so the
    // timer cannot fire before the pointer is back.
    Mouse(list, QEvent::MouseMove, RowPoint(list, 2));
    Spin(int(fontlist::kParentDelayMs * 0.2 * 3));
    EXPECT_TRUE(FontWindow()->isVisible());
    // Resting there closes the list only.
    Mouse(list, QEvent::MouseMove, other);
    ASSERT_TRUE(SpinUntil([this] { return !FontWindow()->isVisible(); }, 2000));
    EXPECT_TRUE(ParentWindow()->isVisible());
    EXPECT_TRUE(Received().empty());
}

TEST_F(FontMenuApp, AReleaseOverTheParentAfterADragDoesNotEndTheList)
{
    CFontList* list = Open(24);
    ASSERT_NE(list, nullptr);
    Mouse(list, QEvent::MouseMove, RowPoint(list, 4));
    Mouse(list, QEvent::MouseButtonPress, RowPoint(list, 4));
    // The button went down in the list but comes up over the parent's "Font" item. The list must
    // stay usable, which the click on row 4 afterwards proves.
    Mouse(list, QEvent::MouseMove, itemCentre);
    Mouse(list, QEvent::MouseButtonRelease, itemCentre);
    EXPECT_TRUE(FontWindow()->isVisible());
    EXPECT_TRUE(Received().empty());
    Click(list, RowPoint(list, 4));
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].font->faceIndex, 4);
}

TEST_F(FontMenuApp, RowsShowTheMarksAndTheHotRow)
{
    fontlist::SetCurrentFace(1);
    CFontList* list = Open(24);
    ASSERT_NE(list, nullptr);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down); // row 1, the current face (TrueType), hot
    const QImage image = list->Render();
    const int top = 19;
    const QRgb highlight = Rgb(plat::GetSysColor(plat::COLOR_HIGHLIGHT));
    const QRgb highlightText = Rgb(plat::GetSysColor(plat::COLOR_HIGHLIGHTTEXT));
    const QRgb menu = Rgb(plat::GetSysColor(plat::COLOR_MENU));
    // The current-face mark at x = 3 in the text colour on the row's colour.
    plat::HBitmap mark = plat::LoadResBitmap(fontlist::kCurrentMark);
    const QImage* bits = plat::GetBitmapImage(mark);
    ASSERT_NE(bits, nullptr);
    int inked = 0;
    for (int y = 0; y < bits->height(); ++y)
        for (int x = 0; x < bits->width(); ++x) {
            // A dark pixel of the bitmap counts as ink and must appear in the text colour; the
            // rest must show the row's own colour.
            const bool black = qRed(bits->pixel(x, y)) < 128;
            inked += black;
            EXPECT_EQ(image.pixel(3 + x, top + y), black ? highlightText : highlight) << x << "," << y;
        }
    // Guards the loop above, which would also pass with a bitmap that has no ink.
    EXPECT_GT(inked, 0);
    plat::DeleteObject(mark);
    EXPECT_EQ(image.pixel(0, top), highlight);
    // The TrueType mark from x = 16, with the row's colour left of it.
    auto marked = [&image](int rowTop, QRgb fill) {
        int n = 0;
        for (int y = rowTop; y < rowTop + 19; ++y)
            for (int x = 16; x < 16 + CFontComboBox::kMarkSize; ++x) n += image.pixel(x, y) != fill;
        // Column 15 must be plain background. Otherwise the count is replaced by -1, which fails
        // the checks for more than 0 as well as the check for exactly 0.
        for (int y = rowTop; y < rowTop + 19; ++y)
            if (image.pixel(15, y) != fill) return -1;
        return n;
    };
    EXPECT_GT(marked(top, highlight), 0);
    // Row 0 is a raster face (no mark, no current mark), not hot: the menu colour.
    EXPECT_EQ(marked(0, menu), 0);
    EXPECT_EQ(image.pixel(5, 9), menu);
    // Row 2 is a device face.
    EXPECT_GT(marked(2 * 19, menu), 0);
}

} // namespace
