/*
 * Keeps an address block's options, turns nine record fields into lines of text and draws them
 * below an optional postal symbol. FieldTexts supplies the strings and LayOutAddressBlock places
 * them with a caller's width function, so GetContentRect measures in document units and DrawStory
 * draws in screen units by one set of rules. UpdateValue supplies the symbol's digits, and their
 * count decides in DrawsBarcode whether room is kept for it. DrawTextContent sets the print flag
 * before the base class draws, because DrawStory reads that flag. The options are stored after the
 * barcode record and have their own undo copy, taken when a change begins.
 */
#include "document/FQuickAddress.h"

#include "database/CurrentRecordValues.h"
#include "database/DatabaseFieldTable.h"
#include "document/ColorTable.h"
#include "document/LabelOfFrames.h"
#include "document/barcode/Barcode.h"
#include "platform/Dc.h"
#include "platform/VirtualKeys.h"
#include "support/DcSavers.h"
#include "support/Strings.h"
#include "support/UserInput.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int16 kDefaultFontSize = 12;

int32 FontSizeOf(const FrameAttributes& a) { return a.fontSize > 0 ? a.fontSize : kDefaultFontSize; }

// Tests the length alone; the characters are not examined here.
bool DrawableDigits(const std::string& digits)
{
    return digits.size() == 5 || digits.size() == 9 || digits.size() == 11;
}

} // namespace

// ---------------------------------------------------------------- the options

void EncodeQuickAddressOptions(const QuickAddressOptions& o, plat::ByteWriter& out)
{
    // The order of writes is the stored format: 2 + 9 + 9 + 3 values of four bytes make the 92
    // bytes, and DecodeQuickAddressOptions must read them in the same order.
    out.I32LE(o.closeUpSpace);
    out.I32LE(o.closeUpLines);
    for (int32 v : o.include) out.I32LE(v);
    for (int32 v : o.newLine) out.I32LE(v);
    out.I32LE(o.reserved80);
    out.I32LE(o.reserved84);
    out.I32LE(o.printBarcode);
}

bool DecodeQuickAddressOptions(plat::ByteReader& in, QuickAddressOptions& options)
{
    if (!in.Has(kQuickAddressOptionsSize)) return false;
    // Reading goes into a local copy, so a short or failed read leaves the caller's options as
    // they were.
    QuickAddressOptions o;
    o.closeUpSpace = in.I32LE();
    o.closeUpLines = in.I32LE();
    for (int32& v : o.include) v = in.I32LE();
    for (int32& v : o.newLine) v = in.I32LE();
    o.reserved80 = in.I32LE();
    o.reserved84 = in.I32LE();
    o.printBarcode = in.I32LE();
    if (!in.Ok()) return false;
    options = o;
    return true;
}

AddressBlockLayout LayOutAddressBlock(const QuickAddressOptions& o, const std::array<std::string, kAddressFieldCount>& texts,
                                      const std::function<int64(const std::string&)>& width)
{
    AddressBlockLayout out;
    int32 line = 0;
    int64 x = 0;
    bool started = false;
    for (int i = 0; i < kAddressFieldCount; ++i) {
        const std::string& t = texts[size_t(i)];
        out.line[size_t(i)] = -1;
        if (o.include[size_t(i)] != 0) {
            // A closed-up blank field keeps line -1 and its newLine flag has no effect, so no
            // empty line arises.
            if (o.closeUpLines != 0 && t.empty()) continue;
            if ((o.newLine[size_t(i)] != 0 || (i == 0 && o.closeUpLines == 0)) && started) {
                ++line;
                x = 0;
            }
            started = true;
            out.line[size_t(i)] = line;
            out.x[size_t(i)] = x;
            x += width(t);
        } else {
            // When lines are not closed up, an excluded field still makes its line break, so the
            // fields after it keep their lines.
            if (o.closeUpLines == 0 && o.newLine[size_t(i)] != 0 && i > 0) {
                ++line;
                x = 0;
                started = true;
            }
            // The gap of an excluded field is its text's width, and it shifts the fields that
            // follow on the same line.
            if (o.closeUpSpace == 0) x += width(t);
        }
        out.widest = std::max(out.widest, x);
    }
    // line is an index, so the count is one more; a block with nothing placed still counts one
    // line.
    out.lines = line + 1;
    return out;
}

std::function<void(LabelOfFrames* doc)>& QuickAddressEditor()
{
    // A function-local static is built on the first call, so the editor can be set during start-up
    // whatever the order of initialisation. It stays empty until someone assigns it.
    static std::function<void(LabelOfFrames*)> editor;
    return editor;
}

// ---------------------------------------------------------------- the frame

CFQuickAddress::CFQuickAddress()
{
    spec_.type = kBarcodePostnet;
    SetBarcodeData(spec_, kAddressBarcodeSample);
}

CFQuickAddress::~CFQuickAddress() = default;

