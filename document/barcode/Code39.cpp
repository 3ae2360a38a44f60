// Code 39: 43 characters and the "*" start/stop, each five bars and four spaces of which three
// are wide, with a gap between characters. Wide elements are 2.5 modules when the module is
// under 20 mil, 2 modules from 20 mil on: scanners need a wide-to-narrow ratio of at least 2.2
// for narrow elements, and at 203 dpi 2 modules cannot be told from 1.
#include "document/barcode/LinearElements.h"
#include "document/barcode/LinearSymbols.h"

#include <algorithm>
#include <cassert>
#include <cmath>

using namespace plat;

namespace {

// The character set in check-value order: 0-9 are 0-9, A-Z 10-35, then "-", ".", space, "$",
// "/", "+" and "%" 36-42.
constexpr char kCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr int kCharacterCount = 43;
static_assert(sizeof(kCharacters) == kCharacterCount + 1);

// Bar, space, bar, ... (nine elements), wide 'W' or narrow 'N', in the order of kCharacters.
constexpr const char* kPatterns[kCharacterCount] = {
    "NNNWWNWNN", "WNNWNNNNW", "NNWWNNNNW", "WNWWNNNNN", "NNNWWNNNW", // 0-4
    "WNNWWNNNN", "NNWWWNNNN", "NNNWNNWNW", "WNNWNNWNN", "NNWWNNWNN", // 5-9
    "WNNNNWNNW", "NNWNNWNNW", "WNWNNWNNN", "NNNNWWNNW", "WNNNWWNNN", // A-E
    "NNWNWWNNN", "NNNNNWWNW", "WNNNNWWNN", "NNWNNWWNN", "NNNNWWWNN", // F-J
    "WNNNNNNWW", "NNWNNNNWW", "WNWNNNNWN", "NNNNWNNWW", "WNNNWNNWN", // K-O
    "NNWNWNNWN", "NNNNNNWWW", "WNNNNNWWN", "NNWNNNWWN", "NNNNWNWWN", // P-T
    "WWNNNNNNW", "NWWNNNNNW", "WWWNNNNNN", "NWNNWNNNW", "WWNNWNNNN", // U-Y
    "NWWNWNNNN", "NWNNNNWNW", "WWNNNNWNN", "NWWNNNWNN",              // Z - . space
    "NWNWNWNNN", "NWNWNNNWN", "NWNNNWNWN", "NNNWNWNWN",              // $ / + %
};
constexpr const char* kStartStop = "NWNNWNWNN";

// The check value of a character of the set, -1 for anything else.
int CheckValue(char c) { return IndexInSet(kCharacters, c); }

// The gap between characters: a record's gap g of 1-5 gives 1, 1.5, ... 3 modules, that is
// (1 + (g - 1) / 2) m; the working copy already holds g m.
double CharacterGap(const BarcodeContext& ctx, const BarcodeSpec& work)
{
    return std::max((ctx.metrics.meanModule + work.charGap) / 2.0, 0.0);
}

// The width of a wide element in modules. The module is the mean of the narrow bar and space,
// which the frames' width adjustment leaves as it is, so the ratio follows the widths as set.
double WideModules(const BarcodeContext& ctx)
{
    // 20 mil, with room for the rounding of the conversion to points and device units.
    const double mils = ctx.metrics.meanModule / ctx.metrics.deviceInch * 1000.0;
    return mils < 20.0 - 1e-6 ? 2.5 : 2.0;
}

// A character's bars and spaces without the gap: six narrow and three wide modules (less a).
double CharacterModules(const BarcodeContext& ctx) { return 6.0 + 3.0 * WideModules(ctx); }

} // namespace

bool Code39Characters(const std::string& data, bool addCheck, std::string& drawn)
{
    std::string text = data;
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    // A typed start or stop character stands for the one drawn anyway.
    if (!text.empty() && text.front() == '*') text.erase(text.begin());
    if (!text.empty() && text.back() == '*') text.pop_back();
    int sum = 0;
    for (char c : text) {
        const int value = CheckValue(c);
        if (value < 0) return false;
        sum += value;
    }
    if (addCheck) text += kCharacters[sum % kCharacterCount];
    drawn = "*" + text + "*";
    return true;
}

bool DrawCode39(BarcodeContext& ctx, BarcodeSpec& work)
{
    std::string drawn;
    if (!Code39Characters(BarcodeData(work), work.addCheckChar != 0, drawn)) return false;
    const double m = ctx.metrics.meanModule;
    const double gap = CharacterGap(ctx, work);
    const double wide = WideModules(ctx);
    if (work.showText)
        AddLinearText(ctx, work, drawn, work.origin.x, {CharacterModules(ctx) * m + gap},
                      work.printStartStop != 0);

    LinearCursor cursor(ctx, work, work.origin.x);
    for (size_t i = 0; i < drawn.size(); ++i) {
        const bool ends = i == 0 || i + 1 == drawn.size();
        const int value = CheckValue(drawn[i]);
        assert(ends || value >= 0);
        cursor.Elements(ends ? kStartStop : kPatterns[value], wide);
        // The gap is a space: it keeps the width adjustment, so characters stay a character's
        // modules and the gap apart.
        if (i + 1 < drawn.size()) cursor.Advance(gap + LinearSpaceExcess(work));
    }
    return true;
}

void MeasureCode39(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h)
{
    std::string drawn;
    if (!Code39Characters(BarcodeData(work), work.addCheckChar != 0, drawn)) {
        MeasureRefusedLinear(ctx, work, w, h);
        return;
    }
    const double m = ctx.metrics.meanModule;
    const double c = double(drawn.size());
    // The last bar ends a short of the character's modules when spaces are wider than bars, a
    // past them otherwise.
    w = std::ceil(CharacterModules(ctx) * m * c + (c - 1.0) * CharacterGap(ctx, work) +
                  std::max(-LinearSpaceExcess(work), 0.0));
    h = work.barHeight;
}
