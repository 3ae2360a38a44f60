// The field-order list boxes: dragging, double-clicks and what the rows show.
#include "database/DatabaseFieldTable.h"
#include "dbui/FieldOrderLists.h"
#include "platform/SlotText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <string>
#include <vector>

namespace {

// Sends one mouse event to the viewport, which is where an item view takes its mouse input, so the
// widget passed must be such a view. A move has no button of its own and tells what is held
// through buttons alone; a release passes none there, as the button is already up. sendEvent
// returns after the event is handled, so the result can be checked at once.
void Mouse(QWidget* list, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
{
    auto* view = static_cast<QAbstractItemView*>(list)->viewport();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &e);
}

// The row must exist. A row spans both panes of a two-pane list, so there x picks the pane; below
// 0 it means the middle of the row.
QPoint RowCentre(QListWidget& list, int row, int x = -1)
{
    const QRect r = list.visualItemRect(list.item(row));
    return QPoint(x < 0 ? r.center().x() : x, r.center().y());
}

// Counts the red pixels of a row from fromX up to, not including, toX, both in widget coordinates.
int RedPixels(QListWidget& list, int row, int fromX, int toX)
{
    const QImage image = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect r = list.visualItemRect(list.item(row));
    // The picture is in device pixels and the row rectangle is not. At a ratio of 2, a row from 20
    // to 39 is scanned from 40 to 79; the + 1 is there because QRect::bottom is the last line
    // inside the rectangle.
    const qreal ratio = image.devicePixelRatio();
    int red = 0;
    for (int y = static_cast<int>(r.top() * ratio); y < static_cast<int>((r.bottom() + 1) * ratio); ++y) {
        // The check against the picture's width lets a caller pass the width of the whole list,
        // which can be more than that of the viewport.
        for (int x = static_cast<int>(fromX * ratio); x < static_cast<int>(toX * ratio) && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += (c.red() > 150 && c.green() < 100 && c.blue() < 100) ? 1 : 0;
        }
    }
    return red;
}

TEST(FieldOrderListsTest, OnePaneDragMovesTheEntryAndDoubleClickSwitchesItOff)
{
    COnePaneListBox list;
    list.resize(200, 300);
    int32 entries[] = {kFieldLastName, kFieldFirstName, kFieldState, kFieldZipCode, kFieldDate};
    // The list works on this array in place, so the checks below read the result of a drag or
    // double-click straight from it.
    ASSERT_EQ(list.Init(5, nullptr, entries), 1);
    list.show();
    ASSERT_EQ(list.count(), 5);
    std::string state;
    GetFieldDisplayName(kFieldState, state, true, false);
    EXPECT_EQ(list.RowText(2).toStdString(), state);

    // Press on the third row and drag down two: it moves two places, the rows passed move up.
    Mouse(&list, QEvent::MouseButtonPress, RowCentre(list, 2), Qt::LeftButton);
    EXPECT_TRUE(list.Dragging());
    // One move event jumps over row 3, so both rows passed have to shift. Merely swapping rows 2
    // and 4 would leave the date before the zip code.
    Mouse(&list, QEvent::MouseMove, RowCentre(list, 4), Qt::LeftButton);
    Mouse(&list, QEvent::MouseButtonRelease, RowCentre(list, 4), Qt::NoButton);
    EXPECT_FALSE(list.Dragging());
    EXPECT_EQ(std::vector<int32>(entries, entries + 5),
              (std::vector<int32>{kFieldLastName, kFieldFirstName, kFieldZipCode, kFieldDate, kFieldState}));
    // A move below the last row moves nothing.
    Mouse(&list, QEvent::MouseButtonPress, RowCentre(list, 0), Qt::LeftButton);
    // Five rows do not reach down to y = 290 in a list 300 high, so there is no row under the
    // mouse to move to.
    Mouse(&list, QEvent::MouseMove, QPoint(20, 290), Qt::LeftButton);
    Mouse(&list, QEvent::MouseButtonRelease, QPoint(20, 290), Qt::NoButton);
    EXPECT_EQ(entries[0], kFieldLastName);

    // A double-click negates the entry and draws it red; again restores it.
    list.clearSelection();
    EXPECT_EQ(RedPixels(list, 1, 0, 200), 0);
    // A real double-click starts with a press and a release; just its second half is sent here, so
    // the change must come from the double-click event itself.
    Mouse(&list, QEvent::MouseButtonDblClick, RowCentre(list, 1), Qt::LeftButton);
    Mouse(&list, QEvent::MouseButtonRelease, RowCentre(list, 1), Qt::NoButton);
    EXPECT_EQ(entries[1], -kFieldFirstName);
    // The selection is cleared before each count so that its highlight does not change the colours
    // of the row.
    list.clearSelection();
    EXPECT_GT(RedPixels(list, 1, 0, 200), 0);
    Mouse(&list, QEvent::MouseButtonDblClick, RowCentre(list, 1), Qt::LeftButton);
    Mouse(&list, QEvent::MouseButtonRelease, RowCentre(list, 1), Qt::NoButton);
    EXPECT_EQ(entries[1], kFieldFirstName);
    list.clearSelection();
    EXPECT_EQ(RedPixels(list, 1, 0, 200), 0);
}

// Makes one row for each text, all with the same value, and copies the text into the fixed-size
// slot of the row.
std::vector<TOrder> Orders(const std::vector<std::string>& texts, int32 value)
{
    std::vector<TOrder> out(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        plat::SetSlotText(out[i].text, sizeof out[i].text, texts[i]);
        out[i].value = value;
    }
    return out;
}

std::vector<std::string> Texts(const std::vector<TOrder>& orders)
{
    std::vector<std::string> out;
    for (const TOrder& o : orders) out.emplace_back(plat::SlotText(o.text));
    return out;
}

TEST(FieldOrderListsTest, TwoPaneMarkTogglesAndTheRightPaneReorders)
{
    CTwoPaneListBox list;
    list.resize(300, 200);
    list.show();
    std::vector<TOrder> left = Orders({"Col1", "Col2", "Col3", "Col4"}, 1);
    std::vector<TOrder> right = Orders({"Last", "First", "City", "Zip"}, 0);
    // Here too the list changes the caller's vectors, and the checks read them.
    ASSERT_EQ(list.Init(&left, &right, 4), 1);
    // The x positions taken below mean something only if the panes lie side by side with the
    // divider between them, so the test stops here otherwise.
    ASSERT_LT(list.LeftPane().right(), list.Divider().left());
    ASSERT_GT(list.RightPane().left(), list.Divider().right());
    const int leftX = list.LeftPane().center().x();
    const int rightX = list.RightPane().center().x();

    // A double-click on a left row switches its mark off (red text) and on again.
    list.clearSelection();
    // Counting ends at the divider, so the way the right pane draws its text does not matter.
    EXPECT_EQ(RedPixels(list, 1, 0, list.Divider().left()), 0);
    Mouse(&list, QEvent::MouseButtonDblClick, RowCentre(list, 1, leftX), Qt::LeftButton);
    Mouse(&list, QEvent::MouseButtonRelease, RowCentre(list, 1, leftX), Qt::NoButton);
    // Here the mark goes from 1 to 0, where the one-pane list changes the sign of the entry.
    EXPECT_EQ(left[1].value, 0);
    list.clearSelection();
    EXPECT_GT(RedPixels(list, 1, 0, list.Divider().left()), 0);
    Mouse(&list, QEvent::MouseButtonDblClick, RowCentre(list, 1, leftX), Qt::LeftButton);
    Mouse(&list, QEvent::MouseButtonRelease, RowCentre(list, 1, leftX), Qt::NoButton);
    EXPECT_EQ(left[1].value, 1);

    // Dragging in the right pane reorders the fields; the left column stays.
    Mouse(&list, QEvent::MouseButtonPress, RowCentre(list, 0, rightX), Qt::LeftButton);
    // The press decides which pane is active, 0 for left and 1 for right, before the mouse has
    // moved.
    EXPECT_EQ(list.ActivePane(), 1);
    Mouse(&list, QEvent::MouseMove, RowCentre(list, 2, rightX), Qt::LeftButton);
    Mouse(&list, QEvent::MouseButtonRelease, RowCentre(list, 2, rightX), Qt::NoButton);
    // Last goes from row 0 to row 2, and First and City each move up one.
    EXPECT_EQ(Texts(right), (std::vector<std::string>{"First", "City", "Last", "Zip"}));
    EXPECT_EQ(Texts(left), (std::vector<std::string>{"Col1", "Col2", "Col3", "Col4"}));
    // A drag in the left pane moves nothing.
    Mouse(&list, QEvent::MouseButtonPress, RowCentre(list, 0, leftX), Qt::LeftButton);
    EXPECT_EQ(list.ActivePane(), 0);
    Mouse(&list, QEvent::MouseMove, RowCentre(list, 3, leftX), Qt::LeftButton);
    Mouse(&list, QEvent::MouseButtonRelease, RowCentre(list, 3, leftX), Qt::NoButton);
    EXPECT_EQ(Texts(left), (std::vector<std::string>{"Col1", "Col2", "Col3", "Col4"}));
    EXPECT_EQ(Texts(right), (std::vector<std::string>{"First", "City", "Last", "Zip"}));

    // Rebuilt with more rows than the arrays hold, the extra rows do nothing.
    list.SetItems(&left, &right, 6);
    // Row 5 is on screen, but the arrays end at index 3, so there is no mark to switch.
    Mouse(&list, QEvent::MouseButtonDblClick, RowCentre(list, 5, leftX), Qt::LeftButton);
    Mouse(&list, QEvent::MouseButtonRelease, RowCentre(list, 5, leftX), Qt::NoButton);
    Mouse(&list, QEvent::MouseButtonPress, RowCentre(list, 0, rightX), Qt::LeftButton);
    Mouse(&list, QEvent::MouseMove, RowCentre(list, 5, rightX), Qt::LeftButton);
    Mouse(&list, QEvent::MouseButtonRelease, RowCentre(list, 5, rightX), Qt::NoButton);
    // The drag from row 0 to row 5 is dropped, not cut short at the last entry; that would have
    // given City, Last, Zip, First.
    EXPECT_EQ(Texts(right), (std::vector<std::string>{"First", "City", "Last", "Zip"}));
    list.viewport()->grab(); // drawing rows past the arrays is safe
}

} // namespace
