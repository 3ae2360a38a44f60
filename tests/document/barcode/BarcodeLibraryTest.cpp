// The library's entry points: placeholder, bars, measuring, text fitting and the state it
// leaves on the device context.
#include "document/barcode/Barcode.h"
#include "platform/DcDevice.h"
#include "platform/GdiObjects.h"
#include "support/FrameGeometry.h"
#include "tests/document/barcode/BarcodeTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

namespace {

using namespace plat;

using pmltest::BarcodeRecord;

int Count(const BarcodeElements& list, BarcodeElement::Kind kind)
{
    return int(std::count_if(list.items.begin(), list.items.end(),
                             [&](const BarcodeElement& e) { return e.kind == kind; }));
}

struct PlaceholderCase {
    const char* name;
    BarcodeSpec spec;
    // Null marks records with impossible numbers, which get a bare frame, while wrong data or an
    // unknown type gets a message as well.
    const char* text; // null: the frame alone
};

TEST(BarcodePlaceholder, TextAndFrameForRefusedRecords)
{
    auto huge = BarcodeRecord(kBarcodeHorBars);
    huge.barHeight = 1e12;
    auto nan = BarcodeRecord(kBarcodePostnet, "12345");
    nan.textSize = std::numeric_limits<double>::quiet_NaN();
    auto badAngle = BarcodeRecord(kBarcodeFimA);
    badAngle.angle = std::numeric_limits<double>::infinity();
    auto typeZero = BarcodeRecord(0, "123");
    // There is no measuring rule for type 0, so the placeholder takes its size from this stored
    // rectangle.
    typeZero.result = Rect{-4, -4, 200, 60};
    auto wideGap = BarcodeRecord(kBarcodeFimC);
    // A negative size is refused as well, so the limit of 10000 points holds in both directions.
    wideGap.charGap = -10001;
    const PlaceholderCase cases[] = {
        {"postnet four digits", BarcodeRecord(kBarcodePostnet, "1234"), "Postnet Incorrect Data"},
        {"type 0", typeZero, "Incorrect Data"},
        {"type 16", BarcodeRecord(16, "123"), "Incorrect Data"},
        {"code39 counter", BarcodeRecord(kBarcodeCode39, "[Counter]"), "Code39 Counter Based"},
        {"ean-13 letters", BarcodeRecord(kBarcodeEan13, "12345678901AB"), "EAN-13 Incorrect Data"},
        {"huge bar height", huge, nullptr},
        {"text size not a number", nan, nullptr},
        {"angle not finite", badAngle, nullptr},
        {"stored size beyond 10000 points", wideGap, nullptr},
    };
    for (const PlaceholderCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDevice device(400, 200);
        Dc dc(&device);
        // False says that a placeholder was drawn instead of a symbol.
        EXPECT_FALSE(DrawBarcode(dc, c.spec, 1, 1));
        int polylines = 0, texts = 0;
        for (const std::string& note : device.Notes()) {
            // A rectangle drawn as one line takes five points, the last closing it on the first.
            polylines += note == "Polyline 5";
            texts += note.rfind("TextOut", 0) == 0;
        }
        EXPECT_EQ(polylines, 1);
        EXPECT_EQ(texts, c.text ? 1 : 0);

        BarcodeElements list;
        // The same record laid out without drawing, so the positions and the text can be checked
        // as well as the number of calls.
        EXPECT_FALSE(LayoutBarcode(dc, c.spec, 1, 1, list));
        // Stops the test if the frame is missing, since the lines below take it as the first
        // element.
        ASSERT_EQ(Count(list, BarcodeElement::kOutline), 1);
        ASSERT_EQ(Count(list, BarcodeElement::kBar), 0);
        EXPECT_EQ(list.items[0].x, c.spec.origin.x) << "the frame starts at the caller's origin";
        EXPECT_EQ(list.items[0].y, c.spec.origin.y);
        if (c.text) {
            ASSERT_EQ(list.items.size(), 2u);
            EXPECT_EQ(list.items[1].text, c.text);
            EXPECT_GE(list.items[1].fontSize, 1);
        } else {
            EXPECT_EQ(list.items.size(), 1u);
            EXPECT_EQ(list.items[0].width, 8) << "(-q, -q, q, q) with q = 4";
        }
    }
}

TEST(BarcodePlaceholder, TextShrinksIntoTheFrame)
{
    QImage image(400, 200, QImage::Format_RGB32);
    Dc dc(&image);
    auto s = BarcodeRecord(kBarcodePostnet, "1234");
    s.textSize = 60;
    s.barHeight = 200;
    BarcodeElements list;
    ASSERT_FALSE(LayoutBarcode(dc, s, 1, 1, list));
    ASSERT_EQ(list.items.size(), 2u);
    const BarcodeElement& frame = list.items[0];
    const BarcodeElement& text = list.items[1];
    EXPECT_LT(text.fontSize, 60);
    // The margin is a twelfth of the frame's shorter side: a frame 240 x 120 keeps 10 free on the
    // left and right.
    const int32 e = std::min(frame.width, frame.height) / 12;
    // The text drawn at its size fits within the frame less the margin on each side.
    HFont font = dc.CreateFontIndirect([&] {
        LogFont lf;
        GetObject(dc.CurrentFont(), lf);
        // A negative height asks for that character height rather than the height of the whole
        // line.
        lf.height = -text.fontSize;
        return lf;
    }());
    HFont old = dc.SelectObject(font);
    Size extent;
    dc.GetTextExtentPoint(text.text.data(), int32(text.text.size()), extent);
    // The font must be out of the device context before it is deleted.
    dc.SelectObject(old);
    DeleteObject(font);
    EXPECT_LE(extent.cx, frame.width - 2 * e);
    // The text is centred: a width of 80 in a frame of 100 starts 10 to the right of the frame's
    // edge.
    EXPECT_EQ(text.x, frame.x + (frame.width - extent.cx) / 2);
}

TEST(BarcodePlaceholder, ShrinkStopsAtOne)
{
    QImage image(100, 100, QImage::Format_RGB32);
    Dc dc(&image);
    auto s = BarcodeRecord(16, "x"); // no measuring rule: the stored (empty) rectangle
    BarcodeElements list;
    ASSERT_FALSE(LayoutBarcode(dc, s, 1, 1, list));
    ASSERT_EQ(list.items.size(), 2u);
    // No text fits an empty rectangle, so the shrinking has to end by its own limit; it ends at 1
    // and not at 0.
    EXPECT_EQ(list.items[1].fontSize, 1);
}

TEST(DrawBarTest, HairlinesInTheTextColourWiderBarsInTheBrush)
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    Dc dc(&image);
    // Two colours tell the two ways of drawing apart: a bar 1 wide comes out red, wider ones blue.
    const ColorRef red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255);
    dc.SetTextColor(red);
    HBrush brush = dc.CreateSolidBrush(blue);
    HBrush old = dc.SelectObject(brush);
    DrawBar(dc, 5, 5, 1, 20, 0.0, Point{});
    DrawBar(dc, 10, 5, 2, 20, 0.0, Point{});
    // Negative sizes lose their sign and the bar still runs right and down from its start,
    // covering x 30 to 32 and y 25 to 44.
    DrawBar(dc, 30, 25, -3, -20, 0.0, Point{}); // counts as 3 x 20 from (30, 25)
    dc.SelectObject(old);
    DeleteObject(brush);
    EXPECT_EQ(dc.GetPixel(5, 5), red);
    // Row 24 is the last of a bar 20 high that starts at 5; row 25 must stay white.
    EXPECT_EQ(dc.GetPixel(5, 24), red);
    EXPECT_EQ(dc.GetPixel(5, 25), kWhite);
    EXPECT_EQ(dc.GetPixel(6, 10), kWhite);
    EXPECT_EQ(dc.GetPixel(10, 10), blue);
    EXPECT_EQ(dc.GetPixel(11, 24), blue);
    EXPECT_EQ(dc.GetPixel(12, 10), kWhite);
    EXPECT_EQ(dc.GetPixel(32, 44), blue);
    EXPECT_EQ(dc.GetPixel(30, 25), blue);
    EXPECT_EQ(dc.GetPixel(33, 30), kWhite);
    EXPECT_EQ(dc.LiveObjectCount(), 0) << "regions and pens made for bars are deleted";
}

