// Codabar: four bars and three spaces a character, wide elements three modules, a narrow space
// between characters; the data carries its own start and stop characters A-D.
#include "document/barcode/LinearElements.h"
#include "document/barcode/LinearSymbols.h"

#include <cassert>
#include <cmath>

using namespace plat;

namespace {

// The characters in value order: 0-9, "-" 10, "$" 11, ":" 12, "/" 13, "." 14, "+" 15, A-D
// 16-19.
constexpr char kCharacters[] = "0123456789-$:/.+ABCD";
constexpr int kCharacterCount = 20;
static_assert(sizeof(kCharacters) == kCharacterCount + 1);

// Bar, space, bar, ... (seven elements), wide 'W' or narrow 'N'.
constexpr const char* kPatterns[kCharacterCount] = {
    "NNNNNWW", "NNNNWWN", "NNNWNNW", "WWNNNNN", "NNWNNWN", // 0-4
    "WNNNNWN", "NWNNNNW", "NWNNWNN", "NWWNNNN", "WNNWNNN", // 5-9
    "NNNWWNN", "NNWWNNN", "WNNNWNW", "WNWNNNW", "WNWNWNN", // - $ : / .
    "NNWNWNW", "NNWWNWN", "NWNWNNW", "NNNWNWW", "NNNWWWN", // + A B C D
};
constexpr double kWide = 3.0;

char Fold(char c) { return c >= 'a' && c <= 'd' ? char(c - 'a' + 'A') : c; }

int ValueOf(char c) { return IndexInSet(kCharacters, Fold(c)); }

bool IsStartStop(char c) { return ValueOf(c) >= 16; }

// The pitch of a character: its modules and the narrow space after it (12 or 14 modules).
double Pitch(const BarcodeContext& ctx, char c)
{
    const char* pattern = kPatterns[ValueOf(c)];
    double modules = 1.0;
    for (const char* p = pattern; *p; ++p) modules += *p == 'W' ? kWide : 1.0;
    return modules * ctx.metrics.meanModule;
}

} // namespace

bool CodabarAccepts(const std::string& data)
{
    if (data.size() < 2 || !IsStartStop(data.front()) || !IsStartStop(data.back())) return false;
    for (size_t i = 1; i + 1 < data.size(); ++i)
        if (ValueOf(data[i]) < 0 || IsStartStop(data[i])) return false;
    return true;
}

bool DrawCodabar(BarcodeContext& ctx, BarcodeSpec& work)
{
    std::string data = BarcodeData(work);
    if (!CodabarAccepts(data)) return false;
    for (char& c : data) c = Fold(c);
    // No check character: one after the stop character cannot be read, whatever the record says.
    if (work.showText) {
        std::vector<double> pitches;
        for (char c : data) pitches.push_back(Pitch(ctx, c));
        AddLinearText(ctx, work, data, work.origin.x, pitches, work.printStartStop != 0);
    }
    LinearCursor cursor(ctx, work, work.origin.x);
    for (size_t i = 0; i < data.size(); ++i) {
        const int value = ValueOf(data[i]);
        assert(value >= 0 && value < kCharacterCount);
        cursor.Elements(kPatterns[value], kWide);
        if (i + 1 < data.size()) cursor.Space(1);
    }
    return true;
}

void MeasureCodabar(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h)
{
    const std::string data = BarcodeData(work);
    if (!CodabarAccepts(data)) {
        MeasureRefusedLinear(ctx, work, w, h);
        return;
    }
    // Each character with the space after it; the last bar ends a module short of that.
    w = 0.0;
    for (char c : data) w += Pitch(ctx, c);
    w = std::ceil(w);
    h = work.barHeight;
}
