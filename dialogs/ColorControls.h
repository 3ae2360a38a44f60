#pragma once
// The colour controls built on a ColorTable: the colour well CColorPane of the Create Color
// dialog, the owner-drawn colour combo box CColorComboBox of the attribute dialogs and the
// owner-drawn colour menu CColorMenu of the main frame, with the common colour dialog
// (ChooseColorValue) and the check mark picture that the picture menus draw (CMenuCheckIcon).
//
// Everything paints through a plat::Dc: the well and the combo box on an image of their own size
// that their paint event copies out, the menu on the item image the framework menu keeps.
#include "document/ColorTable.h"
#include "platform/ColorRef.h"
#include "platform/GdiObjects.h"
#include "platform/Rect.h"
#include "platform/framework/FwMenu.h"

#include <QComboBox>
#include <QWidget>

class CBrushSaver;
namespace plat {
class Dc;
}

// The common colour dialog (a QColorDialog run through FwModal(), so tests answer it), opened on
// `color`. True and the choice in `color` on OK; false and `color` untouched otherwise.
bool ChooseColorValue(QWidget* parent, plat::ColorRef& color);

// The check mark of picture menus: resource bitmap 507, drawn at an item's top-left corner with
// an AND copy, so its white leaves the item as it was and its black marks it.
class CMenuCheckIcon {
public:
    CMenuCheckIcon() = default;
    ~CMenuCheckIcon() { Free(); }
    CMenuCheckIcon(const CMenuCheckIcon&) = delete;
    CMenuCheckIcon& operator=(const CMenuCheckIcon&) = delete;

    // Loads the resource (0 frees the icon); true when an icon is held afterwards.
    bool Load(uint32 id);
    void Free();
    bool Loaded() const { return bool(bitmap_); }
    void Draw(plat::Dc& dc, int32 x, int32 y) const;

private:
    plat::HBitmap bitmap_;
};

// A colour well. Its colour and selected flag start at 0. A press takes the keyboard focus;
// gaining the focus sets the flag and reports Selected, losing it clears the flag; a double
// click opens the colour dialog and, on OK, takes the colour and reports ChangedColor.
class CColorPane : public QWidget {
    Q_OBJECT
public:
    explicit CColorPane(QWidget* parent = nullptr);

    plat::ColorRef Color() const { return color_; }
    void SetColor(plat::ColorRef color);
    bool IsSelected() const { return selected_ != 0; }
    void SetSelected(bool on);

    // The well's drawing: with the flag set or the focus held, a 3-pixel black frame around a
    // white band over the whole area and the colour 5 pixels inside; else the colour over all.
    void Paint(plat::Dc& dc, const plat::Rect& client) const;

signals:
    void Selected(CColorPane* pane);
    void ChangedColor(CColorPane* pane, plat::ColorRef color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    plat::ColorRef color_ = 0;
    int32 selected_ = 0;
};

// A combo box of the 16 colours of a table: item i is colour index i, so the current index is
// the colour index (-1: none).
class CColorComboBox : public QComboBox {
public:
    explicit CColorComboBox(QWidget* parent = nullptr);

    // Copies the table and adds 16 items whose text is one blank.
    void Fill(const ColorTable& table);
    const ColorTable& Table() const { return table_; }

    // Fills the item rectangle with the entry's stored colour (no shade, no mono rule) and draws
    // the focus rectangle over it when the item has the focus; an item outside 0-15 draws nothing.
    void DrawItem(const FwDrawItemInfo& info) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorTable table_;
};

// The common part of the picture menus (colours, strips, line styles): owner-drawn items of one
// size with consecutive ids, and the check mark.
class CPictureMenu : public FwMenu, public FwMenuItemOwner {
public:
    uint32 FirstId() const { return firstId_; }
    uint32 LastId() const { return lastId_; }
    int32 ItemCount() const { return count_; }
    bool IsPopupMenu() const { return popup_; }

    // Every item is item width x item height.
    void MeasureItem(FwMeasureItemInfo& info) override;

protected:
    // Keeps the sizes and ids, loads the check icon when iconId is not 0 and appends `count`
    // owner-drawn items with ids firstId + i and item data i (or 0 without `dataIsIndex`).
    bool BuildItems(int32 count, int32 itemWidth, int32 itemHeight, uint32 iconId, uint32 firstId, uint32 lastId,
                    bool popup, bool dataIsIndex);
    // The check mark at the item's top-left corner when checked, a focus rectangle when focused.
    void FinishItem(plat::Dc& dc, const FwDrawItemInfo& info) const;
    // Selects a solid brush of `color`, or for a grayed item a 50 % checker of it over `under`.
    static bool SelectItemFill(CBrushSaver& brush, plat::ColorRef color, plat::ColorRef under, bool grayed);
    static void FillItemRect(plat::Dc& dc, const plat::Rect& r, plat::ColorRef color, plat::ColorRef under,
                             bool grayed);

    // The column left of a picture where the check mark goes.
    static constexpr int32 kCheckColumn = 10;

    uint32 firstId_ = 0;
    uint32 lastId_ = 0;
    CMenuCheckIcon icon_;
    int32 count_ = 0;
    int32 itemWidth_ = 0;
    int32 itemHeight_ = 0;
    bool popup_ = false;
};

// The owner-drawn menu of the 16 colours of a table (not owned), one item per index.
class CColorMenu : public CPictureMenu {
public:
    CColorMenu() = default;

    // Keeps the sizes and the table, loads the check icon when iconId is not 0 and appends 16
    // owner-drawn items with ids firstId + i and item data i. lastId and popup are not used.
    bool Build(const ColorTable* table, int32 width, int32 height, uint32 iconId, uint32 firstId, uint32 lastId,
               bool popup);
    const ColorTable* Table() const { return table_; }

    void DrawItem(const FwDrawItemInfo& info) override;

private:
    const ColorTable* table_ = nullptr;
};
