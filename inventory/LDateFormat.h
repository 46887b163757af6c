#pragma once

#include "foundation/LTypes.h"

class LRecord;

// Stored dates ("%.4d-%.2d-%.2d", meaning noon local time of that day) as
// printed documents show them.

// A real calendar date written exactly "YYYY-MM-DD" (year from 1): how a
// typed date must look before it is stored.
[[nodiscard]] bool IsIsoCalendarDate(const char* text);

// Style 0: 5 March 2024 as day "5", "March", "2024"; style 1: "5", "Mar",
// "2024"; style 2: "05", "03", "2024"; any other: "05", "03", "24".
// Order 1 day-month-year, 2 year-month-day, anything else month-day-year;
// the three parts joined by the separator. An empty, malformed or pre-1970
// date gives "INVALID DATE".
void FormatDate(i32 style, i32 order, char separator, const char* dateText, char out[kLTextSize]);

// FormatDate with the business's printed-date options (its Options record);
// out may be the dateText buffer itself.
void FormatPrintedDate(const LRecord& options, const char* dateText, char out[kLTextSize]);
// `PrintedDateOrder`, or the locale's date order when it is not set.
[[nodiscard]] i32 GetPrintedDateOrder(const LRecord& options);
// The first character of `PrintedDateSeparator`; when it is empty a blank for
// the styles with month names (0 and 1) and '/' otherwise.
[[nodiscard]] char GetPrintedDateSeparator(const LRecord& options);
