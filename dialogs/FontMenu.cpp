/*
 * Lays a scrolling list of font faces over a popup menu and sends the chosen face to the
 * application. CreateFontPopupWindow loads the bitmaps that all lists share; CStdFontMenu::Build
 * measures the faces, adds one placeholder item and hangs a CFontList on the Qt menu as child and
 * event filter. The menu's Show event runs Open, which sizes and places the list. From then on
 * mouse and key events, from the menu or the list itself, move the highlight and run the timers
 * until End closes the menus and sends the choice.
 */
#include "dialogs/FontMenu.h"

#include "controls/Choices.h"
#include "controls/AppServices.h"
#include "document/FontArray.h"
#include "dialogs/FontComboBox.h"
#include "platform/Cp1252.h"
#include "platform/Dc.h"
#include "platform/ResBitmap.h"
#include "platform/SlotText.h"
#include "platform/SysColors.h"
#include "platform/framework/FwTimers.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace {

// What CreateFontPopupWindow loads, living until DestroyFontPopupWindow.
struct PopupResources {
    bool created = false;
    plat::HBitmap trueTypeMark, trueTypeMask, deviceMark, deviceMask, currentMark, upArrow, downArrow;
};

PopupResources& Resources()
{
    static PopupResources r;
    return r;
}

// An index into the face list, shared by all lists, so it has to be set anew when the faces change
// order.
int32 gCurrentFace = fontlist::kNoFace;

plat::LogFont GuiFont()
{
    plat::LogFont lf;
    plat::GetObject(plat::GetStockFont(plat::DEFAULT_GUI_FONT), lf);
    return lf;
}

// The font a face's name is drawn in: the GUI font, or while few faces are installed the face
// itself at the GUI font's height.
plat::LogFont NameFont(const std::string& face, bool ownFont)
{
    plat::LogFont lf = GuiFont();
    if (ownFont) {
        plat::SetSlotText(lf.faceName, sizeof lf.faceName, face);
        lf.charSet = plat::DEFAULT_CHARSET;
    }
    return lf;
}

// Copies a monochrome bitmap: its black pixels in the text colour, its white ones in the
// background colour.
void CopyMono(plat::Dc& dc, plat::HBitmap bitmap, int32 x, int32 y, plat::ColorRef text, plat::ColorRef back)
{
    plat::BitmapInfo info;
    if (!bitmap || !plat::GetObject(bitmap, info)) return;
    auto memory = plat::Dc::CreateCompatible(&dc);
    if (!memory) return;
    const plat::HBitmap old = memory->SelectObject(bitmap);
    // A blit from a monochrome bitmap takes its colours from the target, so they are set on dc and
    // not on memory.
    const plat::ColorRef oldText = dc.SetTextColor(text);
    const plat::ColorRef oldBack = dc.SetBkColor(back);
    dc.BitBlt(x, y, info.width, info.height, memory.get(), 0, 0, plat::SRCCOPY);
    dc.SetBkColor(oldBack);
    dc.SetTextColor(oldText);
    memory->SelectObject(old);
}

plat::Size BitmapSize(plat::HBitmap bitmap)
{
    plat::BitmapInfo info;
    if (bitmap && plat::GetObject(bitmap, info)) return {info.width, info.height};
    return {0, 0};
}

