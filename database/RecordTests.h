#pragma once
// The tests a record passes or fails in searches and in the record list's view: the category
// view, the Find One conditions, the search of all fields, the query and fast fill. Letter case
// is ignored as in ASCII, except by the two ordering operators of the query, which compare
// unsigned bytes.
#include "database/DbFileHeader.h"
#include "database/DbRecordBuffer.h"

#include <string_view>
#include <vector>

// Query operators, in the order of the Query dialog's list.
enum QueryOperator : int32 {
    kQueryStartsWith = 0,
    kQueryEndsWith,
    kQueryContains,
    kQueryDoesNotContain,
    kQueryGreaterThan,
    kQueryLessThan,
    kQueryLengthEquals,
    kQueryLengthNotEqual,
    kQueryLengthGreater,
    kQueryLengthLess,
    kQueryIsBlank,
    kQueryIsNotBlank,
};

// Category view modes: which records a view of checked categories lets through.
enum CategoryViewMode : int32 {
    kViewAll = 0,          // element 0 set, or no category checked
    kViewFirstOnly = 1,    // only category 1 checked: records in category 1
    kViewOthers = 2,       // categories other than 1 checked, not 1: records in one of them
    kViewFirstAndOther = 3 // category 1 and others checked: in category 1 and in one of the others
};

// The mode of a view of 15 ints (element 0 "all", elements 1-14 categories 1-14; null shows
// all) and, in mask, the bits of the checked categories (bit i - 1 for category i).
int32 GetCategoryViewMode(const int32* view, uint32* mask);
// Mode 0 passes; 1 when bit 0 is set; 2 when any mask bit is set; 3 when bit 0 and a mask bit
// other than bit 0 are set.
bool MatchesCategoryView(const DbRecordBuffer& record, int32 mode, uint32 mask);

// Every text field (list 1) whose condition (by table row) is not empty contains it.
bool MatchesFindOneConditions(const DbRecordBuffer& record, const char (*conditions)[kDbFindTextSize]);
// An empty text matches every record; otherwise some text field (list 1) contains it.
bool MatchesSearchAll(const DbRecordBuffer& record, const char* text);
// The query field's text against the query text with the query operator; false for an unknown
// operator.
bool MatchesQuery(const DbRecordBuffer& record, const DbFileHeader& block);
bool QueryHolds(int32 op, std::string_view field, std::string_view text);
// The stored filters of the search block: each decimal digit of its active searches, from the
// lowest, is a test (1 the second Find One condition set, 2 the search of all fields, 3 the
// query; other digits test nothing); the record must pass them all.
bool MatchesActiveFilters(const DbRecordBuffer& record, const DbFileHeader& block);

// What the user typed into the data-entry form while fast fill is pending: a flag and a text
// (63 characters at most) for each field, by field id.
inline constexpr int32 kFastFillTextSize = 64;
struct FastFillForm {
    int32 typed[kDbFieldCount];
    char text[kDbFieldCount][kFastFillTextSize];
};
// The typed text of a field; empty when the field was not typed.
std::string_view FastFillText(const FastFillForm& form, int32 fieldId);
// True when the text begins with the prefix, letter case ignored (a shorter text does not).
bool BeginsWithNoCase(std::string_view text, std::string_view prefix);
// Every typed field among the ids begins with its typed text.
bool MatchesFastFill(const DbRecordBuffer& record, const FastFillForm& form, const std::vector<int32>& fieldIds);
