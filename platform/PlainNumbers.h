#pragma once
// Numbers as text, always with a '.' for the decimal point. The C library's printf and strtod
// follow the process's locale, which Qt sets from the environment (a comma under de_DE), while
// the number edits accept and files hold a '.': every number the program shows, reads or writes
// goes through these.
#include <cstdio>
#include <string>
#include <string_view>

namespace plat {

// The locale's decimal point in printf's output of one number turned back into '.'.
void UsePlainDecimalPoint(std::string& text);

// printf of one number with `format` ("%.3f", "%.*f", "%d", ...; a precision given as an
// argument comes first), written whole however long it is, with a '.' for the decimal point.
template <class... T> std::string PrintNumber(const char* format, T... values)
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    if (n < 0) return {};
    std::string text;
    if (static_cast<size_t>(n) < sizeof buffer) {
        text.assign(buffer, static_cast<size_t>(n));
    } else {
        text.resize(static_cast<size_t>(n));
        std::snprintf(text.data(), text.size() + 1, format, values...);
    }
    UsePlainDecimalPoint(text);
    return text;
}

// The number at the start of the text as atof reads it in the C locale: blanks before it are
// skipped, a '+' or '-' may lead, '.' is the decimal point; 0 when there is none. `end`, when
// given, receives where the number ended (0 for none).
double ReadNumber(std::string_view text, size_t* end = nullptr);

} // namespace plat
