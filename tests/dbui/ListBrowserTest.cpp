/*
 * Drives a list of database records through scrolling, selection, mouse drags and the wheel, and
 * checks both its state and its pixels. The fixture's Make has to run first in a test: it builds
 * the database, opens the document and sizes the list to a known number of whole rows. After an
 * operation, the helpers check the limits of the top row and the selection, and compare the drawn
 * surface with a full repaint, so that stale or misplaced rows show up. The last test puts a list
 * into its pane and follows the document's record count and browse field through the counters and
 * the menu.
 */
#include "dbui/ListBrowser.h"
#include "dbui/ShowRecordStatic.h"
#include "dbui/ViewBrowser.h"
#include "platform/SysColors.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwTimers.h"
#include "tests/dbui/DbUiTestUtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>

#include <random>

namespace {

constexpr int32 kRows = 10;

// A database of n records and a list over it showing kRows rows.
class ListBrowserTest : public dbuitest::DbDocTest {
protected:
    // Numbering from 1000 gives names of equal length, so their text order is also their record
    // order. The function returns void because the ASSERT macros leave it with a plain return.
    void Make(int32 records)
    {
        std::vector<std::string> names;
        for (int32 i = 0; i < records; ++i) names.push_back("Name" + std::to_string(1000 + i));
        MakeDatabase("l.dbl", names);
        doc = Open("l.dbl");
        ASSERT_TRUE(doc);
        list = std::make_unique<CListBrowser>();
        list->SetDocument(doc.get(), doc->Engine());
        list->resize(200, 300);
        list->Init(0, false);
        // The row height is read after Init, so the first resize is provisional and the second
        // gives exactly ten rows. A widget that has not been shown gets no resize event, hence the
        // direct call of ResizeClient.
        const int32 r = list->RowHeight();
        ASSERT_GT(r, 0);
        list->resize(200, r * kRows);
        list->ResizeClient(list->ClientRect().right, r * kRows);
        ASSERT_EQ(list->VisibleRows(), kRows);
        list->SetItemCount(records, true);
    }
    // The surface equals a full repaint at the same top.
    void ExpectSameAsFullRepaint(const std::string& what)
    {
        // The deep copy keeps the pixels left by the partial updates while RepaintAll draws the
        // surface again. A row that was shifted wrongly or not redrawn makes the two differ.
        const QImage before = list->SurfaceImage().copy();
        list->RepaintAll();
        EXPECT_TRUE(before == list->SurfaceImage()) << what;
    }
    void ExpectInvariants(const std::string& what)
    {
        const int32 top = list->TopItem();
        EXPECT_GE(top, 0) << what;
        // The last page is always full: 50 items in 10 rows allow a top of at most 40, and a list
        // shorter than the window stays at 0.
        EXPECT_LE(top, std::max(0, list->ItemCount() - list->VisibleRows())) << what;
        const int32 sel = list->Selection();
        EXPECT_TRUE(sel == -1 || (sel >= 0 && sel < list->ItemCount())) << what;
        EXPECT_FALSE(list->PartialRow()) << what;
        EXPECT_EQ(list->height() % list->RowHeight(), 0) << what;
    }
    // Drops the alpha byte and keeps the image's order of red, green and blue despite the return
    // type, so the result must be compared with a colour passed through Rgb.
    plat::ColorRef Pixel(int x, int y) { return plat::ColorRef(list->SurfaceImage().pixel(x, y) & 0xFFFFFF); }
    // Swaps the outer bytes and leaves green in place: 0x00112233 becomes 0x00332211.
    static plat::ColorRef Rgb(plat::ColorRef c)
    {
        // ColorRef is 0x00BBGGRR; the image 0x00RRGGBB.
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    // The button argument is the one that changed, and buttons are those held afterwards, so a
    // drag passes NoButton with LeftButton held. A y outside the list stands for a drag that has
    // left it.
    void Mouse(QEvent::Type type, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(10, y), list->mapToGlobal(QPointF(10, y)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(list.get(), &e);
    }

    std::unique_ptr<CDBDocument> doc;
    // Declared after doc, so it is destroyed first, while the document it was given by raw pointer
    // still exists.
    std::unique_ptr<CListBrowser> list;
};

TEST_F(ListBrowserTest, ScrollCodesMoveTheTopWithinTheListAndKeepThePixels)
{
    struct Case {
        int32 count, startTop, code, position, expectedTop;
    };
    // A page is one row less than the window, so one row stays in view: from 20, up gives 20 - 9 =
    // 11 and down 29, while 38 + 9 = 47 is held at 40. Thumb positions are clamped the same way,
    // 45 becoming 40, and code 8 moves nothing.
    const Case cases[] = {
        // More items than rows.
        {50, 20, kSbLineUp, 0, 19},
        {50, 20, kSbLineDown, 0, 21},
        {50, 20, kSbPageUp, 0, 11},
        {50, 20, kSbPageDown, 0, 29},
        {50, 38, kSbPageDown, 0, 40},
        {50, 20, kSbThumbPosition, 25, 25},
        {50, 20, kSbThumbTrack, 14, 14},
        {50, 20, kSbThumbTrack, 45, 40},
        {50, 0, kSbThumbTrack, 40, 40},
        {50, 20, kSbTop, 0, 0},
        {50, 20, kSbBottom, 0, 40},
        {50, 40, kSbLineDown, 0, 40},
        {50, 0, kSbLineUp, 0, 0},
        {50, 20, 8, 0, 20},
        // As many items as rows.
        {10, 0, kSbLineDown, 0, 0},
        {10, 0, kSbPageDown, 0, 0},
        {10, 0, kSbBottom, 0, 0},
        // Fewer: a page down must not go above the first item.
        {5, 0, kSbPageDown, 0, 0},
        {5, 0, kSbLineDown, 0, 0},
        {5, 0, kSbBottom, 0, 0},
        {5, 0, kSbThumbTrack, 3, 0},
    };
    Make(50);
    for (const Case& c : cases) {
        const std::string what = "count " + std::to_string(c.count) + " top " + std::to_string(c.startTop) +
                                 " code " + std::to_string(c.code);
        list->SetItemCount(c.count, true);
        // The starting top is set through the thumb code and checked before the real step, so a
        // failure there is not blamed on the code under test.
        list->Scroll(kSbThumbPosition, c.startTop);
        ASSERT_EQ(list->TopItem(), std::min(c.startTop, std::max(0, c.count - kRows))) << what;
        list->Scroll(c.code, c.position);
        EXPECT_EQ(list->TopItem(), c.expectedTop) << what;
        EXPECT_EQ(list->ScrollBar()->value(), c.expectedTop) << what;
        EXPECT_EQ(list->ScrollBar()->maximum(), std::max(0, c.count - kRows)) << what;
        EXPECT_EQ(list->ScrollBar()->pageStep(), kRows) << what;
        ExpectInvariants(what);
        ExpectSameAsFullRepaint(what);
    }
    EXPECT_FALSE(list->PartialRow());
}

TEST_F(ListBrowserTest, RandomOperationsKeepTheInvariantsAndThePixels)
{
    Make(60);
    // The fixed seed makes a run repeatable, so the step number in a failure message leads back to
    // the same state.
    std::mt19937 rng(62);
    for (int step = 0; step < 300; ++step) {
        const int op = int(rng() % 6);
        const std::string what = "step " + std::to_string(step) + " op " + std::to_string(op);
        switch (op) {
        case 0: list->SetItemCount(int32(rng() % 61), true); break;
        // The arguments go past both ends on purpose: selections run from -10 to 69 and rows to
        // make visible from -5 to 64, with at most 60 items. Heights start at 0, so there may be
        // no visible row, which is why the pixel check below is conditional.
        case 1: list->SetSelection(int32(rng() % 80) - 10); break;
        case 2: list->Scroll(int32(rng() % 9), int32(rng() % 70)); break;
        case 3: list->EnsureVisible(int32(rng() % 70) - 5); break;
        case 4: list->ResizeClient(150, int32(rng() % 400)); break;
        default: list->Scroll(kSbThumbTrack, list->TopItem() + int32(rng() % 7) - 3); break;
        }
        ExpectInvariants(what);
        if (list->VisibleRows() > 0) ExpectSameAsFullRepaint(what);
        // Later steps build on the state of earlier ones, so going on after a failure would only
        // repeat it.
        if (HasFailure()) break;
    }
    // Resizing to a height that is not whole rows trims it.
    list->resize(list->width(), list->RowHeight() * 4 + list->RowHeight() / 2);
    list->ResizeClient(150, list->RowHeight() * 4 + list->RowHeight() / 2);
    EXPECT_EQ(list->VisibleRows(), 4);
    EXPECT_EQ(list->height(), list->RowHeight() * 4);
}

TEST_F(ListBrowserTest, SelectionHighlightAndEmptyList)
{
    Make(20);
    list->SetSelection(3);
    const int32 r = list->RowHeight();
    EXPECT_EQ(Pixel(2, 3 * r + 1), Rgb(plat::GetSysColor(plat::COLOR_HIGHLIGHT)));
    EXPECT_EQ(Pixel(2, 4 * r + 1), Rgb(plat::GetSysColor(plat::COLOR_WINDOW)));
    EXPECT_EQ(list->RowText(3), "Name1003");

    // A smaller count drops a selection past its end, without a notice.
    int notices = 0;
    list->onSelChange = [&](int32, int32) { ++notices; };
    list->SetSelection(15);
    list->SetItemCount(10, true);
    EXPECT_EQ(list->Selection(), -1);
    // The count covers SetSelection(15) too: neither a selection set by code nor one lost to a
    // smaller count calls onSelChange.
    EXPECT_EQ(notices, 0);

    list->SetItemCount(0, true);
    list->SetSelection(2);
    EXPECT_EQ(list->Selection(), -1);
    const QImage& img = list->SurfaceImage();
    const QRgb window = Rgb(plat::GetSysColor(plat::COLOR_WINDOW));
    bool allWindow = true;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < list->ClientRect().right; ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != window) allWindow = false;
    EXPECT_TRUE(allWindow);
}

TEST_F(ListBrowserTest, ClickBelowTheLastItemSelectsItAndAlwaysNotifies)
{
    Make(3);
    std::vector<int32> notices;
    list->onSelChange = [&](int32 sel, int32 id) {
        EXPECT_EQ(id, CListBrowser::kControlId);
        notices.push_back(sel);
    };
    // With 3 records in 10 rows this point lies in the last, empty row, and the selection is
    // clamped to index 2. The second click changes nothing but has to notify again.
    const int y = list->height() - 2;
    for (int i = 0; i < 2; ++i) {
        Mouse(QEvent::MouseButtonPress, y, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, y, Qt::LeftButton, Qt::NoButton);
    }
    EXPECT_EQ(list->Selection(), 2);
    EXPECT_EQ(notices, (std::vector<int32>{2, 2}));
    EXPECT_EQ(list->focusPolicy(), Qt::NoFocus);
}

TEST_F(ListBrowserTest, DraggingAboveScrollsSlowlyNearAndFastFarAndStopsAtTheFirstRecord)
{
    Make(50);
    list->Scroll(kSbThumbPosition, 5);
    const double oldScale = FwTimerScale();
    // Slowing the timers tenfold leaves room between the two speeds on a busy machine. The old
    // scale is put back at the end because it applies beyond this list.
    FwSetTimerScale(10); // 40 ms -> 400 ms, 5 ms -> 50 ms
    std::vector<int32> notices;
    list->onSelChange = [&](int32 sel, int32) { notices.push_back(sel); };
    Mouse(QEvent::MouseButtonPress, 2, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(list->Selection(), 5);

    auto waitMs = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // Within 30 pixels: one step every 40 ms (400 here).
    Mouse(QEvent::MouseMove, -10, Qt::NoButton, Qt::LeftButton);
    ASSERT_NE(list->TimerId(), 0u);
    // 150 ms is well short of the slowed 400 ms step, so the top must not have moved yet.
    waitMs(150);
    EXPECT_EQ(list->TopItem(), 5);
    // Beyond: every 5 ms (50 here); each step selects the first visible row.
    Mouse(QEvent::MouseMove, -40, Qt::NoButton, Qt::LeftButton);
    waitMs(160);
    // At 50 ms a step, 160 ms allow about three steps, but the exact number depends on the event
    // loop, so only the direction is checked.
    EXPECT_LT(list->TopItem(), 5);
    EXPECT_EQ(list->Selection(), list->TopItem());
    ExpectSameAsFullRepaint("while scrolling");
    // Record 0 ends it.
    for (int i = 0; i < 100 && list->TimerId() != 0; ++i) waitMs(20);
    // The timer has to stop by itself at record 0, while the button is still held.
    EXPECT_EQ(list->TimerId(), 0u);
    EXPECT_EQ(list->TopItem(), 0);
    EXPECT_EQ(list->Selection(), 0);
    EXPECT_EQ(notices.back(), 0);
    Mouse(QEvent::MouseButtonRelease, -40, Qt::LeftButton, Qt::NoButton);
    FwSetTimerScale(oldScale);
    EXPECT_EQ(FwThreadTimerCount(), 0);
}

TEST_F(ListBrowserTest, DraggingBelowSelectsTheLastVisibleRowAndStopsAtTheLastRecord)
{
    Make(30);
    Mouse(QEvent::MouseButtonPress, list->height() - 2, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(list->Selection(), kRows - 1);
    Mouse(QEvent::MouseMove, list->height() + 40, Qt::NoButton, Qt::LeftButton);
    ASSERT_NE(list->TimerId(), 0u);
    QElapsedTimer t;
    t.start();
    while (list->TimerId() != 0 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(list->TimerId(), 0u);
    // The last page of 30 records starts at 30 - 10 = 20, and its last row is record 29.
    EXPECT_EQ(list->TopItem(), 30 - kRows);
    EXPECT_EQ(list->Selection(), 29);
    ExpectSameAsFullRepaint("after the drag");
    Mouse(QEvent::MouseButtonRelease, list->height() + 40, Qt::LeftButton, Qt::NoButton);
}

TEST_F(ListBrowserTest, DateBrowseFieldShowsTheDisplayForm)
{
    Make(1);
    DatabaseEngine& e = *doc->Engine();
    ASSERT_TRUE(e.GotoRecord(0, false, true));
    e.Current().SetFieldText(kFieldDate, "20240315");
    ASSERT_NE(e.SaveCurrentRecord(true, true), kSaveFailed);
    doc->Header().browseField = kFieldDate;
    // Despite its name, this value chooses the order of day and month here: 0 puts the month
    // first, 1 the day. RowText follows the header at once, without a refresh in between.
    doc->Header().verificationMode = 0;
    EXPECT_EQ(list->RowText(0), "03/15/2024");
    doc->Header().verificationMode = 1;
    EXPECT_EQ(list->RowText(0), "15/03/2024");
}

TEST_F(ListBrowserTest, WheelScrollsThreeRowsANotchWithoutMovingTheSelection)
{
    Make(50);
    list->SetSelection(2);
    // An angle of -120 is one notch toward the end of the list. Starting from 0 the top becomes 3,
    // so the selected row 2 leaves the view and must not be pulled back into it.
    QWheelEvent e(QPointF(10, 10), list->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.get(), &e);
    EXPECT_EQ(list->TopItem(), 3);
    EXPECT_EQ(list->Selection(), 2);
    ExpectSameAsFullRepaint("wheel");
}

// The pane: list and counters laid out by the pane's arithmetic.
TEST_F(ListBrowserTest, CountersSitUnderTheListInThirds)
{
    Make(5);
    CViewBrowser pane;
    doc->autoDelete = false; // the fixture owns the document
    doc->AddView(&pane);
    pane.resize(190, 400);
    pane.OnInitialUpdate();
    EXPECT_EQ(doc->ListView(), &pane);
    for (int w : {190, 260, 8}) {
        pane.resize(w, 400);
        pane.LayoutControls();
        const int left = pane.List()->x();
        const int right = left + pane.List()->width();
        // The 10 is the two gaps of 5 between three counters, and the division drops the
        // remainder. A list 190 pixels wide gives (190 - 10) / 3 = 60, with the counters starting
        // at 0, 65 and 130 from its left edge.
        const int cw = (right - left - 10) / 3;
        for (int i = 0; i < 3; ++i) {
            const plat::Rect r = pane.CounterRect(i);
            EXPECT_EQ(r.right - r.left, cw) << w;
            EXPECT_EQ(r.left, left + i * (cw + 5)) << w;
            EXPECT_EQ(r.top, 400 - pane.CounterHeight() - 2) << w;
        }
        EXPECT_EQ(pane.List()->height() % pane.List()->RowHeight(), 0);
    }
    EXPECT_EQ(pane.Counter(CViewBrowser::kCurrentCounter)->toolTip(), "Current Record");
    EXPECT_EQ(pane.Counter(CViewBrowser::kListCounter)->toolTip(), "Number of Records in Browser");
    EXPECT_EQ(pane.Counter(CViewBrowser::kDatabaseCounter)->toolTip(), "Number of Records in Database");
    doc->RefreshRecordList(0);
    EXPECT_EQ(pane.GetItemCount(), 5);
    EXPECT_EQ(pane.Counter(CViewBrowser::kListCounter)->text(), "5");
    // Records count from 0 but the counter shows them from 1, so record 0 reads "1".
    EXPECT_EQ(pane.Counter(CViewBrowser::kCurrentCounter)->text(), "1");

    // The right button's menu: the fields of the browse list, the current one checked; the
    // chosen one becomes the browse field.
    doc->Header().browseFieldIndex = 0;
    std::vector<bool> checks;
    // Stands in for the popup, which would otherwise wait for the user. It notes the check marks
    // and returns the command of the third field, so index 2 becomes the browse field.
    pane.List()->runMenu = [&](FwMenu& menu, const QPoint&) {
        for (int i = 0; i < menu.Count(); ++i) checks.push_back(menu.IsCheckedAt(i));
        return kCmdBrowseFieldFirst + 2;
    };
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                  Qt::NoModifier);
    QApplication::sendEvent(pane.List(), &e);
    ASSERT_EQ(int(checks.size()), CountFieldsInList(2));
    EXPECT_TRUE(checks[0]);
    EXPECT_FALSE(checks[1]);
    EXPECT_EQ(doc->Header().browseFieldIndex, 2);
    EXPECT_EQ(doc->Header().browseField, GetFieldIdInList(3, 2));
    // The pane lives on the stack and goes before the fixture's document, so it has to be taken
    // out of the document's views first.
    doc->RemoveView(&pane);
}

} // namespace
