/*
 * Decides whether a record passes the category view, the active searches and the fast fill form.
 * Field texts are fetched into a string and compared by small helpers that fold only the letters A
 * to Z. GetCategoryViewMode turns the view's entries into a mode and a mask, which
 * MatchesCategoryView then applies to a record. MatchesActiveFilters picks the searches from the
 * decimal digits of one number and requires them all to hold.
 */
#include "database/RecordTests.h"

#include "database/DatabaseFieldTable.h"
#include "platform/SlotText.h"
#include "support/Strings.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

// Tries each place where the part still fits. An empty part is found at once, even in an empty
// text.
bool ContainsNoCase(std::string_view text, std::string_view part)
{
    if (part.size() > text.size()) return false;
    for (size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (EqualNoCase(text.substr(at, part.size()), part)) return true;
    }
    return false;
}

// Bytes over the shorter length, then the length.
int CompareBytes(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    // An empty view may hold a null pointer, which memcmp must not be given even for zero bytes.
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

int32 GetCategoryViewMode(const int32* view, uint32* mask)
{
    uint32 bits = 0;
    // The entries count only when the first one is 0; otherwise, or without a view, the mask is 0
    // and all records show. Entry i sets bit i - 1: entries 1 and 2 give 1 + 2 = 3, which is
    // kViewFirstAndOther, and entry 2 alone gives 2, which is kViewOthers.
    if (view && view[0] == 0) {
        for (int32 i = 1; i <= kDbCategoryCount; ++i) {
            if (view[i] != 0) bits |= 1u << (i - 1);
        }
    }
    if (mask) *mask = bits;
    if (bits == 0) return kViewAll;
    if (bits == 1) return kViewFirstOnly;
    return (bits & 1) ? kViewFirstAndOther : kViewOthers;
}

bool MatchesCategoryView(const DbRecordBuffer& record, int32 mode, uint32 mask)
{
    if (mode == kViewAll) return true;
    const uint32 bits = record.GetCategoryBits();
    switch (mode) {
    case kViewFirstOnly: return (bits & 1) != 0;
    case kViewOthers: return (bits & mask) != 0;
    // The first bit is taken out of the mask, or the first category alone would meet both halves.
    // With mask 3, a record with bits 1 fails and one with bits 3 passes.
    case kViewFirstAndOther: return (bits & 1) != 0 && (bits & mask & ~1u) != 0;
    default: return true;
    }
}

bool QueryHolds(int32 op, std::string_view field, std::string_view text)
{
    const int32 length = int32(field.size());
    // The view need not end in a zero byte, so the number is parsed from a copy that does. Only
    // the length operators use the result.
    const std::string number(text);
    const int32 wanted = CStringToNum(number.c_str(), nullptr);
    switch (op) {
    case kQueryStartsWith: return BeginsWithNoCase(field, text);
    case kQueryEndsWith:
        // The size test comes first because the subtraction would wrap for a text longer than the
        // field.
        return field.size() >= text.size() && EqualNoCase(field.substr(field.size() - text.size()), text);
    case kQueryContains: return ContainsNoCase(field, text);
    case kQueryDoesNotContain: return !ContainsNoCase(field, text);
    // Bytes are compared, not numbers, so "9" is greater than "10".
    case kQueryGreaterThan: return CompareBytes(field, text) > 0;
    case kQueryLessThan: return CompareBytes(field, text) < 0;
    case kQueryLengthEquals: return length == wanted;
    case kQueryLengthNotEqual: return length != wanted;
    case kQueryLengthGreater: return length > wanted;
    case kQueryLengthLess: return length < wanted;
    // A field that is empty or holds only spaces is blank; a tab makes it not blank.
    case kQueryIsBlank: return field.find_first_not_of(' ') == std::string_view::npos;
    case kQueryIsNotBlank: return field.find_first_not_of(' ') != std::string_view::npos;
    default: return false;
    }
}

bool MatchesFindOneConditions(const DbRecordBuffer& record, const char (*conditions)[kDbFindTextSize])
{
    std::string field;
    for (int32 position = 1; position <= CountFieldsInList(1); ++position) {
        const int32 id = GetFieldIdInList(position, 1);
        if (!DbRecordBuffer::IsValidPosition(id)) continue;
        // Conditions are indexed by field id, which starts at 1, and not by the position in the
        // list. The check above keeps the index in range.
        const std::string_view condition = plat::SlotText(conditions[id - 1], kDbFindTextSize);
        if (condition.empty()) continue;
        record.GetFieldText(id, field);
        if (!ContainsNoCase(field, condition)) return false;
    }
    return true;
}

bool MatchesSearchAll(const DbRecordBuffer& record, const char* text)
{
    const std::string_view wanted = plat::SlotText(text, kDbSearchTextSize);
    if (wanted.empty()) return true;
    std::string field;
    for (int32 position = 1; position <= CountFieldsInList(1); ++position) {
        const int32 id = GetFieldIdInList(position, 1);
        if (!DbRecordBuffer::IsValidPosition(id)) continue;
        record.GetFieldText(id, field);
        if (ContainsNoCase(field, wanted)) return true;
    }
    return false;
}

bool MatchesQuery(const DbRecordBuffer& record, const DbFileHeader& block)
{
    std::string field;
    record.GetFieldText(block.queryField, field);
    return QueryHolds(block.queryOperator, field, plat::SlotText(block.queryText, kDbSearchTextSize));
}

bool MatchesActiveFilters(const DbRecordBuffer& record, const DbFileHeader& block)
{
    // Digits are taken from the right: 31 tests the Find One conditions, then the query, and stops
    // at the first failure. Zero lets every record pass, and digits other than 1, 2 and 3 ask
    // nothing.
    for (int32 digits = block.activeSearches; digits > 0; digits /= 10) {
        switch (digits % 10) {
        case 1:
            if (!MatchesFindOneConditions(record, block.findAllTexts)) return false;
            break;
        case 2:
            if (!MatchesSearchAll(record, block.searchAllText)) return false;
            break;
        case 3:
            if (!MatchesQuery(record, block)) return false;
            break;
        default: break;
        }
    }
    return true;
}

std::string_view FastFillText(const FastFillForm& form, int32 fieldId)
{
    if (!DbRecordBuffer::IsValidPosition(fieldId) || form.typed[fieldId - 1] == 0) return {};
    return plat::SlotText(form.text[fieldId - 1], kFastFillTextSize);
}

bool BeginsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool MatchesFastFill(const DbRecordBuffer& record, const FastFillForm& form, const std::vector<int32>& fieldIds)
{
    std::string field;
    for (int32 id : fieldIds) {
        // Only typed fields restrict the result, so a form with none matches every record. A typed
        // but empty text also asks nothing, since any field begins with it.
        if (!DbRecordBuffer::IsValidPosition(id) || form.typed[id - 1] == 0) continue;
        record.GetFieldText(id, field);
        if (!BeginsWithNoCase(field, FastFillText(form, id))) return false;
    }
    return true;
}
