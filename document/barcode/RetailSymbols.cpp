// UPC-A, UPC-E, EAN-13, EAN-8, ISBN, ISSN and their add-ons: digit sets, guards, parity tables,
// check digits, the human-readable digits and the measuring rule.
#include "document/barcode/RetailSymbols.h"

#include "document/barcode/LinearElements.h"
#include "support/FrameGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace plat;

namespace {

// Widths of the four elements of each digit in set L (space, bar, space, bar).
constexpr const char* kDigitWidths[10] = {"3211", "2221", "2122", "1411", "1132",
                                          "1231", "1114", "1312", "1213", "3112"};
// EAN-13: the sets of digits 2-7 by the first digit.
constexpr const char* kEan13Parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                          "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
// UPC-E (number system 0): the sets of the six digits by the check digit.
constexpr const char* kUpcEParity[10] = {"GGGLLL", "GGLGLL", "GGLLGL", "GGLLLG", "GLGGLL",
                                         "GLLGGL", "GLLLGG", "GLGLGL", "GLGLLG", "GLLGLG"};
// Add-ons: 2 digits by their value mod 4, 5 digits by their weighted sum mod 10.
constexpr const char* kAddOn2Parity[4] = {"LL", "LG", "GL", "GG"};
constexpr const char* kAddOn5Parity[10] = {"GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL",
                                           "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};

enum class Height { kFull, kShort, kAddOn };

// Lays out the bars of one symbol from a real-valued x, each at the height of its kind.
class EanCursor {
public:
    EanCursor(BarcodeContext& ctx, const BarcodeSpec& work, double x) : ctx_(ctx), work_(work), x_(x) {}

    void Bar(double k, Height height)
    {
        int32 top = work_.origin.y;
        double h = work_.barHeight;
        if (work_.showText && height != Height::kFull) h -= ctx_.metrics.digitDrop;
        if (work_.showText && height == Height::kAddOn) {
            top = ClampToInt32(int64(top) + TruncToInt32(ctx_.metrics.addOnTextRoom));
            h -= ctx_.metrics.addOnTextRoom;
        }
        x_ += ctx_.AddModuleBar(work_, x_, k, top, std::max(TruncToInt32(h), int32(0)));
    }
    void Space(double k) { x_ += ctx_.SpaceModules(work_, k); }

    // One digit in set L, G or R.
    void Digit(char digit, char set, Height height)
    {
        const char* w = kDigitWidths[digit - '0'];
        for (int k = 0; k < 4; ++k) {
            const double modules = set == 'G' ? w[3 - k] - '0' : w[k] - '0';
            if ((k % 2 == 0) == (set == 'R'))
                Bar(modules, height);
            else
                Space(modules);
        }
    }

    // `count` one-module bars at a pitch of two modules, x ending after the last bar.
    void Guard(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (i) Space(1);
            Bar(1, Height::kFull);
        }
    }

    double X() const { return x_; }

private:
    BarcodeContext& ctx_;
    const BarcodeSpec& work_;
    double x_;
};

int32 SmallTextSize(const BarcodeContext& ctx) { return std::max(TruncToInt32(0.8 * ctx.fittedTextSize), int32(1)); }

double DigitWidth(BarcodeContext& ctx, char digit, int32 size)
{
    ctx.SelectTextSize(size);
    return ctx.TextWidth(std::string(1, digit));
}

// Baseline of the digits below the bars: half the text size under the bar height, but never
// below the measured digit drop.
int32 DigitBaseline(const BarcodeContext& ctx, const BarcodeSpec& work)
{
    const double below = std::min(ctx.fittedTextSize / 2.0, ctx.metrics.digitDrop);
    return TruncToInt32(work.origin.y + work.barHeight + std::max(below, 0.0));
}

// Digits centred over the 7 modules from each start.
void AddDigitTexts(BarcodeContext& ctx, const std::vector<std::pair<double, char>>& digits, int32 baseline)
{
    ctx.SelectTextSize(ctx.fittedTextSize);
    const double slot = 7.0 * ctx.metrics.meanModule;
    for (auto [left, digit] : digits) {
        const std::string c(1, digit);
        ctx.AddText(TruncToInt32(left + (slot - ctx.TextWidth(c)) / 2.0), baseline, c);
    }
}

// Room left of the symbol for the system digit printed outside: the usual offset, but at least
// as wide as the digit so that it never runs into the bars.
double SystemRoom(BarcodeContext& ctx, int16 type, char digit)
{
    if (type == kBarcodeEan13 || type == kBarcodeIsbn || type == kBarcodeIssn)
        return std::max(ctx.metrics.addOnGap, std::ceil(DigitWidth(ctx, digit, ctx.fittedTextSize)));
    return std::ceil(DigitWidth(ctx, digit, SmallTextSize(ctx))) + ctx.metrics.systemDigitOffset;
}

// Room right of the symbol for the check digit printed outside (5 modules, then the digit, and
// a unit for its position rounded up).
double CheckRoom(BarcodeContext& ctx, char digit)
{
    return 5.0 * ctx.metrics.meanModule + std::ceil(DigitWidth(ctx, digit, SmallTextSize(ctx))) + 1.0;
}

// The add-on after the main symbol: start guard, digits in the parity of their value,
// delineators of a space and a bar; with show text its bars leave room for its digits above.
void DrawAddOn(BarcodeContext& ctx, const BarcodeSpec& work, EanCursor& cursor, const std::string& digits)
{
    const char* parity;
    if (digits.size() == 2) {
        parity = kAddOn2Parity[((digits[0] - '0') * 10 + digits[1] - '0') % 4];
    } else {
        const int sum = 3 * (digits[0] - '0' + digits[2] - '0' + digits[4] - '0') +
                        9 * (digits[1] - '0' + digits[3] - '0');
        parity = kAddOn5Parity[sum % 10];
    }
    cursor.Bar(1, Height::kAddOn);
    cursor.Space(1);
    cursor.Bar(2, Height::kAddOn);
    std::vector<std::pair<double, char>> starts;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i) {
            cursor.Space(1);
            cursor.Bar(1, Height::kAddOn);
        }
        starts.emplace_back(cursor.X(), digits[i]);
        cursor.Digit(digits[i], parity[i], Height::kAddOn);
    }
    if (work.showText)
        AddDigitTexts(ctx, starts, TruncToInt32(work.origin.y + std::min<double>(ctx.fittedTextSize, work.barHeight)));
}

