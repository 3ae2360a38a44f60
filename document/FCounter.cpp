/*
 * Turns a counter record into the text a barcode frame shows, and carries that record through
 * saving, copying and undo. Setting the record or the barcode choice ends in SetShowData, which
 * puts the text from UpdateValue into the barcode record and recomputes the size. UpdateValue is
 * also where the count moves, so sizing and measuring run with auto-increment off. Entering cell
 * mode switches counting on and leaving it switches counting off.
 */
#include "document/FCounter.h"

#include "platform/ByteCodec.h"
#include "platform/VirtualKeys.h"
#include "support/FileLayer.h"
#include "support/UserInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

// ---------------------------------------------------------------- the record

void EncodeCounterSpec(const CounterSpec& s, plat::ByteWriter& out)
{
    // The order of these writes is the stored layout and must match DecodeCounterSpec field for
    // field: 516 bytes of reserved and text fields, 16 of doubles, 16 of integers, the 8-byte
    // count and 4 reserved bytes make 560.
    for (uint8 b : s.reserved0) out.U8(b);
    for (uint8 b : s.preamble) out.U8(b);
    for (uint8 b : s.postamble) out.U8(b);
    out.F64LE(s.start);
    out.F64LE(s.increment);
    out.I32LE(s.repeat);
    out.I32LE(s.padding);
    out.I32LE(s.fixedLength);
    out.I32LE(s.autoIncrement);
    out.F64LE(s.count);
    for (uint8 b : s.reserved556) out.U8(b);
}

bool DecodeCounterSpec(plat::ByteReader& in, CounterSpec& spec)
{
    if (!in.Has(kCounterSpecSize)) return false;
    // Decoding goes into a local because ReadRecord passes the frame's own record, which must not
    // end up half replaced.
    CounterSpec s;
    in.Bytes(s.reserved0, sizeof s.reserved0);
    in.Bytes(s.preamble, sizeof s.preamble);
    in.Bytes(s.postamble, sizeof s.postamble);
    s.start = in.F64LE();
    s.increment = in.F64LE();
    s.repeat = in.I32LE();
    s.padding = in.I32LE();
    s.fixedLength = in.I32LE();
    s.autoIncrement = in.I32LE();
    s.count = in.F64LE();
    in.Bytes(s.reserved556, sizeof s.reserved556);
    if (!in.Ok()) return false;
    spec = s;
    return true;
}

