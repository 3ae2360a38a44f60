// What the selection tool does to its selection besides dragging: deletion with its undo step,
// the Edit commands, grouping and alignment.
#include "app/tools/SelectTool.h"

#include "app/ClipboardAccess.h"
#include "app/LabelsView.h"
#include "document/CurrPageMng.h"
#include "document/FGroup.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "platform/ByteCodec.h"
#include "support/AlertMessages.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The frame-table location of a frame deleted and held for undo.
constexpr uint8 kFrameLocationDeleted = 3;
// "This will delete several items and\ncannot be undone. Ok to continue ?"
constexpr int32 kMsgDeleteSeveral = 11;
// Bytes 0-3 hold the id, 4-5 the position, 6-7 the kind, 8 the location, 10-11 and 12-13 the
// previous and next box of a text chain. HeldFrameRecord writes this layout and ReadHeldRecords
// reads it, so both change together.
constexpr int32 kHeldRecordSize = 16;

// One frame of a Delete Frame or Paste step (its 16-byte record).
struct HeldRecord {
    uint16 id = 0;
    int16 position = 0;
    int16 kind = 0;
    uint8 location = 0;
    uint16 previous = 0;
    uint16 next = 0;
};

// A null handle gives an empty list, and an incomplete tail is dropped: 40 bytes give two records.
std::vector<HeldRecord> ReadHeldRecords(MemoryHandle record)
{
    std::vector<HeldRecord> out;
    const int32 count = record ? GetHandleSize(record) / kHeldRecordSize : 0;
    for (int32 i = 0; i < count; ++i) {
        const uint8* b = HandleBytes(record) + size_t(i) * kHeldRecordSize;
        HeldRecord r;
        r.id = uint16(plat::LoadU32LE(b));
        r.position = int16(plat::LoadU16LE(b + 4));
        r.kind = int16(plat::LoadU16LE(b + 6));
        r.location = b[8];
        r.previous = plat::LoadU16LE(b + 10);
        r.next = plat::LoadU16LE(b + 12);
        out.push_back(r);
    }
    return out;
}

// A frame's place on the page: in the display list, or for a group frame in the group table;
// -1 when it is on neither.
int32 PlaceOnPage(const CCurrPageMng& pages, const CFUndef* frame)
{
    return frame->GetKind() == kFrameKindGroup ? pages.IndexOfGroupFrame(frame) : pages.IndexOfFrame(frame);
}

// The screen area a frame covers, grown by its border and handles.
plat::Rect CoveredArea(const CFUndef* frame)
{
    plat::Rect r;
    frame->GetBounds(&r, 0, true);
    // A negative line width counts as 0, so the margin does not fall below the 4 units kept for
    // the handles; a border 3 units wide on screen gives 7.
    const int32 grow = frame->DocToScreenValue(std::max<int32>(frame->Attributes().geometry.lineWidth, 0)) + 4;
    r.Inflate(grow, grow);
    return r;
}

void SetEntryLocation(CFrames* frames, uint16 id, uint8 location)
{
    FrameTableEntry e;
    if (frames->GetEntry(id, &e) < 0) return;
    e.location = location;
    frames->SetEntry(id, e);
}

int32 OutermostGroupId(const CFUndef* frame) { return frame->CountGroupIds() > 0 ? frame->GetGroupId(-1) : 0; }

} // namespace

// ---------------------------------------------------------------- deletion and pasting

std::vector<uint8> CFrameTool::HeldFrameRecord(const CFUndef* frame) const
{
    // Has to run before TakeOffPage, which removes the place, cuts the chain and overwrites the
    // location that are saved here. A frame found on no list is recorded at position 0 rather than
    // -1.
    std::vector<uint8> r(kHeldRecordSize, 0);
    const uint16 id = frame->Placement().frameId;
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    FrameTableEntry entry;
    if (document_ && document_->Frames()) document_->Frames()->GetEntry(id, &entry);
    const int32 position = pages ? PlaceOnPage(*pages, frame) : 0;
    plat::StoreU32LE(r.data(), id);
    plat::StoreU16LE(r.data() + 4, uint16(std::max(position, 0)));
    plat::StoreU16LE(r.data() + 6, uint16(frame->GetKind()));
    // Where the frame lay: undo gives the entry back its own location.
    r[8] = entry.location;
    plat::StoreU16LE(r.data() + 10, entry.previous);
    plat::StoreU16LE(r.data() + 12, entry.next);
    return r;
}

