#pragma once
// What every symbology routine works with: the shared metrics of one draw or measure, the
// element list the routine emits its bars and characters into, and the device context it
// measures text on.
//
// A symbology routine never draws. It takes (BarcodeContext&, working copy of the record),
// appends bars and text items to `elements` and returns true, or returns false for data it
// refuses (the caller then lays out the placeholder instead). DrawBarcode replays the list on
// the context afterwards, so tests read the bars exactly as laid out.
//
// Coordinates in the list are logical units of the device context, unrotated: every item turns
// with the list's angle about its rotation centre only when it is replayed.
//
// The context owns a CFontSaver: fonts selected while fitting and measuring text are put back
// when the context ends.
#include "document/barcode/BarcodeSpec.h"
#include "platform/Dc.h"
#include "support/DcSavers.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct BarcodeMetrics {
    int32 xNumerator = 1;
    int32 xDenominator = 1;
    int32 yNumerator = 1;
    int32 yDenominator = 1;
    double xScale = 1.0;
    double yScale = 1.0;
    double deviceInch = 72.0;
    int32 quietMargin = 4; // whole part of device inch / 18
    double meanModule = 0.0; // (bar width + space width) / 2 of the scaled record
    double addOnGap = 0.0;   // 10 mean modules
    int32 systemDigitOffset = 0; // whole part of 5 mean modules
    double postnetFullHeight = 8.765;
    double postnetBarWidth = 1.565;
    double postnetSpaceWidth = 1.6874;
    double postnetShortHeight = 3.6;
    double fimBarHeight = 0.0;
    double fimBarWidth = 0.0;
    double fimWidth = 0.0;
    double horBarThickness = 0.0;
    double digitDrop = 0.0;     // 0.5625 ascent of the fitted font
    double addOnTextRoom = 0.0; // 1.125 ascent of the fitted font
};

struct BarcodeElement {
    enum Kind : uint8 { kBar, kText, kOutline };
    Kind kind = kBar;
    // Bars and outlines: the rectangle (x, y) to (x + width, y + height). Text: the reference
    // point, drawn bottom-aligned (x the left edge, y the baseline's bottom).
    int32 x = 0;
    int32 y = 0;
    int32 width = 0;
    int32 height = 0;
    int32 fontSize = 0; // text: em height in logical units
    std::string text;   // Windows-1252
};

struct BarcodeElements {
    double angle = 0.0; // degrees, positive counterclockwise
    plat::Point centre;
    std::vector<BarcodeElement> items;
};

class BarcodeContext {
public:
    explicit BarcodeContext(plat::Dc& dc) : dc(dc), font(dc) {}
    BarcodeContext(const BarcodeContext&) = delete;
    BarcodeContext& operator=(const BarcodeContext&) = delete;

    // Sets both numerators to `numerator` and both denominators to `denominator`.
    void SetZoom(int32 numerator, int32 denominator);

    // A bar exactly as given.
    void AddBar(int32 x, int32 y, int32 width, int32 height);
    // A bar whose left and right edges are x and x + width rounded each on its own, so that
    // bars laid out from a real-valued position do not drift by a pixel per element.
    void AddBarEdges(double x, double width, int32 y, int32 height);
    // A bar of k modules starting at x, a place on the module grid, and its width k m - a (for
    // the caller to move on by). Its left edge is x rounded, its right edge the grid place k
    // modules on rounded, less a rounded to whole units: every edge then falls on one grid, so
    // the bar-and-space pairs that scanners measure are as true as the device's pixels allow.
    double AddModuleBar(const BarcodeSpec& work, double x, double k, int32 y, int32 height);
    // A text item at the fitted text size (the record's text size after FitBarcodeTextFont).
    void AddText(int32 x, int32 y, std::string text) { AddText(x, y, std::move(text), fittedTextSize); }
    // A text item at an em height of its own.
    void AddText(int32 x, int32 y, std::string text, int32 size);
    void AddOutline(const plat::Rect& r);

    // Widths of an element of k modules: a bar is k mean modules less (space − bar) / 2, a
    // space k mean modules plus that, so the width adjustment survives on every element while
    // the pitch stays k modules. The record's widths must be the scaled ones.
    double BarModules(const BarcodeSpec& work, double k) const;
    double SpaceModules(const BarcodeSpec& work, double k) const;

    // Selects the context's font at an em height (and angle 0) and reads its metrics.
    plat::TextMetric SelectTextSize(int32 size);
    // The width of text in the font selected last.
    int32 TextWidth(const std::string& text);
    // The width of a refused symbol's text as the measuring rules take it: "Arial", weight 400,
    // at `points` converted with the device's vertical resolution.
    int32 PlaceholderTextWidth(const std::string& text, double points);

    plat::Dc& dc;
    BarcodeMetrics metrics;
    BarcodeElements elements;
    int32 fittedTextSize = 0;

private:
    CFontSaver font;
};

// Scales the record (bar height and text size by the y scale, widths by the x scale, the
// character gap to gap x mean module) when `scale` is set, then computes the metrics.
void SetBarcodeMetrics(BarcodeContext& ctx, BarcodeSpec& spec, bool scale);

// Fits the text size to the bar height and the module width, writes it into the record's text
// size (and ctx.fittedTextSize), and sets the digit drop and add-on text room.
void FitBarcodeTextFont(BarcodeContext& ctx, BarcodeSpec& spec);

// The largest size from `from` down to 1 for which `fits` holds, 0 when none does: sizes are
// tried one at a time for the first 64 steps, then by halving (taking text as growing with its
// size), so that damaged or extreme sizes cannot make drawing crawl through every size.
int32 LargestFittingSize(int32 from, const std::function<bool(int32)>& fits);

// True when the record's sizes and angle are finite and its stored sizes (points, before any
// scaling) stay within 10,000 in magnitude, and the zoom is positive. Anything else would hang
// the fitting loops or the bar counts, so such a record is drawn as an empty placeholder.
bool BarcodeSizesUsable(const BarcodeSpec& spec, int32 numerator, int32 denominator);
