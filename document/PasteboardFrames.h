#pragma once
// CPasteboardFrames: the frames lying on the pasteboard (location 2 in the frame table), held
// while no page is shown and shown below all page frames with whatever page is shown. Two lists
// (frames and group frames) of at most capacity - 1 entries each; the frame table owns the
// frames. One per label document.
#include "platform/Rect.h"
#include "platform/Types.h"

class CFUndef;
class CLabelsDoc;

inline constexpr int16 kPasteboardCapacity = 300;

// The offset that pushes a frame's bounds off the first shown cell they meet: left of side 0's
// cell, right of side 1's. True when the bounds meet a shown cell (page id not -1).
bool GetPushOffOffset(const int32 pageIds[2], const plat::Rect cells[2], const plat::Rect& bounds,
                      plat::Point* offset);

class CPasteboardFrames {
public:
    explicit CPasteboardFrames(CLabelsDoc* document);

    void Clear();
    // False for null or a full list (message 424 each time); true when listed (once). A frame
    // added gets its position as its per-side z-index.
    bool AddFrame(CFUndef* frame);
    // The same for group frames (message 425); no z-index.
    bool AddGroupFrame(CFUndef* group);
    // Moves the pasteboard frames off the shown cells: the members of each group that meets a
    // cell by the group's offset, then each ungrouped frame by its own. The number moved.
    int32 PushOffCells(const int32 pageIds[2], const plat::Rect cells[2]);

    CLabelsDoc* Document() const { return mDocument; }
    int16 Capacity() const { return mCapacity; }
    int16 FrameCount() const { return mFrameCount; }
    int16 GroupCount() const { return mGroupCount; }
    CFUndef* FrameAt(int16 i) const { return i >= 0 && i < mFrameCount ? mFrames[i] : nullptr; }
    CFUndef* GroupAt(int16 i) const { return i >= 0 && i < mGroupCount ? mGroups[i] : nullptr; }

private:
    CLabelsDoc* mDocument;
    int16 mCapacity = kPasteboardCapacity;
    int16 mFrameCount = 0;
    int16 mGroupCount = 0;
    CFUndef* mFrames[kPasteboardCapacity] = {};
    CFUndef* mGroups[kPasteboardCapacity] = {};
};