// What one symbol draws, in order: the digits encoded as bars with their sets and heights, and
// where a centre guard goes.
struct Symbol {
    std::string digits;     // the digits drawn as bars
    std::string sets;       // L, G or R per digit
    std::string fullHeight; // 'F' for a digit drawn full height (UPC-A's outer digits)
    size_t centre = 0;      // the centre guard goes before this digit; 0: an end guard of 3
    char outsideLeft = 0;   // digit printed left of the symbol (0: none)
    bool smallLeft = true;  // outside left digit in the font of 0.8 t
    char outsideRight = 0;  // check digit printed right of the symbol (0: none)
    std::string printed;    // per bar digit: 'P' printed under it
};

bool DrawSymbol(BarcodeContext& ctx, BarcodeSpec& work, int16 type, const Symbol& sym, const std::string& addOn)
{
    const bool text = work.showText != 0;
    double x = work.origin.x;
    if (text && sym.outsideLeft) x += SystemRoom(ctx, type, sym.outsideLeft);
    EanCursor cursor(ctx, work, x);
    cursor.Guard(2);
    std::vector<std::pair<double, char>> printed;
    for (size_t i = 0; i < sym.digits.size(); ++i) {
        if (sym.centre && i == sym.centre) {
            cursor.Space(1);
            cursor.Guard(2);
            cursor.Space(1);
        }
        const bool full = !sym.fullHeight.empty() && sym.fullHeight[i] == 'F';
        if (sym.printed[i] == 'P') printed.emplace_back(cursor.X(), sym.digits[i]);
        cursor.Digit(sym.digits[i], sym.sets[i], full ? Height::kFull : Height::kShort);
    }
    if (sym.centre) {
        cursor.Guard(2);
    } else {
        cursor.Space(1);
        cursor.Guard(3);
    }
    const double symbolEnd = cursor.X();
    if (text) {
        const int32 baseline = DigitBaseline(ctx, work);
        if (sym.outsideLeft) {
            const int32 size = sym.smallLeft ? SmallTextSize(ctx) : ctx.fittedTextSize;
            ctx.AddText(work.origin.x, baseline, std::string(1, sym.outsideLeft), size);
        }
        AddDigitTexts(ctx, printed, baseline);
        if (sym.outsideRight && addOn.empty())
            ctx.AddText(TruncToInt32(std::ceil(symbolEnd + 5.0 * ctx.metrics.meanModule)), baseline,
                        std::string(1, sym.outsideRight), SmallTextSize(ctx));
    }
    if (!addOn.empty()) {
        EanCursor addOnCursor(ctx, work, symbolEnd + ctx.metrics.addOnGap);
        DrawAddOn(ctx, work, addOnCursor, addOn);
    }
    return true;
}

bool DrawEan13Digits(BarcodeContext& ctx, BarcodeSpec& work, const std::string& data)
{
    std::string main, addOn;
    if (!RetailDigits(kBarcodeEan13, data, main, addOn)) return false;
    Symbol sym;
    sym.digits = main.substr(1);
    sym.sets = std::string(kEan13Parity[main[0] - '0']) + "RRRRRR";
    sym.centre = 6;
    sym.printed = std::string(12, 'P');
    if (work.printSystemNumber) {
        sym.outsideLeft = main[0];
        sym.smallLeft = false;
    }
    return DrawSymbol(ctx, work, kBarcodeEan13, sym, addOn);
}

} // namespace

