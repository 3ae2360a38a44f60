#pragma once
// The miniature of the align dialog, without widgets: one AlignItem per selected frame, in
// selection order, its bounds scaled from the page to the sample's page area, and the offsets
// that show where the chosen alignment would move each item. The frames themselves are aligned
// by the selection tool after OK; nothing here touches them.
//
// Inputs come from the selection as the command hands them over (AlignSelection): per frame its
// kind, whether it belongs to a group, its bounds (its group's bounds when it belongs to one),
// and what the sample needs to draw lines and arcs; the anchor (the frame selected first) and the
// first leftmost and topmost frames by position in the selection.
//
// Every index is checked against the list: an anchor, leftmost or topmost index outside it
// stands for the last item (the first-selected frame may no longer be selected; the selection
// tool aligns to the last one then), so the sample shows what OK will do.
#include "platform/Rect.h"
#include "platform/Types.h"

#include <vector>

// Kinds an item can take besides a frame's kind code.
inline constexpr int16 kAlignKindGroup = 9;
inline constexpr int16 kAlignKindRepeatedGroup = -1;

struct AlignItem {
    int16 kind = 0;    // the frame's kind, 9 for a frame of a group, -1 for a group listed already
    int16 offsetX = 0; // sample pixels
    int16 offsetY = 0;
    int16 spare = 0;
    plat::Rect bounds; // sample pixels, relative to the page area's top-left
};

// One selected frame as the align dialog sees it.
struct AlignSelectionFrame {
    int16 kind = 0;
    bool inGroup = false;
    plat::Rect bounds; // document units; the group's bounds for a frame of a group
    // Lines: the two ends (document units) choose the corners drawn, and the style.
    plat::Point firstEnd;
    plat::Point secondEnd;
    int16 lineStyle = 1;
    // Arcs: the frame's angle in degrees.
    double angle = 0;
};

struct AlignSelection {
    plat::Rect page; // the page rectangle, document units
    std::vector<AlignSelectionFrame> frames;
    int32 anchorIndex = -1;
    int32 leftmostIndex = 0;
    int32 topmostIndex = 0;
};

// The two directions' modes: 0 no change, 1 left (top) sides, 2 centres, 3 right (bottom) sides.
struct AlignChoice {
    int32 horizontal = 0;
    int32 vertical = 0;
    bool toFirstSelected = false;
};

// Where the page is drawn in a sample of that client rectangle: the client moved to 0, 0 and
// shrunk by 10 pixels across and 27 down for a page wider than high, else by 17 and 10.
plat::Rect AlignPageArea(const plat::Rect& client, const plat::Rect& page);

// The items of the selection: bounds moved by minus the page's top-left corner and scaled from
// the page's size to the page area's; offsets 0; repeated groups collapsed.
std::vector<AlignItem> BuildAlignItems(const std::vector<AlignSelectionFrame>& frames, const plat::Rect& page,
                                       const plat::Rect& pageArea);
// Going through the items in order, every later group item with exactly the bounds of an earlier
// one becomes kind -1, so each group is drawn once.
void CollapseRepeatedGroups(std::vector<AlignItem>& items);

// An index of the list, or the last item for one outside it; -1 for an empty list.
int32 AlignItemIndex(int32 index, size_t count);

// The offsets of every item for the choice, in integer arithmetic (divisions truncate toward
// zero). The reference is the anchor's bounds in both directions with "To First Selected Frame"
// (the anchor itself stays), else the leftmost item's across and the topmost item's down.
void ComputeAlignOffsets(std::vector<AlignItem>& items, const AlignChoice& choice, int32 anchorIndex,
                         int32 leftmostIndex, int32 topmostIndex);
