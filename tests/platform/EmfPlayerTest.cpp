// The enhanced-metafile player: metafiles written by a drawing program and hand-built ones,
// played into small images and checked pixel by pixel.
#include "platform/Dc.h"
#include "platform/Dib.h"
#include "platform/Emf.h"
#include "platform/EmfWriter.h"
#include "platform/Wmf.h"
#include "tests/common/TestUtil.h"
#include "tests/platform/PixelBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace plat;

namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kGreen = Rgb(0, 255, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kYellow = Rgb(255, 255, 0);

ColorRef At(const QImage& img, int x, int y) { return FromQRgb(img.pixel(x, y)); }

// A metafile of 100 x 100 reference pixels, one pixel per 0.01 mm, played into a 100 x 100
// image a pixel maps onto a pixel.
EmfWriter Canvas() { return EmfWriter(Rect{0, 0, 100, 100}, Size{1000, 1000}, Size{10000, 10000}); }

QImage Play(const std::vector<uint8>& bytes, const Rect& rect = Rect{0, 0, 100, 100}, bool* played = nullptr,
            int w = 100, int h = 100)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    Dc dc(&img);
    const int32 live = LiveGdiObjectCount();
    const bool ok = PlayEnhMetaFileBits(dc, bytes.data(), bytes.size(), rect);
    if (played) *played = ok;
    EXPECT_EQ(LiveGdiObjectCount(), live) << "objects the records made are deleted";
    return img;
}

// A drawing program's file as enhanced-metafile bytes: Windows metafiles are translated, their
// placeable header's box being the window and its size in inches the frame.
std::vector<uint8> Fixture(const QString& name)
{
    const std::vector<uint8> bytes = pmltest::ReadAll(pmltest::DataFile("metafiles/" + name));
    WmfPlaceable p;
    if (!name.endsWith(".wmf") || !ReadWmfPlaceable(bytes.data(), bytes.size(), p)) return bytes;
    MetaFilePict picture;
    picture.xExt = int32(2540.0 / p.unitsPerInch * (p.right - p.left));
    picture.yExt = int32(2540.0 / p.unitsPerInch * (p.bottom - p.top));
    picture.window = Rect{p.left, p.top, p.right, p.bottom};
    return ConvertWmfToEmf(bytes.data() + kWmfPlaceableSize, bytes.size() - kWmfPlaceableSize, picture);
}

// A packed 24-bit bitmap, rows given top first (stored bottom-up unless topDown).
std::vector<uint8> Dib24(int32 w, const std::vector<std::vector<ColorRef>>& rows, bool topDown = false)
{
    const int32 h = int32(rows.size());
    DibHeader hdr = MakeDibHeader(w, topDown ? -h : h, 24);
    const int64 rowBytes = DibRowBytes(w, 24);
    std::vector<uint8> dib(size_t(kDibHeaderSize + rowBytes * h), 0);
    StoreDibHeader(hdr, dib.data());
    for (int32 y = 0; y < h; ++y) {
        uint8* row = dib.data() + kDibHeaderSize + rowBytes * (topDown ? y : h - 1 - y);
        for (int32 x = 0; x < w; ++x) {
            const ColorRef c = rows[size_t(y)][size_t(x)];
            row[3 * x] = BlueOf(c);
            row[3 * x + 1] = GreenOf(c);
            row[3 * x + 2] = RedOf(c);
        }
    }
    return dib;
}

// A packed 1-bit 8 x 8 bitmap of the given rows (top first), colour table black and white.
std::vector<uint8> Dib1(const uint8 (&rows)[8])
{
    DibHeader hdr = MakeDibHeader(8, 8, 1);
    std::vector<uint8> dib(size_t(kDibHeaderSize + 8 + 8 * 4), 0);
    StoreDibHeader(hdr, dib.data());
    StoreU32LE(dib.data() + kDibHeaderSize + 4, 0x00FFFFFFu);
    for (int y = 0; y < 8; ++y) dib[size_t(kDibHeaderSize + 8 + 4 * (7 - y))] = rows[y];
    return dib;
}

} // namespace

