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
#include "platform/ImagingKit.h"
#include "platform/Types.h"
#include "platform/framework/FwCmdTarget.h"
#include "support/MemoryHandle.h"
#include "support/Picture.h"

#include <QImage>
#include <QWidget>

inline constexpr uint32 kPictureKindDib = plat::FourCC("DIB ");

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

protected:
    // The data changed: subclasses decode it here.
    virtual void DataChanged() {}
    // Tells the owner (the nearest FilteredEditOwner above) that the memo changed.
    void NotifyMemoChanged();
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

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

protected:
    void DataChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Render();

    plat::KitBitmap bitmap_;
    QImage fitted_; // the client area with the picture drawn, without the focus frame
    bool fittedValid_ = false;
};
