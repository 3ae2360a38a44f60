// Code 128: symbols of three bars and three spaces, 11 modules each, in code sets A (capitals,
// digits, punctuation and control characters), B (printable ASCII) and C (digit pairs); a mod
// 103 check symbol, STOP and a closing bar of two modules.
#include "document/barcode/LinearElements.h"
#include "document/barcode/LinearSymbols.h"

#include <algorithm>
#include <cassert>
#include <cmath>

using namespace plat;

namespace {

// Module widths bar, space, bar, space, bar, space of the symbol values 0-106 (STOP's closing
// bar is drawn on its own).
constexpr const char* kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", // 0
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", // 9
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221", // 18
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321", // 27
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131", // 36
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", // 45
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", // 54
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114", // 63
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242", // 72
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141", // 81
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", // 90
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "233111",           // 99
};

// Symbol values and the data bytes that stand for them.
enum : int {
    kShift = 98,
    kCodeC = 99,
    kCodeB = 100,
    kCodeA = 101,
    kStartA = 103,
    kStartB = 104,
    kStartC = 105,
    kStop = 106,
};
constexpr uint8 kByteFnc3 = 128, kByteFnc2 = 129, kByteShift = 130, kByteCodeC = 131,
                kByteCodeB = 132, kByteCodeA = 133, kByteFnc1 = 134, kByteStartA = 135,
                kByteStartC = 137;
// A function or code-set byte's symbol value.
int FunctionValue(uint8 c) { return int(c) - 32; }

enum class CodeSet { A, B, C };

// The value of a data byte in set A or B, -1 when it has none there.
int ValueIn(CodeSet set, uint8 c)
{
    if (set == CodeSet::A) {
        if (c < 32) return c + 64;
        return c < 96 ? c - 32 : -1;
    }
    return c >= 32 && c < 128 ? c - 32 : -1;
}

bool IsDigit(uint8 c) { return c >= '0' && c <= '9'; }

// Width of the symbol: 11 modules a symbol (STOP included), the closing bar's two, and however
// far the last bar ends past the module grid.
double SymbolWidth(const BarcodeContext& ctx, const BarcodeSpec& work, size_t symbols)
{
    const double m = ctx.metrics.meanModule;
    return 11.0 * m * double(symbols) + 2.0 * m + std::max(-LinearSpaceExcess(work), 0.0);
}

} // namespace

bool EncodeCode128(const std::string& data, std::vector<int>& values)
{
    values.clear();
    if (data.empty()) return false;
    size_t i = 0;
    CodeSet set = CodeSet::B;
    int start = kStartB;
    // A start byte in front chooses the first code set.
    const uint8 first = uint8(data[0]);
    if (first >= kByteStartA && first <= kByteStartC) {
        start = FunctionValue(first);
        set = start == kStartA ? CodeSet::A : start == kStartC ? CodeSet::C : CodeSet::B;
        i = 1;
    }
    values.push_back(start);
    while (i < data.size()) {
        const uint8 c = uint8(data[i]);
        if (c >= kByteStartA) return false; // a start byte inside, or no symbol at all
        if (set == CodeSet::C) {
            if (c == kByteCodeC) { // the set in use: nothing to switch
                ++i;
            } else if (c == kByteCodeB || c == kByteCodeA || c == kByteFnc1) {
                values.push_back(FunctionValue(c));
                if (c != kByteFnc1) set = c == kByteCodeB ? CodeSet::B : CodeSet::A;
                ++i;
            } else {
                // Two digits a symbol; SHIFT, FNC2 and FNC3 have no value in set C.
                if (i + 1 >= data.size() || !IsDigit(c) || !IsDigit(uint8(data[i + 1])))
                    return false;
                values.push_back((c - '0') * 10 + (data[i + 1] - '0'));
                i += 2;
            }
            continue;
        }
        switch (c) {
        case kByteCodeC:
            values.push_back(kCodeC);
            set = CodeSet::C;
            break;
        case kByteCodeB:
        case kByteCodeA: {
            // The code of the set in use would mean FNC4 there: it is left out.
            const CodeSet to = c == kByteCodeB ? CodeSet::B : CodeSet::A;
            if (to != set) values.push_back(FunctionValue(c));
            set = to;
            break;
        }
        case kByteFnc1:
        case kByteFnc2:
        case kByteFnc3:
            values.push_back(FunctionValue(c));
            break;
        case kByteShift: {
            // The next byte takes its value in the other of sets A and B.
            const CodeSet other = set == CodeSet::A ? CodeSet::B : CodeSet::A;
            if (i + 1 >= data.size() || uint8(data[i + 1]) >= kByteFnc3) return false;
            const int value = ValueIn(other, uint8(data[i + 1]));
            if (value < 0) return false;
            values.push_back(kShift);
            values.push_back(value);
            ++i;
            break;
        }
        default: {
            const int value = ValueIn(set, c);
            if (value < 0) return false;
            values.push_back(value);
            break;
        }
        }
        ++i;
    }
    if (values.size() < 2) return false;
    // The start weighs 1, the k-th symbol after it k.
    long sum = values[0];
    for (size_t k = 1; k < values.size(); ++k) sum += long(k) * values[k];
    values.push_back(int(sum % 103));
    values.push_back(kStop);
    return true;
}

bool DrawCode128(BarcodeContext& ctx, BarcodeSpec& work)
{
    const std::string data = BarcodeData(work);
    std::vector<int> values;
    if (IsBarcodeCounterData(work) || !EncodeCode128(data, values)) return false;

    if (work.showText) {
        // One slot a data character, and one for the check character when it is added; the
        // check character is printed with the start and stop characters.
        const bool check = work.addCheckChar != 0;
        const double slot = SymbolWidth(ctx, work, values.size()) / double(data.size() + check);
        std::string text = data;
        if (check && work.printStartStop) text += char(values[values.size() - 2] + 32);
        AddLinearText(ctx, work, text, work.origin.x, {slot}, true);
    }

    LinearCursor cursor(ctx, work, work.origin.x);
    for (int value : values) {
        assert(value >= 0 && value <= kStop);
        cursor.Elements(kPatterns[std::clamp(value, 0, int(kStop))]);
    }
    cursor.Bar(2); // STOP's closing bar
    return true;
}

void MeasureCode128(BarcodeContext& ctx, const BarcodeSpec& work, double& w, double& h)
{
    std::vector<int> values;
    if (IsBarcodeCounterData(work) || !EncodeCode128(BarcodeData(work), values)) {
        MeasureRefusedLinear(ctx, work, w, h);
        return;
    }
    w = std::ceil(SymbolWidth(ctx, work, values.size()));
    h = work.barHeight;
}
