/*
 * Keeps two lists of frame pointers it does not own, plain frames and group frames, and shifts
 * frames sideways off the shown page cells. Both adding methods share one helper that turns away
 * null and a full list and lists a frame only once. The push goes over the groups first and moves
 * their members together, then over the frames outside any group.
 */
#include "document/PasteboardFrames.h"

#include "document/FUndef.h"
#include "support/AlertMessages.h"

#include <algorithm>

namespace {

constexpr int32 kMsgFramesFull = 1; // 424
constexpr int32 kMsgGroupsFull = 2; // 425

bool Meets(const plat::Rect& a, const plat::Rect& b) { return !plat::Rect::Intersect(a, b).IsEmpty(); }

plat::Rect BoundsOf(const CFUndef* frame)
{
    plat::Rect r;
    frame->GetBounds(&r, 0, false);
    return r;
}

// Adds to a list of at most capacity - 1 frames; a frame listed already counts as added.
bool AddTo(CFUndef** list, int16* count, int16 capacity, CFUndef* frame, int32 fullMessage, bool* added)
{
    *added = false;
    if (!frame) return false;
    if (std::find(list, list + *count, frame) != list + *count) return true;
    // With a capacity of 300 the 299th frame goes in at count 298 and the next is refused at count
    // 299.
    if (*count >= capacity - 1) {
        ShowInfoAlertString(kMsgGroupFrames, fullMessage, 0);
        return false;
    }
    list[(*count)++] = frame;
    *added = true;
    return true;
}

} // namespace

bool GetPushOffOffset(const int32 pageIds[2], const plat::Rect cells[2], const plat::Rect& bounds,
                      plat::Point* offset)
{
    *offset = {0, 0};
    for (int32 side = 0; side < 2; ++side) {
        if (pageIds[side] == -1 || !Meets(cells[side], bounds)) continue;
        // A cell 0 with left 100 and bounds with right 130 give -30, so the edges just touch. The
        // difference is taken in 64 bits and then clamped, so extreme coordinates cannot overflow.
        const int64 dx = side == 0 ? int64(cells[0].left) - bounds.right : int64(cells[1].right) - bounds.left;
        offset->x = plat::ClampToInt32(dx);
        return true;
    }
    return false;
}

CPasteboardFrames::CPasteboardFrames(CLabelsDoc* document) : mDocument(document) {}

void CPasteboardFrames::Clear() { mFrameCount = mGroupCount = 0; }

bool CPasteboardFrames::AddFrame(CFUndef* frame)
{
    const int16 position = mFrameCount;
    bool added = false;
    const bool ok = AddTo(mFrames, &mFrameCount, mCapacity, frame, kMsgFramesFull, &added);
    // A frame listed before keeps its z-index.
    if (added) frame->SetZIndex(position, 0);
    return ok;
}

bool CPasteboardFrames::AddGroupFrame(CFUndef* group)
{
    bool added = false;
    return AddTo(mGroups, &mGroupCount, mCapacity, group, kMsgGroupsFull, &added);
}

int32 CPasteboardFrames::PushOffCells(const int32 pageIds[2], const plat::Rect cells[2])
{
    int32 moved = 0;
    plat::Point offset;
    for (int16 g = 0; g < mGroupCount; ++g) {
        const CFUndef* group = mGroups[g];
        // Measured once per group, before its members move, so they all shift equally and keep
        // their arrangement.
        if (!GetPushOffOffset(pageIds, cells, BoundsOf(group), &offset)) continue;
        const int32 id = group->Placement().frameId;
        for (int16 i = 0; i < mFrameCount; ++i) {
            CFUndef* frame = mFrames[i];
            if (frame->CountGroupIds() == 0 || frame->GetGroupId(-1) != id) continue;
            frame->MoveBy(offset, 0, false);
            ++moved;
        }
    }
    for (int16 i = 0; i < mFrameCount; ++i) {
        CFUndef* frame = mFrames[i];
        if (frame->GetGroupId(-1) != 0) continue;
        if (!GetPushOffOffset(pageIds, cells, BoundsOf(frame), &offset)) continue;
        frame->MoveBy(offset, 0, false);
        ++moved;
    }
    return moved;
}