bool RetailDigits(int16 type, const std::string& data, std::string& main, std::string& addOn)
{
    size_t mainLength = 0;
    switch (type) {
    case kBarcodeUpcA:
        mainLength = 11;
        break;
    case kBarcodeUpcE:
        mainLength = 6;
        break;
    case kBarcodeEan13:
        mainLength = 12;
        break;
    case kBarcodeEan8:
        mainLength = 7;
        break;
    default:
        return false;
    }
    if (!AllDigits(data)) return false;
    const size_t extra = data.size() - std::min(data.size(), mainLength);
    if (data.size() < mainLength || (extra != 0 && extra != 2 && extra != 5)) return false;
    main = data.substr(0, mainLength);
    addOn = data.substr(mainLength);
    main += WeightedCheckDigit(type == kBarcodeUpcE ? ExpandUpcE(main) : main);
    return true;
}

std::string ExpandUpcE(const std::string& d)
{
    if (d.size() != 6) return {};
    const char last = d[5];
    if (last <= '2') return std::string("0") + d[0] + d[1] + d[5] + "0000" + d[2] + d[3] + d[4];
    if (last == '3') return std::string("0") + d[0] + d[1] + d[2] + "00000" + d[3] + d[4];
    if (last == '4') return std::string("0") + d[0] + d[1] + d[2] + d[3] + "00000" + d[4];
    return std::string("0") + d.substr(0, 5) + "0000" + d[5];
}

std::string IsbnEanData(const BarcodeSpec& spec)
{
    const char* prefix = "977";
    if (spec.type == kBarcodeIsbn && spec.isbnPrefix == 1) prefix = "978";
    if (spec.type == kBarcodeIsbn && spec.isbnPrefix == 2) prefix = "979";
    return prefix + BarcodeData(spec);
}

std::string IsbnTextLine(const BarcodeSpec& spec)
{
    const std::string data = BarcodeData(spec);
    auto checkChar = [](int check) { return check == 10 ? 'X' : char('0' + check); };
    if (spec.type == kBarcodeIssn) {
        // The ISSN: seven digits and a check of weights 8 to 2, printed 4-3 and the check.
        const std::string issn = data.substr(0, 7);
        int sum = 0;
        for (size_t i = 0; i < issn.size(); ++i) sum += (issn[i] - '0') * int(8 - i);
        return " ISSN " + issn.substr(0, 4) + "-" + issn.substr(std::min<size_t>(4, issn.size())) +
               checkChar((11 - sum % 11) % 11);
    }
    // The ISBN-10: nine digits and a check of weights 1 to 9 mod 11.
    const std::string isbn = data.substr(0, 9);
    int sum = 0;
    for (size_t i = 0; i < isbn.size(); ++i) sum += (isbn[i] - '0') * int(i + 1);
    return " ISBN " + isbn + "-" + checkChar(sum % 11);
}

bool DrawEan13(BarcodeContext& ctx, BarcodeSpec& work)
{
    return DrawEan13Digits(ctx, work, BarcodeData(work));
}

bool DrawUpcA(BarcodeContext& ctx, BarcodeSpec& work)
{
    std::string main, addOn;
    if (!RetailDigits(kBarcodeUpcA, BarcodeData(work), main, addOn)) return false;
    Symbol sym;
    sym.digits = main;
    sym.sets = "LLLLLLRRRRRR";
    sym.fullHeight = "FSSSSSSSSSSF";
    sym.centre = 6;
    sym.printed = "-PPPPPPPPPP-";
    if (work.printSystemNumber) sym.outsideLeft = main[0];
    if (work.printCheckChar) sym.outsideRight = main[11];
    return DrawSymbol(ctx, work, kBarcodeUpcA, sym, addOn);
}

bool DrawUpcE(BarcodeContext& ctx, BarcodeSpec& work)
{
    std::string main, addOn;
    if (!RetailDigits(kBarcodeUpcE, BarcodeData(work), main, addOn)) return false;
    Symbol sym;
    sym.digits = main.substr(0, 6);
    sym.sets = kUpcEParity[main[6] - '0'];
    sym.printed = "PPPPPP";
    if (work.printSystemNumber) sym.outsideLeft = '0';
    if (work.printCheckChar) sym.outsideRight = main[6];
    return DrawSymbol(ctx, work, kBarcodeUpcE, sym, addOn);
}