TEST(EmfHeader, AcceptsOnlyAWholeHeaderRecord)
{
    std::vector<uint8> good = Canvas().Finish();
    EmfHeader h;
    ASSERT_TRUE(ParseEmfHeader(good.data(), good.size(), h));
    EXPECT_EQ(h.frame, (Rect{0, 0, 100, 100}));
    EXPECT_EQ(h.device, (Size{1000, 1000}));
    EXPECT_EQ(h.micrometers, (Size{10000, 10000}));
    EXPECT_EQ(h.bytes, good.size());

    struct Case {
        const char* what;
        size_t offset;
        uint32 value;
    } damaged[] = {
        {"record type", 0, EMR_POLYGON},
        {"header shorter than its fields", 4, 84},
        {"header longer than the bytes", 4, 4096},
        {"size not a multiple of 4", 4, 110},
        {"signature", 40, 0x20464D45u},
    };
    for (const Case& c : damaged) {
        std::vector<uint8> bad = good;
        StoreU32LE(bad.data() + c.offset, c.value);
        EXPECT_FALSE(ParseEmfHeader(bad.data(), bad.size(), h)) << c.what;
        EXPECT_FALSE(SetEnhMetaFileBits(uint32(bad.size()), bad.data())) << c.what;
    }
    EXPECT_FALSE(ParseEmfHeader(good.data(), 87, h));

    // A byte count beyond the bytes given leaves the metafile at what is there; one inside them
    // (bytes after the metafile) cuts it there.
    std::vector<uint8> longer = good;
    StoreU32LE(longer.data() + 48, uint32(good.size() + 100));
    EXPECT_EQ(EmfLength(longer.data(), longer.size()), good.size());
    longer.resize(good.size() + 8, 0xAB);
    StoreU32LE(longer.data() + 48, uint32(good.size()));
    HEnhMetaFile emf = SetEnhMetaFileBits(uint32(longer.size()), longer.data());
    ASSERT_TRUE(emf);
    EXPECT_EQ(GetEnhMetaFileBits(emf, 0, nullptr), good.size());
    std::vector<uint8> copy(good.size());
    EXPECT_EQ(GetEnhMetaFileBits(emf, uint32(copy.size() - 1), copy.data()), 0u); // too small
    EXPECT_EQ(GetEnhMetaFileBits(emf, uint32(copy.size()), copy.data()), good.size());
    EXPECT_EQ(copy, good);
    EXPECT_TRUE(DeleteEnhMetaFile(emf));
    EXPECT_FALSE(DeleteEnhMetaFile(emf));
    EXPECT_FALSE(GetEnhMetaFileHeader(emf, h));
    EXPECT_EQ(LiveEnhMetaFileCount(), 0);
}

TEST(EmfDrawingProgram, ShapesAndBitmapLandWhereTheyWereDrawn)
{
    // Drawn as 100 x 60 (shapes) and 60 x 60 (bitmap) pixel pictures, exported both ways; played
    // at that size.
    for (const char* kind : {"emf", "wmf"}) {
        bool played = false;
        QImage img = Play(Fixture(QString("shapes.") + kind), Rect{0, 0, 100, 60}, &played, 100, 60);
        EXPECT_TRUE(played) << kind;
        EXPECT_EQ(At(img, 25, 20), kRed) << kind;   // rectangle 10..40 x 10..30
        EXPECT_EQ(At(img, 11, 11), kRed) << kind;
        EXPECT_EQ(At(img, 42, 20), kWhite) << kind;
        EXPECT_EQ(At(img, 70, 20), kBlue) << kind;  // ellipse about (70, 20), 15 x 10
        EXPECT_EQ(At(img, 58, 20), kBlue) << kind;
        EXPECT_EQ(At(img, 57, 12), kWhite) << kind; // outside the ellipse, inside its box
        EXPECT_EQ(At(img, 30, 45), kGreen) << kind; // triangle (10, 50) (30, 35) (50, 50)
        EXPECT_EQ(At(img, 15, 40), kWhite) << kind;
        EXPECT_EQ(At(img, 75, 40), kBlack) << kind; // the curve's top, 2 pixels wide
        EXPECT_EQ(At(img, 75, 45), kWhite) << kind;
        EXPECT_EQ(At(img, 2, 2), kWhite) << kind;

        img = Play(Fixture(QString("bitmap.") + kind), Rect{0, 0, 60, 60}, &played, 60, 60);
        EXPECT_TRUE(played) << kind;
        EXPECT_EQ(At(img, 15, 15), kRed) << kind; // a 4 x 4 image in four colours, drawn 40 x 40 at (10, 10)
        EXPECT_EQ(At(img, 45, 15), kGreen) << kind;
        EXPECT_EQ(At(img, 15, 45), kBlue) << kind;
        EXPECT_EQ(At(img, 45, 45), kYellow) << kind;
        EXPECT_EQ(At(img, 5, 5), kWhite) << kind;
        EXPECT_EQ(At(img, 55, 55), kWhite) << kind;
    }
}

