#pragma once
// Numbers as text, always with a '.' for the decimal point. The C library's printf and strtod
// follow the process's locale, which Qt sets from the environment (a comma under de_DE), while
// the number edits accept and files hold a '.': every number the program shows or reads as a
// decimal goes through these, which run the C library in the "C" locale.
#include <cstdio>
#include <string>
#include <string_view>

namespace plat {

// While one lives, this thread's C library works in the "C" locale.
class CNumericLocaleScope {
public:
    CNumericLocaleScope();
    ~CNumericLocaleScope();
    CNumericLocaleScope(const CNumericLocaleScope&) = delete;
    CNumericLocaleScope& operator=(const CNumericLocaleScope&) = delete;

private:
    void* previous_ = nullptr;
};

// printf of one number with `format` ("%.3f", "%.*f", "%d", ...; a precision given as an
// argument comes first), written whole however long it is, with a '.' for the decimal point.
template <class... T> std::string PrintNumber(const char* format, T... values)
{
    const CNumericLocaleScope plain;
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
    std::string text(static_cast<size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}

// Whether the process's locale (as Qt sets it from the environment) writes a decimal comma: the
// number edits then take a typed comma as their '.'.
bool LocaleUsesDecimalComma();

// The number at the start of the text as atof reads it in the "C" locale (blanks before it, a
// sign, '.' for the decimal point, an exponent); 0 when there is none. `end`, when given,
// receives where the number ended (0 for none).
double ReadNumber(std::string_view text, size_t* end = nullptr);

} // namespace plat
