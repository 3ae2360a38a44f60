#pragma once
// The tests a record passes or fails in searches: the Find One conditions, the search of all
// fields and the query. Letter case is ignored as in ASCII, except by the two ordering
// operators of the query, which compare unsigned bytes.
#include "database/DbFileHeader.h"
#include "database/DbRecordBuffer.h"

#include <string_view>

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

// Every text field (list 1) whose condition (by table row) is not empty contains it.
bool MatchesFindOneConditions(const DbRecordBuffer& record, const char (*conditions)[kDbFindTextSize]);
// An empty text matches every record; otherwise some text field (list 1) contains it.
bool MatchesSearchAll(const DbRecordBuffer& record, const char* text);
// The query field's text against the query text with the query operator; false for an unknown
// operator.
bool MatchesQuery(const DbRecordBuffer& record, const DbFileHeader& block);
bool QueryHolds(int32 op, std::string_view field, std::string_view text);