TEST(EmfShapes, RectangleEllipsePolygonBezierInTheirColours)
{
    EmfWriter w = Canvas();
    w.Pen(1, PS_SOLID, 0, kRed);
    w.Brush(2, BS_SOLID, kBlue);
    w.Fields(EMR_SELECTOBJECT, {1});
    w.Fields(EMR_SELECTOBJECT, {2});
    w.Box(EMR_RECTANGLE, Rect{10, 10, 30, 20});
    w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | NULL_PEN});
    w.Brush(3, BS_SOLID, kGreen);
    w.Fields(EMR_SELECTOBJECT, {3});
    w.Box(EMR_ELLIPSE, Rect{50, 10, 90, 30});
    w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | BLACK_BRUSH});
    w.Poly(EMR_POLYGON16, {{10, 60}, {40, 60}, {25, 90}});
    w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | BLACK_PEN});
    w.Poly(EMR_POLYBEZIER, {{50, 90}, {50, 50}, {90, 50}, {90, 90}});
    const QImage img = Play(w.Finish());

    EXPECT_EQ(At(img, 10, 10), kRed);  // outline
    EXPECT_EQ(At(img, 29, 19), kRed);  // its last pixel is right - 1, bottom - 1
    EXPECT_EQ(At(img, 20, 15), kBlue); // inside
    EXPECT_EQ(At(img, 30, 15), kWhite);
    EXPECT_EQ(At(img, 70, 20), kGreen);
    EXPECT_EQ(At(img, 51, 11), kWhite); // corner of the ellipse's box
    EXPECT_EQ(At(img, 25, 70), kBlack);
    EXPECT_EQ(At(img, 12, 80), kWhite);
    // The curve's middle: (p0 + 3 p1 + 3 p2 + p3) / 8 = (70, 60); below it nothing.
    EXPECT_EQ(At(img, 70, 60), kBlack);
    EXPECT_EQ(At(img, 70, 70), kWhite);
}