bool CFrameTool::FramesHeldOff() const
{
    // A deletion that stands and a paste that was undone both leave the frames off the page:
    // redoState_ is 0 while a step is in effect and 1 once it is undone.
    return (undoKind_ == kUndoDeleteFrame && redoState_ == 0) || (undoKind_ == kUndoPaste && redoState_ == 1);
}

std::vector<CFUndef*> CFrameTool::HeldFrames() const
{
    std::vector<CFUndef*> held;
    if (!FramesHeldOff() || !document_ || !document_->Frames()) return held;
    CFrames* frames = document_->Frames();
    for (const HeldRecord& rec : ReadHeldRecords(undoRecord_)) {
        FrameTableEntry e;
        // The record alone is not enough: only entries still flagged as deleted count, so a frame
        // that is on the page again is not handed to ClearUndo for deletion.
        if (frames->GetEntry(rec.id, &e) < 0 || !(e.head.flags & kFrameDeleted)) continue;
        if (CFUndef* frame = frames->GetLoadedFrame(rec.id)) held.push_back(frame);
    }
    return held;
}

// The frame and its table entry stay in existence, so that PutFramesBack can return them. The
// caller must have the frame's record before this runs.
void CFrameTool::TakeOffPage(CFUndef* frame)
{
    CFrames* frames = document_->Frames();
    if (CCurrPageMng* pages = document_->CurrPageMng()) {
        if (frame->GetKind() == kFrameKindGroup) pages->RemoveGroupFrame(frame);
        else pages->RemoveFrame(frame);
    }
    const uint16 id = frame->Placement().frameId;
    if (frame->GetKind() == kFrameKindText && frames->IsLinked(frame)) {
        frames->UnlinkBox(frame);
        // The chain's story stays with the chain: neither the box nor its entry refers to it,
        // so a final deletion cannot take the story along.
        frame->DetachStory();
        // Read only now, after the unlinking, so that writing the entry back cannot restore the
        // links it had before.
        FrameTableEntry e;
        if (frames->GetEntry(id, &e) >= 0) {
            e.storyId = 0;
            frames->SetEntry(id, e);
        }
    }
    frames->SetDeletedFlag(frame, true);
    SetEntryLocation(frames, id, kFrameLocationDeleted);
}

// Redoes a deletion or undoes a paste. All records are taken before any frame leaves: with frames
// at 2 and 3, removing the first beforehand would record the second at 2 as well. Returns false
// when no recorded frame is on the page.
bool CFrameTool::HoldFramesOff()
{
    CCurrPageMng* pages = document_->CurrPageMng();
    CFrames* frames = document_->Frames();
    std::vector<CFUndef*> shown;
    for (const HeldRecord& rec : ReadHeldRecords(undoRecord_)) {
        CFUndef* frame = frames->GetLoadedFrame(rec.id);
        if (frame && PlaceOnPage(*pages, frame) >= 0) shown.push_back(frame);
    }
    if (shown.empty()) return false;
    ClearSelection(true);
    // Each frame's place now, so that it comes back where it stands.
    std::vector<uint8> record;
    plat::Rect area;
    for (CFUndef* frame : shown) {
        const std::vector<uint8> one = HeldFrameRecord(frame);
        record.insert(record.end(), one.begin(), one.end());
        if (frame->GetKind() == kFrameKindGroup) continue;
        frame->MarkChanged(true, false);
        area = plat::Rect::Union(area, CoveredArea(frame));
    }
    if (MemoryHandle places = NewHandleFromBytes(record.data(), int32(record.size()))) {
        DisposeHandle(&undoRecord_);
        undoRecord_ = places;
    }
    // Has to run while the frames are still on the page, because the change marks sit on the
    // frames themselves.
    pages->InvalidateChangedFrames(kRedrawLeftNoWrap);
    for (CFUndef* frame : shown) TakeOffPage(frame);
    RedrawPage(area);
    return true;
}

