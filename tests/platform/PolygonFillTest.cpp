// The shortcuts of the polygon fill for a rectangle and for rectangles side by side must give
// exactly the pixels of the general scan.
#include "platform/GdiTypes.h"
#include "platform/Raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace plat;

TEST(PolygonFill, RectanglesMatchTheGeneralScan)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-40.0, 140.0);
    std::uniform_int_distribution<int> pick(0, 3);
    const Rect limits[] = {{}, {0, 0, 100, 100}, {10, 20, 30, 90}};
    for (int i = 0; i < 2000; ++i) {
        // Whole, quarter and arbitrary coordinates, as scaled drawing produces them.
        auto value = [&] {
            const double v = coord(rng);
            switch (pick(rng)) {
            case 0: return std::round(v);
            case 1: return std::round(v * 4.0) / 4.0;
            case 2: return std::round(v) + 0.5;
            default: return v;
            }
        };
        const double x0 = value(), x1 = value(), y0 = value(), y1 = value();
        const int start = pick(rng);
        QPolygonF box;
        const QPointF corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int k = 0; k < 4; ++k) box << corners[(start + k) % 4];
        if (pick(rng) == 0) box << box[0];
        // The same outline with an extra point halfway along its first side takes the scan.
        QPolygonF scanned = box;
        scanned.insert(1, (box[0] + box[1]) / 2.0);
        for (const Rect& limit : limits)
            for (int mode : {1, 2})
                ASSERT_EQ(raster::FillPolygons({box}, mode, limit),
                          raster::FillPolygons({scanned}, mode, limit))
                    << x0 << "," << y0 << " " << x1 << "," << y1 << " limit " << limit.left;
    }

    // Too tall to hold without a limit: both ways refuse it alike.
    const double tall = double(raster::kMaxRegionRows) + 10.0;
    QPolygonF box, scanned;
    box << QPointF(0, 0) << QPointF(5, 0) << QPointF(5, tall) << QPointF(0, tall);
    scanned << QPointF(0, 0) << QPointF(2.5, 0) << QPointF(5, 0) << QPointF(5, tall) << QPointF(0, tall);
    bool boxTooBig = false, scanTooBig = false;
    EXPECT_TRUE(raster::FillPolygons({box}, 1, {}, &boxTooBig).isEmpty());
    EXPECT_TRUE(raster::FillPolygons({scanned}, 1, {}, &scanTooBig).isEmpty());
    EXPECT_TRUE(boxTooBig);
    EXPECT_TRUE(scanTooBig);
}

// A row crossed by many edges is filled by counting instead of sorting; on a bounded surface it
// must give the pixels the sorted scan gives without a bound, cut to the surface.
TEST(PolygonFill, CrowdedRowsMatchTheSortedScan)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(-30.0, 90.0);
    const Rect limit{0, 0, 64, 48};
    for (int round = 0; round < 40; ++round) {
        std::vector<QPolygonF> polys;
        const int count = 20 + round * 3;
        for (int i = 0; i < count; ++i) {
            QPolygonF p;
            const int points = 3 + int(rng() % 4);
            for (int k = 0; k < points; ++k) {
                double x = coord(rng), y = coord(rng);
                if (rng() % 3 == 0) x = std::round(x);
                p << QPointF(x, y);
            }
            polys.push_back(p);
        }
        for (int mode : {1, 2}) {
            const QRegion whole = raster::FillPolygons(polys, mode, {});
            const QRegion cut = raster::FillPolygons(polys, mode, limit);
            ASSERT_TRUE(cut.xored(whole.intersected(QRect(0, 0, 64, 48))).isEmpty())
                << "round " << round << " mode " << mode;
        }
    }
}

// Upright boxes over the same rows (a barcode's bars) take a shortcut: side by side, touching,
// overlapping, turned either way round, empty or cut by the limit, they must give the pixels of
// the general scan under both fill rules.
TEST(PolygonFill, BoxesSideBySideMatchTheGeneralScan)
{
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> coord(-20.0, 120.0);
    std::uniform_int_distribution<int> pick(0, 3);
    const Rect limits[] = {{}, {0, 0, 100, 100}, {10, 20, 30, 90}};
    auto quarter = [](double v) { return std::round(v * 4.0) / 4.0; };
    for (int i = 0; i < 500; ++i) {
        const double y0 = quarter(coord(rng)), y1 = quarter(coord(rng));
        std::vector<QPolygonF> boxes, scanned;
        double x = quarter(coord(rng));
        const int count = 1 + int(rng() % 12);
        for (int k = 0; k < count; ++k) {
            // Mostly apart, at times touching, overlapping or empty.
            const double width = pick(rng) == 0 ? 0.0 : quarter(1.0 + coord(rng) / 20.0);
            const double gap = pick(rng) == 0 ? -quarter(width / 2) : pick(rng) == 0 ? 0.0 : 2.0;
            const double a = x, b = x + width;
            QPolygonF box;
            if (pick(rng) == 0)
                box << QPointF(a, y0) << QPointF(a, y1) << QPointF(b, y1) << QPointF(b, y0);
            else
                box << QPointF(a, y0) << QPointF(b, y0) << QPointF(b, y1) << QPointF(a, y1);
            boxes.push_back(box);
            QPolygonF extra = box;
            extra.insert(1, (box[0] + box[1]) / 2.0);
            scanned.push_back(extra);
            x = b + gap;
        }
        // Now and then one box on rows of its own.
        if (pick(rng) == 0) {
            QPolygonF other;
            other << QPointF(0, y0 + 3) << QPointF(4, y0 + 3) << QPointF(4, y1) << QPointF(0, y1);
            boxes.push_back(other);
            scanned.push_back(other);
            scanned.back().insert(1, QPointF(2, y0 + 3));
        }
        for (const Rect& limit : limits)
            for (int mode : {1, 2})
                ASSERT_EQ(raster::FillPolygons(boxes, mode, limit), raster::FillPolygons(scanned, mode, limit))
                    << "round " << i << " limit " << limit.left << " mode " << mode;
    }

    // A box without pixels far below still counts for the height the scan refuses.
    const double far = double(raster::kMaxRegionRows) + 10.0;
    std::vector<QPolygonF> boxes(2);
    boxes[0] << QPointF(0, 0) << QPointF(5, 0) << QPointF(5, 10) << QPointF(0, 10);
    boxes[1] << QPointF(9, 0) << QPointF(9, 0) << QPointF(9, far) << QPointF(9, far);
    bool tooBig = false;
    EXPECT_TRUE(raster::FillPolygons(boxes, 2, {}, &tooBig).isEmpty());
    EXPECT_TRUE(tooBig);
}

