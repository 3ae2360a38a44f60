// The label document's arrangement commands: stacking order, Group and Ungroup, Duplicate,
// Delete and "Make Object a Barcode", all through the selection tool. None of them leaves an
// undo step except the deletion of a single frame.
#include "app/tools/SelectTool.h"
#include "document/CurrPageMng.h"
#include "document/FGroup.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "platform/framework/FwCmdTarget.h"

#include <vector>

namespace {

constexpr uint32 kIdDuplicate = 32885;
constexpr uint32 kIdDelete = 32886;
constexpr uint32 kIdGroup = 32887;
constexpr uint32 kIdUngroup = 32888;
constexpr uint32 kIdBringToFront = 32889;
constexpr uint32 kIdSendToBack = 32890;
constexpr uint32 kIdShuffleForward = 32891;
constexpr uint32 kIdMakeBarcode = 32896;
// The second ids run the same handlers as kIdGroup, kIdUngroup, kIdSendToBack and kIdBringToFront;
// the other commands have one id each.
constexpr uint32 kIdBarGroup = 33273;
constexpr uint32 kIdBarUngroup = 33274;
constexpr uint32 kIdBarSendToBack = 33276;
constexpr uint32 kIdBarBringToFront = 33278;
// Duplicate's offset, in points.
constexpr int16 kDuplicateOffset = 10;

// The selection tool while it is current, else null.
CFrameTool* SelectionTool(const CLabelsDoc* doc)
{
    // The tool number is tested as well as the class, because the cast alone would accept any
    // current tool derived from CFrameTool.
    return doc->CurrentToolNumber() == kToolSelect ? dynamic_cast<CFrameTool*>(doc->CurrentTool()) : nullptr;
}

// A new stacking order for the selection (reorder gets the selected frames bottom first); the
// frames that moved are redrawn with what they overlap, and no undo step is left.
template <typename Reorder>
void Restack(CLabelsDoc* doc, Reorder reorder)
{
    CFrameTool* tool = SelectionTool(doc);
    CCurrPageMng* pages = doc->CurrPageMng();
    if (!tool || !pages || tool->Count() == 0) return;
    tool->ToggleHandles(false);
    pages->ClearChangeMarks();
    std::vector<CFUndef*> before;
    // This snapshot of the order is compared with the result below, position by position. The
    // reorder step must therefore neither add nor remove frames.
    for (int32 i = 0; i < pages->FrameCountOnDisplay(); ++i) before.push_back(pages->FrameAt(i));
    std::vector<CFUndef*> selected;
    // The selection is copied out, so the reorder step works from a fixed list while the page's
    // own order changes under it.
    for (int32 i = 0; i < tool->Count(); ++i) selected.push_back(tool->Selected(i));
    reorder(pages, selected);
    // Marks each frame that now stands at a position another one held. Moving A one step up in A,
    // B, C gives B, A, C: B and A are marked and C is not.
    for (int32 i = 0; i < int32(before.size()); ++i)
        if (pages->FrameAt(i) != before[size_t(i)]) pages->FrameAt(i)->MarkChanged(true, false);
    for (CFUndef* f : selected) pages->MarkOverlapsOfFrame(f, true, false);
    // The tool's selection list must follow the new stacking, since the next command again expects
    // it bottom first.
    tool->SortByDisplayOrder();
    tool->RedrawPage();
    doc->SetUndoHolder(nullptr);
}

} // namespace

void CLabelsDoc::ShuffleForward()
{
    Restack(this, [](CCurrPageMng* pages, const std::vector<CFUndef*>& s) {
        // Goes from the topmost selected frame down, with k counting those already handled. With A
        // below C selected, C is passed with k = 0 and then A with k = 1.
        for (int32 k = 0; k < int32(s.size()); ++k) pages->ShuffleFrameForward(s[s.size() - 1 - size_t(k)], k);
    });
}

void CLabelsDoc::BringToFront()
{
    Restack(this, [](CCurrPageMng* pages, const std::vector<CFUndef*>& s) {
        for (int32 k = 0; k < int32(s.size()); ++k) pages->MoveFrameToFront(s[s.size() - 1 - size_t(k)], k);
    });
}

