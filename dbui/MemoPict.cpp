/*
 * Provides a window that holds one block of memo data, and a picture window built on it that
 * decodes, draws and edits an image. New data goes through SetData, which takes over the handle,
 * calls DataChanged to rebuild the decoded bitmap, and repaints; paintEvent calls Render only when
 * the cached drawing is stale. Telling the owner is a separate step, NotifyMemoChanged, which
 * looks up the parent chain for a FilteredEditOwner. Menu commands and keys end in the same
 * methods.
 */
#include "dbui/MemoPict.h"

#include "controls/EditRules.h"
#include "controls/FieldEdits.h"
#include "controls/FilteredEdit.h"
#include "dbui/ImageSelect.h"
#include "dbui/MemoText.h"
#include "platform/Dc.h"
#include "platform/GdiTypes.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwKeys.h"
#include "platform/framework/FwMenu.h"
#include "support/PictureKit.h"
#include "support/MetafileBits.h"
#include "support/RectUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {

// The owner may sit several levels up, so each ancestor is tested by a dynamic cast. The result is
// null when none implements the interface, and callers must check for that.
FilteredEditOwner* OwnerOf(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* owner = dynamic_cast<FilteredEditOwner*>(p)) return owner;
    return nullptr;
}

// Routes a context menu's updates and choice to one command target.
class TargetMenuHost : public FwMenuHost {
public:
    explicit TargetMenuHost(FwCmdTarget* target) : target_(target) {}
    void OnMenuCommand(uint32 id) override
    {
        // The enabled state is asked again at the moment of choice, so a command that is disabled
        // does not run.
        if (target_->IsCommandEnabled(id)) target_->RouteCommand(id);
    }
    void OnInitMenuPopup(FwMenu& popup) override { FwUpdateMenuItems(popup, target_); }

private:
    FwCmdTarget* target_;
};

} // namespace

// Shows the first submenu of the menu resource and returns 0 when there is none to show. The menu
// and its host live on this stack frame, so both last until TrackPopup returns.
uint32 TrackTargetMenu(uint32 menuId, FwCmdTarget* target, const QPoint& screenPos)
{
    QApplication::restoreOverrideCursor();
    std::unique_ptr<FwMenu> menu = FwMenu::Load(menuId);
    if (!menu || menu->Count() < 1 || !menu->SubMenu(0)) return 0;
    TargetMenuHost host(target);
    return menu->SubMenu(0)->TrackPopup(screenPos, &host);
}

CMemoWnd::CMemoWnd(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
}

// The window owns data_ and disposes of it here; a handle passed to SetData must not be disposed
// of by its former holder.
CMemoWnd::~CMemoWnd() { DisposeHandle(&data_); }

// Hands out the held handle itself and not a copy, so it stays the window's property and is good
// only until the next change of data. Kind may be null.
MemoryHandle CMemoWnd::GetData(uint32* kind) const
{
    if (kind) *kind = kind_;
    return data_;
}

// Takes ownership of the handle. Passing the one already held keeps it alive and just updates kind
// and flag. DataChanged runs before the repaint, so the paint never uses a bitmap decoded from the
// old data. The owner is not told here.
void CMemoWnd::SetData(MemoryHandle handle, uint32 kind, bool changed)
{
    if (handle != data_) DisposeHandle(&data_);
    data_ = handle;
    kind_ = kind;
    changed_ = changed;
    DataChanged();
    repaint();
}

void CMemoWnd::Clear()
{
    DisposeHandle(&data_);
    changed_ = true;
    DataChanged();
    repaint();
}

void CMemoWnd::NotifyMemoChanged()
{
    if (FilteredEditOwner* owner = OwnerOf(this)) owner->OnMemoChanged(controlId_);
}