std::string CFQuickAddress::UpdateValue()
{
    if (!ShowsValues()) return kAddressBarcodeSample;
    // The record's postal digits already carry the delivery point after nine ZIP digits. A ZIP
    // of another length than 5, 9 or 11 digits has no postal code: its digits alone, which are
    // not drawn, rather than digits padded out with a delivery point into a false code.
    std::string zip;
    GetCurrentFieldText(kFieldZipCode, zip);
    // Zero-filled and one byte longer than the ZIP, to leave room for the terminator when each
    // character is a digit.
    std::vector<char> zipDigits(zip.size() + 1);
    KeepDigits(zip.c_str(), zipDigits.data(), int32(zip.size()));
    // "12345-6789" keeps nine digits and goes on to the record's postal digits; "1234" is returned
    // as it is, and DrawsBarcode then refuses its length.
    if (!DrawableDigits(zipDigits.data())) return zipDigits.data();
    std::string digits;
    GetCurrentFieldText(kFieldPostalDigits, digits);
    if (digits.size() > kBarcodeDataMax) digits.resize(kBarcodeDataMax);
    return digits;
}

std::array<std::string, kAddressFieldCount> CFQuickAddress::FieldTexts() const
{
    std::array<std::string, kAddressFieldCount> texts;
    for (int i = 0; i < kAddressFieldCount; ++i) {
        std::string& t = texts[size_t(i)];
        if (ShowsValues()) GetCurrentFieldText(kAddressFields[size_t(i)], t);
        else GetFieldDisplayName(kAddressFields[size_t(i)], t, false, true);
        // The blank separates neighbours on one line. An empty text stays empty, because
        // LayOutAddressBlock closes up lines by that test.
        if (!t.empty()) t += ' ';
    }
    return texts;
}

bool CFQuickAddress::DrawsBarcode() { return options_.printBarcode != 0 && DrawableDigits(UpdateValue()); }

void CFQuickAddress::SetAddressOptions(const uint8* options)
{
    if (!options) return;
    // The reader is told the block is 92 bytes long, so the caller must supply at least that many.
    plat::ByteReader in(options, kQuickAddressOptionsSize);
    QuickAddressOptions decoded;
    if (DecodeQuickAddressOptions(in, decoded)) SetAddressOptions(decoded);
}

void CFQuickAddress::SetAddressOptions(const QuickAddressOptions& options)
{
    // Must come before the assignment: the undo copy has to take the old options. Recompute
    // follows it, so that the new ones are measured.
    MarkChanged(true, false);
    options_ = options;
    Recompute(false);
}

int32 CFQuickAddress::RecordSize() const { return CFBarCode::RecordSize() + int32(kQuickAddressOptionsSize); }

int32 CFQuickAddress::WriteRecord(FileHandle file, int32 position)
{
    // The base record comes first and the options follow it in the file; an error from the base
    // ends the write before the options. ReadRecord keeps the same order.
    const int32 rc = CFBarCode::WriteRecord(file, position);
    if (rc != 0) return rc;
    return WriteEncoded(file, [&](plat::ByteWriter& out) { EncodeQuickAddressOptions(options_, out); });
}

int32 CFQuickAddress::ReadRecord(FileHandle file, int32 position, int32 layout)
{
    const int32 rc = CFBarCode::ReadRecord(file, position, layout);
    if (rc != 0) return rc;
    return ReadDecoded(file, kQuickAddressOptionsSize,
                       [&](plat::ByteReader& in) { return DecodeQuickAddressOptions(in, options_); });
}

void CFQuickAddress::CopyInto(CFUndef* target) const
{
    // A target of another class takes just the base part, since it has no options to fill.
    if (auto* other = dynamic_cast<CFQuickAddress*>(target); other && other != this) other->options_ = options_;
    CFBarCode::CopyInto(target);
}

void CFQuickAddress::MarkChanged(bool begin, bool keepOutline)
{
    // The copy is taken when a change opens, not on later calls within it, so undo returns to the
    // state before the whole change.
    if (begin && !IsChanging()) {
        undoOptions_ = options_;
        undoShownAsBarcode_ = place_.shownAsBarcode;
    }
    CFBarCode::MarkChanged(begin, keepOutline);
}

void CFQuickAddress::SwapWithUndoCopy()
{
    // Swapping rather than copying lets a second call bring the undone state back.
    std::swap(options_, undoOptions_);
    std::swap(place_.shownAsBarcode, undoShownAsBarcode_);
    CFBarCode::SwapWithUndoCopy();
}

void CFQuickAddress::OpenSettingsDialog()
{
    if (IsKeyDown(int16(plat::kVkShift))) {
        CFBarCode::OpenSettingsDialog();
        return;
    }
    // Calling an empty std::function throws, so with no editor set the request does nothing.
    if (QuickAddressEditor()) QuickAddressEditor()(doc_);
}

