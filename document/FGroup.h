#pragma once
// CFGroup: a group frame (kind 9). It draws nothing itself; its box is the union of the bounds
// of its members, the frames whose outermost group id is the group's frame id. The current-page
// manager keeps group frames in a list of their own.
#include "document/FUndef.h"

class CCurrPageMng;

class CFGroup : public CFUndef {
public:
    // No handles; page z-index 1.
    CFGroup();

    int16 GetKind() const override { return kFrameKindGroup; }
    void Draw(plat::Dc& dc, bool clip) override { (void)dc, (void)clip; }
    void DrawBorder(plat::Dc& dc) override { (void)dc; }
    // A group has no handle squares: a selected group shows its outline as a 50 % checker in
    // NOT-XOR (in the context's text and background colours), so drawing it twice removes it.
    // A change under way first fits the group to its members and ends.
    void PaintHandles(plat::Dc& dc) override;
    // No highlight outline.
    void FrameOutlineRegion(plat::Dc& dc) override { (void)dc; }

    // The bounds of the members on display (the manager given, else the document's) become the
    // group's bounds. A group with no member on display keeps its bounds: a nested group's
    // members carry the outer group's id last, and an empty box would put it on the pasteboard.
    void FitToMembers(const CCurrPageMng* pages = nullptr);
};