void CLabelsDoc::SendToBack()
{
    Restack(this, [](CCurrPageMng* pages, const std::vector<CFUndef*>& s) {
        // Runs the other way round from BringToFront: the lowest selected frame goes first with k
        // = 0, the next one up with k = 1.
        for (int32 k = 0; k < int32(s.size()); ++k) pages->MoveFrameBackTo(s[size_t(k)], k);
    });
}

void CLabelsDoc::GroupSelection()
{
    CFrameTool* tool = SelectionTool(this);
    if (!tool || !currPage_ || !frames_ || !tool->CanGroup()) return;
    if (currPage_->CanAddGroupFrame()) {
        if (CFUndef* group = frames_->NewFrame(kFrameKindGroup, true)) {
            // A new frame belongs to the frame store before it is on the page. If the page refuses
            // it, it is deleted again, so no group is left in the store without a place.
            if (currPage_->AddGroupFrame(group)) {
                tool->ToggleHandles(false);
                tool->PushGroupId(group->Placement().frameId);
                tool->ToggleGroupFrame(group, true);
                if (auto* g = dynamic_cast<CFGroup*>(group)) g->FitToMembers(currPage_.get());
                tool->ShowSelection(false);
                SetModifiedFlag(true);
            } else {
                frames_->DeleteFrame(group);
            }
        }
    }
    SetUndoHolder(nullptr);
}

void CLabelsDoc::UngroupSelection()
{
    CFrameTool* tool = SelectionTool(this);
    if (!tool || !tool->CanUngroup()) return;
    // The pointer is taken while the group is still selected as one, because it is needed after
    // PopGroupId to delete the group frame. The members themselves stay.
    CFUndef* group = tool->SelectedGroup(0);
    tool->ToggleHandles(false);
    tool->PopGroupId();
    DeleteFrameForGood(group);
    tool->ShowSelection(false);
    SetUndoHolder(nullptr);
}

void CLabelsDoc::DuplicateSelection(int16 dx, int16 dy, int16 copies)
{
    CFrameTool* tool = SelectionTool(this);
    if (!tool || tool->Count() == 0) return;
    // The originals are remembered here because each DuplicateOnce leaves its own copies selected
    // in their place.
    std::vector<CFUndef*> sources;
    for (int32 i = 0; i < tool->Count(); ++i) sources.push_back(tool->Selected(i));
    tool->ClearSelection(true);
    for (int32 c = 1; c <= copies; ++c) {
        // Offsets are multiples counted from the originals, not from the previous copy: with dx =
        // 10 and three copies, the passes use 10, 20 and 30.
        const int32 made = DuplicateOnce(int16(c * dx), int16(c * dy), sources.data(), int32(sources.size()));
        // A full page makes no further copies.
        if (made < int32(sources.size())) break;
    }
    tool->RedrawPage();
    tool->SendGraphicAttributes();
    tool->SendTextAttributes();
}

// Makes one copy of each given frame, leaves those copies selected and returns how many were made.
// A count below the one asked for tells DuplicateSelection to stop; the copies made until then are
// kept and moved.
int32 CLabelsDoc::DuplicateOnce(int16 dx, int16 dy, CFUndef* const* frames, int32 count)
{
    CFrameTool* tool = SelectionTool(this);
    if (!tool || !currPage_ || !frames_) return 0;
    tool->ClearSelection(false);
    int32 made = 0;
    for (int32 i = 0; i < count; ++i) {
        const CFUndef* source = frames[i];
        if (!source) continue;
        if (!currPage_->CanAddFrame()) break;
        const int16 kind = source->GetKind();
        CFUndef* copy = frames_->NewFrame(kind, true);
        if (!copy) break;
        // Groups enter the page by their own call. Whichever is used, a refused copy is deleted at
        // once and ends the pass.
        const bool shown = kind == kFrameKindGroup ? currPage_->AddGroupFrame(copy) : currPage_->AddFrame(copy);
        if (!shown) {
            frames_->DeleteFrame(copy);
            break;
        }
        SetModifiedFlag(true);
        source->CopyInto(copy);
        // Selecting each copy matters, as the move below acts on the tool's selection and not on a
        // list of copies.
        tool->ToggleFrame(copy, false);
        ++made;
    }
    tool->RenewGroupIds();
    // Copies of locked frames move as well: a copy left on its original would hide it.
    plat::Point offset{dx, dy};
    // The offset is passed by pointer and may be altered, so the copies can move by less than dx
    // and dy.
    tool->LimitOffset(&offset, 0, true);
    tool->MoveSelectionBy(offset, 0, true);
    tool->RecomputeAll(true);
    SetUndoHolder(nullptr);
    return made;
}