TEST(DrawBarTest, TurnsAboutTheCentre)
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    Dc dc(&image);
    HBrush brush = dc.CreateSolidBrush(kBlack);
    HBrush old = dc.SelectObject(brush);
    // A 20 x 4 bar right of the centre, turned a quarter counterclockwise: it stands above it.
    DrawBar(dc, 30, 30, 20, 4, 90.0, Point{30, 30});
    EXPECT_EQ(dc.GetPixel(31, 15), kBlack);
    EXPECT_EQ(dc.GetPixel(40, 31), kWhite);

    // A hairline turned by each quarter covers the pixels of a filled bar 1 wide, so it keeps
    // its place between the wider bars.
    auto darkPixels = [&](const std::function<void()>& draw) {
        image.fill(Qt::white);
        draw();
        std::vector<std::pair<int, int>> dark;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) dark.emplace_back(x, y);
        return dark;
    };
    for (double angle : {0.0, 90.0, 180.0, 270.0}) {
        SCOPED_TRACE(angle);
        const auto line = darkPixels([&] { DrawBar(dc, 30, 30, 1, 20, angle, Point{30, 30}); });
        const auto filled = darkPixels([&] {
            // The outline of the bar 1 x 20 with its start repeated at the end, turned about the
            // same centre as the hairline.
            Point p[5] = {{30, 30}, {30, 50}, {31, 50}, {31, 30}, {30, 30}};
            RotatePoints(p, 5, 30, 30, angle);
            HRgn region = dc.CreatePolygonRgn(p, 5, WINDING);
            dc.FillRgn(region, brush);
            DeleteObject(region);
        });
        EXPECT_EQ(line.size(), 20u);
        EXPECT_EQ(line, filled);
    }
    dc.SelectObject(old);
    DeleteObject(brush);
}

