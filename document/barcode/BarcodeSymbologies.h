#pragma once
// The symbologies: one row a type, in type order, and the one place a symbology is written down.
// A row holds the type number stored in the barcode record, the name "Bar Code :" shows for it,
// the name its placeholder text begins with, the routines that lay it out and measure it, and
// what "Barcode Info" offers for it (the data edit, the bar height, the widths and text, the
// options, the bar width's range). DrawBarcode and MeasureBarcode dispatch through the rows,
// GetBarcodeTypeName reads them, and the dialog's "Bar Code :" list is made from them.
//
// Adding a symbology: a row here (the type code goes into BarcodeSpec.h), with its routine
// (BarcodeContext&, working copy) -> bool that refuses by returning false, and its measuring rule.
#include "document/barcode/BarcodeContext.h"
#include "document/barcode/BarcodeSpec.h"
#include "document/barcode/LinearSymbols.h"
#include "document/barcode/PostalSymbols.h"
#include "document/barcode/RetailSymbols.h"

#include <array>
#include <string>

// The options "Barcode Info" offers besides the data, heights, widths and human-readable text.
enum : uint8 {
    kBarcodeOptBearers = 1,       // "Bearers"
    kBarcodeOptCharGap = 2,       // "Char Gap :"
    kBarcodeOptStartEnd = 4,      // "Print Start/End Char"
    kBarcodeOptCheckSymbol = 8,   // "Print check symbol"
    kBarcodeOptSystemNumber = 16, // "Prnt System Number"
    kBarcodeOptCheckChar = 32,    // "Print Check Char"
};

// Lays the symbol out on the scaled working copy; false when it refuses the data.
using BarcodeDrawRoutine = bool (*)(BarcodeContext& ctx, BarcodeSpec& work);
// The symbol's width and height without the quiet margin, from the scaled working copy.
using BarcodeMeasureRule = void (*)(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h);

struct BarcodeSymbologyRow {
    int16 type;              // the type code stored in the record
    const char* item;        // the name "Bar Code :" shows
    const char* placeholder; // what the placeholder text begins with ("" for the marks and bars)
    BarcodeDrawRoutine draw;
    BarcodeMeasureRule measure;
    bool data;         // the data edit is enabled
    bool dataLabel;    // "Data :" is shown
    bool barHeight;    // "Bar Height :" is enabled
    bool widthAndText; // bar width, adjustment (with their spins) and "Human Readable Text"
    uint8 options;     // kBarcodeOpt* that are enabled (before the human-readable rule)
    int32 minWidth;    // bar width, mils
    int32 maxWidth;
    // What the measure of refused data begins with, where it is not the placeholder's name.
    const char* measuredName = nullptr;
    const char* measuredCounterName = nullptr; // the same for "[Counter]"
};

inline constexpr uint8 kBarcodeRetailOptions = kBarcodeOptSystemNumber | kBarcodeOptCheckChar;
inline constexpr uint8 kBarcodeCode39Options = kBarcodeOptCharGap | kBarcodeOptStartEnd | kBarcodeOptCheckSymbol;

// clang-format off
// Row i is type code kFirstBarcodeType + i.
inline constexpr std::array<BarcodeSymbologyRow, kLastBarcodeType - kFirstBarcodeType + 1> kBarcodeSymbologies = {{
    // type                   item               placeholder     drawn by             measured by
    //   data   label  height widths options               bar width, mils; measured as
    {kBarcodePostnet,         "PostNet",         "Postnet ",     DrawPostnet,         MeasurePostnet,
         true,  true,  false, false, 0,                      4, 50},
    {kBarcodeFimA,            "FIM A",           "",             DrawFim,             MeasureFim,
         false, false, false, false, 0,                      4, 50},
    {kBarcodeFimB,            "FIM B",           "",             DrawFim,             MeasureFim,
         false, false, false, false, 0,                      4, 50},
    {kBarcodeFimC,            "FIM C",           "",             DrawFim,             MeasureFim,
         false, false, false, false, 0,                      4, 50},
    {kBarcodeHorBars,         "HorBars",         "",             DrawHorBars,         MeasureHorBars,
         false, false, true,  false, 0,                      4, 50},
    {kBarcodeInterleaved2of5, "InterLeaved2of5", "Interleaved ", DrawInterleaved2of5, MeasureInterleaved2of5,
         true,  true,  true,  true,  kBarcodeOptBearers,     4, 50},
    {kBarcodeCode39,          "Code39",          "Code39 ",      DrawCode39,          MeasureCode39,
         true,  true,  true,  true,  kBarcodeCode39Options,  4, 50},
    {kBarcodeCode128,         "Code128",         "Code128 ",     DrawCode128,         MeasureCode128,
         true,  true,  true,  true,  kBarcodeOptCheckSymbol, 4, 50},
    {kBarcodeUpcA,            "UPC A",           "UPC-A ",       DrawUpcA,            MeasureRetail,
         true,  true,  true,  true,  kBarcodeRetailOptions,  5, 26},
    {kBarcodeUpcE,            "UPC E",           "UPC-E ",       DrawUpcE,            MeasureRetail,
         true,  true,  true,  true,  kBarcodeRetailOptions,  5, 26},
    {kBarcodeEan13,           "EAN 13",          "EAN-13 ",      DrawEan13,           MeasureRetail,
         true,  true,  true,  true,  0,                      5, 26},
    {kBarcodeEan8,            "EAN 8",           "EAN-8 ",       DrawEan8,            MeasureRetail,
         true,  true,  true,  true,  0,                      5, 26, "EAN ", "EAN "},
    {kBarcodeIsbn,            "ISBN",            "ISBN ",        DrawIsbn,            MeasureRetail,
         true,  true,  true,  true,  0,                      5, 26},
    {kBarcodeIssn,            "ISSN",            "ISSN ",        DrawIsbn,            MeasureRetail,
         true,  true,  true,  true,  0,                      5, 26},
    {kBarcodeCodabar,         "CodeBar",         "Codabar ",     DrawCodabar,         MeasureCodabar,
         true,  true,  true,  true,  0,                      4, 50, nullptr, "Codebar "},
}};
// clang-format on
static_assert(
    [] {
        for (size_t i = 0; i < kBarcodeSymbologies.size(); ++i)
            if (kBarcodeSymbologies[i].type != kFirstBarcodeType + int(i)) return false;
        return true;
    }(),
    "row i of the symbologies is type kFirstBarcodeType + i");

// The row of a type code; null outside kFirstBarcodeType .. kLastBarcodeType.
constexpr const BarcodeSymbologyRow* BarcodeSymbology(int16 type)
{
    if (type < kFirstBarcodeType || type > kLastBarcodeType) return nullptr;
    return &kBarcodeSymbologies[size_t(type - kFirstBarcodeType)];
}

// The placeholder's text for a record its symbology refused: the type's placeholder name and
// "Incorrect Data", or "Counter Based" for "[Counter]" (the name alone empty outside 1-15).
std::string BarcodePlaceholderText(const BarcodeSpec& spec);
// The text the measuring rules take the width of refused data from: the same, with the row's
// measured names where it has them.
std::string BarcodeRefusedMeasureText(const BarcodeSpec& spec);
