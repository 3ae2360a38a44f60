/*
 * Converts dates between the stored digits and the display texts, checks them, and fills in partly
 * typed ones from the current day. Each conversion that takes an order maps it through OrderCode
 * or passes it on to one that does. The current day flows from the replaceable clock through Today
 * into GetTodayDateText, whose text CompleteDateText overwrites from the right. The remembered
 * dates are kept per thread, while the replaceable clock is one for the whole process.
 */
#include "database/Dates.h"

#include "platform/AsciiText.h"

#include <cstdio>
#include <ctime>

namespace {

TodayProvider gToday;

// 0 month first, 1 day first, -1 for an order the conversions do not know.
int32 OrderCode(int32 order)
{
    switch (order) {
    case 0:
    case 'A':
    case 'a': return 0;
    case 1:
    case 'E':
    case 'e': return 1;
    default: return -1;
    }
}

bool IsSeparator(char c) { return c == '-' || c == '/' || c == ':'; }
// Reads p[0] and p[1] without checking them, so the caller guarantees both the length and, where
// the value matters, the digits.
int32 TwoDigits(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

} // namespace

TodayProvider SetTodayProvider(TodayProvider provider)
{
    TodayProvider previous = std::move(gToday);
    gToday = std::move(provider);
    return previous;
}

CivilDate Today()
{
    if (gToday) return gToday();
    // The local date is worked out once a second: an import completes a date on every record.
    thread_local std::time_t known = std::time_t(-1);
    thread_local CivilDate date{};
    const std::time_t now = std::time(nullptr);
    // time() returns -1 on failure, which is also the starting value of known; the second test
    // forces a conversion then, so the initial all-zero date is not returned.
    if (now != known || now == std::time_t(-1)) {
        std::tm local{};
        localtime_r(&now, &local);
        date = CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
        known = now;
    }
    return date;
}

bool IsLeapYear(int32 year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsValidDay(int32 day, int32 month, int32 year)
{
    static constexpr int32 kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    int32 last = kDays[month - 1];
    // 1900 keeps 28 days (divisible by 100 but not by 400), while 2000 gets 29.
    if (month == 2 && IsLeapYear(year)) last = 29;
    return day <= last;
}

bool FormatStoredDate(std::string& text, int32 order)
{
    const int32 code = OrderCode(order);
    if (code < 0) return false;
    if (text.size() < 8) return true;
    // yyyymmdd as mm/dd/yyyy or dd/mm/yyyy (what follows the eight is dropped).
    const char* first = text.data() + (code == 0 ? 4 : 6);
    const char* second = text.data() + (code == 0 ? 6 : 4);
    // Built in a separate array because first and second point into text, which assign overwrites.
    // With order 0, "20240307" gives "03/07/2024".
    const char formatted[10] = {first[0], first[1], '/', second[0], second[1], '/', text[0], text[1], text[2], text[3]};
    text.assign(formatted, sizeof formatted);
    return true;
}

bool ToStoredDate(std::string& text, int32 order)
{
    const int32 code = OrderCode(order);
    if (code >= 0 && text.size() == 8) return true;
    if (code < 0 || text.size() != 10) {
        text.clear();
        return false;
    }
    // The three parts are copied out before text is replaced. Positions 2 and 5 are skipped
    // whatever they hold.
    const std::string first = text.substr(0, 2);
    const std::string middle = text.substr(3, 2);
    const std::string year = text.substr(6, 4);
    text = code == 0 ? year + first + middle : year + middle + first;
    return true;
}

bool ParseDateText(const std::string& text, int32& day, int32& month, int32& year, int32 order)
{
    day = month = year = 0;
    const int32 code = OrderCode(order);
    if (code < 0 || (text.size() != 8 && text.size() != 10)) return false;
    const char* p = text.data();
    const int32 first = TwoDigits(p);
    const int32 middle = TwoDigits(p + 3);
    // "99" gives 1999; "2024" gives 20 * 100 + 24.
    year = text.size() == 8 ? 1900 + TwoDigits(p + 6) : TwoDigits(p + 6) * 100 + TwoDigits(p + 8);
    month = code == 0 ? first : middle;
    day = code == 0 ? middle : first;
    return true;
}

bool IsValidDateText(const std::string& text, int32 order)
{
    if (OrderCode(order) < 0 || (text.size() != 8 && text.size() != 10)) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool ok = (i == 2 || i == 5) ? IsSeparator(text[i]) : plat::IsAsciiDigit(text[i]);
        if (!ok) return false;
    }
    int32 day, month, year;
    // The result needs no test: order and length were checked above by the same conditions, and
    // the loop has made sure that TwoDigits sees digits only.
    ParseDateText(text, day, month, year, order);
    return IsValidDay(day, month, year);
}

int32 FormatDateText(std::string& out, int32 day, int32 month, int32 year, int32 order)
{
    const int32 code = OrderCode(order);
    if (code < 0 || !IsValidDay(day, month, year)) return 0;
    const int32 first = code == 0 ? month : day;
    const int32 middle = code == 0 ? day : month;
    // "%02d/%02d/%02d" below 100 and "%04d" for the year otherwise, written digit by digit for
    // the years people have (an import normalises a date on every record).
    char text[32];
    if (year >= 0 && year < 10000) {
        int n = 0;
        auto put = [&](int32 value, int digits) {
            // Fills from the last digit back, so 7 in two digits becomes '7' at n + 1, then '0' at
            // n.
            for (int i = digits - 1; i >= 0; --i) text[n + i] = char('0' + value % 10), value /= 10;
            n += digits;
        };
        put(first, 2);
        text[n++] = '/';
        put(middle, 2);
        text[n++] = '/';
        put(year, year < 100 ? 2 : 4);
        out.assign(text, size_t(n));
    } else {
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", int(first), int(middle), int(year));
        out = text;
    }
    return 1;
}

void GetTodayDateText(std::string& out, int32 order)
{
    // The text of the last date and order asked for is kept: an import asks on every record.
    thread_local CivilDate knownDate{};
    thread_local int32 knownOrder = -1;
    thread_local std::string knownText;
    const CivilDate today = Today();
    if (order != knownOrder || today.year != knownDate.year || today.month != knownDate.month || today.day != knownDate.day) {
        // FormatDateText leaves its output alone on failure, so without this an unknown order
        // would return the text of the previous one.
        knownText.clear();
        FormatDateText(knownText, today.day, today.month, today.year, order);
        knownDate = today;
        knownOrder = order;
    }
    out = knownText;
}

void CompleteDateText(std::string& text, int32 order)
{
    if (text.empty()) return;
    std::string t;
    GetTodayDateText(t, order);
    // An unknown order gives an empty text here; the typed text then stays as it was.
    if (t.size() != 10) return;

    auto put = [&t](int32 at, char c) {
        if (at >= 0 && at < 10) t[size_t(at)] = c;
    };
    int32 p = 9; // next position of t to fill
    int32 s = 0; // separators seen (advanced by two at the first one)
    int32 d = 0; // digits in the current group
    for (size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        const bool digit = plat::IsAsciiDigit(c);
        if (!digit) ++s;
        int32 target;
        if (s == 1) {
            d = 0;
            // A short year group jumps to the separator at 5, keeping today's leading year digits:
            // "24" typed in 2025 fills 8 and 9 and leaves "20".
            target = p < 6 ? p : 5;
            s = 2;
        } else {
            if (digit) ++d;
            if (s == 3) {
                if (d == 1) {
                    // With "5/9/24" in order 0, the 9 sits at 4 when the second separator arrives,
                    // so '0' goes to 3 and the separator to 2. The 5 then lands at 1 and the line
                    // after the loop pads it, giving "05/09/2024" in this century.
                    put(p, '0');
                    target = p - 1;
                } else if (d > 1) {
                    target = p;
                } else {
                    // Nothing was typed between the separators: p is still 4, so the separator
                    // goes to 2 and today's middle part stays.
                    target = p - 2;
                }
                d = 0;
                s = 4;
            } else if (s == 0 && p == 5) {
                // A fifth digit with no separator yet steps over today's '/' at 5 into the middle
                // part.
                target = 4;
            } else {
                target = p;
            }
        }
        // Another character, such as a point, still ends a group but is not written, so today's
        // '/' remains in its place.
        if (digit || IsSeparator(c)) put(target, c);
        p = target - 1;
        if (p < 0) break;
    }
    if (d == 1 && p == 0) t[0] = '0';
    text = t;
}

std::string& NormalizeDateForStorage(std::string& text, int32 order)
{
    if (!text.empty()) {
        // Completion must come first: ToStoredDate would take an 8-character "03/07/24" as already
        // stored and leave it unchanged.
        CompleteDateText(text, order);
        ToStoredDate(text, order);
    }
    return text;
}