// Upright bars are filled together, row by row across the symbol: they must land exactly where
// DrawBar puts each one, also where they overlap (bearer bars) under a mix that reads what lies
// below, and with bars of several heights (guards).
TEST(DrawBarTest, BarsReplayedTogetherLandAsOneByOne)
{
    // Bearer bars run along the symbol and overlap its upright bars, so some pixels belong to two
    // bars.
    auto bearers = BarcodeRecord(kBarcodeInterleaved2of5, "123456");
    bearers.bearerBars = 1;
    const BarcodeSpec records[] = {BarcodeRecord(kBarcodeCode128, "Hello 128"),
                                   BarcodeRecord(kBarcodeEan13, "40063813339352495"), bearers};
    // A background of many colours, so that a mix that reads it shows where a pixel was mixed twice.
    QImage background(1000, 1000, QImage::Format_RGB32);
    for (int y = 0; y < background.height(); ++y) {
        auto* line = reinterpret_cast<uint32*>(background.scanLine(y));
        // The unsigned products wrap around, which spreads the colours so that neighbouring pixels
        // differ.
        for (int x = 0; x < background.width(); ++x) line[x] = 0xFF000000u | (uint32(x) * 2654435761u ^ uint32(y) * 40503u);
    }
    for (const BarcodeSpec& record : records)
        for (int32 mode : {R2_COPYPEN, R2_XORPEN, R2_MASKPEN})
            for (double angle : {0.0, 90.0}) {
                SCOPED_TRACE(std::to_string(record.type) + " mode " + std::to_string(mode) + " angle " +
                             std::to_string(angle));
                BarcodeSpec s = record;
                // Without text the list holds nothing but bars, which the loop below passes to
                // DrawBar without looking at their kind.
                s.showText = 0;
                s.angle = angle;
                // Origin and centre are the same point, low in the image, so the symbol turned by
                // 90 degrees rises from it and stays inside the 1000 pixels.
                s.origin = s.rotationCentre = Point{200, 780};
                bool drawn = false;
                const BarcodeElements list = pmltest::LayoutRecord(s, drawn, 300, 72);
                ASSERT_TRUE(drawn);
                auto draw = [&](bool together) {
                    // Both ways start from their own copy of the same background.
                    QImage image = background.copy();
                    Dc dc(&image, 300);
                    HBrush brush = dc.CreateSolidBrush(Rgb(0x3C, 0xC3, 0x5A));
                    HBrush old = dc.SelectObject(brush);
                    dc.SetROP2(mode);
                    if (together) {
                        ReplayBarcodeElements(dc, list);
                    } else {
                        for (const BarcodeElement& e : list.items)
                            DrawBar(dc, e.x, e.y, e.width, e.height, list.angle, list.centre);
                    }
                    dc.SelectObject(old);
                    DeleteObject(brush);
                    return image;
                };
                EXPECT_TRUE(draw(true) == draw(false));
            }
}

