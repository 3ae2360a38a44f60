#pragma once
// Small character and blank helpers shared by the text readers. They look at ASCII only: every
// other byte is neither a digit, a hex digit nor a blank.
#include <string>
#include <string_view>

namespace plat {

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// 0-15 for 0-9, A-F and a-f; -1 for anything else.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The text without the spaces and tabs at either end.
constexpr std::string_view TrimSpacesAndTabs(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Drops the spaces (not tabs) at the end of the text.
inline void TrimTrailingSpaces(std::string& text)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

} // namespace plat
