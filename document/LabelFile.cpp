// The label file of a document: WriteLabelFile, ReadLabelFile and WriteThumbnail. The layout is
// in document/LabelFileFormat.h; each section's bytes belong to its owner.
//
// Opening copies the whole file into the document's new, empty swap file, so every offset kept
// in the frame and story tables is valid there; the sections and tables are read from that copy,
// whose length is the file's own end offset. Entries are then loaded from the swap file on
// demand, and a frame never touched is copied back byte for byte by the next save.
#include "document/LabelsDoc.h"

#include "document/LabelViewLink.h"
#include "document/LogFontArray.h"
#include "document/PrintDoc.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/Frames.h"
#include "document/LabelFileFormat.h"
#include "document/Pages.h"
#include "document/StoryTable.h"
#include "support/AlertMessages.h"
#include "support/FileObject.h"
#include "support/ListMng.h"
#include "support/OffscreenDC.h"
#include "support/Picture.h"
#include "support/TFileMng.h"

#include <vector>

namespace {

constexpr int16 kCopyBufferKilobytes = 50;

// The file's position; a failure counts as an error and gives 0.
int32 PositionOf(FileHandle file, int32* errors)
{
    int32 at = 0;
    if (const int32 rc = GetFilePos(file, &at); rc != 0) {
        *errors += rc;
        return 0;
    }
    return at;
}

// True when every entry of the table has an id of its own (never 0): entries are found by id,
// so a second entry under an id would be loaded and released behind the first one's back.
bool IdsAreUnique(CListMng& list)
{
    std::vector<bool> seen(65536, false);
    for (int32 i = 0; i < list.Count(); ++i) {
        StoreEntry e;
        list.GetEntry(i, &e);
        if (e.id == 0 || seen[e.id]) return false;
        seen[e.id] = true;
    }
    return true;
}

} // namespace

int32 CLabelsDoc::WriteLabelFile(FileHandle file, int32 kind)
{
    LabelFileHeader h;
    h[kHdrSignature] = kLabelFileSignature;
    h[kHdrSignature2] = kLabelFileSignature2;
    h[kHdrKind] = kind;
    h[kHdrVersion] = kLabelFileVersion;

    int32 errors = 0;
    uint8 head[kLabelFileHeaderSize];
    EncodeLabelFileHeader(h, head);
    errors += SetFilePos(file, kFromStart, 0);
    errors += WriteFileExact(file, head, kLabelFileHeaderSize);
    uint8 defaults[kLabelDefaultsSize];
    EncodeLabelDefaults(defaults_, defaults);
    errors += WriteFileExact(file, defaults, kLabelDefaultsSize);
    uint8 settings[kLabelDocSettingsSize];
    EncodeLabelDocSettings(settings_, settings);
    errors += WriteFileExact(file, settings, kLabelDocSettingsSize);
    {
        H_CFile object;
        object.Attach(file);
        errors += label_.Write(object);
    }

    int32 at = PositionOf(file, &errors);
    if (at > kLabelFileDataStart) {
        // The sections follow unpadded; the header's offsets stay exact.
        ShowErrorAlert("kBeginDataFilePos is small", 0);
    } else if (at < kLabelFileDataStart) {
        const std::vector<uint8> zeros(size_t(kLabelFileDataStart - at), 0);
        errors += WriteFileExact(file, zeros.data(), int32(zeros.size()));
    }

    h[kHdrPrintAt] = PositionOf(file, &errors);
    errors += printDoc_ ? printDoc_->WriteSettings(file, -1) : 1;
    h[kHdrColorsAt] = PositionOf(file, &errors);
    errors += colors_.Write(file, -1);
    h[kHdrFontsAt] = PositionOf(file, &errors);
    errors += fonts_ ? fonts_->Write(file, -1) : 1;
    h[kHdrColorsSize] = h[kHdrFontsAt] - h[kHdrColorsAt];

    h[kHdrReservedAt] = PositionOf(file, &errors);
    h[kHdrFontsSize] = h[kHdrReservedAt] - h[kHdrFontsAt];
    h[kHdrPagesAt] = PositionOf(file, &errors);
    h[kHdrReservedSize] = h[kHdrPagesAt] - h[kHdrReservedAt];
    if (pages_) {
        H_CFile object;
        object.Attach(file);
        errors += pages_->Write(object, -1);
    } else {
        ++errors;
    }

    h[kHdrReserved2At] = PositionOf(file, &errors);
    h[kHdrPagesSize] = h[kHdrReserved2At] - h[kHdrPagesAt];
    h[kHdrFrameTableAt] = PositionOf(file, &errors);
    h[kHdrReserved2Size] = 0;
    if (frames_) {
        errors += frames_->WriteAll(file, -1);
        h[kHdrFrameTableAt] = frames_->TableRecord().offset;
    } else {
        ++errors;
    }
    h[kHdrStoryTableAt] = PositionOf(file, &errors);
    h[kHdrFrameTableSize] = h[kHdrStoryTableAt] - h[kHdrFrameTableAt];

    if (stories_) {
        // A box held for undo was left out of the frames: its own story goes with it.
        errors += stories_->WriteAll(file, -1, frames_ ? frames_->StoriesHeldForUndo() : std::vector<uint16>());
        h[kHdrStoryTableAt] = stories_->TableRecord().offset;
    } else {
        ++errors;
    }
    h[kHdrStoriesEnd] = PositionOf(file, &errors);
    h[kHdrStoryTableSize] = h[kHdrStoriesEnd] - h[kHdrStoryTableAt];

    h[kHdrPageCount] = GetPageCount();
    h[kHdrFrameCount] = frames_ ? frames_->WrittenCount() : 0;
    h[kHdrStoryCount] = stories_ ? stories_->WrittenCount() : 0;
    h[kHdrLast] = 0;
    h[kHdrThumbnailAt] = PositionOf(file, &errors);
    h[kHdrThumbnailMarker] = kThumbnailMarker;
    errors += WriteThumbnail(file);
    h[kHdrEnd] = PositionOf(file, &errors);
    h[kHdrThumbnailSize] = h[kHdrEnd] - h[kHdrThumbnailAt];

    // A file that was longer keeps nothing of its old tail.
    errors += SetFileLength(file, h[kHdrEnd]);
    if (errors != 0) h[kHdrErrorFlag] = 1;
    EncodeLabelFileHeader(h, head);
    int32 last = SetFilePos(file, kFromStart, 0);
    if (last == 0) last = WriteFileExact(file, head, kLabelFileHeaderSize);
    return errors + last;
}

