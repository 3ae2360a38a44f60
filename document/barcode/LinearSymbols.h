#pragma once
// The linear symbologies scanners read: Interleaved 2 of 5, Code 39, Code 128 and Codabar.
//
// Each symbology has its own file (Interleaved2of5.cpp, Code39.cpp, Code128.cpp, Codabar.cpp)
// holding its pattern table, the checks on its data, its drawing routine and its measuring
// rule; LinearText.cpp holds what they share (element cursor, bar height, human-readable text).
//
// All widths come from the scaled working copy: n the narrow bar, s the narrow space,
// m = (n + s) / 2 and a = (s - n) / 2. An element of k modules is k m - a wide for a bar and
// k m + a for a space, so the width adjustment survives on every element while bar starts stay
// on the module grid. With show text set the bars are h - t high and the text stands in the
// band below them.
//
// A measuring rule gives the symbol's width and height without the quiet margin; for data the
// symbology refuses it gives the width of its placeholder text instead. Every drawn element lies
// within the measured rectangle.
#include "document/barcode/BarcodeContext.h"

#include <string>
#include <vector>

// Interleaved 2 of 5: digits only (empty accepted), an optional weighted check digit, a "0" in
// front of an odd count; wide elements three modules; every digit printed.
bool DrawInterleaved2of5(BarcodeContext& ctx, BarcodeSpec& work);
void MeasureInterleaved2of5(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h);
// The digits drawn (check digit and leading "0" included); false for data it refuses.
bool Interleaved2of5Digits(const std::string& data, bool addCheck, std::string& digits);

// Code 39: a-z folded to A-Z, one typed "*" at either end dropped, an optional mod 43 check
// character, "*" start and stop; any other "*" or a character outside the set is refused. Wide
// elements are 2.5 modules for a module under 20 mil, 2 from 20 mil on.
bool DrawCode39(BarcodeContext& ctx, BarcodeSpec& work);
void MeasureCode39(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h);
// The characters drawn, start and stop included; false for data it refuses.
bool Code39Characters(const std::string& data, bool addCheck, std::string& drawn);

// Code 128: the data's bytes in code sets A, B and C (bytes 128-137 stand for the function and
// code-set symbols), a mod 103 check symbol always encoded, STOP and the closing bar; "[Counter]"
// is refused.
bool DrawCode128(BarcodeContext& ctx, BarcodeSpec& work);
void MeasureCode128(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h);
// The symbol values drawn, START to STOP (check included); false for data without a value in
// the code set it falls in. "[Counter]" is refused by DrawCode128, not here.
bool EncodeCode128(const std::string& data, std::vector<int>& values);

// Codabar: start and stop characters A-D (a-d) carried by the data, 0-9 and "-$:/.+" between;
// no check character.
bool DrawCodabar(BarcodeContext& ctx, BarcodeSpec& work);
void MeasureCodabar(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h);
// True when Codabar draws the data.
bool CodabarAccepts(const std::string& data);
