#include "document/FGroup.h"

#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"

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
    if (own != members) SetBounds(members);
}