TEST(MeasureBarcodeTest, RulesZoomAndResultRectangle)
{
    QImage image(8, 8, QImage::Format_RGB32);
    Dc dc(&image);
    auto fim = BarcodeRecord(kBarcodeFimA);
    Rect r;
    MeasureBarcode(dc, fim, &r, 1, 1);
    // In points, 159/300 inch is 38.16 and 19/30 inch is 45.6, both cut to whole numbers, with a
    // margin of 4 around them.
    EXPECT_EQ(r, (Rect{-4, -4, 38 + 4, 45 + 4})); // 159/300 and 19/30 inch
    EXPECT_EQ(fim.result, r);
    MeasureBarcode(dc, fim, &r, 2, 1);
    // The zoom is applied before cutting: 45.6 doubled is 91.2 and gives 91, where doubling the
    // cut 45 would give 90.
    EXPECT_EQ(r, (Rect{-8, -8, 76 + 8, 91 + 8}));

    auto postnet = BarcodeRecord(kBarcodePostnet, "12345");
    // The rectangle may be null; the result is stored in the record either way.
    MeasureBarcode(dc, postnet, nullptr, 1, 1);
    EXPECT_EQ(postnet.result, (Rect{-4, -4, 102 + 4, 8 + 4}));
    SetBarcodeData(postnet, "123456789");
    MeasureBarcode(dc, postnet, nullptr, 1, 1);
    // Nine digits and their check digit make 52 bars, against 32 for five digits, so the symbol
    // grows to the right.
    EXPECT_EQ(postnet.result.right, 167 + 4);

    auto bars = BarcodeRecord(kBarcodeHorBars);
    bars.barHeight = 50;
    MeasureBarcode(dc, bars, nullptr, 300, 72);
    // At 300/72 a bar height of 50 points is 208.3 pixels, cut to 208, and the margin of 4 points
    // is 16.7, cut to 16.
    EXPECT_EQ(bars.result, (Rect{-16, -16, 300 + 16, 208 + 16}));

    auto unknown = BarcodeRecord(0);
    unknown.result = Rect{1, 2, 3, 4};
    MeasureBarcode(dc, unknown, &r, 1, 1);
    // Without a rule for the type the stored rectangle is handed back as it was.
    EXPECT_EQ(r, (Rect{1, 2, 3, 4}));

    auto damaged = BarcodeRecord(kBarcodeFimB);
    damaged.barHeight = -1e300;
    MeasureBarcode(dc, damaged, &r, 2, 1);
    // What is left is the margin alone, 4 points to each side, doubled by the zoom.
    EXPECT_EQ(r, (Rect{-8, -8, 8, 8}));
    EXPECT_EQ(damaged.textSize, 10) << "no fitting for a damaged record";
}

TEST(MeasureBarcodeTest, TheDrawnBarsLieInsideTheMeasuredRectangle)
{
    for (int16 type : {kBarcodePostnet, kBarcodeFimA, kBarcodeFimB, kBarcodeFimC, kBarcodeHorBars}) {
        for (auto [num, den] : {std::pair<int16, int16>{1, 1}, {2, 1}, {300, 72}}) {
            SCOPED_TRACE(std::to_string(type) + " at " + std::to_string(num));
            QImage image(8, 8, QImage::Format_RGB32);
            Dc dc(&image);
            auto s = BarcodeRecord(type, "123456789");
            Rect r;
            MeasureBarcode(dc, s, &r, num, den);
            BarcodeElements list;
            ASSERT_TRUE(LayoutBarcode(dc, s, num, den, list));
            for (const BarcodeElement& e : list.items) {
                // Bars start at the record's origin, while the measured rectangle starts a margin
                // to the left and above it. That is why the far edges below are compared with
                // width and height, with one pixel allowed for rounding.
                EXPECT_GE(e.x - s.origin.x, 0);
                EXPECT_GE(e.y - s.origin.y, 0);
                EXPECT_LE(e.x + e.width - s.origin.x, r.Width() + 1);
                EXPECT_LE(e.y + e.height - s.origin.y, r.Height() + 1);
            }
        }
    }
}