bool DrawEan8(BarcodeContext& ctx, BarcodeSpec& work)
{
    std::string main, addOn;
    if (!RetailDigits(kBarcodeEan8, BarcodeData(work), main, addOn)) return false;
    Symbol sym;
    sym.digits = main;
    sym.sets = "LLLLRRRR";
    sym.centre = 4;
    sym.printed = "PPPPPPPP";
    return DrawSymbol(ctx, work, kBarcodeEan8, sym, addOn);
}

bool DrawIsbn(BarcodeContext& ctx, BarcodeSpec& work)
{
    const std::string data = IsbnEanData(work);
    std::string main, addOn;
    if (!RetailDigits(kBarcodeEan13, data, main, addOn)) return false;
    const int32 q = ctx.metrics.quietMargin;
    // The text line must fit the symbol's measured width; measure when nothing was measured.
    int32 right = work.result.right;
    if (work.result.right <= work.result.left) {
        double w = 0.0, h = 0.0;
        MeasureRetail(ctx, work, w, h);
        right = ClampToInt32(int64(TruncToInt32(w)) + q);
    }
    const std::string line = IsbnTextLine(work);
    const int32 size = LargestFittingSize(ctx.fittedTextSize, [&](int32 f) {
        ctx.SelectTextSize(f);
        return int64(ctx.TextWidth(line)) <= int64(right) - 2 * q;
    });
    int32 lineX = 0, lineY = 0;
    if (size >= 2) {
        const TextMetric tm = ctx.SelectTextSize(size);
        lineX = TruncToInt32(work.origin.x - q + size / 4.0);
        lineY = TruncToInt32(work.origin.y - q + size / 4.0 + tm.height);
        work.origin.y = ClampToInt32(int64(work.origin.y) + TruncToInt32(1.5 * size));
        work.barHeight = std::max(work.barHeight - 1.5 * size, 0.0);
    }
    if (!DrawEan13Digits(ctx, work, data)) return false;
    if (size >= 2) ctx.AddText(lineX, lineY, line, size);
    return true;
}

void MeasureRetail(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h)
{
    const std::string data = BarcodeData(work);
    const double m = ctx.metrics.meanModule;
    const bool text = work.showText != 0;
    const int16 type = work.type;
    std::string main, addOn;
    const bool isbn = type == kBarcodeIsbn || type == kBarcodeIssn;
    const bool accepted = RetailDigits(isbn ? int16(kBarcodeEan13) : type, isbn ? IsbnEanData(work) : data, main, addOn);
    if (!accepted && (type == kBarcodeUpcE || type == kBarcodeEan8)) {
        MeasureRefusedLinear(ctx, work, w, h);
        return;
    }
    const size_t length = data.size() + (isbn ? 3 : 0);
    size_t addOnLength = 0;
    double room = 0.0;
    if (type == kBarcodeUpcE) {
        w = 51.0 * m;
        addOnLength = length >= 11 ? 5 : length >= 8 ? 2 : 0;
    } else if (type == kBarcodeEan8) {
        w = 67.0 * m;
        addOnLength = length >= 12 ? 5 : length >= 9 ? 2 : 0;
    } else {
        w = 95.0 * m;
        addOnLength = length >= 15 ? 5 : length >= 13 ? 2 : 0;
    }
    if (text && type != kBarcodeEan8) {
        const bool upc = type == kBarcodeUpcA || type == kBarcodeUpcE;
        // The room the drawn digits take, when that is more than the 10 modules allowed.
        if (work.printSystemNumber) {
            room = 10.0 * m;
            if (accepted) room = std::max(room, SystemRoom(ctx, type, type == kBarcodeUpcE ? '0' : main[0]));
            w += room;
        }
        const bool noAddOn = type == kBarcodeUpcE ? length == 6 : length < 12;
        if (work.printCheckChar && upc && noAddOn) {
            double check = 10.0 * m;
            if (accepted) check = std::max(check, CheckRoom(ctx, main.back()));
            w += check;
        }
    }
    if (addOnLength) {
        // The add-on's last digit is printed centred over its 7 modules, which end 2 modules
        // short of the 32 (2 digits) or right at the 57 (5 digits) the rule adds: a digit wider
        // than its bars widens the measure by what it overhangs.
        const double addOnEnd = w + (addOnLength == 2 ? 30.0 : 57.0) * m;
        w += (addOnLength == 2 ? 32.0 : 57.0) * m;
        if (text && accepted)
            w = std::max(w, addOnEnd - 3.5 * m + DigitWidth(ctx, addOn.back(), ctx.fittedTextSize) / 2.0 + 1.0);
    }
    // Bars wider than spaces end past the module grid: by a at the symbol's end and again at
    // the add-on's.
    w += 2.0 * std::max(-LinearSpaceExcess(work), 0.0);
    w = std::ceil(w);
    h = work.barHeight + (text ? ctx.metrics.digitDrop : 0.0);
}