bool CMemoWnd::event(QEvent* event)
{
    // Tab is the owner's while the navigation keys are on, before Qt's focus chain sees it.
    if (navigationKeys_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Both forms count as going backwards: a Backtab key, or Tab with Shift held. The key is
        // consumed even when no owner is found.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (FilteredEditOwner* owner = OwnerOf(this))
                owner->OnEditTab(controlId_, key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void CMemoWnd::keyPressEvent(QKeyEvent* event)
{
    const FwKeyRecord k = FwTranslateKey(*event);
    if (navigationKeys_) {
        // A code of 0 means the key is not a navigation key, and it then goes on to Qt. Otherwise
        // the owner gets the code and the key ends here.
        if (const int32 code = NavigationKeyCode(k.vk, k.ctrl, k.shift)) {
            if (FilteredEditOwner* owner = OwnerOf(this)) owner->OnEditNavigationKey(code);
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
    if (k.vk == plat::kVkDelete) NotifyMemoChanged();
}

// Accepts paths of 1 to 255 bytes that MakePathSpec can turn into a spec. Anything else, including
// a drop that gave no path, is ignored and leaves the data as it was.
void CMemoWnd::DropPath(const std::string& path)
{
    PathSpec spec;
    if (path.empty() || path.size() > 255 || MakePathSpec(path.c_str(), &spec) != 0) return;
    LoadFromFile(spec);
}

void CMemoWnd::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrag(event); }
void CMemoWnd::dragMoveEvent(QDragMoveEvent* event) { AcceptFileDrag(event); }

void CMemoWnd::dropEvent(QDropEvent* event)
{
    // The drop is finished before the file is read.
    const std::string path = TakeDroppedFile(event);
    DropPath(path);
}

// ---------------------------------------------------------------------------------------------

CMemoPict::CMemoPict(QWidget* parent) : CMemoWnd(parent)
{
    // paintEvent covers the window with the cached image, so Qt need not erase the background
    // first, which avoids flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto always = [](FwCmdUI& ui) { ui.Enable(true); };
    // The test runs at each menu update, so Copy, Cut and Clear follow the present data and not
    // the state at construction.
    auto withData = [this](FwCmdUI& ui) { ui.Enable(data_ != nullptr); };
    OnCommand(kCmdSelectImage, [this] { SelectImage(); });
    OnUpdate(kCmdSelectImage, always);
    OnCommand(kCmdImportGraphics, [this] { SelectImage(); });
    OnUpdate(kCmdImportGraphics, always);
    OnCommand(FwId::EditCopy, [this] { Copy(); });
    OnUpdate(FwId::EditCopy, withData);
    OnCommand(FwId::EditCut, [this] { Cut(); });
    OnUpdate(FwId::EditCut, withData);
    OnCommand(FwId::EditClear, [this] { ClearPicture(); });
    OnUpdate(FwId::EditClear, withData);
    OnCommand(FwId::EditPaste, [this] { Paste(); });
    OnUpdate(FwId::EditPaste, [](FwCmdUI& ui) { ui.Enable(plat::KitClipboardHasImage()); });
}

// Frees the decoded bitmap; the base class destructor runs after this and disposes of the raw
// data.
CMemoPict::~CMemoPict() { plat::KitFreeBitmap(bitmap_); }

// Keeps the decoded bitmap in step with data_, so that later paints and resizes need no decoding.
void CMemoPict::DataChanged()
{
    // JPEG and DIB data are decoded here, once; metafiles are played when the drawing is made.
    plat::KitFreeBitmap(bitmap_);
    // Reset before decoding, so with no data, or with a kind that is not decoded here, Render
    // finds no allocated bitmap and shows only the background.
    bitmap_ = plat::KitBitmap{};
    if (data_) {
        const uint8* bytes = HandleBytes(data_);
        const int64 size = GetHandleSize(data_);
        if (kind_ == kPictureKindJpeg) plat::KitLoadFromMemory(bytes, size, bitmap_);
        else if (kind_ == kPictureKindDib || kind_ == kPictureFileType) plat::KitBitmapFromDib(bitmap_, bytes, size);
    }
    fittedValid_ = false;
}

// Builds the cached drawing at the window's size: background first, then the picture within a
// margin of 2 pixels. A window of 100 by 80 leaves 96 by 76 for the picture.
void CMemoPict::Render()
{
    const QSize size = this->size();
    // The image is at least 1 by 1, because a QImage of zero size is null and cannot be painted
    // on. The size checks in paintEvent and Rendered use the same minimum.
    fitted_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    fitted_.fill(palette().color(QPalette::Window));
    // Set before the early returns, since a plain background is also a finished drawing and need
    // not be made again on each paint.
    fittedValid_ = true;
    if (!data_) return;
    const plat::Rect target{2, 2, size.width() - 2, size.height() - 2};
    if (target.right <= target.left || target.bottom <= target.top) return;
    plat::Dc dc(&fitted_);
    if (kind_ == kPictureKindWmf) {
        DrawMetafileHandle(dc, data_, target, true);
    } else if (bitmap_.allocated) {
        plat::Rect fit;
        FitRectToSize(target, bitmap_.width, bitmap_.height, fit);
        plat::KitPaint(dc, bitmap_, nullptr, fit, nullptr, plat::SRCCOPY);
    }
}

// Returns a copy with the focus frame drawn on it. The frame never goes into fitted_, which stays
// usable when the focus leaves.
QImage CMemoPict::Rendered()
{
    if (!fittedValid_ || fitted_.size() != size().expandedTo(QSize(1, 1))) Render();
    QImage out = fitted_.copy();
    if (hasFocus()) {
        QPainter p(&out);
        p.setPen(QColor(0, 0, 255));
        p.drawRect(0, 0, out.width() - 1, out.height() - 1);
    }
    return out;
}

// The focus frame is drawn over the cached image, directly on the widget, so a focus change costs
// a repaint but no new rendering.
void CMemoPict::paintEvent(QPaintEvent*)
{
    if (!fittedValid_ || fitted_.size() != size().expandedTo(QSize(1, 1))) Render();
    QPainter p(this);
    p.drawImage(0, 0, fitted_);
    if (hasFocus()) {
        p.setPen(QColor(0, 0, 255));
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
}

void CMemoPict::resizeEvent(QResizeEvent* event)
{
    fittedValid_ = false;
    CMemoWnd::resizeEvent(event);
}

void CMemoPict::focusInEvent(QFocusEvent* event)
{
    CMemoWnd::focusInEvent(event);
    repaint();
}

void CMemoPict::focusOutEvent(QFocusEvent* event)
{
    CMemoWnd::focusOutEvent(event);
    repaint();
}

// A right click opens the menu without taking the focus; other buttons take it first and then go
// to the base class.
void CMemoPict::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        ShowContextMenu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    CMemoWnd::mousePressEvent(event);
}

void CMemoPict::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) SelectImage();
    CMemoWnd::mouseDoubleClickEvent(event);
}

void CMemoPict::ShowContextMenu(const QPoint& screenPos) { TrackTargetMenu(kMenuPictureWindow, this, screenPos); }

// A file that cannot be loaded leaves the present picture in place. On success the window owns the
// new handle, and the owner is told after the data is set.
void CMemoPict::LoadFromFile(const PathSpec& spec)
{
    uint32 kind = 0;
    MemoryHandle h = LoadPictureFile(&spec, &kind);
    if (!h) return;
    SetData(h, kind, true);
    NotifyMemoChanged();
}

void CMemoPict::SelectImage()
{
    CImageSelect dialog(window());
    dialog.SetDisplayRect(plat::Rect{0, 0, width(), height()});
    // The dialog starts from the present picture. Cancelling, or getting no handle back, changes
    // nothing here; if the same handle comes back, SetData recognises it and does not dispose of
    // it.
    dialog.SetData(data_, kind_);
    if (dialog.DoModal() != FwDialog::IdOk) return;
    uint32 kind = 0;
    MemoryHandle h = dialog.GetData(&kind);
    if (!h) return;
    SetData(h, kind, true);
    NotifyMemoChanged();
}

// Decodes a temporary bitmap from the raw data and frees it after the copy, so bitmap_ is not
// involved. A nonzero result from the decoder leaves the clipboard untouched.
void CMemoPict::Copy()
{
    if (!data_) return;
    plat::KitBitmap bitmap;
    if (LoadLeadBitmapFromMemory(data_, bitmap) != 0) return;
    plat::KitCopyToClipboard(bitmap);
    plat::KitFreeBitmap(bitmap);
}

void CMemoPict::Cut()
{
    Copy();
    if (data_) SetData(nullptr, 0, true);
}

// An empty window is left alone, so that clearing nothing does not mark it as changed.
void CMemoPict::ClearPicture()
{
    if (data_) SetData(nullptr, 0, true);
}

// The pasted bitmap is stored as JPEG data, so it follows the same path through SetData as a
// loaded file. If any step fails, the old picture stays.
void CMemoPict::Paste()
{
    if (!plat::KitClipboardHasImage()) return;
    plat::KitBitmap bitmap;
    if (!plat::KitPasteFromClipboard(bitmap)) return;
    uint32 kind = 0;
    MemoryHandle h = SaveLeadBitmapAsJpeg(bitmap, &kind);
    // Freed before the handle is checked, so that a failed conversion releases it too.
    plat::KitFreeBitmap(bitmap);
    if (!h) return;
    SetData(h, kind, true);
    NotifyMemoChanged();
}

void CMemoPict::keyPressEvent(QKeyEvent* event)
{
    const FwKeyRecord k = FwTranslateKey(*event);
    // Plain Delete ends here, because the base class also reports a change for Delete and the
    // owner would hear of it twice.
    if (k.vk == plat::kVkDelete && !k.ctrl && !k.alt) {
        SetData(nullptr, 0, true);
        NotifyMemoChanged();
        event->accept();
        return;
    }
    // Enter opens Select Image and then goes on to the owner like any navigation key.
    if (k.vk == plat::kVkReturn && !k.ctrl && !k.alt) SelectImage();
    // Ctrl together with Alt is left out, as many keyboard layouts send that pair for AltGr
    // characters.
    if (k.ctrl && !k.alt) {
        // Ctrl+X copies and then clears the picture (when there is one), as the Cut command does.
        if (k.vk == 'X') {
            Cut();
            event->accept();
            return;
        }
        if (k.vk == 'C') {
            Copy();
            event->accept();
            return;
        }
        if (k.vk == 'V') {
            Paste();
            event->accept();
            return;
        }
    }
    // Keys not consumed above, Enter among them, reach the base class, which passes navigation
    // keys to the owner.
    CMemoWnd::keyPressEvent(event);
}