TEST(FitBarcodeText, SizeFollowsBarHeightAndModule)
{
    QImage image(8, 8, QImage::Format_RGB32);
    Dc dc(&image);
    auto s = BarcodeRecord(kBarcodeFimA);
    s.barWidth = s.spaceWidth = 10; // modules wide enough for any of these sizes
    s.barHeight = 20;
    s.textSize = 30;
    MeasureBarcode(dc, s, nullptr, 1, 1);
    // The limit is 20 / 2 = 10.
    EXPECT_EQ(s.textSize, 10) << "cut to half the bar height";

    s.barHeight = 100;
    s.textSize = 24.7;
    MeasureBarcode(dc, s, nullptr, 1, 1);
    // Half the bar height would allow 50, so nothing but the cut to whole points applies here.
    EXPECT_EQ(s.textSize, 24) << "whole points";

    // Characters wider than seven modules shrink the text until they fit.
    s.barWidth = s.spaceWidth = 0.5;
    s.textSize = 40;
    MeasureBarcode(dc, s, nullptr, 1, 1);
    EXPECT_GT(s.textSize, 0);
    EXPECT_LT(s.textSize, 40);
    {
        // The block ends the context, and with it the font it holds, before the next measuring.
        BarcodeContext ctx(dc);
        const TextMetric tm = ctx.SelectTextSize(int32(s.textSize));
        EXPECT_LE(tm.aveCharWidth, 3.5);
    }

    // No size is narrow enough: the fallback, never zero or a hang.
    s.barWidth = s.spaceWidth = 0.01;
    s.textSize = 500;
    MeasureBarcode(dc, s, nullptr, 1, 1);
    EXPECT_GT(s.textSize, 0);
    EXPECT_LE(s.textSize, 10);
}

TEST(FitBarcodeText, LargestFittingSizeStepsThenHalves)
{
    struct Case {
        int32 from;
        int32 limit; // sizes up to this fit
        int32 expected;
    };
    // The cases cover a start that already fits (40 with limit 50), limits near and far from the
    // start, and no fit at all, which gives 0. From 65 the limit of 1 lies exactly 64 single steps
    // away.
    for (const Case c : {Case{40, 30, 30}, Case{40, 50, 40}, Case{100000, 7, 7}, Case{100000, 99000, 99000},
                         Case{100000, 0, 0}, Case{0, 10, 0}, Case{65, 1, 1}}) {
        int calls = 0;
        const int32 got = LargestFittingSize(c.from, [&](int32 s) {
            ++calls;
            return s <= c.limit;
        });
        EXPECT_EQ(got, c.expected) << c.from << " " << c.limit;
        // The bound allows for 64 single steps and then for halving: 17 halvings bring 100000
        // below 1, well within the 20.
        EXPECT_LE(calls, 64 + 2 + 20) << "never one call per size for far sizes";
    }
    // Near the start every size is tried in turn, so a size that does not fit below one that
    // does (hinted metrics) is found as the one-at-a-time loop finds it.
    EXPECT_EQ(LargestFittingSize(50, [](int32 s) { return s == 45 || s < 20; }), 45);
}

TEST(FitBarcodeText, DamagedButAllowedSizesStayQuick)
{
    // Widths of 0 and the largest sizes allowed at printer zoom: every size is too wide, so
    // fitting ends on the fallback; the placeholder shrinks into an empty stored rectangle.
    QImage image(8, 8, QImage::Format_RGB32);
    Dc dc(&image, 600);
    auto s = BarcodeRecord(16, "1");
    s.barWidth = s.spaceWidth = 0;
    // Just below the limit of 10000 points, so the record is accepted and the fitting really runs.
    s.barHeight = 9999;
    s.textSize = 9999;
    BarcodeElements list;
    EXPECT_FALSE(LayoutBarcode(dc, s, 600, 72, list));
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[1].fontSize, 1);
    MeasureBarcode(dc, s, nullptr, 600, 72);
    EXPECT_GT(s.textSize, 0);
    EXPECT_LE(s.textSize, 10);
}