// QRect::right() is left + width - 1, while plat::Rect ends one past the last pixel, so the edges
// come from the sizes.
plat::Rect ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QRect ToQRect(const plat::Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

QRect AvailableScreen(const QWidget* w)
{
    QScreen* s = w ? w->screen() : nullptr;
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// ---- geometry

namespace fontlist {

// Works in three steps: width from the text, height in whole rows, then a shift up if the bottom
// leaves the screen. The result depends on the arguments alone.
Layout Position(int32 count, int32 textWidth, const plat::Rect& proposed, const plat::Rect& parent, int32 hFrame,
                int32 vFrame, const plat::Rect& screen)
{
    Layout out;
    const int32 w = textWidth + 3 * kMargin + CFontComboBox::kMarkSize + 10 + hFrame;
    plat::Rect r = proposed;
    if (parent.right > r.right) { // the list lies to the parent's left
        r.left = r.right - w;
    } else {
        r.right = r.left + w;
    }
    const int32 screenHeight = screen.Height();
    // 20 pixels of the screen height stay free. With rows of 16 pixels, a height of 768 and a
    // vFrame of 2, (768 - 2 - 20) / 16 = 46 rows fit.
    int32 rows = std::max(0, std::min(count, (screenHeight - vFrame - 20) / kRowHeight));
    const int32 h = rows * kRowHeight + vFrame;
    r.bottom = r.top + h;
    if (r.bottom > screen.bottom) {
        r.bottom = screen.bottom - 10;
        r.top = r.bottom - h;
    }
    out.rows = std::max(0, (r.bottom - r.top - vFrame) / kRowHeight);
    out.scrolling = out.rows < count;
    out.window = r;
    return out;
}

// Picks the first face so that the current one comes up under the pointer. With 100 faces, 20
// rows, arrows, face 50 and row 5, first is 50 - 5 + 1 = 46, and row 5 shows 46 + 5 - 1 = 50.
int32 FirstFace(int32 count, int32 rows, bool scrolling, int32 currentFace, int32 pointerRow)
{
    if (currentFace < 0 || currentFace >= count) return 0;
    const int32 arrows = scrolling ? 2 : 0;
    // With arrows, row r shows face first + r - 1.
    int32 first = currentFace - pointerRow + (scrolling ? 1 : 0);
    // Keeps the end of the list filled: face 98 at row 5 gives 94, and 94 + 18 is past 100, so
    // first becomes 100 + 2 - 20 = 82 and the last face row shows face 99. The test for a negative
    // value comes after it, since more rows than faces make one here.
    if (first + rows - arrows > count) first = count + arrows - rows;
    if (first < 0 || first > count) first = 0;
    return first;
}

// Sizes just the placeholder item the menu is first laid out with; Open replaces that geometry by
// the one from Position.
void ItemSize(int32 count, int32 textWidth, int32 screenHeight, int32& width, int32& height)
{
    width = textWidth + 18;
    height = kRowHeight * std::max(0, std::min(count, (screenHeight - 23) / kRowHeight)) + 3;
}

int32 MeasureTextWidth(CFontArray& faces)
{
    auto dc = plat::Dc::CreateCompatible(nullptr);
    if (!dc) return 0;
    const bool own = faces.GetSize() < kOwnFontLimit;
    const plat::HFont gui = dc->CreateFontIndirect(GuiFont());
    const plat::HFont old = dc->SelectObject(gui);
    int32 widest = 0;
    std::string name;
    for (int32 i = 0; i < faces.GetSize(); ++i) {
        faces.GetFaceName(i, name);
        const plat::HFont face = own ? dc->CreateFontIndirect(NameFont(name, true)) : plat::HFont{};
        if (face) dc->SelectObject(face);
        plat::Size size;
        if (dc->GetTextExtentPoint(name.data(), int32(name.size()), size)) widest = std::max(widest, size.cx);
        if (face) {
            dc->SelectObject(gui);
            plat::DeleteObject(face);
        }
    }
    dc->SelectObject(old);
    plat::DeleteObject(gui);
    return 2 * widest;
}

// Takes any value: FirstFace starts at the top for one out of range, and no row then matches it
// for the mark.
void SetCurrentFace(int32 index) { gCurrentFace = index; }
int32 CurrentFace() { return gCurrentFace; }

} // namespace fontlist

// ---- start-up and exit

void CreateFontPopupWindow(uint32, uint32 trueTypeMark, uint32 trueTypeMask, uint32 deviceMark, uint32 deviceMask,
                           uint32 currentMark)
{
    PopupResources& r = Resources();
    // A second call keeps the loaded bitmaps, whatever numbers it is given, until
    // DestroyFontPopupWindow has run.
    if (r.created) return;
    r.trueTypeMark = plat::LoadResBitmap(trueTypeMark);
    r.trueTypeMask = plat::LoadResBitmap(trueTypeMask);
    r.deviceMark = plat::LoadResBitmap(deviceMark);
    r.deviceMask = plat::LoadResBitmap(deviceMask);
    r.currentMark = plat::LoadResBitmap(currentMark);
    r.upArrow = plat::LoadResBitmap(fontlist::kUpArrow);
    r.downArrow = plat::LoadResBitmap(fontlist::kDownArrow);
    r.created = true;
}

void DestroyFontPopupWindow()
{
    PopupResources& r = Resources();
    for (plat::HBitmap* b :
         {&r.trueTypeMark, &r.trueTypeMask, &r.deviceMark, &r.deviceMask, &r.currentMark, &r.upArrow, &r.downArrow}) {
        if (*b) plat::DeleteObject(*b);
        *b = {};
    }
    r.created = false;
}

bool FontPopupWindowExists() { return Resources().created; }

// ---- the list

CFontList::CFontList(CFontArray& faces, QMenu& menu) : QWidget(&menu), faces_(faces), menu_(&menu)
{
    setObjectName(QStringLiteral("FontList"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    // The menu's Show and Hide open and end the list, and as an open popup it also gets keys and
    // mouse events that miss the list.
    menu.installEventFilter(this);
}

CFontList::~CFontList()
{
    // The timer callbacks hold this, so none may be left running.
    StopTimer(parentTimer_);
    StopTimer(scrollTimer_);
}

void CFontList::StopTimer(uint32& timer)
{
    if (timer) FwKillThreadTimer(timer);
    timer = 0;
}

void CFontList::Open()
{
    if (!menu_) return;
    QMenu& menu = *menu_;
    ended_ = false;
    count_ = faces_.GetSize();
    ownFonts_ = count_ < fontlist::kOwnFontLimit;
    // Measured at every opening: the installed faces may have changed since the menu was built.
    textWidth_ = fontlist::MeasureTextWidth(faces_);
    hot_ = -1;
    // State 1 means the left button is down and its release will choose; state 2 waits for a press
    // first. So a list reached by dragging takes the release, while one opened with the button up
    // ignores a release that had no press.
    buttonState_ = QGuiApplication::mouseButtons() & Qt::LeftButton ? 1 : 2;
    // Until the pointer leaves this point it counts as not moved, so a list opened from the parent
    // does not start closing.
    start_ = QCursor::pos();
    moved_ = false;

    // The parent menu and its "Font" item, widened to the parent's width.
    parentRect_ = itemRect_ = QRect();
    for (QObject* o : menu.menuAction()->associatedObjects()) {
        auto* parent = qobject_cast<QMenu*>(o);
        if (!parent || parent == &menu || !parent->isVisible()) continue;
        parentRect_ = parent->geometry();
        const QRect item = parent->actionGeometry(menu.menuAction());
        itemRect_ = QRect(parentRect_.left(), parent->mapToGlobal(item.topLeft()).y(), parentRect_.width(), item.height());
        break;
    }

    constexpr int32 kFrame = 1;
    const fontlist::Layout layout = fontlist::Position(count_, textWidth_, ToRect(menu.geometry()), ToRect(parentRect_),
                                                       2 * kFrame, 2 * kFrame, ToRect(AvailableScreen(&menu)));
    rows_ = layout.rows;
    scrolling_ = layout.scrolling;
    menu.setGeometry(ToQRect(layout.window));
    setGeometry(kFrame, kFrame, layout.window.Width() - 2 * kFrame, layout.window.Height() - 2 * kFrame);

    // The current face at the pointer's row, or in the middle row with the pointer elsewhere.
    const QRect list(menu.geometry().topLeft() + QPoint(kFrame, kFrame), size());
    const int32 pointerRow = list.contains(start_) ? (start_.y() - list.top()) / fontlist::kRowHeight
                                                   : (height() / 2) / fontlist::kRowHeight;
    first_ = fontlist::FirstFace(count_, rows_, scrolling_, fontlist::CurrentFace(), pointerRow);
    show();
    raise();
    update();
}

// Undoes the row arithmetic of FirstFace; -1 stands for arrow rows, empty rows and rows off the
// list. With 20 rows and first_ 46, row 5 is face 50 and rows 0 and 19 are arrows.
int32 CFontList::FaceAtRow(int32 row) const
{
    if (row < 0 || row >= rows_) return -1;
    int32 face = first_ + row;
    if (scrolling_) {
        if (row == 0 || row == rows_ - 1) return -1;
        face -= 1;
    }
    return face < count_ ? face : -1;
}

int32 CFontList::RowAt(const QPoint& global) const
{
    const QPoint local = mapFromGlobal(global);
    if (!rect().contains(local)) return -1;
    const int32 row = local.y() / fontlist::kRowHeight;
    return row < rows_ ? row : -1;
}

// The scroll timer follows the highlight here, for mouse and keys alike: it runs while an arrow
// row is hot. A running timer is left alone, so small pointer moves do not delay the next step.
void CFontList::SetHot(int32 row)
{
    if (row != hot_) {
        hot_ = row;
        update();
    }
    const bool onArrow = scrolling_ && (hot_ == 0 || hot_ == rows_ - 1);
    if (onArrow && !scrollTimer_)
        scrollTimer_ = FwSetThreadTimer(fontlist::kScrollStepMs, [this](uint32) { ScrollStep(); });
    else if (!onArrow)
        StopTimer(scrollTimer_);
}

void CFontList::ScrollStep()
{
    if (!scrolling_) return;
    // Between the arrows rows_ - 2 faces are visible: with 20 rows and 100 faces scrolling down
    // stops at first_ 82, as 82 + 18 = 100.
    if (hot_ == 0 && first_ > 0) {
        --first_;
        update();
    } else if (hot_ == rows_ - 1 && first_ + rows_ - 2 < count_) {
        ++first_;
        update();
    }
}

void CFontList::PointerAt(const QPoint& global)
{
    if (ended_) return;
    if (global != start_) moved_ = true;
    // Back over the parent menu, off the "Font" item: the list closes after a short rest there.
    const bool overParent = moved_ && parentRect_.contains(global) && !itemRect_.contains(global) &&
                            !QRect(mapToGlobal(QPoint(0, 0)), size()).contains(global);
    // A running timer is not started again, so the delay counts from the first move into that
    // area.
    if (overParent && !parentTimer_)
        parentTimer_ = FwSetThreadTimer(fontlist::kParentDelayMs, [this](uint32) { End(-1); });
    else if (!overParent)
        StopTimer(parentTimer_);
    SetHot(RowAt(global));
}

void CFontList::ButtonDown()
{
    if (!ended_ && buttonState_ == 2) buttonState_ = 1;
}

void CFontList::ButtonUp(const QPoint& global)
{
    if (ended_ || buttonState_ != 1) return;
    // The release may come without a move before it, so hot_ is brought to this point first.
    PointerAt(global);
    // A release over the parent menu (after a drag from it) keeps the list open.
    if (parentRect_.contains(global)) {
        buttonState_ = 2;
        return;
    }
    const int32 face = FaceAtRow(hot_);
    // An arrow row or a point outside gives no face, and -2 closes all menus without a choice.
    End(face >= 0 ? face : -2);
}

bool CFontList::Key(int key)
{
    if (ended_) return false;
    switch (key) {
    case Qt::Key_Alt: End(-2); return true;
    case Qt::Key_Escape:
    case Qt::Key_Left: End(-1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int32 face = FaceAtRow(hot_);
        End(face >= 0 ? face : -2);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Starts on the first face, which is row 1 below an arrow. Going on to an arrow row starts
        // the scroll timer through SetHot.
        if (hot_ < 0) SetHot(scrolling_ ? 1 : 0);
        else if (key == Qt::Key_Up && hot_ > 0) SetHot(hot_ - 1);
        else if (key == Qt::Key_Down && hot_ < rows_ - 1) SetHot(hot_ + 1);
        return true;
    default: return true; // the list is modal while it is open
    }
}

// Ends the list once: a face index sends that face, -1 closes just this menu, and -2 or an invalid
// index closes the open menus with no choice.
void CFontList::End(int32 result)
{
    if (ended_) return;
    // Set before the menus close, because hiding them sends events that come back to this object.
    ended_ = true;
    StopTimer(parentTimer_);
    StopTimer(scrollTimer_);
    std::unique_ptr<CFontChoosen> choice;
    if (result >= 0 && faces_.IsValidIndex(result)) {
        choice = std::make_unique<CFontChoosen>();
        std::string name;
        faces_.GetFaceName(result, name);
        choice->SetFaceName(name);
        choice->faceIndex = result;
        choice->fontType = faces_.Face(result).fontType;
    }
    if (result == -1) {
        if (menu_) menu_->hide();
    } else {
        // Every open menu closes, innermost first.
        for (int i = 0; i < 32; ++i) {
            // The limit of 32 stops the loop if a popup refuses to close.
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) break;
            popup->close();
        }
        if (menu_ && menu_->isVisible()) menu_->hide();
    }
    if (!choice) return;
    // Sent last, after the menus were told to close, so the command does not run under an open
    // popup.
    Services().sendChoice(std::move(choice), fontlist::kChoiceCommand);
}

void CFontList::DrawRow(plat::Dc& dc, int32 row, bool hot) const
{
    if (row >= count_ + (scrolling_ ? 2 : 0) && !scrolling_) return;
    const PopupResources& res = Resources();
    const plat::Rect r{0, row * fontlist::kRowHeight, width(), (row + 1) * fontlist::kRowHeight};
    const plat::ColorRef fill = plat::GetSysColor(hot ? plat::COLOR_HIGHLIGHT : plat::COLOR_MENU);
    const plat::ColorRef text = plat::GetSysColor(hot ? plat::COLOR_HIGHLIGHTTEXT : plat::COLOR_WINDOWTEXT);
    const plat::HBrush brush = dc.CreateSolidBrush(fill);
    dc.FillRect(r, brush);
    plat::DeleteObject(brush);

    if (scrolling_ && (row == 0 || row == rows_ - 1)) {
        const plat::HBitmap arrow = row == 0 ? res.upArrow : res.downArrow;
        const plat::Size s = BitmapSize(arrow);
        CopyMono(dc, arrow, r.left + (r.Width() - s.cx) / 2, r.top + (r.Height() - s.cy) / 2, text, fill);
        return;
    }
    const int32 face = FaceAtRow(row);
    if (face < 0) return;
    CFontArray& faces = const_cast<CFontArray&>(faces_);
    if (face == fontlist::CurrentFace()) CopyMono(dc, res.currentMark, r.left + fontlist::kCurrentMarkLeft, r.top, text, fill);
    const int32 type = faces.Face(face).fontType;
    if (type == kFontTypeTrueType)
        DrawFontTypeMark(dc, res.trueTypeMark, res.trueTypeMask, r.left + fontlist::kTypeMarkLeft, r);
    else if (type == kFontTypeDevice)
        DrawFontTypeMark(dc, res.deviceMark, res.deviceMask, r.left + fontlist::kTypeMarkLeft, r);

    std::string name;
    faces.GetFaceName(face, name);
    const plat::Rect textRect{r.left + fontlist::kTextLeft, r.top, r.right, r.bottom};
    DrawFaceName(dc, NameFont(name, ownFonts_), text, textRect, name);
}

QImage CFontList::Render() const
{
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(plat::ToQRgb(plat::GetSysColor(plat::COLOR_MENU)));
    plat::Dc dc(&image);
    for (int32 row = 0; row < rows_; ++row) DrawRow(dc, row, row == hot_);
    return image;
}

void CFontList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The finished image goes up in one step and covers the whole widget, as WA_OpaquePaintEvent
    // demands.
    painter.drawImage(0, 0, Render());
}

void CFontList::mouseMoveEvent(QMouseEvent* event) { PointerAt(event->globalPosition().toPoint()); }

void CFontList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) ButtonDown();
}

void CFontList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) ButtonUp(event->globalPosition().toPoint());
}

