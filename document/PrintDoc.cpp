/*
 * Holds a label document's print settings as raw stored bytes, and measures the printer in points.
 * Settings from a file replace the current ones only after a complete read, and the overlap is
 * then brought into range. Measuring and the print mode query share one helper for the printer
 * context, which prefers the request's and otherwise makes a new own one.
 */
#include "document/PrintDoc.h"

#include "document/LabelDocWindows.h"
#include "platform/ByteCodec.h"
#include "platform/GdiTypes.h"

#include <algorithm>
#include <cmath>

PrintSettings::PrintSettings()
{
    plat::StoreU16LE(&bytes[12], 2);
    SetTileOverlap(kDefaultTileOverlap);
    SetTilingSwitch(1);
}

double PrintSettings::TileOverlap() const
{
    plat::ByteReader r(bytes.data() + kOverlapOffset, 8);
    return r.F64LE();
}

void PrintSettings::SetTileOverlap(double points)
{
    plat::ByteWriter w;
    w.F64LE(points);
    // The double fills bytes 16 to 23 and ends just before the tiling switch at 24.
    std::copy(w.Buffer().begin(), w.Buffer().end(), bytes.begin() + kOverlapOffset);
}

int16 PrintSettings::TilingSwitch() const { return int16(plat::LoadU16LE(&bytes[kTilingOffset])); }

void PrintSettings::SetTilingSwitch(int16 on) { plat::StoreU16LE(&bytes[kTilingOffset], uint16(on)); }

CPrintDoc::CPrintDoc(CLabelsDoc* document) : document_(document) {}

CPrintDoc::~CPrintDoc() = default;

int32 CPrintDoc::ReadSettings(FileHandle file, int32 position)
{
    if (position != -1)
        if (const int32 rc = SetFilePos(file, kFromStart, position)) return rc;
    // Into a scratch block first: a short read must not leave the settings half overwritten.
    std::array<uint8, PrintSettings::kSize> scratch{};
    const int32 rc = ReadFileExact(file, scratch.data(), PrintSettings::kSize);
    if (rc != 0) return rc;
    settings.bytes = scratch;
    // The overlap is a length on the sheet: a number of points from 0 to the longest length a
    // label has. A value that is no number is the new document's.
    const double overlap = settings.TileOverlap();
    // This test must come first: a NaN fails both comparisons below and would stay in the block.
    // Infinities also become 25, while -3 becomes 0 and 40000 becomes 32767.
    if (!std::isfinite(overlap)) settings.SetTileOverlap(kDefaultTileOverlap);
    else if (overlap < 0 || overlap > kMaxTileOverlap) settings.SetTileOverlap(std::clamp(overlap, 0.0, kMaxTileOverlap));
    return 0;
}

int32 CPrintDoc::WriteSettings(FileHandle file, int32 position)
{
    if (position != -1)
        if (const int32 rc = SetFilePos(file, kFromStart, position)) return rc;
    return WriteFileExact(file, settings.bytes.data(), PrintSettings::kSize);
}

std::unique_ptr<plat::Dc> CPrintDoc::MakePrinterDC()
{
    std::unique_ptr<plat::Dc> dc;
    if (!DocWindows().printerDC || !DocWindows().printerDC(&dc, std::string())) return nullptr;
    return dc;
}

// The caller does not own the result. An own context is replaced on each call, so an earlier
// pointer to it is then dead.
plat::Dc* CPrintDoc::PrinterContext()
{
    if (request.printerDC) return request.printerDC.get();
    ownDC_.reset();
    ownDC_ = MakePrinterDC();
    return ownDC_.get();
}

void CPrintDoc::GetPrinterRects(plat::Rect* paper, plat::Rect* printable, int32* xRes, int32* yRes)
{
    plat::Dc* dc = PrinterContext();
    const int32 dpiX = dc ? dc->GetDeviceCaps(plat::LOGPIXELSX) : 0;
    const int32 dpiY = dc ? dc->GetDeviceCaps(plat::LOGPIXELSY) : 0;
    // Both resolutions are divisors below, so zero must not get past this point.
    if (dpiX <= 0 || dpiY <= 0) {
        // No printer (or one that gives no resolution): the fixed measurements.
        if (paper) *paper = {-31, -30, 582, 761};
        if (printable) *printable = {0, 0, 552, 730};
        if (xRes) *xRes = 300;
        if (yRes) *yRes = 300;
        return;
    }
    // 2550 dots at 300 per inch give 612 points. The product is formed in 64 bits so that large
    // device values do not overflow before the division.
    auto points = [](int32 value, int32 dpi) { return plat::ClampToInt32(int64(value) * 72 / dpi); };
    const int32 width = points(dc->GetDeviceCaps(plat::PHYSICALWIDTH), dpiX);
    const int32 height = points(dc->GetDeviceCaps(plat::PHYSICALHEIGHT), dpiY);
    const int32 printWidth = points(dc->GetDeviceCaps(plat::HORZRES), dpiX);
    const int32 printHeight = points(dc->GetDeviceCaps(plat::VERTRES), dpiY);
    const int32 offsetX = points(dc->GetDeviceCaps(plat::PHYSICALOFFSETX), dpiX);
    const int32 offsetY = points(dc->GetDeviceCaps(plat::PHYSICALOFFSETY), dpiY);
    if (printable) *printable = {0, 0, printWidth, printHeight};
    // The origin is the printable corner, so the paper starts at negative coordinates: with a
    // width of 612 and an offset of 18 it runs from -18 to 594.
    if (paper) *paper = {-offsetX, -offsetY, width - offsetX, height - offsetY};
    if (xRes) *xRes = dpiX;
    if (yRes) *yRes = dpiY;
}

int32 CPrintDoc::QueryPrintMode()
{
    ownDC_.reset();
    plat::Dc* dc = PrinterContext();
    if (!dc) return kPrintModeNormal;
    uint8 asked[4];
    plat::StoreU32LE(asked, uint32(plat::POSTSCRIPT_PASSTHROUGH));
    // The escape takes the number of the function asked about as its four input bytes, and a
    // positive answer means the driver supports it.
    return dc->Escape(plat::QUERYESCSUPPORT, 4, asked) > 0 ? kPrintModePostScript : kPrintModeNormal;
}
