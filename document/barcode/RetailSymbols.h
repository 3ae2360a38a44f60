#pragma once
// The retail symbols: UPC-A, UPC-E, EAN-13, EAN-8, and ISBN and ISSN drawn as an EAN-13 with a
// text line above, each with an optional 2- or 5-digit add-on after it.
//
// Digits are drawn in the number sets L (odd parity, space first), G (even parity, L's widths
// reversed, space first) and R (right-hand, L's widths bar first). Elements of k modules are
// k m - a (bar) or k m + a (space), as for the linear symbologies. With show text the digit
// bars stop the digit drop above the bar height so that the digits printed below fit under
// them; the guards stay full height. The check digit is always computed, never typed.
//
// All routines work on the scaled working copy; every element drawn lies within the measure.
#include "document/barcode/BarcodeContext.h"

#include <string>

bool DrawUpcA(BarcodeContext& ctx, BarcodeSpec& work);
bool DrawUpcE(BarcodeContext& ctx, BarcodeSpec& work);
bool DrawEan13(BarcodeContext& ctx, BarcodeSpec& work);
bool DrawEan8(BarcodeContext& ctx, BarcodeSpec& work);
// Types 13 (ISBN) and 14 (ISSN).
bool DrawIsbn(BarcodeContext& ctx, BarcodeSpec& work);

// Width and height without the quiet margin of types 9-14. UPC-E and EAN-8 data they refuse
// measures as its placeholder text; the others always measure their symbol.
void MeasureRetail(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h);

// The digits of a retail record of type 9-12: `main` the main digits with the check digit
// appended (UPC-E: its six digits and the check digit), `addOn` none, 2 or 5 digits. False for
// data of another length or with a non-digit.
bool RetailDigits(int16 type, const std::string& data, std::string& main, std::string& addOn);
// The UPC-A number (number system 0, 11 digits without check) that six UPC-E digits stand for.
std::string ExpandUpcE(const std::string& six);
// The EAN-13 data (12, 14 or 17 digits) of an ISBN or ISSN record: its prefix and the data.
std::string IsbnEanData(const BarcodeSpec& spec);
// The text line above an ISBN (" ISBN 030640615-2") or ISSN (" ISSN 0317-8471") symbol.
std::string IsbnTextLine(const BarcodeSpec& spec);
