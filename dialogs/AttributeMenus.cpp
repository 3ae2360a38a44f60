/*
 * Builds and draws the attribute submenus and creates them on demand for the main frame. PopupFor
 * maps a placeholder's command id to a slot, fills that slot on the first request and hands out
 * the same menu afterwards. The picture menus append owner-drawn items through BuildItems, and
 * DrawItem later uses the item id alone to pick the strip slice or line style. The field menus use
 * ids the same way for text: id minus first id gives the list position, which lets RenameItems
 * find the field again.
 */
#include "dialogs/AttributeMenus.h"

#include "database/DatabaseFieldTable.h"
#include "document/ColorTable.h"
#include "dialogs/FontMenu.h"
#include "platform/Dc.h"
#include "platform/ResBitmap.h"
#include "platform/SysColors.h"
#include "support/DcSavers.h"
#include "support/FillPatterns.h"
#include "support/FrameGeometry.h"
#include "support/LineRender.h"

#include <string>

// ---- picture strips

CCapsMenu::~CCapsMenu()
{
    // The menu owns the strip from Build on, so the caller must not delete it.
    if (strip_) plat::DeleteObject(strip_);
}

bool CCapsMenu::Build(plat::HBitmap strip, int32 count, int32 itemWidth, int32 itemHeight, uint32 iconId,
                      uint32 firstId, uint32 lastId, bool popup)
{
    // Building again replaces the strip. Passing the handle already held must keep it, or the menu
    // would go on drawing from a deleted bitmap.
    if (strip_ && strip_ != strip) plat::DeleteObject(strip_);
    strip_ = strip;
    return BuildItems(count, itemWidth, itemHeight, iconId, firstId, lastId, popup, false);
}

bool CCapsMenu::BuildFromResource(uint32 stripId, int32 count, int32 itemWidth, int32 itemHeight, uint32 iconId,
                                  uint32 firstId, uint32 lastId, bool popup)
{
    return Build(plat::LoadResBitmap(stripId), count, itemWidth, itemHeight, iconId, firstId, lastId, popup);
}

void CCapsMenu::DrawItem(const FwDrawItemInfo& info)
{
    // Ids are unsigned, so one below firstId_ would wrap in the subtraction that locates the
    // slice.
    if (!info.dc || info.itemId < firstId_ || info.itemId > lastId_) return;
    plat::Dc& dc = *info.dc;
    auto memory = plat::Dc::CreateCompatible(&dc);
    if (!memory) return;
    const plat::HBitmap previous = strip_ ? memory->SelectObject(strip_) : plat::HBitmap{};
    // With firstId_ 35100 and items 20 high, id 35103 takes the slice starting at row 60.
    const int32 sliceTop = int32(info.itemId - firstId_) * itemHeight_;
    const bool grayed = (info.itemState & ODS_GRAYED) != 0;
    const plat::ColorRef menu = plat::GetSysColor(plat::COLOR_MENU);
    const plat::Rect& r = info.rect;
    if (info.itemState & ODS_SELECTED) {
        FillItemRect(dc, {r.left + kCheckColumn, r.top, r.right, r.bottom}, plat::GetSysColor(plat::COLOR_HIGHLIGHT), menu,
                 grayed);
        // MERGEPAINT ORs the inverted slice onto the background: white strip pixels keep the
        // highlight colour and black ones turn white.
        if (strip_)
            dc.BitBlt(r.left + kCheckColumn, r.top, itemWidth_, itemHeight_, memory.get(), 0, sliceTop, plat::MERGEPAINT);
    } else {
        FillItemRect(dc, r, menu, plat::kWhite, grayed);
        // SRCAND does the opposite: white strip pixels keep the menu colour and black ones stay
        // black.
        if (strip_)
            dc.BitBlt(r.left + kCheckColumn, r.top, itemWidth_, itemHeight_, memory.get(), 0, sliceTop, plat::SRCAND);
    }
    // The strip must leave the memory context, because a bitmap selected in one context cannot be
    // selected into another.
    if (strip_) memory->SelectObject(previous);
    FinishItem(dc, info);
}

// ---- line styles

bool CLineStyleMenu::Build(int32 count, int32 itemWidth, int32 itemHeight, uint32 iconId, uint32 firstId,
                           uint32 lastId, bool popup)
{
    return BuildItems(count, itemWidth, itemHeight, iconId, firstId, lastId, popup, false);
}

