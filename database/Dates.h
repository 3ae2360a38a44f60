#pragma once
// Date texts of the Date field. A record stores a date as eight digits, yyyymmdd; the screen
// shows it month first (order 0, also 'A'/'a') or day first (order 1, also 'E'/'e') as
// mm/dd/yyyy or dd/mm/yyyy (two-digit years: 8 characters). Any other order makes the
// conversions fail. Today's date comes from a replaceable clock so that tests can fix it.
#include "platform/Types.h"

#include <functional>
#include <string>

struct CivilDate {
    int32 year = 0;
    int32 month = 0; // 1-12
    int32 day = 0;   // 1-31
};

// The clock behind every "today": null restores the system's local date. Returns the previous
// one (empty when the system clock was in use).
using TodayProvider = std::function<CivilDate()>;
TodayProvider SetTodayProvider(TodayProvider provider);
CivilDate Today();

bool IsLeapYear(int32 year);
bool IsValidDay(int32 day, int32 month, int32 year);

// yyyymmdd -> mm/dd/yyyy or dd/mm/yyyy in place; only the first eight characters are read. An
// empty text, or one shorter than eight characters, stays as it is. False (text unchanged) for
// another order.
bool FormatStoredDate(std::string& text, int32 order);
// A 10-character display text becomes yyyymmdd in place; an 8-character text stays as it is.
// False and an emptied text for any other length or order.
bool ToStoredDate(std::string& text, int32 order);
// Day, month and year of an 8- or 10-character display text (digits are not checked; a
// two-digit year is 1900 + yy). False with zeros otherwise.
bool ParseDateText(const std::string& text, int32& day, int32& month, int32& year, int32 order);
// 8 or 10 characters, digits in their places, '-', '/' or ':' at 2 and 5, and a real day.
bool IsValidDateText(const std::string& text, int32 order);
// Nonzero when the day is valid: mm/dd/yy (year below 100) or mm/dd/yyyy, day first for order 1,
// always with '/'. 0 with out untouched for an invalid day or order.
int32 FormatDateText(std::string& out, int32 day, int32 month, int32 year, int32 order);
// Today's date as 10 characters in the order (empty for another order).
void GetTodayDateText(std::string& out, int32 order);
// Completes a partly typed date from today's date: reading from the right, the typed groups
// replace the year, then the middle part, then the first part; a one-digit part gets a leading
// '0'; parts not typed keep today's values. An empty text stays empty.
void CompleteDateText(std::string& text, int32 order);
// For a non-empty text: CompleteDateText, then ToStoredDate. Returns the text.
std::string& NormalizeDateForStorage(std::string& text, int32 order);
