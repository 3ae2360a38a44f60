#pragma once
// The barcode library's entry points: draw a BarcodeSpec into a device context and measure the
// rectangle it covers.
//
// DrawBarcode lays the symbol out on a private copy of the record (LayoutBarcode: the element
// list of BarcodeContext.h) and replays the list on the context; the caller's record is never
// changed. A symbology that refuses its data, a type code outside 1-15 and a record whose sizes
// are damaged (BarcodeSizesUsable) are drawn as the placeholder: the measured rectangle framed,
// with the type name and "Incorrect Data" or "Counter Based" shrunk into it (an empty frame
// for a damaged record). The context's text alignment, background mode and font come back
// after every call; pen and brush are the caller's, and antialiasing stays off.
//
// Both dispatch through the symbologies' rows (BarcodeSymbologies.h), where a new symbology is
// added.
#include "document/barcode/BarcodeContext.h"
#include "document/barcode/BarcodeSpec.h"
#include "platform/Dc.h"

// Draws the record at its origin, zoomed by numerator / denominator. True when the symbol was
// drawn, false when the placeholder was drawn in its place.
bool DrawBarcode(plat::Dc& dc, const BarcodeSpec& spec, int16 numerator, int16 denominator);

// Writes the rectangle the symbol covers (relative to the origin, the quiet margin included)
// into the record's result rectangle and into *out when given, and the fitted text size into
// the record's text size. Always succeeds.
void MeasureBarcode(plat::Dc& dc, BarcodeSpec& spec, plat::Rect* out, int16 numerator,
                    int16 denominator);

// What DrawBarcode would draw, without drawing: the element list and the result.
bool LayoutBarcode(plat::Dc& dc, const BarcodeSpec& spec, int16 numerator, int16 denominator,
                   BarcodeElements& out);

// Draws an element list: bars with DrawBar, outlines as closed polylines in the current pen,
// text with TextOut in the current font at each item's size, turned by the list's angle.
void ReplayBarcodeElements(plat::Dc& dc, const BarcodeElements& elements);

// One bar: the outline (x, y), (x, y + h), (x + w, y + h), (x + w, y) turned about the centre.
// A bar at least 2 units wide is filled as a winding polygon with the current brush; a narrower
// one is a line of its width (0 or 1) in the text colour, so hairline bars stay visible. The line
// lies on the pixels a filled bar 1 wide would cover, turned or not (along the left side, or the
// right one where turning puts that above or left of it).
// Negative sizes count as their absolute value.
void DrawBar(plat::Dc& dc, int32 x, int32 y, int32 width, int32 height, double angle,
             plat::Point centre);
