// The pixels of every symbology at every quarter turn, against fingerprints of the images the
// bar-by-bar fill made: on a white page, and on a page of grey stripes (rows that differ from
// one another under a symbol) with the copying mix and one that inverts what lies below.
#include "document/barcode/Barcode.h"
#include "platform/Dc.h"
#include "platform/GdiObjects.h"
#include "tests/document/barcode/BarcodeTestUtil.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace plat;

enum class Page { kWhite, kStripes };

struct PixelRow {
    const char* name;
    int16 type;
    const char* data;
};

const PixelRow kSymbols[] = {
    {"postnet", kBarcodePostnet, "123456789"},
    {"fim-a", kBarcodeFimA, ""},
    {"fim-b", kBarcodeFimB, ""},
    {"fim-c", kBarcodeFimC, ""},
    {"horizontal bars", kBarcodeHorBars, ""},
    {"i2of5", kBarcodeInterleaved2of5, "123456"},
    {"code39", kBarcodeCode39, "PELLMORA-42"},
    {"code128", kBarcodeCode128, "Hello 128"},
    {"codabar", kBarcodeCodabar, "A40156B"},
    {"upc-a with add-on", kBarcodeUpcA, "0360002914512"},
    {"upc-e", kBarcodeUpcE, "654321"},
    {"ean-13 with add-on", kBarcodeEan13, "40063813339352495"},
    {"ean-8", kBarcodeEan8, "9638507"},
    {"isbn", kBarcodeIsbn, "030640615"},
    {"issn", kBarcodeIssn, "031784700"},
};

// FNV-1a over the colours of every pixel, row by row.
uint64_t Fingerprint(const QImage& image)
{
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            uint32_t px = line[x] & 0x00FFFFFFu;
            for (int b = 0; b < 3; ++b, px >>= 8) h = (h ^ (px & 0xFFu)) * 1099511628211ull;
        }
    }
    return h;
}

// The record drawn at 300 dpi on a page of the image the white rendering gives, with a narrow
// bar 0.72 points wide (3 pixels) and one of 0.3 (a hairline), turned by `angle`.
QImage Draw(const PixelRow& row, int16 angle, double narrow, Page page, int32 mix)
{
    BarcodeSpec s = pmltest::BarcodeRecord(row.type, row.data);
    s.barWidth = s.spaceWidth = narrow;
    s.printSystemNumber = s.printCheckChar = 1;
    s.angle = angle;
    const pmltest::RenderedBarcode white = pmltest::RenderBarcode(s, 300, 72, 20);
    if (page == Page::kWhite && mix == R2_COPYPEN) return white.image;
    QImage image(white.image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = page == Page::kStripes && (y % 7 == 3 || (x + y) % 11 == 0) ? 0xFF808080u : 0xFFFFFFFFu;
    }
    s.origin = s.rotationCentre = Point{white.originX, white.originY};
    Dc dc(&image, 300);
    dc.SetTextColor(kBlack);
    dc.SetROP2(mix);
    HBrush black = dc.CreateSolidBrush(kBlack);
    HBrush old = dc.SelectObject(black);
    DrawBarcode(dc, s, 300, 72);
    dc.SelectObject(old);
    DeleteObject(black);
    return image;
}

struct Case {
    Page page;
    int32 mix;
    double narrow;
    const char* what;
};

const Case kCases[] = {
    {Page::kWhite, R2_COPYPEN, 0.72, "white page"},
    {Page::kStripes, R2_COPYPEN, 0.72, "striped page"},
    {Page::kStripes, R2_NOTXORPEN, 0.72, "striped page, inverted"},
    {Page::kWhite, R2_COPYPEN, 0.3, "white page, hairlines"},
};

// Fingerprints of the bar-by-bar fill: [symbol][case][quarter turn].
const uint64_t kExpected[std::size(kSymbols)][std::size(kCases)][4] = {
#include "BarcodePixelsExpected.inc"
};

TEST(BarcodePixels, EverySymbologyAtEveryQuarterTurnKeepsItsPixels)
{
    std::string table;
    bool same = true;
    for (size_t i = 0; i < std::size(kSymbols); ++i) {
        table += "    {";
        for (size_t c = 0; c < std::size(kCases); ++c) {
            table += "{";
            for (int q = 0; q < 4; ++q) {
                const uint64_t got = Fingerprint(Draw(kSymbols[i], int16(q * 90), kCases[c].narrow, kCases[c].page, kCases[c].mix));
                char hex[32];
                std::snprintf(hex, sizeof hex, "0x%016" PRIx64 "ull", got);
                table += std::string(hex) + (q < 3 ? ", " : "");
                if (got != kExpected[i][c][q]) {
                    same = false;
                    ADD_FAILURE() << kSymbols[i].name << ", " << kCases[c].what << ", turned " << q * 90 << ": " << hex;
                }
            }
            table += c + 1 < std::size(kCases) ? "}, " : "}";
        }
        table += "}, // " + std::string(kSymbols[i].name) + "\n";
    }
    if (!same) std::printf("fingerprints now:\n%s", table.c_str());
}

} // namespace
