/*
 * Reads numbers independently of the process's locale by switching the calling thread to a "C"
 * locale, built once, and restoring the previous one when the scope ends.
 */
#include "platform/PlainNumbers.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace plat {
namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

} // namespace

CNumericLocaleScope::CNumericLocaleScope()
{
    if (CLocale()) previous_ = uselocale(CLocale());
}

CNumericLocaleScope::~CNumericLocaleScope()
{
    if (previous_) uselocale(static_cast<locale_t>(previous_));
}

bool LocaleUsesDecimalComma()
{
    const std::lconv* numbers = std::localeconv();
    return numbers && numbers->decimal_point && numbers->decimal_point[0] == ',' && numbers->decimal_point[1] == '\0';
}

double ReadNumber(std::string_view text, size_t* end)
{
    // strtod needs a terminated string, which a view does not promise; cutting at the first NUL
    // keeps `end` an offset into `text`.
    const std::string copy(text.substr(0, text.find('\0')));
    const CNumericLocaleScope plain;
    char* stop = nullptr;
    const double value = std::strtod(copy.c_str(), &stop);
    if (end) *end = size_t(stop - copy.c_str());
    return value;
}

} // namespace plat
