#pragma once
// The mail-piece symbols: POSTNET (ZIP, ZIP+4 and delivery-point numbers), the Facing
// Identification Marks FIM A, B and C, and a block of horizontal bars. Their sizes are fixed
// physical dimensions from the metrics (scaled by the zoom); the record's widths, and for all
// but the horizontal bars its bar height, are ignored, and none of them draws text.
#include "document/barcode/BarcodeContext.h"

// 5, 9 or 11 digits and a check digit between two frame bars; false for other data.
bool DrawPostnet(BarcodeContext& ctx, BarcodeSpec& work);
// The mark of the record's type (2-4); never refuses.
bool DrawFim(BarcodeContext& ctx, BarcodeSpec& work);
// Evenly spaced bars, one inch long, filling the bar height; never refuses.
bool DrawHorBars(BarcodeContext& ctx, BarcodeSpec& work);

// Width and height of each symbol without the quiet margin (the working copy scaled).
void MeasurePostnet(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h);
void MeasureFim(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h);
void MeasureHorBars(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h);
