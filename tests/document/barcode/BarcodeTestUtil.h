#pragma once
// Test helpers for the barcode library and the frames that draw barcodes: render a record into
// a white image, read its bars back in inches, and decode it with zbarimg.
#include "document/barcode/BarcodeContext.h"
#include "document/barcode/BarcodeSpec.h"

#include "platform/FileIo.h"
#include "support/FileLayer.h"
#include "tests/common/TestUtil.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace pmltest {

// A record of the type with the data: bar height 36, narrow bar and space 1, gap 1, text size
// 10, text shown, origin and rotation centre (20, 30).
BarcodeSpec BarcodeRecord(int16 type, const std::string& data = {});

// A record drawn through DrawBarcode at numerator / denominator (300, 72 for 300 dpi) into a
// white image with `margin` pixels of white around the rectangle MeasureBarcode gives, turned by
// the record's angle about the origin (the rotation centre). Black text, black brush.
struct RenderedBarcode {
    QImage image;
    bool drawn = false;  // DrawBarcode's result
    int32 dpi = 72;      // 72 x numerator / denominator, rounded
    int32 originX = 0;   // where the record's origin lies in the image
    int32 originY = 0;
};
RenderedBarcode RenderBarcode(const BarcodeSpec& spec, int16 numerator, int16 denominator,
                              int32 margin = 100);

// One dark bar: the columns of a run of dark columns, and the rows they cover, in inches from
// the origin.
struct BarBox {
    double left = 0.0;
    double width = 0.0;
    double top = 0.0;
    double height = 0.0;
};
// The upright bars of an image, left to right (columns with any dark pixel, split by white
// columns).
std::vector<BarBox> ReadBars(const RenderedBarcode& rendered);

// zbarimg run on the image with the settings given (each passed as -S<setting>).
// `ran` is false when zbarimg could not be started: callers fail then, never skip.
struct ZbarResult {
    bool ran = false;
    int exitCode = -1; // 0 decoded, 4 no symbol found
    std::string text;  // the decoded data, one line a symbol, without a final newline
    std::string error;
};
ZbarResult DecodeWithZbar(const QImage& image, const std::vector<std::string>& settings = {});

// An image file for zbarimg and the settings to read it with.
struct ZbarJob {
    std::string path;
    std::vector<std::string> settings;
};
// zbarimg on many files: each run is given a batch of files that share their settings, and a
// few runs go side by side. One result a job, in the order given.
std::vector<ZbarResult> DecodeFilesWithZbar(const std::vector<ZbarJob>& jobs);

// The element list of a record laid out at the zoom on an 8 x 8 image of the default resolution;
// `drawn` is LayoutBarcode's result.
BarcodeElements LayoutRecord(const BarcodeSpec& spec, bool& drawn, int16 numerator = 1,
                             int16 denominator = 1);

// Expects the record refused and laid out as its placeholder: a frame at least `minWidth`
// wide and the text.
void ExpectPlaceholder(const BarcodeSpec& spec, const char* text, int32 minWidth);

// A record as a barcode frame hands it over: widths in mils, the width adjustment added to the
// bar and taken from the space, converted to points; bar height 36, text size 10, text shown.
BarcodeSpec ScannableRecord(int16 type, const std::string& data, double mils, double adjust = -2.0);

// One symbol a scanner must read, and what it must report.
struct DecodeRow {
    const char* name;
    int16 type;
    std::string data;
    std::string expected; // as zbarimg prints it, one line a symbol
    bool addCheck = false;
    double gap = 1.0;
    std::vector<std::string> settings = {};
    uint8 printSystemNumber = 0;
    uint8 printCheckChar = 0;
    uint8 isbnPrefix = 0;
};

// How a row is printed: bars and spaces of `mils` with a -2 mil width adjustment (a new frame's),
// at `dpi`, turned by `angle` degrees.
struct PrintSetting {
    int16 dpi;
    double mils;
    double angle = 0.0;
};
// The thermal and office printers' 203, 300 and 600 dpi, each at a new frame's 14 mil and at 10
// and 20 mil, upright and turned by 90 degrees.
std::vector<PrintSetting> EveryPrintSetting();

// Draws every row at every setting and expects zbarimg to report each row's text; a failure
// names the row, the setting and what zbarimg printed.
void ExpectDecodes(const std::vector<DecodeRow>& rows, const std::vector<PrintSetting>& settings);

// POSTNET bars against the USPS figures: one baseline, bar widths 0.015-0.025 in, full bars
// 0.115-0.135 in and half bars 0.040-0.060 in high, 20-24 bars an inch, full frame bars.
void ExpectUspsPostnetGeometry(const std::vector<BarBox>& bars);

// A new file in a temporary folder that frame records are written to and read from.
class RecordFile {
public:
    RecordFile()
    {
        std::string path;
        EXPECT_EQ(plat::CreateUniqueFile(dir_.PathStd(), "bcf", file, path), 0);
    }
    ~RecordFile() { CloseFileHandle(file); }
    std::vector<uint8> Bytes(int32 from = 0) const
    {
        int32 length = 0;
        EXPECT_EQ(GetFileLength(file, &length), 0);
        std::vector<uint8> out(size_t(std::max(length - from, 0)));
        if (!out.empty()) { EXPECT_EQ(ReadFileAt(file, from, out.data(), int32(out.size())), 0); }
        return out;
    }
    FileHandle file = kInvalidFileHandle;

private:
    pmltest::TempDir dir_;
};

} // namespace pmltest
