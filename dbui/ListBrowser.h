#pragma once
// CListBrowser: the record list of a database window. It keeps no copy of the data: only the item
// count, the item in the first row and the selected item. Every row's text is read from the
// engine at the moment the row is drawn, onto a retained surface; scrolling moves the surface's
// pixels and draws only the rows that came into view, and the paint event only copies the surface
// out. One Scroll (code, position) takes every scroll-bar action. The list never takes the
// keyboard focus, so a click leaves the focus in the form's field.
//
// Invariants after every operation: 0 <= top item <= max(0, item count - visible rows), and the
// selection is -1 or 0 .. item count - 1.
#include "platform/GdiObjects.h"
#include "platform/GdiTypes.h"
#include "platform/Rect.h"
#include "platform/framework/FwSurface.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class CDBDocument;
class DatabaseEngine;
class FwMenu;
class QScrollBar;

// Scroll codes.
enum : int32 {
    kSbLineUp = 0,
    kSbLineDown = 1,
    kSbPageUp = 2,
    kSbPageDown = 3,
    kSbThumbPosition = 4,
    kSbThumbTrack = 5,
    kSbTop = 6,
    kSbBottom = 7,
};

// First command of the browse-field menu (one per field of the browse/sort list).
inline constexpr uint32 kCmdBrowseFieldFirst = 33361;
inline constexpr uint32 kCmdBrowseFieldLast = 33390;

class CListBrowser : public QWidget {
    Q_OBJECT
public:
    static constexpr int32 kControlId = 1363;
    // The auto-scroll intervals: within this distance of the list, and beyond it.
    static constexpr uint32 kSlowScrollMs = 40;
    static constexpr uint32 kFastScrollMs = 5;
    static constexpr int32 kSlowScrollZone = 30;

    explicit CListBrowser(QWidget* parent = nullptr);
    ~CListBrowser() override;

    void SetDocument(CDBDocument* document, DatabaseEngine* engine);
    // Measures the row font, sets the count and top item 0, trims to whole rows and selects
    // item 0 when there is one.
    void Init(int32 itemCount, bool takeFocus);
    void SetItemCount(int32 count, bool repaint);
    // Moves the selection without a notification.
    void SetSelection(int32 item);
    void EnsureVisible(int32 item);
    void RedrawItem(int32 item);
    // Resizes the list so that its client area is this large, then lays the rows out again.
    void ResizeClient(int32 width, int32 height);
    void Scroll(int32 code, int32 position);
    // The row font; takes effect at the next Init.
    void SetRowFont(const plat::LogFont& font) { rowFont_ = font; }

    int32 ItemCount() const { return count_; }
    int32 Selection() const { return selection_; }
    int32 TopItem() const { return top_; }
    int32 VisibleRows() const { return visible_; }
    int32 RowHeight() const { return rowHeight_; }
    bool PartialRow() const { return partial_ != 0; }
    uint32 TimerId() const { return timerId_; }
    // The client area (the list without its scroll bar), in device pixels.
    plat::Rect ClientRect() const;
    QScrollBar* ScrollBar() const { return bar_; }
    const QImage& SurfaceImage() { return surface_.Image(); }
    // Draws every visible row again (what a full repaint at this top gives).
    void RepaintAll();

    // Told with the selection whenever a click or a drag moves it (a click also when unchanged).
    std::function<void(int32 selection, int32 controlId)> onSelChange;
    // Runs the browse-field menu; the command chosen (0 for none). Replaceable for tests.
    std::function<uint32(FwMenu& menu, const QPoint& screenPos)> runMenu;
    // Sets the check marks of the menu's items before it opens.
    std::function<void(FwMenu& menu)> updateMenu;
    // Receives the chosen browse-field command.
    std::function<void(uint32 command)> onCommand;

    int32 HitTest(int32 y) const;
    // The text a row shows: the browse field of the item's record, a date in display form.
    std::string RowText(int32 item);
    void OnAutoScrollTimer(uint32 timerId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ComputeVisibleRows();
    void TrimPartialRow();
    bool GetRowRect(int32 item, plat::Rect& row) const;
    void DrawRow(int32 item, plat::Dc& dc, const plat::Rect& row);
    void PaintRows(int32 first, int32 firstRow, int32 n);
    void ScrollRows(int32 fromRow, int32 toRow, int32 n);
    void Relayout();
    void UpdateScrollBar();
    void NotifySelChange();
    void KillAutoScroll();
    void ContextMenu(const QPoint& globalPos);
    plat::Dc& SurfaceDc();
    int32 ClientHeight() const;
    int32 ClientWidth() const;

    CDBDocument* document_ = nullptr;
    DatabaseEngine* engine_ = nullptr;
    int32 readAheadFirst_ = 0;
    int32 readAheadLast_ = 0;
    plat::LogFont rowFont_;
    plat::HFont font_{};
    int32 count_ = 0;
    int32 selection_ = -1;
    int32 top_ = -1;
    int32 visible_ = 0;
    int32 partial_ = 1;
    int32 rowHeight_ = 0;
    bool upward_ = true;
    uint32 timerId_ = 0;
    bool takeFocus_ = false;
    bool tracking_ = false;
    bool settingBar_ = false;
    FwSurface surface_;
    QScrollBar* bar_ = nullptr;
};