void CLabelsDoc::DeleteSelection()
{
    if (CFrameTool* tool = SelectionTool(this)) tool->DeleteSelection();
}

void CLabelsDoc::ForgetFrameInTools(CFUndef* frame)
{
    // All tools are told, not just the current one, since an idle tool may still hold the frame.
    // Empty slots are skipped.
    for (CUndefTool* tool : tools_)
        if (tool) tool->ForgetFrame(frame);
}

bool CLabelsDoc::DeleteFrameForGood(CFUndef* frame)
{
    if (!frame) return false;
    // Must come before DeleteFrame, otherwise a tool could keep a pointer to a frame that no
    // longer exists.
    ForgetFrameInTools(frame);
    return DeleteFrame(frame);
}

void CLabelsDoc::RegisterArrangeCommands()
{
    // Evaluated anew at each menu update. The update handlers take it by copy, because this local
    // is gone when they run.
    auto hasSelection = [this] {
        const CFrameTool* tool = SelectionTool(this);
        return tool && tool->Count() > 0;
    };
    OnCommand(kIdDuplicate, [this] { DuplicateSelection(kDuplicateOffset, kDuplicateOffset, 1); });
    OnCommand(kIdDelete, [this] { DeleteSelection(); });
    for (uint32 id : {kIdDuplicate, kIdDelete, kIdShuffleForward, kIdBringToFront, kIdBarBringToFront, kIdSendToBack,
                      kIdBarSendToBack})
        OnUpdate(id, [hasSelection](FwCmdUI& ui) { ui.Enable(hasSelection()); });
    OnCommand(kIdShuffleForward, [this] { ShuffleForward(); });
    for (uint32 id : {kIdBringToFront, kIdBarBringToFront}) OnCommand(id, [this] { BringToFront(); });
    for (uint32 id : {kIdSendToBack, kIdBarSendToBack}) OnCommand(id, [this] { SendToBack(); });
    for (uint32 id : {kIdGroup, kIdBarGroup}) {
        OnCommand(id, [this] { GroupSelection(); });
        OnUpdate(id, [this](FwCmdUI& ui) {
            const CFrameTool* tool = SelectionTool(this);
            ui.Enable(tool && tool->CanGroup());
        });
    }
    for (uint32 id : {kIdUngroup, kIdBarUngroup}) {
        OnCommand(id, [this] { UngroupSelection(); });
        OnUpdate(id, [this](FwCmdUI& ui) {
            const CFrameTool* tool = SelectionTool(this);
            ui.Enable(tool && tool->CanUngroup());
        });
    }
    OnCommand(kIdMakeBarcode, [this] {
        if (CFrameTool* tool = SelectionTool(this)) tool->ToggleAsBarcode();
    });
    OnUpdate(kIdMakeBarcode, [this](FwCmdUI& ui) {
        CFrameTool* tool = SelectionTool(this);
        // Without the selection tool or a selected frame the kind is 0, which the range test below
        // is meant to turn into a disabled item.
        const int16 kind = tool && tool->Count() > 0 ? tool->GetFrameKind() : 0;
        // A range test, so the frame kinds from barcode to field must stay next to each other in
        // number; a kind inserted between them would get the command too.
        const bool applies = kind >= kFrameKindBarcode && kind <= kFrameKindField;
        ui.Enable(applies);
        // The mark says what the selected frames show: nothing without frames it applies to.
        ui.SetCheck(applies && tool->AllAsBarcode() ? 1 : 0);
    });
}
