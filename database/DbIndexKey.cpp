#include "database/DbIndexKey.h"

#include "platform/SlotText.h"

#include <cstring>

void DbIndexKey::SetText(std::string_view value) { plat::SetSlotText(text, sizeof text, value.substr(0, value.find('\0'))); }

int32 DbIndexKey::TextLength() const { return int32(strnlen(text, kIndexKeyMaxText)); }

std::string_view DbIndexKey::Text() const { return {text, size_t(TextLength())}; }

int CompareIndexKeys(const DbIndexKey& a, const DbIndexKey& b, bool textOnly, bool descending)
{
    // strncmp compares as unsigned characters and stops at the terminator; the bound keeps a text
    // without one inside its array.
    int result = std::strncmp(a.text, b.text, sizeof a.text);
    result = result < 0 ? -1 : (result > 0 ? 1 : 0);
    if (result == 0 && !textOnly) result = a.tieBreak < b.tieBreak ? -1 : (a.tieBreak > b.tieBreak ? 1 : 0);
    return descending ? -result : result;
}