plat::Rect CFQuickAddress::MeasurePostnet(plat::Dc& dc, int16 numerator, int16 denominator)
{
    // Works on a local record, so measuring does not alter the frame's own specification.
    BarcodeSpec work = WorkingRecord();
    work.type = kBarcodePostnet;
    SetBarcodeData(work, UpdateValue());
    plat::Rect r{};
    MeasureBarcode(dc, work, &r, numerator, denominator);
    return r;
}

// Adds up the symbol, the lines and a margin of one font descent. With ascent 10, descent 3, no
// leading, a symbol of 100 by 10, two lines of at most 150 and line width 1, the width is 153 and
// the height 3 + 10 + 26 = 39, so the result is (-1, -1, 154, 40).
void CFQuickAddress::GetContentRect(plat::Rect* r)
{
    plat::Dc& dc = DrawingDc();
    CFontSaver font(dc);
    SelectFrameFont(font, FontSizeOf(attr_));
    plat::TextMetric tm;
    dc.GetTextMetrics(tm);
    int64 width = tm.descent, height = tm.descent;
    if (DrawsBarcode()) {
        const plat::Rect b = MeasurePostnet(dc, 1, 1);
        width += int64(b.right) - b.left;
        height += int64(b.bottom) - b.top;
    }
    const int64 h = int64(tm.ascent) + tm.descent + tm.externalLeading;
    const AddressBlockLayout layout = LayOutAddressBlock(options_, FieldTexts(), [&](const std::string& t) {
        plat::Size extent{};
        if (!t.empty()) dc.GetTextExtentPoint(t.data(), int32(t.size()), extent);
        return int64(extent.cx);
    });
    height += h * layout.lines;
    width = std::max(width, int64(tm.descent) + layout.widest);
    // This style bit adds half the font size to the width, 6 for size 12.
    if (attr_.fontStyle > 0 && (attr_.fontStyle & 2) != 0) width += FontSizeOf(attr_) / 2;
    const int64 inset = attr_.geometry.lineWidth;
    *r = {plat::ClampToInt32(-inset), plat::ClampToInt32(-inset), plat::ClampToInt32(width + inset),
          plat::ClampToInt32(height + inset)};
}

void CFQuickAddress::DrawStory(plat::Dc& dc)
{
    CFontSaver font(dc); // also puts the text colour back
    // The font is selected at screen size and the layout is measured again with it, so the x
    // positions suit the glyphs actually drawn and are not scaled document values.
    SelectFrameFont(font, DocToScreenValue(FontSizeOf(attr_)));
    const ColorTable fallback;
    const ColorTable& colors = doc_ ? doc_->Colors() : fallback;
    dc.SetTextColor(colors.GetShadedColor(attr_.textColor, attr_.textShade));
    plat::TextMetric tm;
    dc.GetTextMetrics(tm);
    const int64 inset = DocToScreenValue(attr_.geometry.lineWidth);
    const int64 x0 = int64(screenGeometry_.x) + inset + tm.descent;
    int64 y = int64(screenGeometry_.y) + inset;
    if (DrawsBarcode()) {
        int16 n = 1, d = 1;
        GetZoom(&n, &d);
        const plat::Rect b = MeasurePostnet(dc, n, d);
        y += int64(b.bottom) - b.top;
    }
    // Text is aligned on its baseline, so y moves from the top of the first line down by leading
    // and ascent.
    y += int64(tm.ascent) + tm.externalLeading;
    const int64 h = int64(tm.ascent) + tm.descent + tm.externalLeading;
    const std::array<std::string, kAddressFieldCount> texts = FieldTexts();
    const AddressBlockLayout layout = LayOutAddressBlock(options_, texts, [&](const std::string& t) {
        plat::Size extent{};
        if (!t.empty()) dc.GetTextExtentPoint(t.data(), int32(t.size()), extent);
        return int64(extent.cx);
    });
    const int32 oldMode = dc.SetBkMode(plat::TRANSPARENT);
    const uint32 oldAlign = dc.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
    for (int i = 0; i < kAddressFieldCount; ++i) {
        const std::string& t = texts[size_t(i)];
        if (layout.line[size_t(i)] < 0 || t.empty()) continue;
        dc.TextOut(plat::ClampToInt32(x0 + layout.x[size_t(i)]), plat::ClampToInt32(y + h * layout.line[size_t(i)]), t);
    }
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
}

void CFQuickAddress::DrawTextContent(plat::Dc& dc)
{
    // Must precede the base call: that call can reach DrawStory, which asks DrawsBarcode whether
    // to leave room above the lines.
    options_.printBarcode = ShownAsBarcode() ? 1 : 0;
    spec_.type = kBarcodePostnet;
    CFText::DrawTextContent(dc);
    if (!ShownAsBarcode()) return;
    MarkSpecChanged();
    // The symbol goes on after the text, into the room DrawStory left; during xor drawing it is
    // left out.
    if (DrawableDigits(UpdateValue()) && !xorDrawing_) DrawBarcodeValue(dc);
}