TEST(EmfShapes, PolyPolygonsPathsAndRegions)
{
    EmfWriter w = Canvas();
    w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | NULL_PEN});
    w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | BLACK_BRUSH});
    // A square with a square hole (alternate fill), in 32 bits.
    w.PolyPoly(EMR_POLYPOLYGON, {{{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {{10, 10}, {30, 10}, {30, 30}, {10, 30}}});
    // A path filled red.
    w.Brush(1, BS_SOLID, kRed);
    w.Fields(EMR_SELECTOBJECT, {1});
    w.Fields(EMR_BEGINPATH, {});
    w.Fields(EMR_MOVETOEX, {50, 0});
    w.Fields(EMR_LINETO, {90, 0});
    w.Fields(EMR_LINETO, {90, 40});
    w.Fields(EMR_CLOSEFIGURE, {});
    w.Fields(EMR_ENDPATH, {});
    w.Fields(EMR_FILLPATH, {50, 0, 90, 40});
    // Regions: filled blue, then inverted in part.
    w.Brush(2, BS_SOLID, kBlue);
    w.Region(EMR_FILLRGN, {Rect{0, 50, 20, 70}, Rect{20, 60, 40, 80}}, 2);
    w.Region(EMR_INVERTRGN, {Rect{0, 50, 10, 55}});
    w.Region(EMR_FRAMERGN, {Rect{50, 50, 90, 90}}, 2, Size{2, 2});
    const QImage img = Play(w.Finish());

    EXPECT_EQ(At(img, 5, 5), kBlack);
    EXPECT_EQ(At(img, 20, 20), kWhite); // the hole
    EXPECT_EQ(At(img, 85, 5), kRed);
    EXPECT_EQ(At(img, 55, 30), kWhite); // below the path's diagonal
    EXPECT_EQ(At(img, 15, 57), kBlue);
    EXPECT_EQ(At(img, 35, 75), kBlue);
    EXPECT_EQ(At(img, 5, 75), kWhite);
    EXPECT_EQ(At(img, 5, 52), Rgb(255, 255, 0)); // blue inverted
    EXPECT_EQ(At(img, 51, 70), kBlue);           // the frame's band
    EXPECT_EQ(At(img, 70, 70), kWhite);
}

TEST(EmfShapes, PiesFollowTheArcDirection)
{
    // From the right (40, 20) to the top (20, 0) of the circle in (0, 0)-(41, 41): counter-clockwise
    // that is the upper right quarter, clockwise the other three.
    for (int32 direction : {AD_COUNTERCLOCKWISE, AD_CLOCKWISE}) {
        EmfWriter w = Canvas();
        w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | BLACK_BRUSH});
        w.Fields(EMR_SETARCDIRECTION, {direction});
        w.Fields(EMR_PIE, {0, 0, 41, 41, 40, 20, 20, 0});
        const QImage img = Play(w.Finish());
        const bool ccw = direction == AD_COUNTERCLOCKWISE;
        EXPECT_EQ(At(img, 30, 10), ccw ? kBlack : kWhite) << direction;
        EXPECT_EQ(At(img, 10, 30), ccw ? kWhite : kBlack) << direction;
        EXPECT_EQ(At(img, 10, 10), ccw ? kWhite : kBlack) << direction;
    }
}

TEST(EmfBitmaps, StretchedCopiedAndBlittedBitmapsKeepTheirOrientation)
{
    // 2 x 2: red green on top, blue yellow below.
    const std::vector<std::vector<ColorRef>> rows = {{kRed, kGreen}, {kBlue, kYellow}};
    struct Case {
        const char* what;
        std::function<void(EmfWriter&)> draw;
    } cases[] = {
        {"stretched, bottom-up", [&](EmfWriter& w) { w.StretchDIBits(Rect{10, 10, 30, 30}, Rect{0, 0, 2, 2}, Dib24(2, rows)); }},
        {"stretched, top-down", [&](EmfWriter& w) { w.StretchDIBits(Rect{10, 10, 30, 30}, Rect{0, 0, 2, 2}, Dib24(2, rows, true)); }},
        {"blitted", [&](EmfWriter& w) { w.Blt(Rect{10, 10, 30, 30}, Point{}, Size{2, 2}, Dib24(2, rows), SRCCOPY); }},
    };
    for (const Case& c : cases) {
        EmfWriter w = Canvas();
        c.draw(w);
        const QImage img = Play(w.Finish());
        EXPECT_EQ(At(img, 12, 12), kRed) << c.what;
        EXPECT_EQ(At(img, 28, 12), kGreen) << c.what;
        EXPECT_EQ(At(img, 12, 28), kBlue) << c.what;
        EXPECT_EQ(At(img, 28, 28), kYellow) << c.what;
        EXPECT_EQ(At(img, 30, 30), kWhite) << c.what;
    }
    // One to one, part of the source: the top row only (bottom-up rows count from the bottom).
    EmfWriter w = Canvas();
    w.SetDIBitsToDevice(Point{40, 40}, Rect{0, 1, 2, 2}, 0, 2, Dib24(2, rows));
    const QImage img = Play(w.Finish(), Rect{0, 0, 1000, 1000}, nullptr, 600, 600); // ten times larger
    EXPECT_EQ(At(img, 405, 405), kRed);
    EXPECT_EQ(At(img, 415, 405), kGreen);
    EXPECT_EQ(At(img, 405, 415), kWhite);
}

