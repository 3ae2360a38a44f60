/*
 * Shows a picture that depends on the current database record. Drawing first calls
 * UpdateFromRecord, which either loads the file a field names, decodes the picture held in a memo,
 * or attaches a small picture of text; the base picture frame then draws what is attached. The
 * flag reload_ carries the state between draws: while it is set, the next update makes the text
 * picture again. Changing the data display sets it, and so does a draw that finds no usable
 * picture.
 */
#include "document/FFieldPict.h"

#include "database/CurrentRecordValues.h"
#include "database/DatabaseFieldTable.h"
#include "document/LabelOfFrames.h"
#include "document/LogFontArray.h"
#include "platform/Cp1252.h"
#include "platform/Dc.h"
#include "platform/ProgramFolder.h"
#include "platform/StringTable.h"
#include "support/DcSavers.h"
#include "support/OffscreenDC.h"
#include "support/PictureKit.h"

#include <algorithm>

namespace {

constexpr uint32 kPictureNotFoundMessage = 435 + 6;
constexpr char kPictureNotFoundText[] = "Picture Not Found.";
// The text picture: 16 pixels high, its text at size 12.
constexpr int32 kTextPictureHeight = 16;
constexpr int32 kTextPictureFontSize = 12;

bool HasDriveLetter(const std::string& path)
{
    // The length is tested first, so a one-character path is never indexed past its end.
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool Exists(const std::string& path, PathSpec* spec)
{
    // The PathSpec may be filled although the file does not exist, so the caller passes a local
    // one and copies it out on success.
    return MakePathSpec(path.c_str(), spec) == 0 && FileExists(spec, false);
}

} // namespace

// Tries the text as it stands, then below the program folder. The result is cleared first, so a
// failure leaves an empty PathSpec.
int16 ResolveFieldPicturePath(const std::string& text, PathSpec* found)
{
    ClearPathSpec(found);
    if (text.empty() || HasDriveLetter(text)) return 1;
    std::string path = text;
    // With "\pics\a.png" the first try is "/pics/a.png"; the second drops the leading slash and
    // looks for "pics/a.png" below the program folder.
    std::replace(path.begin(), path.end(), '\\', '/');
    PathSpec spec{};
    if (Exists(path, &spec)) {
        *found = spec;
        return 0;
    }
    // Below the program folder: the folder named in the path, or the folder itself.
    std::string below = path;
    while (!below.empty() && below.front() == '/') below.erase(0, 1);
    // A text of nothing but slashes would name the program folder itself, so it ends here.
    if (below.empty()) return 1;
    // The two parts are joined as they are, so the separator has to come from the program folder's
    // text.
    if (Exists(plat::ToCp1252(plat::ProgramFolder()) + below, &spec)) {
        *found = spec;
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------- CFFieldPict

CFFieldPict::CFFieldPict()
{
    attr_.fieldNumber = kFieldImagePath;
    place_.shownAsBarcode = 0;
    // With embed off, WriteRecord appends no picture data to this frame's record.
    Block().embed = 0;
}

CFFieldPict::~CFFieldPict() = default;

bool CFFieldPict::PreviewOpen() const { return doc_ && doc_->IsPreviewing(); }

bool CFFieldPict::ShowsValues() const { return cellMode_ || place_.showRecordData || PreviewOpen(); }

void CFFieldPict::SetShowData(bool show)
{
    CFPict::SetShowData(show);
    // The text picture made for one display state carries the wrong text in the other.
    reload_ = true;
}

std::string CFFieldPict::GetFieldPath() const
{
    std::string text;
    if (ShowsValues()) GetCurrentFieldText(attr_.fieldNumber, text);
    else GetFieldDisplayName(attr_.fieldNumber, text, true, true);
    return text;
}

// Works in two passes: the text is measured in the drawing context to size the picture, then drawn
// into an offscreen context of that size. The caller owns the result.
PictureHandle CFFieldPict::LoadFieldPicture()
{
    std::string text = GetFieldPath();
    if (ShowsValues() && showMissingText_ && !plat::LoadResString(kPictureNotFoundMessage, text))
        text = kPictureNotFoundText;
    // An empty text becomes one blank, so there is a character to measure and draw.
    if (text.empty()) text += ' ';

    COffscreenDC offscreen(nullptr);
    // Measured and drawn in one font: the frame's face and style at the text picture's size.
    int32 width = 0;
    plat::Size extent{};
    FontRecord record;
    const CLogFontArray* table = doc_ ? doc_->FontTable() : nullptr;
    // Font record 0 stands in when the frame's own font id is not in the table.
    const bool found = table && (table->GetFontRecord(attr_.fontId, record) || table->GetFontRecord(0, record));
    // A negative style counts as 0, and otherwise the low three bits are kept: 13 becomes 5.
    const uint16 style = attr_.fontStyle < 0 ? uint16(0) : uint16(attr_.fontStyle & 7);
    const uint16 mask = found ? 7 : 6;
    {
        plat::Dc& dc = DrawingDc();
        CFontSaver font(dc);
        font.SetFont(record, kTextPictureFontSize, style, 0, 0, mask);
        dc.GetTextExtentPoint(text.data(), int32(text.size()), extent);
        // At least 1, so the right edge passed to Begin is not negative.
        width = std::max<int32>(extent.cx, 1);
    }
    // The edges are inclusive: a text 40 wide gives 0 to 39 across and 0 to 15 down.
    if (offscreen.Begin(0, 0, width - 1, kTextPictureHeight - 1, plat::Rgb(255, 255, 255), nullptr, false) != 0)
        return nullptr;
    plat::Dc& memory = *offscreen.MemoryDc();
    {
        CFontSaver font(memory);
        // Face, size and style are those of the measuring pass; bit 8 is added along with the
        // black text colour.
        font.SetFont(record, kTextPictureFontSize, style, plat::Rgb(0, 0, 0), 0, mask | 8);
        plat::TextMetric tm;
        memory.GetTextMetrics(tm);
        const int32 oldMode = memory.SetBkMode(plat::TRANSPARENT);
        const uint32 oldAlign = memory.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
        // The y value is the baseline, so the text starts 2 pixels below the top: an ascent of 11
        // puts the baseline at 13.
        memory.TextOut(0, tm.ascent + 2, text);
        memory.SetTextAlign(oldAlign);
        memory.SetBkMode(oldMode);
    }
    PictureHandle picture = NewPictureHandle();
    if (!picture || offscreen.End(picture) != 0) {
        DisposePicture(&picture);
        return nullptr;
    }
    return picture;
}

int16 CFFieldPict::AttachTextPicture()
{
    // Frees memory only; SetPictureData gives back the old screen copy in the swap file itself.
    ReleasePicture(false);
    PictBlock& b = Block();
    b.kind = kPictKindBitmap;
    b.embed = 0;
    b.type = kPictureFileType;
    // Without this the next update would take the old path for the file on display and load
    // nothing when the record names it again.
    b.hasFile = 0;
    showMissingText_ = true;
    PictureHandle picture = LoadFieldPicture();
    SetPictureData(&picture, false);
    // SetPictureData has taken the picture over and set the handle to null, so nothing the frame
    // holds is freed here.
    DisposePicture(&picture);
    reload_ = false;
    return 1;
}

int16 CFFieldPict::UpdateFromRecord()
{
    if (cellMode_ || place_.showRecordData) {
        PathSpec path{};
        if (ResolveFieldPicturePath(GetFieldPath(), &path) == 0) {
            if (Block().hasFile && EqualPathSpecs(&path, &Block().path)) return 0;
            ReleasePicture(false);
            // Counted before the load, so a file that then fails to load counts as well.
            ++fileLoads_;
            if (!LoadPictureFile(&path, false)) return 0;
        }
        // Reached when no file could be shown. The flag forces a new text picture even if the last
        // one was already made.
        reload_ = true;
    }
    if (!reload_) return 0;
    return AttachTextPicture();
}

int16 CFFieldPict::ReleaseFieldPicture(bool alsoSwap)
{
    // A copy in the swap file counts as held even when nothing is in memory.
    const bool held = ScreenPicture() || RotatedPicture() || Cache().screenStored || Cache().rotatedStored;
    if (!held) return 0;
    ReleasePicture(alsoSwap);
    return 1;
}

void CFFieldPict::DrawTextContent(plat::Dc& dc)
{
    const int16 text = UpdateFromRecord();
    if (cellMode_ && !PreviewOpen() && text == 1) {
        // A missing picture prints nothing.
        ReleasePicture(false);
        // The text picture is gone, so the next update has to make one.
        reload_ = true;
        return;
    }
    // A picture that can be neither found in memory nor read back is replaced by the text picture
    // at the next update.
    if (Block().kind != kPictKindNone && GetPictureForDrawing(0) != 0) reload_ = true;
    CFPict::DrawTextContent(dc);
}

// ---------------------------------------------------------------- CFFieldMemoPict

CFFieldMemoPict::CFFieldMemoPict()
{
    attr_.fieldNumber = kFieldImage;
    showMissingText_ = false;
}

CFFieldMemoPict::~CFFieldMemoPict() = default;

std::string CFFieldMemoPict::GetFieldPath() const
{
    std::string text;
    GetFieldDisplayName(attr_.fieldNumber, text, true, true);
    return text;
}

int16 CFFieldMemoPict::UpdateFromRecord()
{
    if (!cellMode_ && !place_.showRecordData) {
        if (!reload_) return 0;
        const int16 rc = AttachTextPicture();
        // AttachTextPicture turns the flag on for every frame, and a memo frame keeps it off.
        showMissingText_ = false;
        return rc;
    }
    // The new picture is built completely before the old one is released. The result stays 1
    // unless both the decoding and the conversion succeed, and in cells without the preview a 1
    // makes DrawTextContent draw nothing.
    MemoryHandle memo = NewCurrentFieldTextHandle(attr_.fieldNumber);
    PictureHandle picture = nullptr;
    int16 result = 1;
    if (memo) {
        plat::KitBitmap bitmap{};
        if (LoadLeadBitmapFromMemory(memo, bitmap) == 0) {
            picture = NewPictureHandle();
            result = picture ? PictureFromLeadBitmap(picture, bitmap, false) : int16(1);
            if (result != 0) DisposePicture(&picture);
        }
        plat::KitFreeBitmap(bitmap);
        DisposeHandle(&memo);
    }
    ReleasePicture(false);
    PictBlock& b = Block();
    // Kind none makes GetPictureForDrawing report that there is nothing to draw.
    b.kind = picture ? kPictKindBitmap : kPictKindNone;
    b.embed = 0;
    b.hasFile = 0;
    // Called for a null picture too, since it also frees the previous record's screen copy in the
    // swap file.
    SetPictureData(&picture, false);
    DisposePicture(&picture);
    reload_ = true; // back in layout the text picture is made again
    return result;
}
