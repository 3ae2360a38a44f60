/*
 * Gives a label-stock record its default values, its copying, comparison and unit arithmetic, and
 * its way to and from a file. Lengths become points through the factors of UnitTable. Read and
 * Write run inside one wrapper that makes the file object return codes and shows a failure, and
 * they leave the byte layout to DecodeLabelStockFields and EncodeLabelStockFields. storedLength
 * lies outside the inherited fields, so Copy, Clear and Equals pass over it.
 */
#include "document/LabelStock.h"

#include "platform/AsciiText.h"
#include "platform/ByteCodec.h"
#include "platform/SlotText.h"
#include "platform/WinErrors.h"
#include "support/AlertMessages.h"
#include "support/FileLayer.h"
#include "support/FileObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

// The rows stand in the order of the kUnit constants. Records store a unit as its row index, so
// moving a row would change the unit of records already saved.
const UnitTableEntry UnitTable[kUnitCount] = {
    {"Points", "Point", 1.0f},
    {"Inches", "Inch", 72.0f},
    {"Centimeters", "Cm", 28.3168f},
    {"Picas", "Pica", 12.0f},
};

float UnitPointsPerUnit(int32 unit)
{
    // This check lets callers hand over a unit straight from a record, as ConvertUnit and
    // ApplyLabelType do.
    if (unit < 0 || unit >= kUnitCount) unit = kUnitPoints;
    return UnitTable[unit].pointsPerUnit;
}

double UnitsToPoints(double length, int32 unit)
{
    // The divisor is 1 with the present table, so 3.5 inches give 3.5 x 72 / 1 = 252 points.
    return length * double(UnitPointsPerUnit(unit)) / double(UnitTable[kUnitPoints].pointsPerUnit);
}

int32 UnitsToWholePoints(double length, int32 unit)
{
    double points = std::trunc(UnitsToPoints(length, unit));
    // NaN compares false with both limits, so without this test it would reach the cast, whose
    // result is undefined for it.
    if (std::isnan(points)) return 0;
    if (points <= double(std::numeric_limits<int32>::min())) return std::numeric_limits<int32>::min();
    if (points >= double(std::numeric_limits<int32>::max())) return std::numeric_limits<int32>::max();
    return int32(points);
}

TLabel_2::TLabel_2()
{
    // With no spacing between labels the pitch equals the label's own size: 3.5 down and 2.0
    // across.
    width = 2.0;
    height = 3.5;
    topMargin = 0.5;
    leftMargin = 0.75;
    verticalSpacing = 0;
    horizontalSpacing = 0;
    verticalPitch = 3.5;
    horizontalPitch = 2.0;
    cornerRadius = 0;
    across = 2;
    down = 5;
    unit = kUnitInches;
    recent = 0;
}

void TLabel_2::Copy(const TLabel_2& other)
{
    // Assigning through the base struct takes its arrays and numbers in one step, so a field added
    // to LabelStockFields is copied without a change here.
    static_cast<LabelStockFields&>(*this) = static_cast<const LabelStockFields&>(other);
}

void TLabel_2::Clear()
{
    static_cast<LabelStockFields&>(*this) = LabelStockFields();
}

void TLabel_2::SplitNumberAndName(const char* text)
{
    // Both fields are emptied before the text is looked at, so a null text leaves them blank. The
    // text must therefore not point into these two fields.
    SetLabelText(itemNumber, kLabelItemNumberSize, "");
    SetLabelText(name, kLabelNameSize, "");
    if (!text) return;
    const char* blank = strchr(text, ' ');
    // "A12 Small round" gives the number "A12" and the name "Small round"; "Small round 12" has no
    // digit before its first blank and becomes the name whole.
    if (!blank || std::none_of(text, blank, plat::IsAsciiDigit)) {
        SetLabelText(name, kLabelNameSize, text);
        return;
    }
    SetLabelText(itemNumber, kLabelItemNumberSize, std::string_view(text, size_t(blank - text)));
    SetLabelText(name, kLabelNameSize, blank + 1);
}

