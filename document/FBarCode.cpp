/*
 * Keeps a barcode frame's record in step with its attributes, sizes the frame from its content,
 * and draws and stores the value. Recompute measures through GetContentRect before the base
 * rebuilds. Drawing refreshes the stored data from UpdateValue and then hands the library a
 * converted copy, so the widths in spec_ stay in mils. Measuring and drawing have to use the same
 * font choice and width adjustment, or the symbol would not fit the frame that was sized for it.
 */
#include "document/FBarCode.h"

#include "document/ColorTable.h"
#include "document/LabelOfFrames.h"
#include "document/LogFontArray.h"
#include "document/barcode/Barcode.h"
#include "platform/Dc.h"
#include "platform/VirtualKeys.h"
#include "support/DcSavers.h"
#include "support/FileLayer.h"
#include "support/FrameGeometry.h"
#include "support/UserInput.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// An inch has 72 points and 1000 mils, so one mil is 0.072 points.
constexpr double kPointsPerMil = 0.072;
// The font size of a frame whose stored size is not set (or not positive).
constexpr int16 kDefaultFontSize = 12;
constexpr char kConstructorData[] = "01234567890123";

const ColorTable& ColorsOf(const LabelOfFrames* doc)
{
    // The result is returned by reference, so the fallback table for a frame without a document
    // has to outlive the call.
    static const ColorTable defaults;
    return doc ? doc->Colors() : defaults;
}

// Negative values become 0 and large ones 32767, so a measured size cannot wrap when it is stored
// as int16.
int16 ClampToInt16(int64 v) { return int16(std::clamp<int64>(v, 0, 32767)); }

} // namespace

BarcodeFrameEditors& FrameEditors()
{
    static BarcodeFrameEditors editors;
    return editors;
}

CFBarCode* AsBarcodeFrame(CFUndef* frame) { return dynamic_cast<CFBarCode*>(frame); }

CFBarCode::CFBarCode()
{
    SetBarcodeData(spec_, kConstructorData);
    spec_.barHeight = 72.0;
    spec_.barWidth = 14.0;
    spec_.spaceWidth = 14.0;
    spec_.type = kBarcodeUpcA;
    spec_.textSize = 10.0;
    spec_.showText = 1;
    spec_.printSystemNumber = 1;
    spec_.printCheckChar = 1;
    spec_.printStartStop = 1;
    spec_.addCheckChar = 1;
    spec_.bearerBars = 0;
    spec_.charGap = 1.0;
    spec_.angle = 0.0;
    // With the 14 mil defaults, bars become 12 mils (0.864 points) and spaces 16 mils (1.152
    // points). One bar plus one space still makes 28 mils, so the adjustment does not change the
    // pitch.
    spec_.widthAdjust = -2.0;
    spec_.changed = 0;
    attr_.fontId = 0;
    attr_.fontSize = kDefaultFontSize;
    attr_.fontStyle = 0;
    place_.shownAsBarcode = 1;
    // The frame takes its size from its content.
    place_.handleCount = 4;
    place_.resizable = 0;
}

CFBarCode::~CFBarCode() = default;

// ---------------------------------------------------------------- setters

void CFBarCode::SetColor(int16 index, int16 kind)
{
    if (kind == 3) MarkSpecChanged();
    Invalidate();
    CFText::SetColor(index, kind);
}

void CFBarCode::SetShade(int16 percent, int16 kind)
{
    if (kind == 3) MarkSpecChanged();
    Invalidate();
    CFText::SetShade(percent, kind);
}

void CFBarCode::SetPattern(int16 pattern, int16 kind)
{
    CFText::SetPattern(pattern, kind);
    if (kind == 3) MarkSpecChanged();
}

void CFBarCode::SetLineWidth(int16 width)
{
    CFText::SetLineWidth(width);
    MarkSpecChanged();
}

void CFBarCode::SetFont(int16 fontId)
{
    CFText::SetFont(fontId);
    MarkSpecChanged();
}

void CFBarCode::SetFontSize(int16 size)
{
    CFText::SetFontSize(size);
    MarkSpecChanged();
}

void CFBarCode::SetFontStyle(int16 style)
{
    CFText::SetFontStyle(style);
    MarkSpecChanged();
}

void CFBarCode::SetBarcodeSpec(const BarcodeSpec& spec)
{
    // This has to come before the assignment, because MarkChanged copies spec_ into undoSpec_ and
    // would otherwise keep the new record as the undo state.
    MarkChanged(true, false);
    spec_ = spec;
    MarkSpecChanged();
    Recompute(false);
}