int32 CLabelsDoc::WriteThumbnail(FileHandle file)
{
    if (!view_ || defaults_.thumbnail == 0 || !currPage_) return 0;
    const uint8 guides = showGuides;
    ClosePage();
    ShowPage(settings_.firstPageNumber, true);
    const int16 side = GetShownSide(1);
    if (side < 0) {
        ClosePage();
        return 0;
    }
    plat::Rect cell = settings_.cellRect[side & 1];
    currPage_->PushZoom(true, 1, 1);
    currPage_->SetRedrawState(1);
    DocToScreenRect(&cell);

    PictureHandle picture = nullptr;
    int32 rc = 0;
    {
        COffscreenDC offscreen(&view_->CurrentDc());
        // A label too large for a bitmap of its own gives the part of it that fits, not a
        // failed save.
        plat::Rect area;
        if (cell.IsEmpty()) {
            // A label of no size has no picture.
        } else if (offscreen.Begin(cell.left, cell.top, cell.right - 1, cell.bottom - 1, 0xFFFFFF, &area, true) == 0) {
            plat::Dc& dc = *offscreen.MemoryDc();
            view_->PushDC(&dc, 0);
            dc.SetTextAlign(plat::TA_BASELINE | plat::TA_UPDATECP);
            showGuides = 0;
            currPage_->DrawFrames(dc, false);
            view_->PopDC();
            picture = NewPictureHandle();
            if (!picture || offscreen.End(picture) != 0) rc = 1;
        } else {
            rc = 1;
        }
    }
    showGuides = guides;
    currPage_->RestoreZoom(true);
    ClosePage();

    if (picture && rc == 0) {
        H_CFile object;
        object.Attach(file);
        rc = WritePictureToFile(object, picture);
    }
    DisposePicture(&picture);
    return rc;
}

