/*
 * Turns stored "year-month-day" texts into dates for display and print, and checks whether a text
 * is a strict calendar date. FormatPrintedDate takes style, order and separator from the options
 * record, filling gaps with defaults, and passes them to FormatDate. FormatDate validates the
 * text, converts it to local time and puts the three parts together. A text that is no date comes
 * out as a fixed notice instead of an error result.
 */
#include "inventory/LDateFormat.h"

#include <time.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOptionsRecord.h"

namespace {

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kMonthShortNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr char kInvalidDate[] = "INVALID DATE";

// Reads "year-month-day" (digits only); false for anything else or for a day
// that the month does not have.
bool ReadDateFields(const char* text, i32* pYear, i32* pMonth, i32* pDay) {
  i32 fields[3] = {};
  const char* p = text;
  for (int i = 0; i < 3; ++i) {
    if (*p < '0' || *p > '9') return false;
    i64 value = 0;
    while (*p >= '0' && *p <= '9') {
      // Digits beyond the limit are read but no longer added, so a long run cannot overflow:
      // "12345678" stops at 123456, and no field exceeds 999999.
      if (value < 100000) value = value * 10 + (*p - '0');
      ++p;
    }
    fields[i] = static_cast<i32>(value);
    // Year and month must be followed by a hyphen, which is stepped over here. The day has none,
    // and the check after the loop demands that the text ends there.
    if (i < 2 && *p++ != '-') return false;
  }
  if (*p) return false;
  *pYear = fields[0];
  *pMonth = fields[1];
  *pDay = fields[2];
  return *pMonth >= 1 && *pMonth <= 12 && *pDay >= 1 && *pDay <= LDaysInMonth(*pYear, *pMonth);
}

}  // namespace

// For "2024-03-05", style 0 with order 0 and a blank gives "March 5 2024", style 1 with order 1
// and a blank "5 Mar 2024", style 2 with order 2 and a hyphen "2024-03-05", and style 3 with order
// 1 and a slash "05/03/24".
void FormatDate(i32 style, i32 order, char separator, const char* dateText, char out[kLTextSize]) {
  i32 year = 0;
  i32 month = 0;
  i32 day = 0;
  LDateTime date;
  // Noon keeps the date clear of midnight, where a clock change of an hour could move it to a
  // neighbouring day.
  if (dateText && ReadDateFields(dateText, &year, &month, &day)) date.ParseDateTime(dateText, "12:00:00");
  struct tm fields {};
  const time_t time = static_cast<time_t>(date.iTime);
  // Catches a text that was not parsed as well as a time at or before the epoch; both print the
  // notice.
  if (date.iTime <= 0 || !localtime_r(&time, &fields)) {
    LStrCopyN(out, kInvalidDate, kLTextSize);
    return;
  }

  char dayText[16];
  char monthText[16];
  char yearText[16];
  const i32 fullYear = fields.tm_year + 1900;
  switch (style) {
    case 0:
    case 1:
      LFormatToBuffer(dayText, sizeof dayText, "%d", fields.tm_mday);
      LStrCopyN(monthText, (style == 0 ? kMonthNames : kMonthShortNames)[fields.tm_mon], sizeof monthText);
      LFormatToBuffer(yearText, sizeof yearText, "%04d", fullYear);
      break;
    case 2:
      LFormatToBuffer(dayText, sizeof dayText, "%02d", fields.tm_mday);
      LFormatToBuffer(monthText, sizeof monthText, "%02d", fields.tm_mon + 1);
      LFormatToBuffer(yearText, sizeof yearText, "%04d", fullYear);
      break;
    default:
      LFormatToBuffer(dayText, sizeof dayText, "%02d", fields.tm_mday);
      LFormatToBuffer(monthText, sizeof monthText, "%02d", fields.tm_mon + 1);
      LFormatToBuffer(yearText, sizeof yearText, "%02d", fullYear % 100);
      break;
  }

  // Month first is the arrangement for every order other than 1 and 2.
  const char* parts[3] = {monthText, dayText, yearText};
  if (order == 1) {
    parts[0] = dayText;
    parts[1] = monthText;
  } else if (order == 2) {
    parts[0] = yearText;
    parts[1] = monthText;
    parts[2] = dayText;
  }
  LFormatToBuffer(out, kLTextSize, "%s%c%s%c%s", parts[0], separator, parts[1], separator, parts[2]);
}

i32 GetPrintedDateOrder(const LRecord& options) {
  const i32 order = options.GetInt(kOptionsPrintedDateOrder, -1);
  // A missing setting and a stored -1 both mean the system's own date order.
  return order == -1 ? LGetDateOrder() : order;
}

char GetPrintedDateSeparator(const LRecord& options) {
  char separator[kLTextSize];
  options.GetString(kOptionsPrintedDateSeparator, "", separator);
  // Only the first character of the setting is used, as FormatDate takes a single one.
  if (separator[0]) return separator[0];
  const i32 style = options.GetInt(kOptionsPrintedDateFormat, kDefaultPrintedDateFormat);
  // Styles 0 and 1 spell the month out and read best with blanks; the numeric styles get a slash.
  return style == 0 || style == 1 ? ' ' : '/';
}

void FormatPrintedDate(const LRecord& options, const char* dateText, char out[kLTextSize]) {
  char date[kLTextSize];
  // A null text becomes an empty one, which FormatDate prints as the invalid date notice.
  LStrCopyN(date, dateText ? dateText : "", sizeof date);
  FormatDate(options.GetInt(kOptionsPrintedDateFormat, kDefaultPrintedDateFormat), GetPrintedDateOrder(options),
             GetPrintedDateSeparator(options), date, out);
}

bool IsIsoCalendarDate(const char* text) {
  // The length is tested before the fixed positions are read. Unlike ReadDateFields this demands
  // leading zeros, so "2024-3-5" is refused.
  if (text == nullptr || std::strlen(text) != 10 || text[4] != '-' || text[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  const i32 year = std::atoi(text);
  // atoi stops at the hyphen, so the text from position 5 of "2024-03-05" gives 3.
  const i32 month = std::atoi(text + 5);
  const i32 day = std::atoi(text + 8);
  // Year 0 is refused, and so is a day the month lacks, such as "2023-02-29".
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= LDaysInMonth(year, month);
}