TEST(EmfBrushes, PatternMonochromeAndHatchedBrushes)
{
    const uint8 checker[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
    EmfWriter w = Canvas();
    w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | NULL_PEN});
    // A colour pattern keeps its table's colours; a monochrome one takes the text and background.
    w.PatternBrush(EMR_CREATEDIBPATTERNBRUSHPT, 1, Dib1(checker));
    w.Fields(EMR_SELECTOBJECT, {1});
    w.Box(EMR_RECTANGLE, Rect{0, 0, 17, 17});
    w.Fields(EMR_SETTEXTCOLOR, {kRed});
    w.Fields(EMR_SETBKCOLOR, {kBlue});
    w.PatternBrush(EMR_CREATEMONOBRUSH, 2, Dib1(checker));
    w.Fields(EMR_SELECTOBJECT, {2});
    w.Fields(EMR_DELETEOBJECT, {1});
    w.Box(EMR_RECTANGLE, Rect{32, 0, 49, 17});
    w.Brush(3, BS_HATCHED, kGreen, HS_CROSS);
    w.Fields(EMR_SELECTOBJECT, {3});
    w.Fields(EMR_SETBKMODE, {TRANSPARENT});
    w.Box(EMR_RECTANGLE, Rect{64, 0, 81, 17});
    const QImage img = Play(w.Finish());
    // The pattern is aligned to the device: its 1 bits (white) on the left of the top rows.
    EXPECT_EQ(At(img, 1, 1), kWhite);
    EXPECT_EQ(At(img, 5, 1), kBlack);
    EXPECT_EQ(At(img, 33, 1), kBlue); // 1 bits: background colour
    EXPECT_EQ(At(img, 37, 1), kRed);  // 0 bits: text colour
    EXPECT_EQ(At(img, 67, 3), kGreen); // hatch line (column 3 of each 8)
    EXPECT_EQ(At(img, 65, 1), kWhite); // gap, transparent
}

TEST(EmfText, TextRecordsInTheirFontColourAndPlace)
{
    LogFont lf;
    lf.height = -20;
    std::strcpy(lf.faceName, "DejaVu Sans");
    for (bool wide : {true, false}) {
        EmfWriter w = Canvas();
        w.Font(1, lf);
        w.Fields(EMR_SELECTOBJECT, {1});
        w.Fields(EMR_SETTEXTCOLOR, {kRed});
        w.Fields(EMR_SETBKMODE, {TRANSPARENT});
        if (wide) w.TextW(20, 30, u"HH");
        else w.TextA(20, 30, "HH");
        const QImage img = Play(w.Finish());
        const Rect r = pmltest::ColourBox(img, kRed);
        ASSERT_FALSE(r.IsEmpty()) << wide;
        // Top-aligned at (20, 30): capitals start a little below the top, about 15 pixels tall.
        EXPECT_GE(r.left, 20);
        EXPECT_LE(r.left, 24);
        EXPECT_GE(r.top, 30);
        EXPECT_LE(r.bottom, 52);
        EXPECT_GT(r.Height(), 10);
    }
    // Opaque rectangle and advances: the second character 40 units after the first.
    EmfWriter w = Canvas();
    w.Font(1, lf);
    w.Fields(EMR_SELECTOBJECT, {1});
    w.Fields(EMR_SETBKCOLOR, {kYellow});
    w.Fields(EMR_SETBKMODE, {TRANSPARENT});
    w.TextW(10, 60, u"II", ETO_OPAQUE, Rect{5, 55, 95, 95}, {40, 40});
    const QImage img = Play(w.Finish());
    EXPECT_EQ(At(img, 6, 56), kYellow);
    EXPECT_EQ(At(img, 94, 94), kYellow);
    const Rect r = pmltest::ColourBox(img, kBlack);
    EXPECT_GE(r.Width(), 40);
    EXPECT_LE(r.Width(), 48);
}

