// Barcode records as a damaged document would hold them: the stored 356 bytes decoded, then
// measured and drawn at the zooms the program uses. Nothing may crash, hang or leak an object,
// and the caller's record may change only in its result rectangle and text size.
#include "document/barcode/Barcode.h"
#include "fuzz/FuzzGuiApp.h"
#include "platform/Dc.h"
#include "platform/GdiObjects.h"

#include <cstdlib>
#include <cstring>

using namespace plat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pmlfuzz::EnsureGuiApp("fuzz_barcode_spec");
    if (size < kBarcodeSpecSize + 1) return 0;
    ByteReader in(data, kBarcodeSpecSize);
    BarcodeSpec spec;
    if (!DecodeBarcodeSpec(in, spec)) std::abort();
    // Screen zooms and printer resolutions.
    static const int16 kZooms[][2] = {{1, 1}, {2, 1}, {1, 4}, {300, 72}, {600, 72}, {203, 72}, {0, 1}, {1, 0}};
    const auto& zoom = kZooms[data[kBarcodeSpecSize] % std::size(kZooms)];

    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    Dc dc(&image, 300);
    HBrush brush = dc.CreateSolidBrush(kBlack);
    HBrush oldBrush = dc.SelectObject(brush);

    BarcodeSpec measured = spec;
    Rect r;
    MeasureBarcode(dc, measured, &r, zoom[0], zoom[1]);
    if (!(r == measured.result)) std::abort();
    measured.result = spec.result;
    measured.textSize = spec.textSize;
    ByteWriter a, b;
    EncodeBarcodeSpec(spec, a);
    EncodeBarcodeSpec(measured, b);
    if (a.Buffer() != b.Buffer()) std::abort();

    DrawBarcode(dc, spec, zoom[0], zoom[1]);
    ByteWriter c;
    EncodeBarcodeSpec(spec, c);
    if (c.Buffer() != a.Buffer()) std::abort();

    dc.SelectObject(oldBrush);
    DeleteObject(brush);
    if (dc.LiveObjectCount() != 0) std::abort();
    return 0;
}
