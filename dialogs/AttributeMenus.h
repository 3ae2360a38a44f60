#pragma once
// The attribute submenus whose items are pictures or field names: CCapsMenu (slices of a bitmap
// strip: fill patterns, line ends), CLineStyleMenu (sample lines of the nine styles), CDBMenu (the
// database fields of a field list), and CMainFrameMenus, the set the main frame hangs into its
// menu bars in place of their placeholder items (the colour menus are CColorMenu, in
// ColorControls.h).
//
// Each menu builds its items with consecutive command ids; the owner of the menu bar inserts
// it and the documents handle the commands. Picture items are owner-drawn through the
// framework menu, so they draw on the item image the menu keeps.
#include "dialogs/ColorControls.h"
#include "platform/GdiObjects.h"
#include "platform/framework/FwMenu.h"

#include <memory>

class ColorTable;
class CMainFrame;

class CCapsMenu : public CPictureMenu {
public:
    CCapsMenu() = default;
    ~CCapsMenu() override;

    // Appends `count` owner-drawn items with ids firstId + i (item data 0) showing the slices of
    // a strip of pictures stacked itemHeight apart. The first form takes over a bitmap (null
    // gives items that draw only their background), the second loads bitmap resource `stripId`.
    // iconId, when not 0, is the check mark resource. The popup flag is kept; a popup and a
    // menu bar look the same here. False when an item cannot be appended.
    bool Build(plat::HBitmap strip, int32 count, int32 itemWidth, int32 itemHeight, uint32 iconId, uint32 firstId,
               uint32 lastId, bool popup);
    bool BuildFromResource(uint32 stripId, int32 count, int32 itemWidth, int32 itemHeight, uint32 iconId,
                           uint32 firstId, uint32 lastId, bool popup);

    // Items outside first id to last id draw nothing. Highlighted: the highlight colour right of
    // the check column and the slice copied with MERGEPAINT (dark lines show light); otherwise
    // the menu colour over the whole item and the slice copied with SRCAND. Grayed items use a
    // 50 % checker for the fill; checked ones get the check mark, focused ones a focus rectangle.
    void DrawItem(const FwDrawItemInfo& info) override;

private:
    plat::HBitmap strip_;
};

class CLineStyleMenu : public CPictureMenu {
public:
    CLineStyleMenu() = default;

    // Appends `count` owner-drawn items with ids firstId + i; item i shows line style i + 1.
    bool Build(int32 count, int32 itemWidth, int32 itemHeight, uint32 iconId, uint32 firstId, uint32 lastId,
               bool popup);

    // A 10-unit line of style (id - first id + 1) across the item's middle, from 10 pixels in to
    // 3 before the right edge: white on the highlight colour when highlighted, else black on the
    // menu colour (a 50 % checker when grayed).
    void DrawItem(const FwDrawItemInfo& info) override;
};

// The fields of a field list as text items. The item of list position p has command id
// firstId + p - 1; positions without a field are left out and their ids stay free.
class CDBMenu : public FwMenu {
public:
    CDBMenu() = default;

    void Build(uint32 firstId, int32 list);
    // Gives every item the current name of its field (user fields are renamed by the user),
    // keeping its command id.
    void RenameItems();
    int32 List() const { return list_; }

private:
    uint32 firstId_ = 0;
    int32 list_ = 0;
};

// The main frame's attribute submenus, each built the first time its placeholder item asks:
// Text "Color" 33088, Graphics "Fill Color" 33138, "Background Color" 33121 and "Color" 33404
// (colour menus over the frame's colour table, 60 x 20, ids 33089, 33105, 33122, 33405 on), Object
// "Place Database Field" 33141 (list 3 from 35200), Text "Insert Database Field" 33143 (list 2
// from 35300), Graphics "Fill Pattern" 33216 (one item per fill pattern from 35100), "Line Style"
// 33217 (styles 1-9, 33321-33329) and the database menu's "Browse Field" 32805 (list 2 from 33361).
class CStdFontMenu;

class CMainFrameMenus {
public:
    explicit CMainFrameMenus(const ColorTable* colors);
    ~CMainFrameMenus();

    // The submenu that replaces the placeholder item, or null for any other item.
    FwMenu* PopupFor(uint32 itemId);
    // The database field menus take the current field names.
    void RenameFieldItems();

private:
    const ColorTable* colors_;
    std::unique_ptr<CColorMenu> textColor_, fillColor_, backgroundColor_, borderColor_;
    std::unique_ptr<CDBMenu> placeField_, insertField_, browseField_;
    std::unique_ptr<CCapsMenu> fillPattern_;
    std::unique_ptr<CLineStyleMenu> lineStyle_;
    std::unique_ptr<CStdFontMenu> font_;
};
