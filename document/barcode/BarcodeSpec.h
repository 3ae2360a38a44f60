#pragma once
// The barcode record: everything one symbol needs, in a natural struct, and its stored form.
//
// Barcode-family frames keep a BarcodeSpec and write it byte for byte into their frame record,
// so the 356-byte layout is a stored format: EncodeBarcodeSpec and DecodeBarcodeSpec are the
// only way between the two. The layout cannot be a plain struct here (the text size sits at
// offset 340, which is not 8-aligned), so nothing ever copies the struct's memory.
//
// The data is a length-prefixed string of Windows-1252 bytes (one length byte, up to 255
// characters), never converted. The 255 bytes after the length byte are kept exactly as read,
// also past the length, so a record read and written again is unchanged.
#include "platform/ByteCodec.h"
#include "platform/Rect.h"
#include "platform/Types.h"

#include <string>

// Type codes of the barcode record.
enum : int16 {
    kBarcodePostnet = 1,
    kBarcodeFimA = 2,
    kBarcodeFimB = 3,
    kBarcodeFimC = 4,
    kBarcodeHorBars = 5,
    kBarcodeInterleaved2of5 = 6,
    kBarcodeCode39 = 7,
    kBarcodeCode128 = 8,
    kBarcodeUpcA = 9,
    kBarcodeUpcE = 10,
    kBarcodeEan13 = 11,
    kBarcodeEan8 = 12,
    kBarcodeIsbn = 13,
    kBarcodeIssn = 14,
    kBarcodeCodabar = 15,
};
inline constexpr int16 kFirstBarcodeType = 1;
inline constexpr int16 kLastBarcodeType = 15;

inline constexpr size_t kBarcodeSpecSize = 356;
inline constexpr size_t kBarcodeDataMax = 255;
// The data a counter frame's symbol has while the document is laid out: symbologies refuse it
// and it is drawn as the "Counter Based" placeholder.
inline constexpr char kBarcodeCounterData[] = "[Counter]";

struct BarcodeSpec {
    uint8 data[256] = {}; // data[0] the length, then the characters
    double barHeight = 0.0;  // points at 100 %
    double barWidth = 0.0;   // narrow bar; points when handed to the library
    double spaceWidth = 0.0; // narrow space; same unit as the bar width
    double charGap = 0.0;    // Code39 gap between characters, in mean modules
    double angle = 0.0;      // degrees about the rotation centre
    int16 type = 0;
    uint8 showText = 0;
    uint8 printSystemNumber = 0;
    uint8 printCheckChar = 0;
    uint8 printStartStop = 0;
    uint8 addCheckChar = 0;
    uint8 bearerBars = 0;
    uint8 changed = 0;    // frames' own flag; the library never reads it
    uint8 isbnPrefix = 0; // 0 "977", 1 "978", 2 "979"
    uint16 padding = 0;   // written as 0, whatever was read
    plat::Rect result;    // written by MeasureBarcode, relative to the origin
    plat::Point origin;   // device units: top-left of the symbol
    plat::Point rotationCentre;
    double textSize = 0.0;    // points; replaced by the fitted size
    double widthAdjust = 0.0; // mils; frames fold it into the widths, the library never reads it
};

// The data as a string (length byte first character count).
std::string BarcodeData(const BarcodeSpec& spec);
// Sets the data; false (and the record unchanged) for more than 255 characters: never cut.
bool SetBarcodeData(BarcodeSpec& spec, const std::string& data);
// True when the data is kBarcodeCounterData.
bool IsBarcodeCounterData(const BarcodeSpec& spec);

// Appends the 356 bytes of the stored form.
void EncodeBarcodeSpec(const BarcodeSpec& spec, plat::ByteWriter& out);
// Reads the 356 bytes of the stored form; false (and the record unchanged) when they are not
// all there. Every byte pattern is a record: the library checks the values when it draws.
bool DecodeBarcodeSpec(plat::ByteReader& in, BarcodeSpec& spec);

// The type name the placeholder text starts with ("Code39 ", "UPC-A ", ...; the symbology's row,
// document/barcode/BarcodeSymbologies.h); empty for the FIM marks, the horizontal bars and any
// code outside 1-15.
std::string GetBarcodeTypeName(int16 type);
