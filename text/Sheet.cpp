/*
 * Looks styles up by id or name in a 1-based array and maps slot numbers to character attributes.
 * The part getters run through GetPart into GetStyle, so they share one scan and one fallback.
 * Records are copied out with GetItemUnchecked, so both loops must stay within 1 to Count().
 */
#include "text/Sheet.h"

#include <cstring>

namespace {

// The index is the slot number, so reordering these entries changes which attribute a run bit
// reaches.
constexpr int16 CharAttributes::* kCharSlots[10] = {
    &CharAttributes::verticalPosition, &CharAttributes::smallCaps, &CharAttributes::font,
    &CharAttributes::size,             &CharAttributes::typeStyle, &CharAttributes::color,
    &CharAttributes::shade,            &CharAttributes::kerning,   &CharAttributes::tracking,
    &CharAttributes::baselineShift};

} // namespace

int16 CharAttributes::Slot(int32 slot) const { return slot >= 0 && slot < 10 ? this->*kCharSlots[slot] : int16(0); }

void CharAttributes::SetSlot(int32 slot, int16 value)
{
    if (slot >= 0 && slot < 10) this->*kCharSlots[slot] = value;
}

TextStyle TextStyle::Normal()
{
    TextStyle s;
    std::strcpy(s.name, "Normal");
    std::strcpy(s.nextStyle, "Normal");
    s.ruleAbove = {0, 2, 0.0f, 0.0f, {0, 3, 10, 5, 100}};
    s.ruleBelow = {0, 2, 0.0f, 0.0f, {0, 4, 10, 15, 100}};
    return s;
}

CSheet::CSheet() : LDynamicArray(int32(sizeof(TextStyle))), mDefault(TextStyle::Normal())
{
    InsertItems(1, 1, &mDefault);
}

CSheet::~CSheet() = default;

bool CSheet::GetStyle(uint32 id, TextStyle* out) const
{
    bool fallbackSeen = false;
    // Starting from mDefault keeps the result defined even if no record has id 0.
    TextStyle fallback = mDefault;
    TextStyle s;
    for (int32 i = 1; i <= Count(); ++i) {
        GetItemUnchecked(i, &s);
        if (s.id == id) {
            *out = s;
            return true;
        }
        // The first record with id 0 wins; the scan goes on because the wanted id may come later.
        if (s.id == 0 && !fallbackSeen) {
            fallback = s;
            fallbackSeen = true;
        }
    }
    *out = fallback;
    return false;
}

template <typename Part>
bool CSheet::GetPart(uint32 id, Part TextStyle::* part, Part* out) const
{
    TextStyle s;
    const bool found = GetStyle(id, &s);
    *out = s.*part;
    return found;
}

bool CSheet::GetCharAttributes(uint32 id, CharAttributes* out) const { return GetPart(id, &TextStyle::chars, out); }

bool CSheet::GetParagraphAttributes(uint32 id, ParagraphAttributes* out) const
{
    return GetPart(id, &TextStyle::paragraph, out);
}

bool CSheet::GetTabTable(uint32 id, TabTable* out) const { return GetPart(id, &TextStyle::tabs, out); }

bool CSheet::GetRuleAbove(uint32 id, ParagraphRule* out) const { return GetPart(id, &TextStyle::ruleAbove, out); }

bool CSheet::GetRuleBelow(uint32 id, ParagraphRule* out) const { return GetPart(id, &TextStyle::ruleBelow, out); }

// "Normal" has id 0 too, so a result of 0 does not tell a match from a miss.
uint32 CSheet::FindStyleIdByName(const char* name) const
{
    if (!name) return 0;
    TextStyle s;
    for (int32 i = 1; i <= Count(); ++i) {
        GetItemUnchecked(i, &s);
        // The length test refuses a longer name whose first 32 characters match a field without a
        // terminator.
        if (std::strncmp(s.name, name, kStyleNameSize) == 0 && std::strlen(name) < size_t(kStyleNameSize)) return s.id;
    }
    return 0;
}
