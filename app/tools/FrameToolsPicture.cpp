// CPictTool: the picture first (when the tool is picked), the rectangle second; and the
// picture step of undo, which exchanges a frame's picture and picture block with the recorded
// ones.
#include "app/tools/FrameTools.h"

#include "app/tools/SelectTool.h"
#include "dialogs/PictureBrowser.h"
#include "document/CurrPageMng.h"
#include "document/FPict.h"
#include "document/LabelsDoc.h"
#include "platform/ByteCodec.h"
#include "support/MemoryHandle.h"
#include "support/Picture.h"

#include <cstring>
#include <vector>

static_assert(kPictureUndoBlockSize == kPictBlockSize);

namespace {

// The frame the selection tool had selected when it was left, when that was exactly one.
// Read through member pointers: the selection tool keeps its remembered selection to itself.
struct RememberedSelection : CFrameTool {
    static CFUndef* Single(const CFrameTool* tool)
    {
        constexpr auto count = &RememberedSelection::rememberedCount_;
        constexpr auto list = &RememberedSelection::selection_;
        if (!tool || tool->*count != 1) return nullptr;
        return (tool->*list)[0];
    }
};

// The frame's screen picture ready in memory: null when it has none.
PictureHandle ReadyPicture(CFPict* pict)
{
    if (pict->GetPictureForDrawing(1) != 0) return nullptr;
    if (!pict->ScreenPicture() && pict->Cache().screenStored) pict->LoadFromTempFile(1);
    PictureHandle picture = pict->ScreenPicture();
    return picture && !IsPictureEmpty(picture) ? picture : nullptr;
}

// A picture step for the frame as it is now: the head and the stored picture; null when the
// frame has no picture or memory is short.
MemoryHandle MakePictureRecord(CFPict* pict)
{
    PictureHandle picture = ReadyPicture(pict);
    if (!picture) return nullptr;
    const int32 pictureSize = GetPictureStoredSize(picture);
    if (pictureSize <= 0) return nullptr;
    PictureUndoHead head;
    head.frameId = pict->Placement().frameId;
    plat::ByteWriter w;
    EncodePictBlock(pict->Block(), w);
    if (w.Size() != sizeof head.block) return nullptr;
    std::memcpy(head.block, w.Buffer().data(), sizeof head.block);
    const int32 total = int32(sizeof head) + pictureSize;
    std::vector<uint8> bytes(static_cast<size_t>(total));
    std::memcpy(bytes.data(), &head, sizeof head);
    if (StorePictureInBuffer(picture, bytes.data(), total, int32(sizeof head)) != 0) return nullptr;
    return NewHandleFromBytes(bytes.data(), size_t(total));
}

} // namespace

CPictTool::CPictTool(CLabelsDoc* document) : CUndefTool(document) {}

CPictTool::Chooser& CPictTool::PictureChooser()
{
    static Chooser chooser = [](PathSpec* chosen) { return BrowseForPicture(nullptr, chosen); };
    return chooser;
}

int32 CPictTool::GetCursor(plat::Point viewPoint)
{
    (void)viewPoint;
    return kCursorPicture;
}

bool CPictTool::LoadChoiceInto(CFUndef* frame)
{
    auto* pict = dynamic_cast<CFPict*>(frame);
    if (!pict || !document_) return false;
    return !pict->LoadPictureFile(&choice_, document_->Defaults().pictureIntoDocument != 0);
}

int32 CPictTool::Activate(CUndefTool* previous, int32 argument)
{
    const int32 result = CUndefTool::Activate(previous, argument);
    currentFrame_ = nullptr;
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    if (pages && previous && previous->GetToolNumber() == kToolSelect) {
        CFUndef* single = RememberedSelection::Single(dynamic_cast<const CFrameTool*>(previous));
        // Still on display (a frame that went is never looked at).
        if (single && pages->IndexOfFrame(single) >= 0 && single->GetKind() == kFrameKindPicture) currentFrame_ = single;
    }
    PathSpec chosen{};
    if (!PictureChooser() || !PictureChooser()(&chosen)) {
        currentFrame_ = nullptr;
        if (document_) document_->SelectTool(kToolSelect, 0);
        return result;
    }
    choice_ = chosen;
    if (CFUndef* frame = currentFrame_) {
        auto* pict = dynamic_cast<CFPict*>(frame);
        PrepareUndo(kUndoImportPicture);
        pict->ReleasePicture(true);
        LoadChoiceInto(pict);
        pict->MarkChanged(true, false);
        pict->Invalidate();
        RedrawPage();
        // The selection tool selects the frame again (it reads the remembered frame); the step
        // stays.
        document_->SelectTool(kToolSelect, 1);
    }
    return result;
}

CFUndef* CPictTool::MakeFrame(const plat::Rect& tracked)
{
    CFUndef* frame = CUndefTool::MakeFrame(tracked);
    if (frame) LoadChoiceInto(frame);
    return frame;
}

bool CPictTool::PrepareUndo(int16 kind)
{
    if (kind != kUndoImportPicture) return CUndefTool::PrepareUndo(kind);
    if (!document_) return false;
    auto* pict = dynamic_cast<CFPict*>(currentFrame_);
    MemoryHandle record = pict ? MakePictureRecord(pict) : nullptr;
    if (!record) {
        // Nothing to go back to: the step the user had no longer matches the frame.
        document_->SetUndoHolder(nullptr);
        return false;
    }
    ClearUndo();
    undoRecord_ = record;
    undoKind_ = kind;
    document_->SetUndoHolder(this);
    return true;
}

void CPictTool::DoUndo()
{
    if (undoKind_ != kUndoImportPicture) {
        CUndefTool::DoUndo();
        return;
    }
    CCurrPageMng* pages = document_ ? document_->CurrPageMng() : nullptr;
    const int32 size = undoRecord_ ? GetHandleSize(undoRecord_) : 0;
    if (!pages || size < int32(sizeof(PictureUndoHead))) return;
    PictureUndoHead head;
    std::memcpy(&head, HandleBytes(undoRecord_), sizeof head);
    const int32 index = pages->IndexOfFrameId(head.frameId);
    auto* pict = index >= 0 ? dynamic_cast<CFPict*>(pages->FrameAt(index)) : nullptr;
    if (!pict || pict->GetKind() != kFrameKindPicture) return;

    // The state being replaced becomes the record, so that the next call goes back.
    MemoryHandle replaced = MakePictureRecord(pict);
    if (!replaced) return;
    PictureHandle picture = NewPictureHandle();
    if (!picture) {
        DisposeHandle(&replaced);
        return;
    }
    if (LoadPictureFromBuffer(picture, static_cast<const uint8*>(HandleBytes(undoRecord_)), size,
                              int32(sizeof head)) != 0) {
        DisposePicture(&picture);
        DisposeHandle(&replaced);
        return;
    }
    PictBlock block;
    plat::ByteReader r(head.block, sizeof head.block);
    DecodePictBlock(r, block);

    pict->MarkChanged(true, false);
    pict->ReleasePicture(true);
    // The block without its swap size (the frame has given that extent back), then the picture,
    // which the frame stores afresh.
    block.screenSize = pict->Block().screenSize;
    pict->Block() = block;
    pict->SetPictureData(&picture, false);
    DisposePicture(&picture);
    pict->Invalidate();
    DisposeHandle(&undoRecord_);
    undoRecord_ = replaced;
    RedrawPage();
    redoState_ = redoState_ ? 0 : 1;
}
