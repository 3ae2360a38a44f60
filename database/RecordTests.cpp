#include "database/RecordTests.h"

#include "database/DatabaseFieldTable.h"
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
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::string_view Bounded(const char* text, size_t size) { return {text, strnlen(text, size)}; }

} // namespace

bool QueryHolds(int32 op, std::string_view field, std::string_view text)
{
    const int32 length = int32(field.size());
    const std::string number(text);
    const int32 wanted = CStringToNum(number.c_str(), nullptr);
    switch (op) {
    case kQueryStartsWith: return field.size() >= text.size() && EqualNoCase(field.substr(0, text.size()), text);
    case kQueryEndsWith:
        return field.size() >= text.size() && EqualNoCase(field.substr(field.size() - text.size()), text);
    case kQueryContains: return ContainsNoCase(field, text);
    case kQueryDoesNotContain: return !ContainsNoCase(field, text);
    case kQueryGreaterThan: return CompareBytes(field, text) > 0;
    case kQueryLessThan: return CompareBytes(field, text) < 0;
    case kQueryLengthEquals: return length == wanted;
    case kQueryLengthNotEqual: return length != wanted;
    case kQueryLengthGreater: return length > wanted;
    case kQueryLengthLess: return length < wanted;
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
        const std::string_view condition = Bounded(conditions[id - 1], kDbFindTextSize);
        if (condition.empty()) continue;
        record.GetFieldText(id, field);
        if (!ContainsNoCase(field, condition)) return false;
    }
    return true;
}

bool MatchesSearchAll(const DbRecordBuffer& record, const char* text)
{
    const std::string_view wanted = Bounded(text, kDbSearchTextSize);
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
    return QueryHolds(block.queryOperator, field, Bounded(block.queryText, kDbSearchTextSize));
}
