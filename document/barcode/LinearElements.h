#pragma once
// What the linear symbologies share: a cursor that lays bars and spaces out from a real-valued
// position, the bar height, the human-readable text in slots, and the measure of refused data;
// and, with the retail symbols, the digit check and the 3-1 weighted check digit.
// Internal to the symbology files of document/barcode/.
#include "document/barcode/BarcodeContext.h"

#include <string>
#include <vector>

// Lays elements out left to right from x, keeping x in doubles so that bars do not drift.
class LinearCursor {
public:
    LinearCursor(BarcodeContext& ctx, const BarcodeSpec& work, double x);
    // A bar of k modules (k m - a wide), then x moves past it.
    void Bar(double k);
    // A space of k modules (k m + a wide).
    void Space(double k);
    // Bar, space, bar, ... from a pattern: 'N' one module, 'W' `wide` modules, a digit that many.
    void Elements(const char* pattern, double wide = 2.0);
    // Moves x on by a width given in units.
    void Advance(double width) { x_ += width; }
    double X() const { return x_; }

private:
    BarcodeContext& ctx_;
    const BarcodeSpec& work_;
    double x_;
    int32 top_;
    int32 height_;
};

// The position of c in a character set, -1 when it is not there (or is the terminating zero).
int IndexInSet(const char* set, char c);

// True when every character of s is '0'-'9' (also for an empty s).
bool AllDigits(const std::string& s);

// The mod 10 check digit with weights 3, 1, 3, ... from the last digit of `digits` (all '0'-'9'):
// the rule of Interleaved 2 of 5, UPC-A, EAN-8 and EAN-13.
char WeightedCheckDigit(const std::string& digits);

// Bar height: h, or h - t with show text (the whole part, never below 0).
int32 LinearBarHeight(const BarcodeContext& ctx, const BarcodeSpec& work);

// (s - n) / 2 of the scaled widths: how much wider a space is than its modules.
double LinearSpaceExcess(const BarcodeSpec& work);

// The characters of `text` centred one to a slot, slot i `widths[i]` wide (the last width
// repeats for any further characters), from `left`, on the baseline y0 + h. The first and the
// last character are left out unless `printEnds`. Characters without a glyph (below 32, 127
// and the Code 128 function bytes 128-137) keep their slot but draw nothing.
void AddLinearText(BarcodeContext& ctx, const BarcodeSpec& work, const std::string& text,
                   double left, const std::vector<double>& widths, bool printEnds);

// Width and height of refused data: its text ("Code39 Incorrect Data", "Code39 Counter Based"
// for "[Counter]": BarcodeRefusedMeasureText) in "Arial" at the record's text size, and the bar
// height.
void MeasureRefusedLinear(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h);