// Undoes a deletion or redoes a paste. Frames that are gone from the table, not flagged as deleted
// or refused by the page are passed over, and the result is true if at least one came back.
bool CFrameTool::PutFramesBack()
{
    CCurrPageMng* pages = document_->CurrPageMng();
    CFrames* frames = document_->Frames();
    std::vector<HeldRecord> records = ReadHeldRecords(undoRecord_);
    // In display order, each at its own place: the ones below it are back already.
    std::stable_sort(records.begin(), records.end(), [](const HeldRecord& a, const HeldRecord& b) {
        // Positions of ordinary frames and group frames come from different tables, so the kinds
        // are kept apart: a group at 0 and frames at 4 and 1 go in as 1, 4, group.
        return (a.kind == kFrameKindGroup) != (b.kind == kFrameKindGroup) ? b.kind == kFrameKindGroup
                                                                          : a.position < b.position;
    });
    std::vector<CFUndef*> back;
    ClearSelection(true);
    for (const HeldRecord& rec : records) {
        FrameTableEntry e;
        if (frames->GetEntry(rec.id, &e) < 0 || !(e.head.flags & kFrameDeleted)) continue;
        CFUndef* frame = frames->GetLoadedFrame(rec.id);
        if (!frame) continue;
        // The flag goes before the insertion and is set again when the page refuses the frame, so
        // that a frame left off the page stays marked as deleted.
        frames->SetDeletedFlag(frame, false);
        const bool placed = rec.kind == kFrameKindGroup ? pages->InsertGroupFrameAt(frame, rec.position)
                                                        : pages->InsertFrameAt(frame, rec.position);
        if (!placed) {
            frames->SetDeletedFlag(frame, true);
            continue;
        }
        if (frame->GetKind() == kFrameKindText) {
            // One neighbour is enough to rejoin the chain. In a chain 5, 7, 9 box 7 goes back
            // after 5; box 5 has no previous box and is linked in front of the next one.
            if (rec.previous != 0 && frames->GetEntry(rec.previous, &e) >= 0) frames->LinkBoxAfter(rec.previous, frame);
            else if (rec.next != 0 && frames->GetEntry(rec.next, &e) >= 0) frames->LinkBoxes(frame, rec.next);
        }
        SetEntryLocation(frames, rec.id, rec.location);
        back.push_back(frame);
    }
    if (back.empty()) return false;
    // A second pass, since overlaps can be worked out only against a page that has the frames
    // back.
    for (CFUndef* frame : back) {
        if (frame->GetKind() == kFrameKindGroup) continue;
        frame->Recompute(true);
        pages->MarkOverlapsOfFrame(frame, true, true);
    }
    pages->UpdateGroupFrames();
    document_->SetModifiedFlag(true);
    CLabelsView* view = View();
    for (CFUndef* frame : back) {
        if (frame->GetKind() == kFrameKindGroup || IsSelected(frame)) continue;
        SelectFrameOrGroup(frame, true);
    }
    // Selected again, they draw as selected frames do (ClearSelection took their highlight).
    if (view)
        for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->DrawHighlight(view->CurrentDc(), true, false, true);
    RedrawSelection(true, true);
    return true;
}