void CLineStyleMenu::DrawItem(const FwDrawItemInfo& info)
{
    if (!info.dc) return;
    plat::Dc& dc = *info.dc;
    const plat::Rect& r = info.rect;
    const bool grayed = (info.itemState & ODS_GRAYED) != 0;
    plat::ColorRef ink, paper;
    if (info.itemState & ODS_SELECTED) {
        paper = plat::GetSysColor(plat::COLOR_HIGHLIGHT);
        ink = plat::kWhite;
        FillItemRect(dc, {r.left + kCheckColumn, r.top, r.right, r.bottom}, paper, paper, false);
    } else {
        paper = plat::GetSysColor(plat::COLOR_MENU);
        ink = plat::kBlack;
        FillItemRect(dc, r, paper, paper, false);
    }
    {
        // The inner block ends the lifetime of both savers before FinishItem works on the same
        // context.
        CBrushSaver brush(dc);
        CPenSaver pen(dc);
        if (SelectItemFill(brush, ink, paper, grayed) && pen.SetPen(ink, 1, 1 | 2, plat::PS_SOLID)) {
            const int32 middle = (r.top + r.bottom) / 2;
            LineEnds line;
            line.x1 = r.left + kCheckColumn;
            line.y1 = middle;
            line.x2 = r.right - 3;
            line.y2 = middle;
            line.lineWidth = 10;
            // Styles count from 1: with first id 33321, item 33324 shows style 4.
            line.lineStyle = int16(info.itemId - firstId_ + 1);
            DrawStyledLine(dc, line, false);
        }
    }
    FinishItem(dc, info);
}

// ---- database fields

namespace {

std::string FieldMenuText(int32 fieldId)
{
    std::string name;
    GetFieldDisplayName(fieldId, name, true, false);
    return name;
}

} // namespace

void CDBMenu::Build(uint32 firstId, int32 list)
{
    // Both values are kept because RenameItems needs them to turn an id back into a list position.
    firstId_ = firstId;
    list_ = list;
    const int32 n = CountFieldsInList(list);
    for (int32 p = 1; p <= n; ++p) {
        const int32 field = GetFieldIdInList(p, list);
        if (field > 0) AppendItem(firstId + uint32(p - 1), FieldMenuText(field));
    }
}

void CDBMenu::RenameItems()
{
    // By each item's own id, which tells its list position even where positions were left out.
    for (int k = 0; k < Count(); ++k) {
        const uint32 id = ItemId(k);
        if (id < firstId_) continue;
        const int32 field = GetFieldIdInList(int32(id - firstId_) + 1, list_);
        // A position that no longer yields a field keeps its old text.
        if (field > 0) SetTextAt(k, FieldMenuText(field));
    }
}

// ---- the main frame's set

namespace {

constexpr int32 kPictureWidth = 60;
constexpr int32 kPictureHeight = 20;
constexpr uint32 kCheckIcon = 507;

// Runs build only while the slot is empty, so later requests return the same menu with its items
// intact. The slot keeps ownership and the caller gets a borrowed pointer.
template <class M>
M* Once(std::unique_ptr<M>& slot, auto build)
{
    if (!slot) {
        slot = std::make_unique<M>();
        build(*slot);
    }
    return slot.get();
}

} // namespace

CMainFrameMenus::CMainFrameMenus(const ColorTable* colors) : colors_(colors) {}
// Defined here, where FontMenu.h is included, because the header only forward-declares
// CStdFontMenu and unique_ptr needs the complete type to delete it.
CMainFrameMenus::~CMainFrameMenus() = default;

FwMenu* CMainFrameMenus::PopupFor(uint32 itemId)
{
    // A colour menu takes 16 consecutive ids: text 33089 to 33104, fill 33105 to 33120, background
    // 33122 to 33137, border 33405 to 33420. The ranges must stay apart, since the id alone tells
    // which command was chosen.
    auto colors = [this](uint32 first) {
        return [this, first](CColorMenu& m) {
            m.Build(colors_, kPictureWidth, kPictureHeight, kCheckIcon, first, first + 15, true);
        };
    };
    auto fields = [](uint32 first, int32 list) { return [first, list](CDBMenu& m) { m.Build(first, list); }; };
    switch (itemId) {
    case 33088: return Once(textColor_, colors(33089));
    case 33138: return Once(fillColor_, colors(33105));
    case 33121: return Once(backgroundColor_, colors(33122));
    case 33404: return Once(borderColor_, colors(33405));
    case 33141: return Once(placeField_, fields(35200, 3));
    case 33143: return Once(insertField_, fields(35300, 2));
    case 32805: return Once(browseField_, fields(33361, 2));
    case 33216:
        return Once(fillPattern_, [](CCapsMenu& m) {
            // The new strip passes into the menu's ownership. DrawItem paints nothing for ids
            // above 35131, so 32 patterns can be shown.
            m.Build(CreatePatternStripBitmap(kPictureWidth, kPictureHeight), CountFillPatterns(), kPictureWidth,
                    kPictureHeight, kCheckIcon, 35100, 35131, false);
        });
    case 33217:
        return Once(lineStyle_, [](CLineStyleMenu& m) {
            m.Build(9, kPictureWidth, kPictureHeight, kCheckIcon, 33321, 33329, false);
        });
    case fontlist::kFontItem:
        return Once(font_, [](CStdFontMenu& m) { m.Build(fontlist::kFontMenuCommand, nullptr, -1); });
    default: return nullptr;
    }
}

void CMainFrameMenus::RenameFieldItems()
{
    // A slot still empty needs no renaming, because its menu reads the current names when it is
    // first built.
    for (CDBMenu* m : {placeField_.get(), insertField_.get(), browseField_.get()})
        if (m) m->RenameItems();
}
