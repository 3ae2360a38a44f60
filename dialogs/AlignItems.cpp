/*
 * Turns the selected frames into small rectangles and works out how far each would shift. Building
 * and scaling happens once; the offsets can then be computed again for each new choice, because
 * that step never alters the bounds. Nothing is kept between calls.
 */
#include "dialogs/AlignItems.h"

#include "support/RectUtils.h"

#include <algorithm>
#include <cstdint>

namespace {

// One direction's offset: mode 1 brings the low edges together, 2 the centres, 3 the high edges.
int64_t AxisOffset(int32 mode, int32 refLow, int32 refHigh, int32 low, int32 high)
{
    switch (mode) {
    case 1: return int64_t(refLow) - low;
    // A reference from 10 to 30 and an item from 0 to 8 give 10 - 4 + 10 - 0 = 16, so both centres
    // fall on 20. Each half is truncated separately.
    case 2: return (int64_t(refHigh) - refLow) / 2 - (int64_t(high) - low) / 2 + refLow - low;
    case 3: return int64_t(refHigh) - high;
    default: return 0; // no change, and any mode outside the four
    }
}

} // namespace

plat::Rect AlignPageArea(const plat::Rect& client, const plat::Rect& page)
{
    plat::Rect area{0, 0, client.Width(), client.Height()};
    // A 200 by 150 client leaves 180 by 96 for a wide page, else 166 by 130; a square page takes
    // the second case.
    if (page.Width() > page.Height()) InsetRect(area, 10, 27);
    else InsetRect(area, 17, 10);
    return area;
}

std::vector<AlignItem> BuildAlignItems(const std::vector<AlignSelectionFrame>& frames, const plat::Rect& page,
                                       const plat::Rect& pageArea)
{
    const plat::Rect pageSize{0, 0, page.Width(), page.Height()};
    std::vector<AlignItem> items;
    items.reserve(frames.size());
    for (const AlignSelectionFrame& f : frames) {
        AlignItem item;
        item.kind = f.inGroup ? kAlignKindGroup : f.kind;
        item.bounds = f.bounds;
        // Moved first, because the scaling starts from a page at 0, 0.
        MoveRectBy(item.bounds, -page.left, -page.top);
        ScaleRectBetween(item.bounds, pageSize, pageArea);
        items.push_back(item);
    }
    CollapseRepeatedGroups(items);
    return items;
}

void CollapseRepeatedGroups(std::vector<AlignItem>& items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != kAlignKindGroup) continue;
        // Three equal groups end as 9, -1, -1.
        for (size_t j = i + 1; j < items.size(); ++j)
            if (items[j].kind == kAlignKindGroup && items[j].bounds == items[i].bounds) items[j].kind = kAlignKindRepeatedGroup;
    }
}

int32 AlignItemIndex(int32 index, size_t count)
{
    if (count == 0) return -1;
    // With three items, both -1 and 7 give 2.
    if (index < 0 || size_t(index) >= count) return int32(count - 1);
    return index;
}

void ComputeAlignOffsets(std::vector<AlignItem>& items, const AlignChoice& choice, int32 anchorIndex, int32 leftmostIndex,
                         int32 topmostIndex)
{
    if (items.empty()) return;
    const size_t count = items.size();
    // Matches no item, so without an anchor each one gets computed offsets.
    int32 anchor = -1;
    plat::Rect across;
    plat::Rect down;
    if (choice.toFirstSelected) {
        anchor = AlignItemIndex(anchorIndex, count);
        across = down = items[size_t(anchor)].bounds;
    } else {
        across = items[size_t(AlignItemIndex(leftmostIndex, count))].bounds;
        down = items[size_t(AlignItemIndex(topmostIndex, count))].bounds;
    }
    for (size_t i = 0; i < count; ++i) {
        AlignItem& item = items[i];
        if (int32(i) == anchor) {
            item.offsetX = item.offsetY = 0;
            continue;
        }
        const plat::Rect& b = item.bounds;
        item.offsetX = plat::ClampToInt16(AxisOffset(choice.horizontal, across.left, across.right, b.left, b.right));
        item.offsetY = plat::ClampToInt16(AxisOffset(choice.vertical, down.top, down.bottom, b.top, b.bottom));
    }
}