// One frame is deleted with an undo step and merely held off the page; two or more go for good,
// which is why the user is asked first. Any answer but 1 only repaints.
void CFrameTool::DeleteSelection()
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (count_ == 0 || !pages || !document_->Frames()) return;
    if (count_ >= 2 && ShowOkCancelAlertString(kMsgGroupFrames, kMsgDeleteSeveral, 0) != 1) {
        RepaintAll();
        return;
    }
    plat::Rect area;
    for (int32 i = 0; i < count_; ++i) {
        selection_[size_t(i)]->MarkChanged(true, false);
        area = plat::Rect::Union(area, CoveredArea(selection_[size_t(i)]));
    }
    pages->InvalidateChangedFrames(kRedrawLeftNoWrap);
    // The groups the frames belong to go with them.
    for (int32 i = 0; i < count_; ++i) {
        CFUndef* f = selection_[size_t(i)];
        // Takes the levels off from the outermost inwards. The count at the start bounds the loop,
        // so three levels mean at most three rounds even if a pop removed nothing.
        for (int32 guard = f->CountGroupIds(); guard > 0 && f->CountGroupIds() > 0; --guard) {
            if (CFUndef* group = pages->FindGroupFrameById(f->GetGroupId(-1))) ToggleGroupFrame(group, false);
            f->PopGroupId();
        }
    }
    document_->SetUndoHolder(nullptr);

    if (count_ == 1) {
        CFUndef* frame = selection_[0];
        // The step is prepared while the frame is still selected and in place, because afterwards
        // neither the selection nor the page knows it.
        const bool recorded = PrepareUndo(kUndoDeleteFrame);
        ClearSelection(true);
        if (recorded) {
            TakeOffPage(frame);
        } else {
            // Without a step to bring it back the frame goes for good.
            document_->DeleteFrameForGood(frame);
        }
        RedrawPage(area);
    } else {
        // Copied out first, because ClearSelection empties the lists that are read here; three
        // frames and their one listed group give four entries.
        std::vector<CFUndef*> doomed(selection_.begin(), selection_.begin() + count_);
        doomed.insert(doomed.end(), groups_.begin(), groups_.begin() + groupCount_);
        ClearSelection(true);
        for (CFUndef* f : doomed) document_->DeleteFrameForGood(f);
        RepaintAll();
    }
    SendBoth();
}

void CFrameTool::DoUndo()
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (!undoRecord_ || !pages) return;
    if (undoKind_ == kUndoDeleteFrame || undoKind_ == kUndoPaste) {
        if (!document_->Frames() || !(FramesHeldOff() ? PutFramesBack() : HoldFramesOff())) return;
        // Flipped only after success, so a step that found nothing to do keeps its direction. A
        // deletion goes 0, frames back, 1, frames off, 0.
        redoState_ = redoState_ ? 0 : 1;
        SendBoth();
        return;
    }
    ToggleHandles(false);
    if (undoFlipsBarcode_) {
        // The barcode display is not part of the undo copy: it flips back by itself.
        const int32 n = GetHandleSize(undoRecord_) / 4;
        // The undo record is read here as 4-byte frame ids, so 12 bytes are three frames. An id no
        // longer on the page is skipped, and since the flip is its own inverse the same loop
        // serves undo and redo.
        for (int32 i = 0; i < n; ++i) {
            int32 id = 0;
            std::memcpy(&id, HandleBytes(undoRecord_) + size_t(i) * 4, 4);
            if (CFUndef* f = pages->FindFrameById(id)) {
                f->Placement().shownAsBarcode = f->Placement().shownAsBarcode ? 0 : 1;
                f->Recompute(false);
            }
        }
    }
    CUndefTool::DoUndo();
    pages->UpdateGroupFrames();
    SendGraphicAttributes();
}

void CFrameTool::ClearUndo()
{
    // Collected before the base class drops the record, from which HeldFrames takes the ids.
    // Frames held off the page are then deleted for good, as no step could bring them back any
    // more.
    const std::vector<CFUndef*> held = HeldFrames();
    // The step goes first, so that nothing the deletion sets off finds it again.
    CUndefTool::ClearUndo();
    undoFlipsBarcode_ = false;
    if (document_)
        for (CFUndef* frame : held) document_->DeleteFrameForGood(frame);
}

// ---------------------------------------------------------------- the Edit commands

bool CFrameTool::CanEdit(int16 operation)
{
    ClipboardAccess* clipboard = TheClipboard();
    switch (operation) {
    case kEditCut:
    case kEditCopy: return count_ > 0 && clipboard;
    case kEditClear: return count_ > 0;
    case kEditPaste: return clipboard && clipboard->CanPaste(0);
    case kEditSelectAll: return document_ && document_->CurrPageMng() && document_->CurrPageMng()->FrameCountOnDisplay() > 0;
    default: return false;
    }
}

