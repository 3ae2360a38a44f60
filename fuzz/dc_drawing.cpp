// Drawing calls with arbitrary arguments, as frames read from a damaged file would make them:
// shapes, paths, regions, blits and text on a small surface and on a vector device. Nothing may
// crash, hang or touch memory outside the images, and every object made is deleted again.
#include "fuzz/FuzzGuiApp.h"
#include "platform/Dc.h"
#include "platform/Raster.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace plat;

namespace {

// Turns the input bytes into a bounded series of drawing calls on one context. The entry point
// uses the first byte to choose the recording device or the raster image, and Input deals out the
// rest as operation codes and arguments. Run keeps one context throughout, so pens, clip, mapping
// and path left by one operation affect the later ones. At the end it unwinds that state before
// deleting what it made, then checks that nothing is left alive.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    // Past the end this gives 0 without advancing, so an operation cut short still gets all its
    // arguments.
    uint8 Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Mostly small values, sometimes the extremes.
    int32 Coord()
    {
        // Of the 256 kinds, 200 give -128 to 127, 50 give a 16-bit value and 6 a full 32-bit one.
        uint8 kind = Byte();
        if (kind < 200) return int32(int8(Byte()));
        if (kind < 250) return int32(int16(Byte() | (Byte() << 8)));
        uint32 v = uint32(Byte()) | uint32(Byte()) << 8 | uint32(Byte()) << 16 | uint32(Byte()) << 24;
        return int32(v);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

void Run(Dc& dc, Input& in)
{
    std::vector<HGdiObj> made;
    // Null handles are dropped, because a failed DeleteObject at the end aborts.
    auto keep = [&](HGdiObj h) {
        if (h) made.push_back(h);
    };
    int ops = 0;
    // At most 63 operations run, which bounds the time one input can take.
    while (in.More() && ++ops < 64) {
        const uint8 op = in.Byte() % 24;
        int32 a = in.Coord(), b = in.Coord(), c = in.Coord(), d = in.Coord();
        switch (op) {
        case 0: {
            // The remainder keeps its sign, so widths run from -39 to 39: a = -50 gives -10.
            HPen p = dc.CreatePen(uint32(in.Byte()) % 7 | (uint32(in.Byte() % 3) << 8), a % 40, uint32(b));
            keep(p);
            dc.SelectObject(p);
            break;
        }
        case 1: {
            uint8 kind = in.Byte() % 3;
            HBrush br = kind == 0 ? dc.CreateSolidBrush(uint32(a)) : kind == 1 ? dc.CreateHatchBrush(b % 7, uint32(a)) : dc.CreateBrushIndirect(LogBrush{BS_NULL, 0, 0});
            keep(br);
            dc.SelectObject(br);
            break;
        }
        case 2: dc.SetROP2(a % 17); dc.SetBkMode(b % 3); dc.SetPolyFillMode(c % 3); break;
        case 3: dc.SetViewportOrg(a, b); dc.SetWindowOrg(c, d); break;
        case 4:
            // The unsigned conversion keeps the offset within 0 to 7 for negative values too: a =
            // -1 gives 7.
            dc.SetMapMode(MM_TEXT + int32(uint32(a) % 8));
            dc.SetWindowExt(a, b);
            dc.SetViewportExt(c, d);
            if (in.Byte() % 2) {
                dc.SetGraphicsMode(GM_ADVANCED);
                // Here a = d = 16 with b = c = 0 is a plain translation, while all four zero make
                // a matrix with no inverse.
                dc.SetWorldTransform(QTransform(a / 16.0, b / 64.0, c / 64.0, d / 16.0, in.Coord(), in.Coord()));
            }
            break;
        case 5: dc.IntersectClipRect(a, b, c, d); break;
        case 6: dc.MoveTo(a, b); dc.LineTo(c, d); break;
        case 7: dc.Rectangle(a, b, c, d); break;
        case 8: dc.Ellipse(a, b, c, d); break;
        case 9: dc.RoundRect(a, b, c, d, in.Coord(), in.Coord()); break;
        case 10: dc.Pie(a, b, c, d, in.Coord(), in.Coord(), in.Coord(), in.Coord()); break;
        case 11: dc.Arc(a, b, c, d, in.Coord(), in.Coord(), in.Coord(), in.Coord()); break;
        case 12: {
            // Between 0 and 11 points, so empty lists and counts that form no whole Bezier curve
            // occur too.
            std::vector<Point> pts(size_t(in.Byte() % 12));
            for (Point& p : pts) p = {in.Coord(), in.Coord()};
            dc.Polygon(pts.data(), int32(pts.size()));
            dc.Polyline(pts.data(), int32(pts.size()));
            dc.PolyBezier(pts.data(), int32(pts.size()));
            break;
        }
        case 13: dc.BeginPath(); break;
        case 14: dc.EndPath(); break;
        case 15: {
            switch (a & 3) {
            case 0: dc.FillPath(); break;
            case 1: dc.StrokePath(); break;
            case 2: dc.FlattenPath(); break;
            default: keep(dc.PathToRegion()); break;
            }
            break;
        }
        case 16: {
            Point pts[3] = {{a, b}, {c, d}, {in.Coord(), in.Coord()}};
            HRgn r = CreatePolygonRgn(pts, 3, WINDING);
            HRgn e = CreateEllipticRgn(a, b, c, d);
            keep(r);
            keep(e);
            // The region r is both source and destination, and the mode runs from 1 to 5.
            CombineRgn(r, r, e, 1 + in.Byte() % 5);
            dc.PaintRgn(r);
            dc.FrameRgn(r, dc.CurrentBrush(), in.Coord(), in.Coord());
            dc.InvertRgn(e);
            dc.SelectClipRgn(in.Byte() % 2 ? r : HRgn{});
            break;
        }
        case 17: {
            QImage pic(1 + in.Byte() % 5, 1 + in.Byte() % 5, QImage::Format_RGB32);
            pic.fill(uint32(a));
            dc.StretchDIBits(a, b, c, d, in.Coord(), in.Coord(), in.Coord(), in.Coord(), pic,
                             uint32(in.Byte()) << 16);
            break;
        }
        case 18: dc.PatBlt(a, b, c, d, uint32(in.Byte()) << 16); break;
        // Source and destination are the same context, so the two areas may overlap.
        case 19: dc.StretchBlt(a, b, c, d, &dc, in.Coord(), in.Coord(), in.Coord(), in.Coord(), uint32(in.Byte()) << 16); break;
        case 20: {
            LogFont lf;
            lf.height = a % 120;
            lf.width = b % 60;
            lf.escapement = c;
            std::strcpy(lf.faceName, "Arial");
            HFont f = dc.CreateFontIndirect(lf);
            keep(f);
            dc.SelectObject(f);
            break;
        }
        case 21: {
            // The text has no terminator; both calls below pass a length of at most 8.
            char text[8];
            for (char& ch : text) ch = char(in.Byte());
            dc.SetTextAlign(uint32(c) & 31);
            dc.TextOut(a, b, text, 1 + in.Byte() % 8);
            Size ext;
            dc.GetTextExtentPoint(text, 8, ext);
            break;
        }
        case 22: dc.SaveDC(); break;
        // The argument runs from -3 to 1: a = 0 gives -1, the latest saved state, and a = 1 gives
        // 0.
        default: dc.RestoreDC(a % 3 - 1); break;
        }
    }
    dc.AbortPath();
    dc.SelectClipRgn(HRgn{});
    dc.SelectObject(GetStockPen(BLACK_PEN));
    dc.SelectObject(GetStockBrush(WHITE_BRUSH));
    dc.SelectObject(GetStockFont(SYSTEM_FONT));
    // Each restore can select one of the made objects again, so the stock objects are selected
    // once more below, before anything is deleted.
    while (dc.RestoreDC(-1)) {
    }
    dc.SelectObject(GetStockPen(BLACK_PEN));
    dc.SelectObject(GetStockBrush(WHITE_BRUSH));
    dc.SelectObject(GetStockFont(SYSTEM_FONT));
    for (HGdiObj h : made)
        if (!DeleteObject(h)) abort();
    // This also catches objects that never reached the list above.
    if (dc.LiveObjectCount() != 0) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pmlfuzz::EnsureGuiApp("fuzz_dc_drawing");
    const bool vector = size > 0 && (data[0] & 1);
    // For empty input both the offset and the length are 0, so the pointer is not moved.
    Input in(data + (size > 0), size > 0 ? size - 1 : 0);
    if (vector) {
        // Declared before the context, the device outlives it.
        RecordingDevice printer(48, 48, true);
        Dc dc(&printer);
        Run(dc, in);
    } else {
        QImage img(48, 48, QImage::Format_RGB32);
        img.fill(0xFFFFFFFFu);
        Dc dc(&img);
        Run(dc, in);
    }
    return 0;
}