TEST(EmfMapping, AnisotropicMetricAndWorldTransforms)
{
    struct Case {
        const char* what;
        std::function<void(EmfWriter&)> setUp;
        Rect box;  // drawn
        Rect ink;  // expected, in pixels
    } cases[] = {
        {"anisotropic window onto a viewport",
         [](EmfWriter& w) {
             w.Fields(EMR_SETMAPMODE, {MM_ANISOTROPIC});
             w.Fields(EMR_SETWINDOWORGEX, {100, 100});
             w.Fields(EMR_SETWINDOWEXTEX, {1000, 1000});
             w.Fields(EMR_SETVIEWPORTEXTEX, {100, 50});
         },
         Rect{100, 100, 600, 600}, Rect{0, 0, 50, 25}},
        {"scaled extents",
         [](EmfWriter& w) {
             w.Fields(EMR_SETMAPMODE, {MM_ANISOTROPIC});
             w.Fields(EMR_SETWINDOWEXTEX, {10, 10});
             w.Fields(EMR_SETVIEWPORTEXTEX, {10, 10});
             w.Fields(EMR_SCALEVIEWPORTEXTEX, {4, 1, 2, 1});
         },
         Rect{1, 1, 11, 11}, Rect{4, 2, 44, 22}},
        // One logical unit is 0.01 mm, a reference pixel here, and y grows upwards.
        {"metric, y up",
         [](EmfWriter& w) {
             w.Fields(EMR_SETMAPMODE, {MM_HIMETRIC});
             w.Fields(EMR_SETVIEWPORTORGEX, {0, 100});
         },
         Rect{10, 10, 30, 50}, Rect{10, 50, 30, 90}},
        {"world transform",
         [](EmfWriter& w) {
             ByteWriter& set = w.Begin(EMR_SETWORLDTRANSFORM);
             for (float v : {2.0f, 0.0f, 0.0f, 2.0f, 10.0f, 0.0f}) set.F32LE(v);
             ByteWriter& modify = w.Begin(EMR_MODIFYWORLDTRANSFORM);
             for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 5.0f}) modify.F32LE(v);
             modify.U32LE(MWT_LEFTMULTIPLY); // moves 5 down before the scale: 10 down
         },
         Rect{0, 0, 20, 10}, Rect{10, 10, 50, 30}},
    };
    for (const Case& c : cases) {
        EmfWriter w = Canvas();
        c.setUp(w);
        w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | NULL_PEN});
        w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | BLACK_BRUSH});
        w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | BLACK_BRUSH});
        w.Box(EMR_RECTANGLE, c.box);
        const QImage img = Play(w.Finish());
        const Rect r = pmltest::ColourBox(img, kBlack);
        // Without a pen a rectangle fills one pixel less on its right and bottom.
        EXPECT_NEAR(r.left, c.ink.left, 1) << c.what;
        EXPECT_NEAR(r.top, c.ink.top, 1) << c.what;
        EXPECT_NEAR(r.right, c.ink.right - 1, 1) << c.what;
        EXPECT_NEAR(r.bottom, c.ink.bottom - 1, 1) << c.what;
    }
}

