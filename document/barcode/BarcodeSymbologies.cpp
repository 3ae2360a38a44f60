/*
 * Builds the texts for refused symbols from the symbology rows, with one helper serving both the
 * drawn and the measured wording.
 */
#include "document/barcode/BarcodeSymbologies.h"

namespace {

std::string RefusedText(const BarcodeSpec& spec, bool measured)
{
    const BarcodeSymbologyRow* row = BarcodeSymbology(spec.type);
    const bool counter = IsBarcodeCounterData(spec);
    const char* name = row ? row->placeholder : "";
    if (row && measured) {
        // A null entry keeps the placeholder name: refused Codabar data measures as "Codabar
        // Incorrect Data", but counter data as "Codebar Counter Based".
        const char* own = counter ? row->measuredCounterName : row->measuredName;
        if (own) name = own;
    }
    return std::string(name) + (counter ? "Counter Based" : "Incorrect Data");
}

} // namespace

std::string GetBarcodeTypeName(int16 type)
{
    const BarcodeSymbologyRow* row = BarcodeSymbology(type);
    return row ? row->placeholder : "";
}

std::string BarcodePlaceholderText(const BarcodeSpec& spec) { return RefusedText(spec, false); }

std::string BarcodeRefusedMeasureText(const BarcodeSpec& spec) { return RefusedText(spec, true); }