TEST(FitBarcodeText, PlaceholderWidthFollowsTheDeviceResolution)
{
    QImage image(8, 8, QImage::Format_RGB32);
    Dc screen(&image, 72), printer(&image, 300);
    BarcodeContext a(screen), b(printer);
    const std::string text = "Code39 Incorrect Data";
    const int32 at72 = a.PlaceholderTextWidth(text, 12);
    const int32 at300 = b.PlaceholderTextWidth(text, 12);
    EXPECT_GT(at72, 60);
    // The same 12 points take 300/72 times the pixels: a width of 100 becomes about 417. The
    // tolerance of 5 percent leaves room for glyph widths rounded to whole pixels.
    EXPECT_NEAR(at300, at72 * 300.0 / 72.0, 0.05 * at300);
    EXPECT_EQ(printer.LiveObjectCount(), 1) << "only the context's own font copy";
}

TEST(DrawBarcodeTest, LeavesAlignmentBackgroundModeAndFont)
{
    // Two records that are drawn and two that end in a placeholder, so both ways out of
    // DrawBarcode have to restore the context.
    for (const BarcodeSpec& s : {BarcodeRecord(kBarcodePostnet, "12345"), BarcodeRecord(kBarcodePostnet, "x"),
                                 BarcodeRecord(kBarcodeHorBars), BarcodeRecord(99)}) {
        QImage image(300, 200, QImage::Format_RGB32);
        Dc dc(&image);
        LogFont lf;
        lf.height = -13;
        HFont font = dc.CreateFontIndirect(lf);
        HFont old = dc.SelectObject(font);
        // Settings other than the usual ones, so that resetting them to defaults instead of
        // restoring them would be noticed.
        dc.SetTextAlign(TA_BASELINE | TA_CENTER);
        dc.SetBkMode(OPAQUE);
        DrawBarcode(dc, s, 1, 1);
        EXPECT_EQ(dc.GetTextAlign(), uint32(TA_BASELINE | TA_CENTER));
        EXPECT_EQ(dc.GetBkMode(), OPAQUE);
        EXPECT_EQ(dc.CurrentFont(), font);
        // Taken out of the context and deleted first, so that the count below shows just what the
        // library left behind.
        dc.SelectObject(old);
        DeleteObject(font);
        EXPECT_EQ(dc.LiveObjectCount(), 0) << "every font and region made is deleted";
    }
}

TEST(DrawBarcodeTest, CallersRecordIsUnchanged)
{
    QImage image(300, 200, QImage::Format_RGB32);
    Dc dc(&image);
    const auto s = BarcodeRecord(kBarcodePostnet, "12345");
    BarcodeSpec copy = s;
    // MeasureBarcode writes the result rectangle and the text size into the record it is given;
    // drawing must not pass such changes on to the caller.
    DrawBarcode(dc, copy, 300, 72);
    plat::ByteWriter a, b;
    EncodeBarcodeSpec(s, a);
    EncodeBarcodeSpec(copy, b);
    // Comparing the encoded bytes covers the stored fields at once, including those no other test
    // reads.
    EXPECT_EQ(a.Buffer(), b.Buffer());
}

TEST(BarcodeDecoder, RunsZbarimgOnTheRenderedImage)
{
    // Facing marks are no symbology zbar knows: it runs and finds nothing.
    const auto rendered = pmltest::RenderBarcode(BarcodeRecord(kBarcodeFimA), 300, 72);
    const pmltest::ZbarResult result = pmltest::DecodeWithZbar(rendered.image, {"disable"});
    ASSERT_TRUE(result.ran) << result.error;
    // zbarimg exits with 4 when it scanned the image and found no symbol, which tells this case
    // from a failed run.
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(result.text, "");
}

} // namespace