TEST(EmfPlaying, FrameMapsOntoTheRectangleAndTheContextComesBack)
{
    EmfWriter w = Canvas();
    w.Pen(1, PS_SOLID, 3, kRed);
    w.Fields(EMR_SELECTOBJECT, {1});
    w.Fields(EMR_DELETEOBJECT, {1}); // still selected: deleted once the playing is over
    w.Fields(EMR_SETTEXTCOLOR, {kGreen});
    w.Fields(EMR_SAVEDC, {});
    w.Fields(EMR_SETMAPMODE, {MM_ANISOTROPIC});
    w.Fields(EMR_SETVIEWPORTEXTEX, {3, 3});
    w.Fields(EMR_RESTOREDC, {-1});
    w.Fields(EMR_RESTOREDC, {-5}); // more than the metafile saved: ignored
    w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | BLACK_BRUSH});
    w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | NULL_PEN});
    w.Box(EMR_RECTANGLE, Rect{0, 0, 50, 50});
    w.Fields(EMR_INTERSECTCLIPRECT, {0, 0, 10, 10});
    const std::vector<uint8> bytes = w.Finish();

    // Into a rectangle half the size, moved, in a context with its own origin and state.
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    Dc dc(&img);
    dc.SetViewportOrg(10, 0);
    const HBrush mine = dc.CreateSolidBrush(kBlue);
    dc.SelectObject(mine);
    dc.SetTextColor(kYellow);
    const int32 live = LiveGdiObjectCount();
    EXPECT_TRUE(PlayEnhMetaFileBits(dc, bytes.data(), bytes.size(), Rect{10, 20, 60, 70}));
    EXPECT_EQ(LiveGdiObjectCount(), live);
    EXPECT_EQ(At(img, 20, 20), kBlack); // (10, 20) moved by the origin
    EXPECT_EQ(At(img, 43, 43), kBlack); // 50 units -> 25 pixels
    EXPECT_EQ(At(img, 46, 46), kWhite);
    EXPECT_EQ(At(img, 19, 20), kWhite);
    EXPECT_EQ(dc.CurrentBrush(), mine);
    EXPECT_EQ(dc.GetTextColor(), kYellow);
    EXPECT_EQ(dc.GetGraphicsMode(), GM_COMPATIBLE);
    EXPECT_TRUE(dc.GetWorldTransform().isIdentity());
    EXPECT_EQ(dc.GetClipRgn(CreateRectRgn(0, 0, 0, 0)), 0);
    EXPECT_EQ(dc.GetViewportOrg(), (Point{10, 0}));
    dc.SelectObject(GetStockBrush(WHITE_BRUSH));
    DeleteObject(mine);

    // A rectangle with its sides swapped mirrors the picture.
    const QImage mirrored = Play(bytes, Rect{100, 0, 0, 100});
    EXPECT_EQ(At(mirrored, 98, 2), kBlack);
    EXPECT_EQ(At(mirrored, 2, 2), kWhite);
}

TEST(EmfPlaying, ClipRecordsWorkWithinTheContextsClip)
{
    EmfWriter w = Canvas();
    w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | NULL_PEN});
    w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | BLACK_BRUSH});
    w.Fields(EMR_INTERSECTCLIPRECT, {0, 0, 50, 100});
    w.Box(EMR_RECTANGLE, Rect{0, 0, 101, 21});
    w.ClipRegion({}, RGN_COPY); // back to the context's own clip
    w.Fields(EMR_EXCLUDECLIPRECT, {0, 30, 100, 40});
    w.Box(EMR_RECTANGLE, Rect{0, 20, 101, 51});
    w.ClipRegion({Rect{0, 60, 20, 100}}, RGN_COPY); // reference pixels
    w.Box(EMR_RECTANGLE, Rect{0, 60, 101, 101});
    const std::vector<uint8> bytes = w.Finish();

    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    Dc dc(&img);
    dc.IntersectClipRect(0, 0, 90, 100); // the context's clip holds throughout
    PlayEnhMetaFileBits(dc, bytes.data(), bytes.size(), Rect{0, 0, 100, 100});
    EXPECT_EQ(At(img, 40, 10), kBlack);
    EXPECT_EQ(At(img, 60, 10), kWhite);  // the metafile's clip
    EXPECT_EQ(At(img, 60, 25), kBlack);  // reset to the context's clip ...
    EXPECT_EQ(At(img, 95, 25), kWhite);  // ... which still holds
    EXPECT_EQ(At(img, 60, 35), kWhite);  // excluded
    EXPECT_EQ(At(img, 10, 70), kBlack);
    EXPECT_EQ(At(img, 30, 70), kWhite);
    Rect box;
    dc.GetClipBox(box);
    EXPECT_EQ(box, (Rect{0, 0, 90, 100}));
}

