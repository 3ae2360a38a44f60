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
#include "support/TFileMng.h"

#include <cstdint>
#include <cstring>
#include <vector>

static_assert(kPictureUndoBlockSize == kPictBlockSize);

namespace {

// The frame the selection tool had selected when it was left, when that was exactly one.
CFUndef* RememberedSingle(const CFrameTool* tool) { return tool ? tool->RememberedSingleFrame() : nullptr; }

// The frame's screen picture ready in memory: null when it has none.
PictureHandle ReadyPicture(CFPict* pict)
{
    if (pict->GetPictureForDrawing(1) != 0) return nullptr;
    if (!pict->ScreenPicture() && pict->Cache().screenStored) pict->LoadFromTempFile(1);
    PictureHandle picture = pict->ScreenPicture();
    return picture && !IsPictureEmpty(picture) ? picture : nullptr;
}

// A metafile's own bytes (what it plays), from memory or the swap file; empty for other kinds
// or when they cannot be read.
std::vector<uint8> MetafileBytes(CFPict* pict, CTFileMng* swap)
{
    std::vector<uint8> bytes;
    if (pict->Block().kind != kPictKindMetafile) return bytes;
    if (MemoryHandle full = pict->FullData()) {
        const int32 n = GetHandleSize(full);
        if (n > 0) bytes.assign(HandleBytes(full), HandleBytes(full) + n);
        return bytes;
    }
    const PictCacheBlock& c = pict->Cache();
    if (!swap || !c.fullStored || c.fullSize <= 0 || c.fullOffset < 0 ||
        int64(c.fullOffset) + c.fullSize > swap->GetLength())
        return bytes;
    bytes.resize(static_cast<size_t>(c.fullSize));
    if (swap->ReadAt(c.fullOffset, c.fullSize, bytes.data()) != 0) bytes.clear();
    return bytes;
}

// A picture step for the frame as it is now: the head, the stored picture and the metafile's
// bytes; null when the frame has no picture or memory is short.
MemoryHandle MakePictureRecord(CFPict* pict, CTFileMng* swap)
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
    const std::vector<uint8> metafile = MetafileBytes(pict, swap);
    const int64 total = int64(sizeof head) + pictureSize + 4 + int64(metafile.size());
    if (total > INT32_MAX) return nullptr;
    std::vector<uint8> bytes(static_cast<size_t>(total));
    std::memcpy(bytes.data(), &head, sizeof head);
    if (StorePictureInBuffer(picture, bytes.data(), int32(total), int32(sizeof head)) != 0) return nullptr;
    uint8* tail = bytes.data() + sizeof head + size_t(pictureSize);
    plat::StoreU32LE(tail, uint32(metafile.size()));
    if (!metafile.empty()) std::memcpy(tail + 4, metafile.data(), metafile.size());
    return NewHandleFromBytes(bytes.data(), bytes.size());
}

// The parts of a picture step; false when the record does not hold them whole.
struct PictureRecordParts {
    PictureUndoHead head;
    int32 pictureOffset = 0;
    const uint8* metafile = nullptr;
    int32 metafileSize = 0;
};
bool SplitPictureRecord(const uint8* bytes, int32 size, PictureRecordParts* parts)
{
    if (!bytes || size < int32(sizeof parts->head) + 4) return false;
    std::memcpy(&parts->head, bytes, sizeof parts->head);
    parts->pictureOffset = int32(sizeof parts->head);
    const int64 pictureEnd = int64(parts->pictureOffset) + 4 + plat::LoadU32LE(bytes + parts->pictureOffset);
    if (pictureEnd + 4 > size) return false;
    const int64 metafileSize = plat::LoadU32LE(bytes + pictureEnd);
    if (pictureEnd + 4 + metafileSize != size) return false;
    parts->metafile = bytes + pictureEnd + 4;
    parts->metafileSize = int32(metafileSize);
    return true;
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
        CFUndef* single = RememberedSingle(dynamic_cast<const CFrameTool*>(previous));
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
    MemoryHandle record = pict ? MakePictureRecord(pict, document_->SwapFile()) : nullptr;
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
    PictureRecordParts parts;
    if (!pages || !SplitPictureRecord(HandleBytes(undoRecord_), GetHandleSize(undoRecord_), &parts)) return;
    const int32 index = pages->IndexOfFrameId(parts.head.frameId);
    auto* pict = index >= 0 ? dynamic_cast<CFPict*>(pages->FrameAt(index)) : nullptr;
    if (!pict || pict->GetKind() != kFrameKindPicture) return;

    // The state being replaced becomes the record, so that the next call goes back.
    MemoryHandle replaced = MakePictureRecord(pict, document_->SwapFile());
    PictureHandle picture = replaced ? NewPictureHandle() : nullptr;
    MemoryHandle metafile = parts.metafileSize > 0 ? NewHandleFromBytes(parts.metafile, size_t(parts.metafileSize)) : nullptr;
    if (!picture || (parts.metafileSize > 0 && !metafile) ||
        LoadPictureFromBuffer(picture, HandleBytes(undoRecord_), GetHandleSize(undoRecord_), parts.pictureOffset) != 0) {
        DisposePicture(&picture);
        DisposeHandle(&metafile);
        DisposeHandle(&replaced);
        return;
    }
    PictBlock block;
    plat::ByteReader r(parts.head.block, sizeof parts.head.block);
    DecodePictBlock(r, block);

    pict->MarkChanged(true, false);
    const FrameAttributes attributes = pict->Attributes();
    pict->ReleasePicture(true);
    // A metafile gets its own bytes back (it plays them); any other picture its screen picture.
    // Either is stored afresh in the swap file.
    if (metafile) pict->SetMetafilePicture(&metafile);
    else pict->SetPictureData(&picture, false);
    DisposePicture(&picture);
    DisposeHandle(&metafile);
    // Then the recorded block (keeping the swap size the frame has just given its picture), the
    // frame's own attributes as they were, and the turned picture made for the block's angle.
    block.screenSize = pict->Block().screenSize;
    pict->Block() = block;
    pict->SetAttributes(attributes);
    pict->SetFitToFrame(block.fitToFrame != 0);
    pict->Block().angle = block.angle;
    pict->Recompute(true);
    pict->UpdateRotation();
    pict->Invalidate();
    DisposeHandle(&undoRecord_);
    undoRecord_ = replaced;
    RedrawPage();
    redoState_ = redoState_ ? 0 : 1;
}
