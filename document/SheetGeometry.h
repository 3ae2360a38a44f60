#pragma once
// The arithmetic of a label sheet that needs no document: the View Size levels and their zoom
// ratios, the zoom text of the label bar, document/screen scaling, the printable margins of a
// label type and the rectangle of one label on the printed sheet.
//
// A zoom ratio is numerator / denominator, screen = document x numerator / denominator. Ratios
// come from files too, so every ratio is made usable first (UsableZoom): a term of 0 or below
// becomes 100 % at level 4. Scaling multiplies in 64 bits and holds the result in 32 bits.
#include "document/LabelStock.h"
#include "platform/Rect.h"
#include "platform/Types.h"

#include <string>

// View Size levels.
inline constexpr int16 kZoomFit = 0;
inline constexpr int16 kZoom25 = 1;
inline constexpr int16 kZoom50 = 2;
inline constexpr int16 kZoom75 = 3;
inline constexpr int16 kZoom100 = 4;
inline constexpr int16 kZoom200 = 5;
inline constexpr int16 kZoomOther = 6;

struct ZoomRatio {
    int16 numerator = 1;
    int16 denominator = 1;
    int16 level = kZoom100;
    constexpr bool operator==(const ZoomRatio&) const = default;
};

// The ratio itself, or 1:1 at level 4 when a term is 0 or below.
ZoomRatio UsableZoom(ZoomRatio zoom);

// The ratio of a level. Fit: the largest whole percentage (at least 1) at which a label of
// labelWidth x labelHeight points fits a client area of clientWidth x clientHeight; false for a
// label of size 0 (the zoom stays). Other: otherPercent / 100 (false below 1). Levels 1-5 are
// fixed; any other level is false.
bool ZoomForLevel(int16 level, int32 clientWidth, int32 clientHeight, int32 labelWidth, int32 labelHeight,
                  int32 otherPercent, ZoomRatio* out);

// The zoom field's text: with `other` the numerator itself when it is above 9, else the
// percentage; without it "Fit" for a denominator of 100, else the percentage. Numbers end in
// "%"; a denominator of 0 counts as 1.
std::string ZoomText(int16 numerator, int16 denominator, bool other);

// v x numerator / denominator and back, truncated, in 64 bits and held in the 32-bit range.
int32 ScaleToScreen(int32 v, const ZoomRatio& zoom);
int32 ScaleToDocument(int32 v, const ZoomRatio& zoom);

// The printable page the margins are measured against: the printer's, or the no-printer page.
struct PrinterPage {
    plat::Size paper{612, 792};
    plat::Rect printable{31, 30, 583, 760};
};
PrinterPage CurrentPrinterPage();

// The parts of a label of this type that the printer cannot print (left, top, right, bottom in
// points), against the given page.
plat::Rect ComputePrintableMargins(const TLabel_2& label, const PrinterPage& page);
plat::Rect ComputePrintableMargins(const TLabel_2& label);

// The rectangle of the label at a column and row of the printed sheet, in points from the
// sheet's top-left corner, for a label of width x height points.
plat::Rect CellRectAt(const TLabel_2& label, int32 width, int32 height, int32 column, int32 row);

// The paper a label type's stock comes on, in points: A4 when its category says so (every A4
// stock of the built-in catalogue carries "(A4)" in its category's name), else US Letter, unless
// its labels lie beyond Letter's edges and within A4's.
struct SheetSize {
    double width = 0;
    double height = 0;
};
inline constexpr SheetSize kLetterSheet{612, 792};
inline constexpr SheetSize kA4Sheet{210 * 72 / 25.4, 297 * 72 / 25.4};
SheetSize LabelTypeSheet(const TLabel_2& label);

// A pasteboard side: length + 2 x length x percent / 100, truncated (the product taken as an
// integer first), held within 1 .. 32767.
int16 PasteboardLength(int32 length, int32 percent);
