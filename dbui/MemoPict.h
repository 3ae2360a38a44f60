#pragma once
// The picture window of the data-entry form (the record's Image memo). CMemoWnd holds the
// picture data as the record stores it: JPEG file bytes ('JPEG'), enhanced-metafile bits
// ('WMF ') or a packed DIB ('DIB ' or 'PICT'), with its kind and a changed flag. CMemoPict draws
// it fitted into the window 2 pixels in from the edges (centred at its own size when it fits,
// else shrunk keeping its proportions), with a 1-pixel blue frame while it has the focus.
//
// The picture is decoded once for each SetData and the fitted drawing kept until the data or the
// window's size changes, so painting never decodes.
//
// Keys while the navigation-keys flag is set go to the owner as the validating edits send them
// (Tab, Enter, Page Up/Down, End, Home, Up, Down, Ctrl+[ and Ctrl+]); Delete clears the picture
// and tells the owner the memo changed.
//
// CMemoPict also takes a dropped picture file (the first local file of the drop, its path at
// most 255 characters), copies, cuts, clears and pastes through the clipboard (the commands and
// Ctrl+C, X and V), opens Select Image (CImageSelect) on Enter, a double click and commands
// 36018 and 32834, and shows the context menu 568 on a right click. A pasted or dropped raster
// picture is stored as JPEG, a dropped metafile as enhanced-metafile bits ('WMF '). Whatever
// fails to load leaves the picture as it was.
#include "platform/ImagingKit.h"
#include "platform/Types.h"
#include "platform/framework/FwCmdTarget.h"
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"
#include "support/Picture.h"

#include <QImage>
#include <QWidget>

inline constexpr uint32 kPictureKindDib = plat::FourCC("DIB ");
inline constexpr uint32 kCmdSelectImage = 36018;
inline constexpr uint32 kCmdCropImage = 36019;
inline constexpr uint32 kMenuPictureWindow = 568;

// Opens the first popup of menu resource `menuId` at a screen point: its items are updated
// through `target` (items without a handler disabled) and the chosen command, when enabled, is
// routed to it. The chosen command, or 0.
uint32 TrackTargetMenu(uint32 menuId, FwCmdTarget* target, const QPoint& screenPos);

class CMemoWnd : public QWidget, public FwCmdTarget {
    Q_OBJECT
public:
    explicit CMemoWnd(QWidget* parent = nullptr);
    ~CMemoWnd() override;

    // The data (kept by the window; null for none) and its kind.
    MemoryHandle GetData(uint32* kind) const;
    // Takes ownership of the handle (null for none), disposing the old data; redraws at once.
    void SetData(MemoryHandle handle, uint32 kind, bool changed);
    // No data, changed; the kind stays.
    void Clear();
    bool IsChanged() const { return changed_; }
    void SetNavigationKeys(bool on) { navigationKeys_ = on; }
    bool NavigationKeys() const { return navigationKeys_; }
    int32 ControlId() const { return controlId_; }
    void SetControlId(int32 id) { controlId_ = id; }
    // A file dropped on the window; the base does nothing.
    virtual void LoadFromFile(const PathSpec& spec) { (void)spec; }
    // A dropped path: refused when longer than 255 characters or no path.
    void DropPath(const std::string& path);

protected:
    // The data changed: subclasses decode it here.
    virtual void DataChanged() {}
    // Tells the owner (the nearest FilteredEditOwner above) that the memo changed.
    void NotifyMemoChanged();
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    uint32 kind_ = 0;
    bool changed_ = false;
    MemoryHandle data_ = nullptr;
    bool navigationKeys_ = true;
    int32 controlId_ = 0;
};

class CMemoPict : public CMemoWnd {
    Q_OBJECT
public:
    explicit CMemoPict(QWidget* parent = nullptr);
    ~CMemoPict() override;

    // The window's drawing as it would be painted now (tests, and the paint event's source).
    QImage Rendered();

    // Loads a picture file: JPEG bytes, or metafile bits for .WMF and .EMF; on success the data,
    // changed, and the owner told.
    void LoadFromFile(const PathSpec& spec) override;
    // Runs Select Image on the picture; OK with a picture replaces it.
    void SelectImage();
    // The clipboard. Copy does nothing for a picture the kit cannot load (a metafile).
    void Copy();
    void Cut();
    void ClearPicture();
    void Paste();
    void ShowContextMenu(const QPoint& screenPos);

protected:
    void DataChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Render();

    plat::KitBitmap bitmap_;
    QImage fitted_; // the client area with the picture drawn, without the focus frame
    bool fittedValid_ = false;
};