// Bars given in whole pixels skip the rounding of the boxes in doubles: the same outlines must
// be taken for boxes or refused alike, and give the same pixels, the same refusals and the same
// too-tall answer, also near and past the coordinate range and for rows past the scan's height.
TEST(PolygonFill, WholePixelBoxesGiveWhatTheSameBoxesInDoublesGive)
{
    std::mt19937 rng(31);
    const int32 edge = raster::kMaxCoordinate;
    const int32 places[] = {-7, 0, 3, 40, 100, edge - 5, edge + 9, -edge - 4, raster::kMaxRegionRows + 2};
    std::uniform_int_distribution<int> pick(0, int(std::size(places)) - 1);
    std::uniform_int_distribution<int> small(0, 12);
    const Rect limits[] = {{}, {0, 0, 100, 100}};
    for (int i = 0; i < 3000; ++i) {
        const int32 y0 = places[pick(rng)] + small(rng) % 3, y1 = places[pick(rng)];
        std::vector<Point> points;
        std::vector<raster::PixelBox> whole;
        std::vector<raster::Box> doubles;
        int32 x = places[pick(rng)];
        const int count = 1 + small(rng);
        for (int k = 0; k < count; ++k) {
            const int32 w = small(rng) - 1; // now and then turned the other way, or empty
            const int32 top = k > 0 && small(rng) == 0 ? y0 + 1 : y0; // at times on rows of its own
            Point outline[5] = {{x, top}, {x + w, top}, {x + w, y1}, {x, y1}, {x, top}};
            if (small(rng) == 0) std::swap(outline[1], outline[3]);   // down first
            if (small(rng) == 0) outline[2].x += 1;                   // not upright
            const int n = small(rng) % 2 ? 5 : 4;
            QPointF corners[5];
            for (int c = 0; c < n; ++c) corners[c] = QPointF(outline[c].x, outline[c].y);
            raster::PixelBox p;
            raster::Box d;
            const bool upright = raster::AxisAlignedBox(outline, n, p);
            ASSERT_EQ(upright, raster::AxisAlignedBox(corners, n, d)) << "round " << i;
            if (!upright) continue;
            ASSERT_EQ(double(p.x0), d.x0);
            ASSERT_EQ(double(p.y1), d.y1);
            whole.push_back(p);
            doubles.push_back(d);
            x += w + small(rng) % 4;
        }
        for (const Rect& limit : limits) {
            QRegion a, b;
            bool tallA = false, tallB = false;
            const bool takenA = raster::FillBoxesInOneBand(whole, limit, a, &tallA);
            const bool takenB = raster::FillBoxesInOneBand(doubles, limit, b, &tallB);
            ASSERT_EQ(takenA, takenB) << "round " << i;
            ASSERT_EQ(tallA, tallB) << "round " << i;
            if (takenA) {
                ASSERT_EQ(a, b) << "round " << i;
            }
        }
    }
}

// Runs of every width from 1 to 40 pixels and 1 to 3 rows, mixed into a surface of varied
// pixels by every mode with a few pen colours: each pixel of a run is what Mix2 gives, and the
// pixels either side of it and below it keep theirs.
TEST(PolygonFill, SpanMixGivesMix2OnEveryPixelOfEveryWidth)
{
    constexpr int32 kStride = 48;
    const uint32 pens[] = {0x000000u, 0xFFFFFFu, 0x12A5C3u};
    for (int32 mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
        for (uint32 pen : pens) {
            const raster::SpanMix mix(mode, pen);
            for (int32 count = 1; count <= 40; ++count) {
                for (int32 rows = 1; rows <= 3; ++rows) {
                    std::vector<uint32> surface(size_t(kStride) * 5);
                    for (size_t i = 0; i < surface.size(); ++i) surface[i] = 0xFF000000u | uint32(i * 0x9E3779B1u >> 8);
                    const std::vector<uint32> before = surface;
                    mix.Apply(reinterpret_cast<uchar*>(surface.data() + kStride + 3), kStride * 4, count, rows);
                    for (int32 y = 0; y < 5; ++y) {
                        for (int32 x = 0; x < kStride; ++x) {
                            const size_t i = size_t(y) * kStride + size_t(x);
                            const bool inside = y >= 1 && y <= rows && x >= 3 && x < 3 + count;
                            const uint32 want = inside ? 0xFF000000u | raster::Mix2(mode, pen, before[i] & 0x00FFFFFFu) : before[i];
                            ASSERT_EQ(surface[i], want) << "mode " << mode << " pen " << pen << " width " << count
                                                        << " rows " << rows << " at " << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}
