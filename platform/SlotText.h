#pragma once
// Texts in fixed, zero-filled character slots: the database's tables, headers, keys and forms,
// file names, font faces, label fields. A slot read from a file need not hold a terminator; one
// written here always does.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace plat {

// The text of a slot of `size` bytes: up to its first zero, or the whole slot when it has none.
inline std::string_view SlotText(const char* slot, size_t size) { return {slot, strnlen(slot, size)}; }
template <size_t N>
std::string_view SlotText(const char (&slot)[N])
{
    return SlotText(slot, N);
}

// Zero-fills the slot of `size` bytes and copies at most size - 1 bytes of the text into it.
inline void SetSlotText(char* slot, size_t size, std::string_view text)
{
    std::memset(slot, 0, size);
    std::memcpy(slot, text.data(), std::min(text.size(), size - 1));
}

} // namespace plat