int16 CFBarCode::SetCellMode(bool enter, int16 value, int32 dx, int32 dy)
{
    const int16 rc = CFText::SetCellMode(enter, value, dx, dy);
    MarkSpecChanged();
    return rc;
}

void CFBarCode::MarkChanged(bool begin, bool keepOutline)
{
    // Copied only while no change is under way, so a second begin within the same change keeps the
    // record from before the first edit. The test stands ahead of the base call so that it sees
    // the state from before that call.
    if (begin && !IsChanging()) undoSpec_ = spec_;
    CFText::MarkChanged(begin, keepOutline);
}

void CFBarCode::SwapWithUndoCopy()
{
    // Before the base's swap: it recomputes the frame, which sizes it from the record.
    std::swap(spec_, undoSpec_);
    CFText::SwapWithUndoCopy();
    // The record swapped in brings its own old flag, which may be 0, so the mark is set after the
    // swap.
    MarkSpecChanged();
}

// ---------------------------------------------------------------- record

int32 CFBarCode::RecordSize() const { return CFText::RecordSize() + int32(kBarcodeSpecSize); }

int32 CFBarCode::WriteEncoded(FileHandle file, const std::function<void(plat::ByteWriter&)>& encode)
{
    plat::ByteWriter out;
    encode(out);
    return WriteFileExact(file, out.Buffer().data(), int32(out.Size()));
}

int32 CFBarCode::ReadDecoded(FileHandle file, size_t size, const std::function<bool(plat::ByteReader&)>& decode)
{
    // A failed read returns its own error, and bytes that the decoder refuses are reported as
    // kErrHandleEof, so callers only need to test for a non-zero result.
    std::vector<uint8> bytes(size);
    const int32 rc = ReadFileExact(file, bytes.data(), int32(size));
    if (rc != 0) return rc;
    plat::ByteReader in(bytes.data(), bytes.size());
    return decode(in) ? 0 : plat::kErrHandleEof;
}

int32 CFBarCode::WriteRecord(FileHandle file, int32 position)
{
    const int32 rc = CFText::WriteRecord(file, position);
    if (rc != 0) return rc;
    // The barcode bytes go to the file position the base write left, so nothing may move the file
    // between the two writes.
    return WriteEncoded(file, [&](plat::ByteWriter& out) { EncodeBarcodeSpec(spec_, out); });
}

int32 CFBarCode::ReadRecord(FileHandle file, int32 position, int32 layout)
{
    const int32 rc = CFText::ReadRecord(file, position, layout);
    if (rc != 0) return rc;
    return ReadDecoded(file, kBarcodeSpecSize, [&](plat::ByteReader& in) { return DecodeBarcodeSpec(in, spec_); });
}

// The clipboard's pair: the plain frame record (a barcode frame has no story to carry).
int32 CFBarCode::WriteRecordRelative(FileHandle file, plat::Point origin)
{
    return CFUndef::WriteRecordRelative(file, origin);
}

int32 CFBarCode::ReadRecordRelative(FileHandle file, plat::Point offset)
{
    return CFUndef::ReadRecordRelative(file, offset);
}

void CFBarCode::CopyInto(CFUndef* target) const
{
    // A target of another kind still gets the base part. The undo record is not copied.
    if (CFBarCode* other = AsBarcodeFrame(target); other && other != this) other->spec_ = spec_;
    CFText::CopyInto(target);
}

// ---------------------------------------------------------------- settings dialog

FrameSettingsDialog CFBarCode::ChooseSettingsDialog() const
{
    if (IsKeyDown(int16(plat::kVkShift))) return FrameSettingsDialog::kBase;
    return ShownAsBarcode() ? FrameSettingsDialog::kBarcode : FrameSettingsDialog::kBase;
}

void CFBarCode::OpenSettingsDialog()
{
    BarcodeFrameEditors& editors = FrameEditors();
    switch (ChooseSettingsDialog()) {
    case FrameSettingsDialog::kBarcode:
        if (editors.editBarcode) editors.editBarcode(doc_, nullptr);
        break;
    // ChooseSettingsDialog in this class does not return kCounter, so this case is reached only
    // through an override.
    case FrameSettingsDialog::kCounter:
        if (editors.editCounter) editors.editCounter(doc_);
        break;
    case FrameSettingsDialog::kBase:
        CFText::OpenSettingsDialog();
        break;
    }
}

// ---------------------------------------------------------------- measuring