bool CFrameTool::DoEdit(int16 operation)
{
    // Also guards the clipboard pointer: cut, copy and paste are refused without a clipboard, so
    // their cases use it unchecked.
    if (!CanEdit(operation)) return false;
    ClipboardAccess* clipboard = TheClipboard();
    switch (operation) {
    case kEditCut:
        // Only what reached the clipboard is deleted.
        if (CopySelection(*clipboard) == 0) DeleteSelection();
        break;
    case kEditCopy: CopySelection(*clipboard); break;
    case kEditClear: DeleteSelection(); break;
    case kEditPaste: clipboard->Paste(*document_); break;
    case kEditSelectAll: SelectAll(); break;
    default: break;
    }
    return false;
}

// Returns the clipboard's result, where DoEdit takes 0 as success. Frames come first and group
// frames after them.
int16 CFrameTool::CopySelection(ClipboardAccess& clipboard) const
{
    // The group frames go with their members, so that a paste makes the groups again.
    std::vector<CFUndef*> frames(selection_.begin(), selection_.begin() + count_);
    frames.insert(frames.end(), groups_.begin(), groups_.begin() + groupCount_);
    return clipboard.CopyFrames(frames.data(), int32(frames.size()));
}

void CFrameTool::SelectAll()
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (!pages) return;
    ClearSelection(true);
    {
        // Lives only in this block, so that the deferral has ended when the attributes are sent
        // below.
        DeferSends defer(this);
        for (int32 i = 0; i < pages->FrameCountOnDisplay() && count_ < kCapacity; ++i)
            SelectFrameOrGroup(pages->FrameAt(i), false);
        ShowSelection(false);
    }
    SendGraphicAttributes();
}

// ---------------------------------------------------------------- groups

namespace {

// Every selected frame is a member of the one listed group.
bool IsOneWholeGroup(const CFUndef* const* frames, int32 count, const CFUndef* const* groups, int32 groupCount)
{
    // A group's id is the frame id of its group frame. Only the outermost level is compared: a
    // frame in 4 inside 9 matches group 9, not 4.
    if (groupCount != 1) return false;
    const int32 id = groups[0]->Placement().frameId;
    for (int32 i = 0; i < count; ++i)
        if (OutermostGroupId(frames[i]) != id) return false;
    return true;
}

} // namespace

bool CFrameTool::CanGroup() const
{
    // One group by itself cannot be grouped again, but two groups, or a group with a loose frame,
    // can.
    return count_ >= 2 && !IsOneWholeGroup(selection_.data(), count_, groups_.data(), groupCount_);
}

bool CFrameTool::CanUngroup() const
{
    return count_ >= 2 && IsOneWholeGroup(selection_.data(), count_, groups_.data(), groupCount_);
}

// The new id becomes the outermost level: a frame in 4 pushed into 9 then reports 9. The listed
// groups are now inner ones, so they lose their handles and leave the list.
void CFrameTool::PushGroupId(int32 id)
{
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->PushGroupId(id);
    for (int32 i = 0; i < groupCount_; ++i) groups_[size_t(i)]->ShowHandles(false);
    groupCount_ = 0;
}

void CFrameTool::PopGroupId()
{
    for (int32 i = 0; i < count_; ++i) selection_[size_t(i)]->PopGroupId();
    for (int32 i = 0; i < groupCount_; ++i) groups_[size_t(i)]->ShowHandles(false);
    groupCount_ = 0;
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (!pages) return;
    // With the outer level gone the next one in is outermost: a frame in 4 inside 9 is now just in
    // 4, whose group frame is refitted and handed to ToggleGroupFrame.
    for (int32 i = 0; i < count_; ++i) {
        const int32 id = OutermostGroupId(selection_[size_t(i)]);
        if (id == 0) continue;
        if (auto* group = dynamic_cast<CFGroup*>(pages->FindGroupFrameById(id))) {
            group->FitToMembers(pages);
            ToggleGroupFrame(group, false);
        }
    }
}