void TLabel_2::GetDisplayName(char* buffer, int32 n) const
{
    if (!buffer || n < 0) return;
    std::string text = std::string(plat::SlotText(itemNumber)) + "  " + std::string(plat::SlotText(name));
    // With n = 5, "A12" and "Round" give "A12" and the two blanks; with n = 0 just the terminator
    // is written.
    size_t length = std::min(text.size(), size_t(n));
    memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

namespace {

bool SameText(const char* a, const char* b, size_t size)
{
    // The comparison ends at the first zero, so bytes left behind a terminator do not make two
    // texts differ.
    return strncmp(a, b, size) == 0;
}

} // namespace

bool TLabel_2::Equals(const TLabel_2& other) const
{
    // Lengths are compared as stored, not as points: 1 inch and 72 points are unequal because both
    // the number and the unit differ.
    return SameText(itemNumber, other.itemNumber, sizeof itemNumber) &&
           SameText(category, other.category, sizeof category) && SameText(name, other.name, sizeof name) &&
           SameText(type, other.type, sizeof type) && width == other.width && height == other.height &&
           topMargin == other.topMargin && leftMargin == other.leftMargin &&
           verticalSpacing == other.verticalSpacing && horizontalSpacing == other.horizontalSpacing &&
           verticalPitch == other.verticalPitch && horizontalPitch == other.horizontalPitch &&
           cornerRadius == other.cornerRadius && across == other.across && down == other.down &&
           unit == other.unit && recent == other.recent;
}

namespace {

// Runs one record operation with the file object returning codes (whatever its throw setting
// was), then restores that setting and shows a failure the way every record does.
template <typename Operation>
int32 WithErrorsShown(H_CFile& file, Operation&& operation)
{
    // With throwing off, a failure comes back as a code, and control reaches the line that
    // restores the caller's setting.
    const bool throwing = file.ThrowsOnError();
    file.SetThrowOnError(false);
    int32 code = operation();
    file.SetThrowOnError(throwing);
    if (code != 0) ShowErrorAlert(FileErrorText(code), code);
    return code;
}

} // namespace

// A failed read can leave storedLength and the first fields already changed, so a caller that
// needs the old record after an error must keep a copy.
int32 TLabel_2::Read(H_CFile& file)
{
    return WithErrorsShown(file, [&]() -> int32 {
        int32 length = 0;
        file.ReadInt(&length);
        if (file.LastError() != 0) return file.LastError();
        storedLength = length;

        // The stored length decides how far the next record starts, so it must lie in the file.
        int32 position = file.GetPosition();
        if (file.LastError() != 0) return file.LastError();
        int32 fileLength = 0;
        if (int32 rc = GetFileLength(file.Handle(), &fileLength); rc != 0) return rc;
        // Subtracting the position avoids the overflow that position + length could have with a
        // huge stored length.
        if (length < 0 || length > fileLength - position) return plat::kErrHandleEof;

        uint8 data[kLabelStockDataSize];
        // At most 313 bytes are asked for, so a longer record cannot overrun the buffer.
        const int32 wanted = std::min(length, kLabelStockDataSize);
        int32 got = 0;
        if (wanted > 0) {
            (void)file.Read(data, wanted); // its error is looked at below, through LastError
            got = int32(file.LastRead());
        }
        // The reader is given just the bytes that arrived. Whole fields among them are decoded
        // even when the read fell short, and the error is returned afterwards.
        plat::ByteReader reader(data, size_t(got));
        DecodeLabelStockFields(reader, size_t(wanted), *this);
        if (file.LastError() != 0) return file.LastError();
        if (got < wanted) return plat::kErrHandleEof;
        // The bytes of newer, longer records are skipped over.
        if (length != got) file.Seek(length - got, 0);
        // A stored length of 320 makes the seek pass over 7 bytes; if the seek fails, its code is
        // returned here.
        return file.LastError();
    });
}

int32 TLabel_2::Write(H_CFile& file) const
{
    return WithErrorsShown(file, [&]() -> int32 {
        // The record is built in memory and written in one call: 4 length bytes and 313 data
        // bytes, 317 in all.
        plat::ByteWriter out;
        out.I32LE(kLabelStockDataSize);
        EncodeLabelStockFields(*this, out);
        return file.Write(out.Buffer().data(), int32(out.Size()));
    });
}

const char* FileErrorText(int32 code)
{
    // The numbers are Windows system error codes.
    switch (code) {
    case 0: return "";
    case 2: return "File not found.";
    case 6: return "Incorect file parameter.";
    case 19: return "Write protected.";
    case 38: return "End of file.";
    case 39: return "Disk is full.";
    default: return "System I/O error.";
    }
}

void TLabel_2::ConvertUnit(int32 newUnit)
{
    // The factor must be taken before unit is overwritten. From inches to picas it is 72 / 12 = 6,
    // so a width of 2.0 becomes 12.0.
    const double factor = double(UnitPointsPerUnit(unit)) / double(UnitPointsPerUnit(newUnit));
    // A length missing from this list would keep its old number under the new unit.
    for (double* length : {&width, &height, &topMargin, &leftMargin, &verticalSpacing, &horizontalSpacing,
                           &verticalPitch, &horizontalPitch, &cornerRadius})
        *length *= factor;
    unit = newUnit;
}