void CFBarCode::SelectFrameFont(CFontSaver& saver, int32 size) const
{
    FontRecord record;
    const CLogFontArray* table = doc_ ? doc_->FontTable() : nullptr;
    const bool found = table && (table->GetFontRecord(attr_.fontId, record) || table->GetFontRecord(0, record));
    // Only the three low style bits are passed on: 13 becomes 5, and a negative style counts as
    // plain.
    const uint16 style = attr_.fontStyle < 0 ? uint16(0) : uint16(attr_.fontStyle & 7);
    // Without a record the context's face stays; size and style are the frame's.
    saver.SetFont(record, std::max<int32>(size, 1), style, 0, 0, found ? 7 : 6);
}

namespace {

int32 FontSizeOf(const FrameAttributes& a) { return a.fontSize > 0 ? a.fontSize : kDefaultFontSize; }

} // namespace

// Builds a view-unit copy for the library. The origin is left unturned, since the angle and the
// rotation centre go along with it: with the frame at (100, 50) and an inset of 3, the origin is
// (103, 53) and the centre (100, 50). The text size stays in document units, because the callers
// pass the zoom separately.
BarcodeSpec CFBarCode::WorkingRecord() const
{
    BarcodeSpec work = spec_;
    const int32 inset = DocToScreenValue(attr_.geometry.lineWidth);
    const plat::Point topLeft{screenGeometry_.x, screenGeometry_.y};
    work.origin = {plat::ClampToInt32(int64(topLeft.x) + inset), plat::ClampToInt32(int64(topLeft.y) + inset)};
    work.rotationCentre = topLeft;
    work.angle = screenGeometry_.angle;
    work.textSize = FontSizeOf(attr_);
    work.barWidth = (spec_.barWidth + spec_.widthAdjust) * kPointsPerMil;
    work.spaceWidth = (spec_.spaceWidth - spec_.widthAdjust) * kPointsPerMil;
    return work;
}

void CFBarCode::GetContentRect(plat::Rect* r)
{
    if (ShownAsBarcode()) {
        // The record as drawing hands it over, at 1:1: the same widths, gap, text size and font.
        BarcodeSpec work = spec_;
        work.textSize = FontSizeOf(attr_);
        work.barWidth = (spec_.barWidth + spec_.widthAdjust) * kPointsPerMil;
        work.spaceWidth = (spec_.spaceWidth - spec_.widthAdjust) * kPointsPerMil;
        plat::Dc& dc = DrawingDc();
        CFontSaver font(dc);
        // The size is not converted to view units here, because the result is in document units
        // and must not depend on the zoom.
        SelectFrameFont(font, FontSizeOf(attr_));
        MeasureBarcode(dc, work, r, 1, 1);
    } else {
        MeasureContent(r);
    }
    // The inset grows the rectangle on both sides: (0, 0, 100, 50) with a line width of 3 becomes
    // (-3, -3, 103, 53), from which Recompute makes a frame 107 wide and 57 high.
    const int32 inset = attr_.geometry.lineWidth;
    r->left = plat::ClampToInt32(int64(r->left) - inset);
    r->top = plat::ClampToInt32(int64(r->top) - inset);
    r->right = plat::ClampToInt32(int64(r->right) + inset);
    r->bottom = plat::ClampToInt32(int64(r->bottom) + inset);
}

void CFBarCode::MeasureContent(plat::Rect* r)
{
    plat::Dc& dc = DrawingDc();
    CFontSaver font(dc);
    SelectFrameFont(font, FontSizeOf(attr_));
    plat::TextMetric tm;
    dc.GetTextMetrics(tm);
    const std::string value = UpdateValue();
    plat::Size extent{};
    // An empty value keeps a zero extent, so the frame still gets a height from the font and a
    // width from the descent.
    if (!value.empty()) dc.GetTextExtentPoint(value.data(), int32(value.size()), extent);
    const bool italic = attr_.fontStyle > 0 && (attr_.fontStyle & 2) != 0;
    // The descent serves as side margin, doubled for italic: a text 80 wide with a descent of 4
    // gives 84, or 88 in italic. DrawStory starts half a descent in, so the two must change
    // together.
    const int64 w = int64(extent.cx) + (italic ? 2 : 1) * int64(tm.descent);
    // Leading is counted above and below the line, and a font without any gets 2 instead. Ascent
    // 12 and descent 4 give 18 with a leading of 0 or of 1, which matches the minimum of 1 that
    // DrawStory leaves above the text.
    const int64 h = int64(tm.ascent) + tm.descent + 2 * int64(tm.externalLeading) + (tm.externalLeading == 0 ? 2 : 0);
    *r = {0, 0, plat::ClampToInt32(w), plat::ClampToInt32(h)};
}

