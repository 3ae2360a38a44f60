#pragma once
// The font menu: the "Font" item of the Text menu and of the label document's text context menu
// opens a list of every installed face that the system's menus cannot show (it scrolls when the
// faces do not fit on the screen and marks TrueType and device faces and the current text's face).
//
// CStdFontMenu is an FwMenu popup with one owner-drawn item (the command id, 33504); its measured
// size is the whole list. When the popup opens, a CFontList widget covers the popup's window,
// which is moved and sized as the list asks (beside the parent menu, rows of 19 pixels, the bottom
// 10 pixels above the screen's when it would pass it). The list follows the pointer, the keys and
// the primary button through events and FwSetThreadTimer timers (30 ms per scroll step while the
// pointer rests on an arrow row; 128 ms over the parent menu off the "Font" item closes only the
// list). A face chosen (a click or Return on its row) becomes the main frame's pending choice as
// a CFontChoosen and is announced with command 33257; Esc, Left and Alt end the list choosing
// nothing.
//
// The marks, the arrows and the GUI font are loaded once by CreateFontPopupWindow (start-up) and
// freed by DestroyFontPopupWindow (exit); without them the list draws names only.
#include "platform/GdiTypes.h"
#include "platform/Rect.h"
#include "platform/framework/FwMenu.h"

#include <QPointer>
#include <QWidget>

class CFontArray;
class QMenu;

namespace fontlist {
inline constexpr int32 kRowHeight = 19;
inline constexpr int32 kMargin = 3;
inline constexpr int32 kCurrentMarkLeft = 3;
inline constexpr int32 kTypeMarkLeft = 16;
inline constexpr int32 kTextLeft = 30;
inline constexpr int32 kParentDelayMs = 128;
inline constexpr int32 kScrollStepMs = 30;
// Faces are drawn in their own fonts while fewer than this many are installed.
inline constexpr int32 kOwnFontLimit = 5;
inline constexpr int32 kNoFace = -3;
// Bitmaps.
inline constexpr uint32 kCurrentMark = 26053;
inline constexpr uint32 kUpArrow = 516;
inline constexpr uint32 kDownArrow = 26052;
// The command a chosen face is announced with.
inline constexpr uint32 kChoiceCommand = 33257;
inline constexpr uint32 kFontMenuCommand = 33504;
inline constexpr uint32 kFontItem = 33442;

// Where the list window goes and how many rows it shows.
struct Layout {
    plat::Rect window; // outer rectangle, screen coordinates
    int32 rows = 0;
    bool scrolling = false; // more faces than rows: the first row an up arrow, the last a down arrow
};

// The list window's rectangle: `proposed` is where the system put the popup (it tells the side
// of the parent menu), `textWidth` the measured names' width, the frame sizes the window's
// width and height less its client's; the screen is the available area of the menu's screen.
Layout Position(int32 count, int32 textWidth, const plat::Rect& proposed, const plat::Rect& parent, int32 hFrame,
                int32 vFrame, const plat::Rect& screen);
// The first face shown so that `currentFace` lands on `pointerRow`, held inside the list (0 for
// no valid current face).
int32 FirstFace(int32 count, int32 rows, bool scrolling, int32 currentFace, int32 pointerRow);
// The owner-drawn item's size: the measured width + 18, and rows for the screen's height.
void ItemSize(int32 count, int32 textWidth, int32 screenHeight, int32& width, int32& height);
// Twice the widest face name in the GUI font (in its own font while few faces are installed).
int32 MeasureTextWidth(CFontArray& faces);

// The face of the current text, as an index of the installed-font list; kNoFace until the label
// document sets it.
void SetCurrentFace(int32 index);
int32 CurrentFace();
} // namespace fontlist

// Start-up and exit (the command and bitmap ids: 33257, 202, 204, 203, 205, 26053).
void CreateFontPopupWindow(uint32 command, uint32 trueTypeMark, uint32 trueTypeMask, uint32 deviceMark,
                           uint32 deviceMask, uint32 currentMark);
void DestroyFontPopupWindow();
bool FontPopupWindowExists();

// The list shown in an open font menu.
class CFontList : public QWidget {
    Q_OBJECT
public:
    CFontList(CFontArray& faces, QMenu& menu);
    ~CFontList() override;

    // Places the popup window beside its parent menu and chooses the first face shown so that
    // the current face is at the pointer's row (the middle row with the pointer elsewhere).
    void Open();

    int32 Count() const { return count_; }
    int32 First() const { return first_; }
    int32 Rows() const { return rows_; }
    bool Scrolling() const { return scrolling_; }
    int32 HotRow() const { return hot_; }
    // The face shown in a row, or -1 for an arrow row or a row off the list.
    int32 FaceAtRow(int32 row) const;
    // The rows as they are drawn now.
    QImage Render() const;

    // The input the list follows (screen coordinates); the events of the list and of its popup
    // come here.
    void PointerAt(const QPoint& global);
    void ButtonDown();
    void ButtonUp(const QPoint& global);
    // Qt key codes; true when the key was the list's.
    bool Key(int key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetHot(int32 row);
    void ScrollStep();
    void StopTimer(uint32& timer);
    // -1: only the list closes; -2: all menus; otherwise the face chosen (all menus close).
    void End(int32 result);
    void DrawRow(plat::Dc& dc, int32 row, bool hot) const;
    int32 RowAt(const QPoint& global) const;

    CFontArray& faces_;
    QPointer<QMenu> menu_;
    int32 count_ = 0;
    int32 first_ = 0;
    int32 rows_ = 0;
    bool scrolling_ = false;
    bool ownFonts_ = false;
    int32 hot_ = -1;
    int32 buttonState_ = 2; // 1 pressed in the list's tracking, 2 released
    QPoint start_;
    bool moved_ = false;
    QRect parentRect_;
    QRect itemRect_;
    uint32 parentTimer_ = 0;
    uint32 scrollTimer_ = 0;
    bool ended_ = false;
    int32 textWidth_ = 0;
};

class CStdFontMenu : public FwMenu, public FwMenuItemOwner {
public:
    CStdFontMenu();
    ~CStdFontMenu();

    // Frees what an earlier build made, keeps the holder and the item's position, measures the
    // list and appends the one owner-drawn item with the command. The faces are the installed
    // ones unless a test gives others.
    void Build(uint32 commandId, FwMenu* parentMenu, int32 itemPosition, CFontArray* faces = nullptr);
    // Builds into `holder` at its item `itemId` (33442) and makes that item open this menu under
    // its text: the label document's text context menu. False when the item is missing.
    bool BuildInto(FwMenu& holder, uint32 itemId = fontlist::kFontItem,
                   uint32 commandId = fontlist::kFontMenuCommand, CFontArray* faces = nullptr);

    bool Built() const { return built_; }
    int32 ItemWidth() const { return itemWidth_; }
    int32 ItemHeight() const { return itemHeight_; }
    FwMenu* ParentMenu() const { return parent_; }
    int32 ItemPosition() const { return position_; }
    // The list of the open popup, or null.
    CFontList* OpenList() const { return list_; }

    void MeasureItem(FwMeasureItemInfo& info) override;
    void DrawItem(const FwDrawItemInfo& info) override;

private:
    int32 itemWidth_ = 100;
    int32 itemHeight_ = 19;
    FwMenu* parent_ = nullptr;
    int32 position_ = -1;
    bool built_ = false;
    CFontArray* faces_ = nullptr;
    QPointer<CFontList> list_;
};
