/*
 * Fills the fixed key text and views it again, with strnlen keeping the read inside the array.
 */
#include "database/DbIndexKey.h"

#include "platform/SlotText.h"

#include <cstring>

void DbIndexKey::SetText(std::string_view value) { plat::SetSlotText(text, sizeof text, value.substr(0, value.find('\0'))); }

int32 DbIndexKey::TextLength() const { return int32(strnlen(text, kIndexKeyMaxText)); }

std::string_view DbIndexKey::Text() const { return {text, size_t(TextLength())}; }