std::string CounterFieldText(const uint8 (&field)[256])
{
    return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

bool SetCounterFieldText(uint8 (&field)[256], const std::string& text)
{
    if (text.size() > 255) return false;
    field[0] = uint8(text.size());
    // Bytes beyond the new text keep their old content; the length byte alone says where the text
    // ends.
    std::memcpy(field + 1, text.data(), text.size());
    return true;
}

// ---------------------------------------------------------------- the value

namespace {

// "%.0lf" of a whole number, however many digits it has.
std::string PrintWhole(double v)
{
    char small[64];
    // snprintf returns the full length even when the buffer is too small, so the second call can
    // size its string exactly, with one extra place for the terminating NUL that resize then
    // drops.
    const int n = std::snprintf(small, sizeof small, "%.0lf", v);
    if (n < 0) return {};
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    std::string out(size_t(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%.0lf", v);
    out.resize(size_t(n));
    return out;
}

} // namespace

std::string FormatCounterValue(const CounterSpec& spec)
{
    // The division stays in doubles so that shared counts still move by fractions: with start 1,
    // increment 5 and repeat 2, count 3 gives 1.5 * 5 + 1 = 8.5, printed as 8.
    const double repeat = spec.repeat < 1 ? 1.0 : double(spec.repeat);
    // Adding 0 turns a whole part of -0 (of -0.5, say) into 0, which prints without a minus.
    const double v = std::trunc(spec.count / repeat * spec.increment + spec.start) + 0.0;
    std::string number = PrintWhole(v);

    if (spec.padding == 1 || spec.padding == 2) {
        const size_t n = number.size();
        // Past 255 characters nothing more shows, so fill beyond that many is left out.
        const size_t w = size_t(std::clamp<int64>(spec.fixedLength, 0, int64(n) + 256));
        if (w > 0 && w < n) {
            // Only the last characters stay, so 1234 at width 3 becomes 234, and a minus in front
            // is lost with the leading digits.
            number.erase(0, n - w);
        } else if (n < w) {
            const bool zeros = spec.padding == 1;
            number.insert(0, w - n, zeros ? '0' : ' ');
            if (zeros && v < 0) {
                // The minus leads and its old place becomes a zero: -5 at 4 gives -005.
                number[w - n] = '0';
                number[0] = '-';
            }
        }
    }

    std::string text = CounterFieldText(spec.preamble);
    text += number;
    text += CounterFieldText(spec.postamble);
    // The cut falls at the end, so a long preamble pushes out the postamble first and then the
    // number.
    if (text.size() > kBarcodeDataMax) text.resize(kBarcodeDataMax);
    return text;
}

// ---------------------------------------------------------------- the frame

CFCounter::CFCounter()
{
    // A counter starts as text.
    place_.shownAsBarcode = 0;
}

CFCounter::~CFCounter() = default;

std::string CFCounter::UpdateValue()
{
    if (!cellMode_ && !place_.showRecordData) return kCounterLayoutText;
    // The text is made before the count advances, so a count of 0 shows the start value. Every
    // call that gets here with auto-increment on uses up a value.
    std::string text = FormatCounterValue(counter_);
    if (AutoIncrement()) {
        counter_.count += 1.0;
        dirty_ = 1;
    }
    return text;
}

void CFCounter::SetAutoIncrement(bool on)
{
    // Only the low byte is the switch; the upper three bytes keep what the record held and are
    // written back with it.
    counter_.autoIncrement = int32((uint32(counter_.autoIncrement) & ~uint32(0xFF)) | (on ? 1u : 0u));
}

void CFCounter::SetShowData(bool show)
{
    CFBarCode::SetShowData(show);
    SetBarcodeData(spec_, UpdateValue());
    MarkSpecChanged();
    Recompute(false);
}

void CFCounter::SetAsBarcode(bool asBarcode)
{
    // The change begins before the field is touched, so the undo copy holds the old state.
    MarkChanged(true, false);
    place_.shownAsBarcode = asBarcode ? 1 : 0;
    SetShowData(place_.showRecordData != 0);
}

void CFCounter::SetCounterSpec(const uint8* spec)
{
    if (!spec) return;
    plat::ByteReader in(spec, kCounterSpecSize);
    CounterSpec decoded;
    if (DecodeCounterSpec(in, decoded)) SetCounterSpec(decoded);
}

void CFCounter::SetCounterSpec(const CounterSpec& spec)
{
    MarkChanged(true, false);
    counter_ = spec;
    SetShowData(place_.showRecordData != 0);
}

int16 CFCounter::SetCellMode(bool enter, int16 value, int32 dx, int32 dy)
{
    CFBarCode::SetCellMode(enter, value, dx, dy);
    SetAutoIncrement(enter);
    return 0;
}

void CFCounter::SetCounterValue(int16 value)
{
    // This is a count of values used, not the number shown: with start 1, increment 5 and repeat
    // 1, a value of 2 shows 11.
    counter_.count = value;
    dirty_ = 1;
}

void CFCounter::Recompute(bool rebuildOutline)
{
    WithoutCounting([&] { CFBarCode::Recompute(rebuildOutline); });
}

void CFCounter::GetContentRect(plat::Rect* r)
{
    WithoutCounting([&] { CFBarCode::GetContentRect(r); });
}

void CFCounter::MeasureContent(plat::Rect* r)
{
    WithoutCounting([&] { CFBarCode::MeasureContent(r); });
}

int32 CFCounter::RecordSize() const { return CFBarCode::RecordSize() + int32(kCounterSpecSize); }

int32 CFCounter::WriteRecord(FileHandle file, int32 position)
{
    const int32 rc = CFBarCode::WriteRecord(file, position);
    if (rc != 0) return rc;
    return WriteEncoded(file, [&](plat::ByteWriter& out) { EncodeCounterSpec(counter_, out); });
}

int32 CFCounter::ReadRecord(FileHandle file, int32 position, int32 layout)
{
    const int32 rc = CFBarCode::ReadRecord(file, position, layout);
    if (rc != 0) return rc;
    return ReadDecoded(file, kCounterSpecSize, [&](plat::ByteReader& in) { return DecodeCounterSpec(in, counter_); });
}

void CFCounter::CopyInto(CFUndef* target) const
{
    // A target of another kind gets only the barcode frame's part.
    if (CFCounter* other = dynamic_cast<CFCounter*>(target); other && other != this) other->counter_ = counter_;
    CFBarCode::CopyInto(target);
}

void CFCounter::MarkChanged(bool begin, bool keepOutline)
{
    // The copy is taken only when a change starts; a nested begin would otherwise overwrite the
    // state undo has to return to.
    if (begin && !IsChanging()) undoCounter_ = counter_;
    CFBarCode::MarkChanged(begin, keepOutline);
}

void CFCounter::SwapWithUndoCopy()
{
    std::swap(counter_, undoCounter_);
    CFBarCode::SwapWithUndoCopy();
}

FrameSettingsDialog CFCounter::ChooseSettingsDialog() const
{
    // Shift is tested first, so it wins when both keys are down. Ctrl on a counter shown as text
    // falls through to the counter editor.
    if (IsKeyDown(int16(plat::kVkShift))) return FrameSettingsDialog::kBase;
    if (IsKeyDown(int16(plat::kVkControl)) && ShownAsBarcode()) return FrameSettingsDialog::kBarcode;
    return FrameSettingsDialog::kCounter;
}
