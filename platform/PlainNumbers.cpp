#include "platform/PlainNumbers.h"

#include <charconv>
#include <clocale>
#include <cstring>

namespace plat {

void UsePlainDecimalPoint(std::string& text)
{
    const lconv* conventions = std::localeconv();
    const char* point = conventions ? conventions->decimal_point : nullptr;
    if (!point || !*point || std::strcmp(point, ".") == 0) return;
    const size_t at = text.find(point);
    if (at != std::string::npos) text.replace(at, std::strlen(point), ".");
}

double ReadNumber(std::string_view text, size_t* end)
{
    if (end) *end = 0;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // A second sign is no number.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0;
    double value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (result.ec == std::errc::invalid_argument) return 0;
    if (end) *end = size_t(result.ptr - text.data());
    return negative ? -value : value;
}

} // namespace plat