int32 CLabelsDoc::ReadLabelFile(FileHandle file)
{
    uint8 head[kLabelFileHeaderSize];
    if (ReadFileAt(file, 0, head, kLabelFileHeaderSize) != 0) return 1;
    LabelFileHeader h;
    DecodeLabelFileHeader(head, &h);

    switch (CheckLabelFileIdentity(h)) {
    case LabelFileCheck::NotLabelFile:
        ShowErrorAlertString(kMsgGroupDocument, 2, 0);
        return 2;
    case LabelFileCheck::WrongVersion:
        ShowErrorAlertString(kMsgGroupDocument, 1, 0);
        return 2;
    case LabelFileCheck::OldSignature:
        // Read like the current pair; the next save writes the current one.
        h[kHdrSignature] = kLabelFileSignature;
        h[kHdrSignature2] = kLabelFileSignature2;
        break;
    default: break;
    }
    version_ = h[kHdrVersion];
    if (h[kHdrErrorFlag] != 0) ShowErrorAlertString(kMsgGroupDocument, 4, 0);

    // Nothing is read from a file whose sections do not fit it.
    int32 length = 0;
    if (GetFileLength(file, &length) != 0 || !LabelFileSectionsFit(h, length)) return 1;
    if (!swap_ || !swap_->HasFreeSpace(h[kHdrEnd])) {
        ShowErrorAlertString(kMsgGroupFiles, 5, 0);
        return 2;
    }
    if (!printDoc_ || !fonts_ || !pages_ || !frames_ || !stories_) return 1;

    uint8 defaults[kLabelDefaultsSize];
    uint8 settings[kLabelDocSettingsSize];
    if (ReadFileAt(file, kLabelFileDefaultsAt, defaults, kLabelDefaultsSize) != 0) return 1;
    if (ReadFileExact(file, settings, kLabelDocSettingsSize) != 0) return 1;
    DecodeLabelDefaults(defaults, &defaults_);
    DecodeLabelDocSettings(settings, &settings_);
    {
        H_CFile object;
        object.Attach(file);
        if (label_.Read(object) != 0) return 1;
    }

    // The swap file is new and empty: every byte lands at its own offset.
    if (swap_->GetLength() != 0 || SetFilePos(file, kFromStart, 0) != 0) return 1;
    if (CopyFileData(file, h[kHdrEnd], swap_->Handle(), kCopyBufferKilobytes) != 0) return 1;
    if (swap_->GetLength() != h[kHdrEnd]) return 1;

    const FileHandle copy = swap_->Handle();
    if (printDoc_->ReadSettings(copy, h[kHdrPrintAt]) != 0) return 1;
    if (colors_.Read(copy, h[kHdrColorsAt]) != 0) return 1;
    if (fonts_->Read(copy, h[kHdrFontsAt]) != 0) return 1;
    {
        H_CFile object;
        object.Attach(copy);
        if (pages_->Read(object, h[kHdrPagesAt]) != 0) return 1;
    }
    frames_->DescribeTable(h[kHdrFrameTableSize]);
    if (frames_->ReadTable(copy, h[kHdrFrameTableAt]) != 0) return 1;
    stories_->DescribeTable(h[kHdrStoryTableSize]);
    if (stories_->ReadTable(copy, h[kHdrStoryTableAt]) != 0) return 1;
    if (!IdsAreUnique(*frames_) || !IdsAreUnique(*stories_)) return 1;

    // Records of an older layout would be copied as they are under today's header by the next
    // save and misread after it: they are rewritten now, and the document is a version 12 one.
    if (version_ < kLabelFileVersion && ConvertOldFrameRecords() != 0) return 1;
    version_ = kLabelFileVersion;

    frames_->LoadPasteboardFrames();
    return 0;
}

int32 CLabelsDoc::ConvertOldFrameRecords()
{
    // Only the base part of a frame record has layouts of its own; what a kind stores after it
    // is the same in every version. So each record's base part is read in the file's layout and
    // written in today's, and the kind's bytes follow unchanged, whether or not this program can
    // make frames of that kind yet.
    const FileHandle copy = swap_->Handle();
    std::vector<uint8> tail;
    for (int32 i = 0; i < frames_->Count(); ++i) {
        StoreEntry head;
        frames_->GetEntry(i, &head);
        FrameTableEntry entry;
        if (frames_->GetEntry(head.id, &entry) != i) return 1;
        if (!(entry.head.flags & kEntryInSwap) || entry.head.size <= 0) continue;
        CFUndef base;
        if (base.ReadRecord(copy, entry.head.offset, version_) != 0) return 1;
        int32 end = 0;
        if (GetFilePos(copy, &end) != 0) return 1;
        const int64 tailSize = int64(entry.head.offset) + entry.head.size - end;
        if (tailSize < 0) return 1;
        tail.resize(size_t(tailSize));
        if (tailSize > 0 && ReadFileExact(copy, tail.data(), int32(tailSize)) != 0) return 1;
        const int32 baseSize = base.RecordSize();
        const int32 size = int32(baseSize + tailSize);
        const int32 at = swap_->AllocExtent(size);
        if (at < 0 || base.WriteSwap(copy, at) != 0) return 1;
        if (tailSize > 0 && WriteFileAt(copy, at + baseSize, tail.data(), int32(tailSize)) != 0) return 1;
        swap_->FreeExtent(entry.head.offset, entry.head.size);
        entry.head.offset = at;
        entry.head.size = size;
        if (frames_->SetEntry(entry.head.id, entry) < 0) return 1;
    }
    return 0;
}