TEST(EmfDamage, DamagedMetafilesDrawUpToTheBadRecord)
{
    auto build = [](const std::function<void(EmfWriter&)>& bad) {
        EmfWriter w = Canvas();
        w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | BLACK_BRUSH});
        w.Box(EMR_RECTANGLE, Rect{0, 0, 40, 40});
        bad(w);
        w.Box(EMR_RECTANGLE, Rect{60, 60, 100, 100});
        return w.Finish();
    };
    struct Case {
        const char* what;
        std::function<void(EmfWriter&)> bad;
    } cases[] = {
        {"point count beyond the record", [](EmfWriter& w) {
             ByteWriter& r = w.Begin(EMR_POLYGON);
             for (int i = 0; i < 4; ++i) r.I32LE(0);
             r.U32LE(1000000);
             r.I32LE(1);
             r.I32LE(1);
         }},
        {"polygon counts beyond the points", [](EmfWriter& w) {
             ByteWriter& r = w.Begin(EMR_POLYPOLYGON16);
             for (int i = 0; i < 4; ++i) r.I32LE(0);
             r.U32LE(1);
             r.U32LE(1);
             r.U32LE(50);
             r.I32LE(0);
         }},
        {"record too short for its fields", [](EmfWriter& w) { w.Begin(EMR_RECTANGLE).I32LE(5); }},
        {"bitmap beyond the record", [](EmfWriter& w) {
             w.StretchDIBits(Rect{0, 0, 2, 2}, Rect{0, 0, 2, 2}, Dib24(2, {{kRed, kRed}, {kRed, kRed}}));
             ByteWriter& r = w.Begin(EMR_STRETCHDIBITS);
             r.Fill(0, 16 + 24);
             r.U32LE(80);       // bitmap header where the record ends
             r.U32LE(40);
             r.U32LE(120);
             r.U32LE(1 << 20);  // rows far beyond it
             r.Fill(0, 16);
         }},
        {"text beyond the record", [](EmfWriter& w) {
             ByteWriter& r = w.Begin(EMR_EXTTEXTOUTW);
             r.Fill(0, 16 + 12 + 8);
             r.U32LE(5000); // characters
             r.U32LE(76);
             r.Fill(0, 24);
         }},
        {"region data beyond the record", [](EmfWriter& w) {
             ByteWriter& r = w.Begin(EMR_PAINTRGN);
             r.Fill(0, 16);
             r.U32LE(4096);
             r.U32LE(32);
         }},
    };
    for (const Case& c : cases) {
        bool played = true;
        const QImage img = Play(build(c.bad), Rect{0, 0, 100, 100}, &played);
        EXPECT_FALSE(played) << c.what;
        EXPECT_EQ(At(img, 20, 20), kBlack) << c.what; // before the bad record
        EXPECT_EQ(At(img, 80, 80), kWhite) << c.what; // after it
    }
    // Cut short inside the second rectangle: the first is drawn.
    std::vector<uint8> whole = build([](EmfWriter&) {});
    bool played = true;
    for (size_t cut : {whole.size() - 20 - 10, whole.size() - 21}) {
        std::vector<uint8> part(whole.begin(), whole.begin() + long(cut));
        const QImage img = Play(part, Rect{0, 0, 100, 100}, &played);
        EXPECT_FALSE(played);
        EXPECT_EQ(At(img, 20, 20), kBlack);
    }
    // A record size that is not a multiple of 4, or smaller than 8, stops it too.
    std::vector<uint8> odd = whole;
    const size_t second = whole.size() - 20 - 24;
    ASSERT_EQ(LoadU32LE(odd.data() + second), uint32(EMR_RECTANGLE));
    StoreU32LE(odd.data() + second + 4, 6);
    const QImage img = Play(odd, Rect{0, 0, 100, 100}, &played);
    EXPECT_FALSE(played);
    EXPECT_EQ(At(img, 80, 80), kWhite);
}

TEST(EmfPlaying, PrintersGetTheSamePicture)
{
    RecordingDevice printer(100, 60, true);
    {
        Dc dc(&printer);
        const std::vector<uint8> bytes = Fixture("shapes.emf");
        EXPECT_TRUE(PlayEnhMetaFileBits(dc, bytes.data(), bytes.size(), Rect{0, 0, 100, 60}));
    }
    const QImage& img = printer.Image();
    EXPECT_EQ(At(img, 25, 20), kRed);
    EXPECT_EQ(At(img, 70, 20), kBlue);
    EXPECT_EQ(At(img, 30, 45), kGreen);
    EXPECT_EQ(At(img, 2, 2), kWhite);
}
