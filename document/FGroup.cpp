/*
 * Fits a group's box to its members and paints the outline of a selected group. A pending change
 * is settled during painting, before the outline region is built, so the outline follows the
 * fitted box.
 */
#include "document/FGroup.h"

#include "document/CurrPageMng.h"
#include "document/LabelOfFrames.h"
#include "platform/Dc.h"
#include "support/DcSavers.h"

CFGroup::CFGroup()
{
    Placement().handleCount = 0;
    Placement().pageZIndex = 1;
}

void CFGroup::FitToMembers(const CCurrPageMng* pages)
{
    if (!pages && Document()) pages = Document()->CurrPageMng();
    if (!pages) return;
    const plat::Rect members = pages->GetGroupBounds(Placement().frameId);
    if (members.IsEmpty()) return;
    plat::Rect own;
    GetBounds(&own, 0, false);
    // Bounds that already match are left alone, so nothing is set needlessly.
    if (own != members) SetBounds(members);
}

void CFGroup::PaintHandles(plat::Dc& dc)
{
    if (changing_) {
        FitToMembers();
        changing_ = 0;
    }
    CRop2Saver rop(DrawingDc());
    SetViewRop2(plat::R2_NOTXORPEN);
    CBrushSaver brush(dc);
    brush.SetFill(0, 0, 0, 0x10);
    GetOutlineRegion(plat::HRgn{});
    if (outline_) dc.FrameRgn(outline_, dc.CurrentBrush(), 1, 1);
}