// Gives selected copies groups of their own: a new group frame is made for each old id, then the
// ids are replaced. If 4 and 9 become 21 and 22, a frame in 4 inside 9 ends in 21 inside 22.
void CFrameTool::RenewGroupIds()
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (!pages || count_ == 0) return;
    std::vector<int32> oldIds;
    for (int32 i = 0; i < count_; ++i) {
        const CFUndef* f = selection_[size_t(i)];
        for (int16 level = 0; level < f->CountGroupIds(); ++level) {
            const int32 id = f->GetGroupId(level);
            if (id != 0 && std::find(oldIds.begin(), oldIds.end(), id) == oldIds.end()) oldIds.push_back(id);
        }
    }
    std::vector<std::pair<int32, int32>> renamed;
    std::vector<CFUndef*> made;
    for (int32 old : oldIds) {
        CFUndef* group = pages->CanAddGroupFrame() ? document_->CreateFrame(kFrameKindGroup) : nullptr;
        if (group && pages->IndexOfGroupFrame(group) < 0) {
            document_->DeleteFrameForGood(group);
            group = nullptr;
        }
        if (group) {
            // A nested group keeps the place of the one it copies until its members refit it.
            if (const CFUndef* source = pages->FindGroupFrameById(old)) source->CopyInto(group);
            made.push_back(group);
            ToggleGroupFrame(group, false);
        }
        // A copy whose group could not be made leaves that group rather than joining the
        // original's.
        renamed.emplace_back(old, group ? int32(group->Placement().frameId) : 0);
    }
    // Runs only when the list is complete, because a nested group frame can name an outer group
    // that was made after it.
    auto rename = [&](CFUndef* f) {
        for (const auto& [from, to] : renamed) f->ReplaceGroupId(from, to);
    };
    for (int32 i = 0; i < count_; ++i) rename(selection_[size_t(i)]);
    for (CFUndef* g : made) rename(g);
    for (int32 i = 0; i < groupCount_; ++i)
        if (auto* group = dynamic_cast<CFGroup*>(groups_[size_t(i)])) group->FitToMembers(pages);
}

// ---------------------------------------------------------------- alignment and order

void CFrameTool::AlignSelection(const AlignRequest& request)
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (count_ == 0 || !pages) return;
    PrepareUndo(kUndoMoveFrame);
    ToggleHandles(false);
    // The undo copies hold the places before the alignment.
    for (int32 i = 0; i < count_; ++i) {
        // Marked and invalidated at the old places, before AlignToLink moves anything, so that the
        // areas left behind are repainted.
        selection_[size_t(i)]->MarkChanged(true, false);
        selection_[size_t(i)]->Invalidate();
    }
    CFUndef* across = nullptr;
    CFUndef* down = nullptr;
    if (request.toFirstSelected) {
        // The frame selected first may have been deselected since; then the last one in the list
        // is the anchor.
        across = down = IsSelected(firstSelected_) ? firstSelected_ : selection_[size_t(count_ - 1)];
    } else {
        // Two anchors, as the leftmost and the topmost frame can differ: with frames at (10, 50)
        // and (30, 20) the first becomes across and the second down. On a tie the earlier one
        // stays.
        plat::Rect best;
        for (int32 i = 0; i < count_; ++i) {
            plat::Rect r;
            selection_[size_t(i)]->GetBounds(&r, 0, false);
            if (!across || r.left < best.left) {
                across = selection_[size_t(i)];
                best.left = r.left;
            }
            if (!down || r.top < best.top) {
                down = selection_[size_t(i)];
                best.top = r.top;
            }
        }
    }
    const int16 acrossId = int16(across->Placement().frameId);
    const int16 downId = int16(down->Placement().frameId);
    for (int32 i = 0; i < count_; ++i) {
        CFUndef* f = selection_[size_t(i)];
        // By the bounds of each one's group where it is grouped; locked frames stay.
        pages->AlignToLink(across, f, 1, request.horizontal);
        pages->AlignToLink(down, f, 2, request.vertical);
        f->SetAlignLinks(acrossId, downId, int16(request.horizontal), int16(request.vertical));
    }
    pages->UpdateGroupFrames();
    ComputeSelectionBounds();
    RedrawSelection(true, true);
    SendGraphicAttributes();
}

// Reorders only the slots in use: frames at display places 5, 2 and 7 become 2, 5, 7. A frame that
// is not on the page has place -1 and goes to the front.
void CFrameTool::SortByDisplayOrder()
{
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (!pages) return;
    std::stable_sort(selection_.begin(), selection_.begin() + count_,
                     [pages](const CFUndef* a, const CFUndef* b) { return pages->IndexOfFrame(a) < pages->IndexOfFrame(b); });
}