void CFBarCode::Recompute(bool rebuildOutline)
{
    plat::Rect r;
    GetContentRect(&r);
    // The size is stored before the base call so that the base works with the new box.
    attr_.geometry.width = ClampToInt16(int64(r.right) - r.left + 1);
    attr_.geometry.height = ClampToInt16(int64(r.bottom) - r.top + 1);
    CFText::Recompute(rebuildOutline);
}

// ---------------------------------------------------------------- drawing

std::string CFBarCode::UpdateValue() { return BarcodeData(spec_); }

void CFBarCode::DrawTextContent(plat::Dc& dc)
{
    if (!ShownAsBarcode() || xorDrawing_) {
        CFText::DrawTextContent(dc);
        return;
    }
    // The library turns the symbol itself; a picture of the text frame's would only go stale.
    ReleasePicture();
    DrawBarcodeValue(dc);
}

void CFBarCode::DrawShownValue(plat::Dc& dc)
{
    // Unlike DrawTextContent, this does not look at xorDrawing_, so a direct call during XOR
    // drawing still draws the symbol.
    if (ShownAsBarcode()) DrawBarcodeValue(dc);
    else DrawStory(dc);
}

void CFBarCode::DrawBarcodeValue(plat::Dc& dc)
{
    // The savers put the context's brush and font back when the method ends.
    CBrushSaver brush(dc);
    CFontSaver font(dc);
    SelectFrameFont(font, DocToScreenValue(FontSizeOf(attr_)));
    const ColorTable& colors = ColorsOf(doc_);
    const plat::ColorRef text = colors.GetShadedColor(attr_.textColor, attr_.textShade);
    // The value (at most 255 characters, so it always fits the record).
    SetBarcodeData(spec_, UpdateValue());

    // Where the symbol lies in document units: the top-left plus the inset, turned with the
    // frame about its top-left.
    const FrameGeometry& g = attr_.geometry;
    // spec_ itself receives the placing in document units, with the origin already turned.
    // WorkingRecord replaces both origin and centre with view units in its copy, so the two sets
    // must not be mixed.
    spec_.angle = screenGeometry_.angle;
    plat::Point origin{plat::ClampToInt32(int64(g.x) + g.lineWidth), plat::ClampToInt32(int64(g.y) + g.lineWidth)};
    if (spec_.angle != 0.0) RotatePoints(&origin, 1, g.x, g.y, spec_.angle);
    spec_.origin = origin;

    const plat::ColorRef background = colors.GetShadedColor(attr_.fillColor, 100);
    brush.SetFill(text, background, 0, 3);
    // Taken only after the data has been refreshed, because the copy is made from spec_ and would
    // otherwise show the previous value.
    BarcodeSpec work = WorkingRecord();
    int16 numerator = 1, denominator = 1;
    GetZoom(&numerator, &denominator);
    // The frame already has its size, so no rectangle is asked for. Measuring and drawing get the
    // same record and zoom.
    MeasureBarcode(dc, work, nullptr, numerator, denominator);
    DrawBarcode(dc, work, numerator, denominator);
    lastDrawnAngle_ = g.angle;
    // Only the barcode path clears the flag. A value drawn by DrawStory leaves it set, so the
    // change is still known when the symbol is drawn next.
    spec_.changed = 0;
}

void CFBarCode::DrawStory(plat::Dc& dc)
{
    CFontSaver font(dc); // also puts the text colour back
    SelectFrameFont(font, DocToScreenValue(FontSizeOf(attr_)));
    dc.SetTextColor(ColorsOf(doc_).GetShadedColor(attr_.textColor, attr_.textShade));
    const plat::ColorRef oldBackground = dc.GetBkColor();
    plat::TextMetric tm;
    dc.GetTextMetrics(tm);
    const int64 inset = DocToScreenValue(attr_.geometry.lineWidth);
    const int32 x = plat::ClampToInt32(int64(screenGeometry_.x) + inset + tm.descent / 2);
    // The text is aligned on its baseline, so the ascent is added to reach it: frame top 20, inset
    // 2, leading 0 and ascent 12 give 20 + 2 + 1 + 12 = 35.
    const int32 y = plat::ClampToInt32(int64(screenGeometry_.y) + inset + std::max(tm.externalLeading, int32(1)) +
                                       tm.ascent);
    const std::string value = UpdateValue();
    if (!value.empty()) {
        // Mode and alignment are put back by hand, as the font saver does not cover them by this
        // code's own account of what it restores.
        const int32 oldMode = dc.SetBkMode(plat::TRANSPARENT);
        const uint32 oldAlign = dc.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
        dc.TextOut(x, y, value);
        dc.SetTextAlign(oldAlign);
        dc.SetBkMode(oldMode);
    }
    dc.SetBkColor(oldBackground);
}