bool CFontList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != menu_) return false;
    switch (event->type()) {
    case QEvent::Show: Open(); return false;
    case QEvent::Hide:
        StopTimer(parentTimer_);
        StopTimer(scrollTimer_);
        // The menu can also be hidden without End, so the list is ended here as well.
        ended_ = true;
        return false;
    case QEvent::MouseMove:
        PointerAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        // True keeps the event from QMenu, which would otherwise track its own single item.
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) ButtonDown();
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ButtonUp(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::KeyPress: return Key(static_cast<QKeyEvent*>(event)->key());
    // Accepting it makes Qt deliver the key as a KeyPress instead of running a shortcut.
    case QEvent::ShortcutOverride: event->accept(); return true;
    default: return false;
    }
}

// ---- the menu

CStdFontMenu::CStdFontMenu() = default;
CStdFontMenu::~CStdFontMenu() = default;

// Can be run again: it empties the menu, replaces the list and adds a single item that reserves
// the space. The faces are kept by pointer, so the array must outlive the menu.
void CStdFontMenu::Build(uint32 commandId, FwMenu* parentMenu, int32 itemPosition, CFontArray* faces)
{
    while (Count() > 0) RemoveAt(0);
    parent_ = parentMenu;
    position_ = itemPosition;
    faces_ = faces ? faces : &InstalledFonts();
    const int32 textWidth = fontlist::MeasureTextWidth(*faces_);
    const QScreen* screen = QGuiApplication::primaryScreen();
    fontlist::ItemSize(faces_->GetSize(), textWidth, screen ? screen->availableGeometry().height() : 768, itemWidth_,
                       itemHeight_);
    AppendOwnerDrawItem(commandId, 0, this);
    // The old list would otherwise stay on the menu as a second event filter.
    delete list_.data();
    list_ = new CFontList(*faces_, *QtMenu());
    built_ = true;
}

bool CStdFontMenu::BuildInto(FwMenu& holder, uint32 itemId, uint32 commandId, CFontArray* faces)
{
    int pos = -1;
    FwMenu* menu = holder.FindMenuHolding(itemId, &pos);
    if (!menu) return false;
    Build(commandId, menu, pos, faces);
    return menu->ModifyToPopup(itemId, this);
}

void CStdFontMenu::MeasureItem(FwMeasureItemInfo& info)
{
    // Set by Build, which therefore has to run before the menu is measured.
    info.itemWidth = itemWidth_;
    info.itemHeight = itemHeight_;
}

void CStdFontMenu::DrawItem(const FwDrawItemInfo& info)
{
    // The list covers the item while the menu is open; the item itself shows the menu colour.
    if (!info.dc) return;
    const plat::HBrush brush = info.dc->CreateSolidBrush(plat::GetSysColor(plat::COLOR_MENU));
    info.dc->FillRect(info.rect, brush);
    plat::DeleteObject(brush);
}
