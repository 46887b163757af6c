/*
 * Converts between date text, local calendar fields and seconds since 1970, with mktime and
 * localtime_r doing the time zone work. The date parsers collect three integers over preset
 * defaults and hand them to Set, which widens short years and stores a result only when the
 * conversion succeeds. The formatters go the other way and leave an empty string when the time is
 * 0 or cannot be broken down. The short format also depends on a date order taken from the locale
 * on first use and kept in one atomic shared by the process.
 */
#include "foundation/LDateTime.h"

#include <langinfo.h>
#include <atomic>
#include <climits>
#include <cstring>
#include <ctime>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"

namespace {

constexpr i32 kNoonHour = 12;

// Reads one decimal integer the way scanf's %d does: blanks skipped, an
// optional sign, at least one digit. Values beyond the int range saturate
// (scanf leaves them undefined). Returns false when no digit follows.
bool ScanInt(const char** cursor, i32* value) {
  const auto* p = reinterpret_cast<const unsigned char*>(*cursor);
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool bNegative = false;
  if (*p == '+' || *p == '-') {
    bNegative = *p == '-';
    ++p;
  }
  // The cursor and the value are written only on success, so a failed read leaves the caller's
  // default in place, even when blanks or a sign were passed over.
  if (*p < '0' || *p > '9') return false;
  i64 number = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Once the number exceeds INT_MAX, further digits are consumed but no longer added, so the
    // 64-bit value cannot overflow and the cursor still ends after the whole number.
    if (number <= INT_MAX) number = number * 10 + (*p - '0');
  }
  if (bNegative) number = -number;
  if (number > INT_MAX) number = INT_MAX;
  if (number < INT_MIN) number = INT_MIN;
  *value = static_cast<i32>(number);
  *cursor = reinterpret_cast<const char*>(p);
  return true;
}

// scanf of "%d<sep>%d<sep>%d": fills values in order until a field or a
// separator is missing; fields not read keep their defaults.
void ScanFields(const char* text, char separator, i32 values[3]) {
  const char* p = text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      // The separator must directly follow the digits, while ScanInt skips blanks after it: "2024-
      // 5" yields 2024 and 5, but "2024 -5" stops after the year.
      if (*p != separator) return;
      ++p;
    }
    if (!ScanInt(&p, &values[i])) return;
  }
}

// Two-digit and three-digit years as people write them.
i64 ExpandYear(i64 year) {
  // For example 24 becomes 2024, 99 becomes 1999 and 124 becomes 2024; from 1900 on the year is
  // kept.
  if (year < 70) return 2000 + year;
  if (year < 1900) return 1900 + year;
  return year;
}

// mktime of full calendar fields (a four-digit year) with daylight saving
// left to the system; false when the fields cannot be represented.
bool TimeOfFields(i64 year, i64 month, i64 day, i64 hour, i64 minute, i64 second, i64* out) {
  const i64 tmYear = year - 1900;
  if (tmYear < INT_MIN || tmYear > INT_MAX) return false;
  // mktime normalizes fields that are out of range instead of refusing them, so April 31 becomes
  // May 1. Callers that need a real calendar day must check it beforehand, as LIsCalendarDate
  // does.
  struct tm fields {};
  fields.tm_year = static_cast<int>(tmYear);
  fields.tm_mon = static_cast<int>(month - 1);
  fields.tm_mday = static_cast<int>(day);
  fields.tm_hour = static_cast<int>(hour);
  fields.tm_min = static_cast<int>(minute);
  fields.tm_sec = static_cast<int>(second);
  fields.tm_isdst = -1;
  const time_t result = mktime(&fields);
  if (result == static_cast<time_t>(-1)) return false;
  *out = static_cast<i64>(result);
  return true;
}

// Local calendar fields of a time; false when the C library cannot give them.
bool LocalFields(i64 time, struct tm* fields) {
  const time_t t = static_cast<time_t>(time);
  return localtime_r(&t, fields) != nullptr;
}

// Holds -1 until the locale has been read.
std::atomic<i32> gDateOrder{-1};

// Position of the first of up to two conversion names in a date format, -1 when none occurs.
long FindFirst(const char* format, const char* first, const char* second = nullptr) {
  const char* a = std::strstr(format, first);
  const char* b = second ? std::strstr(format, second) : nullptr;
  if (a && b) return (a < b ? a : b) - format;
  if (a) return a - format;
  if (b) return b - format;
  return -1;
}

}  // namespace

void LDateTime::Set(i32 year, i32 month, i32 day, i32 hour, i32 minute, i32 second) {
  i64 result = 0;
  if (TimeOfFields(ExpandYear(year), month, day, hour, minute, second, &result)) iTime = result;
}

void LDateTime::ParseDateTime(const char* date, const char* time) {
  if (!date || !*date) {
    iTime = 0;
    return;
  }
  i32 dateFields[3] = {2000, 1, 1};
  ScanFields(date, '-', dateFields);
  i32 timeFields[3] = {0, 0, 0};
  if (time) ScanFields(time, ':', timeFields);
  Set(dateFields[0], dateFields[1], dateFields[2], timeFields[0], timeFields[1], timeFields[2]);
}

void LDateTime::ParseDate(const char* text) {
  if (!text || !*text) {
    iTime = 0;
    return;
  }
  i32 fields[3] = {2000, 1, 1};
  ScanFields(text, '-', fields);
  // Noon keeps the stored time well away from midnight, where a daylight saving change could make
  // it show as a neighbouring day.
  Set(fields[0], fields[1], fields[2], kNoonHour, 0, 0);
}

void LDateTime::FormatShort(char out[kLTextSize]) const {
  out[0] = 0;
  struct tm fields {};
  if (iTime == 0 || !LocalFields(iTime, &fields)) return;
  // The remainder of a negative year is negative in C++; adding 100 and reducing again keeps the
  // result within 0-99.
  const int year = ((fields.tm_year + 1900) % 100 + 100) % 100;
  const int month = fields.tm_mon + 1;
  switch (LGetDateOrder()) {
    case kLDateOrderDMY:
      LFormatToBuffer(out, kLTextSize, "%.2d/%.2d/%.2d", fields.tm_mday, month, year);
      break;
    case kLDateOrderYMD:
      LFormatToBuffer(out, kLTextSize, "%.2d/%.2d/%.2d", year, month, fields.tm_mday);
      break;
    default:
      LFormatToBuffer(out, kLTextSize, "%.2d/%.2d/%.2d", month, fields.tm_mday, year);
      break;
  }
}

i32 LDateTime::SecondsOfDay() const {
  struct tm fields {};
  if (iTime == 0 || !LocalFields(iTime, &fields)) return 0;
  // Taken from the clock fields, so on a day with a daylight saving change it can differ from the
  // seconds elapsed since midnight.
  return fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec;
}

i64 LDateTime::AddMonths(i32 months) {
  struct tm fields {};
  if (iTime == 0 || !LocalFields(iTime, &fields)) return iTime;
  // Months are counted from 0 here. January minus one month gives m = -1, so the quotient is 0 and
  // the remainder -1; the correction below turns that into month 11 of the previous year.
  const i64 m = static_cast<i64>(fields.tm_mon) + months;
  i64 yearStep = m / 12;
  i64 month = m % 12;
  if (month < 0) {
    month += 12;
    yearStep -= 1;
  }
  const i64 year = static_cast<i64>(fields.tm_year) + 1900 + yearStep;
  if (year < INT_MIN || year > INT_MAX) return iTime;
  const i64 days = LDaysInMonth(static_cast<i32>(year), static_cast<i32>(month + 1));
  // Without the clamp mktime would roll January 31 plus one month over into March. The original
  // day is not remembered: two single steps from January 31, 2024 give February 29 and then March
  // 29.
  const i64 day = fields.tm_mday < days ? fields.tm_mday : days;
  i64 result = 0;
  if (TimeOfFields(year, month + 1, day, fields.tm_hour, fields.tm_min, fields.tm_sec, &result)) iTime = result;
  return iTime;
}

void LFormatDateIso(i64 time, char out[kLTextSize]) {
  out[0] = 0;
  struct tm fields {};
  if (time == 0 || !LocalFields(time, &fields)) return;
  // The year is widened before 1900 is added, so a tm_year near INT_MAX does not overflow.
  LFormatToBuffer(out, kLTextSize, "%.4d-%.2d-%.2d", static_cast<i64>(fields.tm_year) + 1900, fields.tm_mon + 1,
                  fields.tm_mday);
}

void LFormatTimeForFileName(i64 time, char out[kLTextSize]) {
  out[0] = 0;
  struct tm fields {};
  if (time == 0 || !LocalFields(time, &fields)) return;
  LFormatToBuffer(out, kLTextSize, "%.2d-%.2d-%.2d", fields.tm_hour, fields.tm_min, fields.tm_sec);
}

void LFormatIsoDateShort(const char* isoDate, char out[kLTextSize]) {
  // The fresh object starts at 0, so a date that Set refuses comes out as an empty string.
  LDateTime date;
  date.ParseDate(isoDate);
  date.FormatShort(out);
}

bool LIsCalendarDate(const char* text) {
  if (!text) return false;
  i32 fields[3] = {};
  const char* p = text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && *p++ != '-') return false;
    const i32 maxDigits = i == 0 ? 4 : 2;
    i32 digits = 0;
    i32 value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      // The digit limit also keeps value at 9999 or below, so the multiplication cannot overflow.
      if (++digits > maxDigits) return false;
      value = value * 10 + (*p - '0');
    }
    if (digits == 0) return false;
    fields[i] = value;
  }
  if (*p != 0) return false;
  const i32 year = fields[0];
  const i32 month = fields[1];
  const i32 day = fields[2];
  if (year < 1 || month < 1 || month > 12) return false;
  return day >= 1 && day <= LDaysInMonth(year, month);
}

i32 LDaysInMonth(i32 year, i32 month) {
  static constexpr i32 kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month != 2) return kDays[month - 1];
  // By this rule 2000 and 2024 are leap years and 1900 is not.
  const bool bLeap = year % 400 == 0 || (year % 100 != 0 && year % 4 == 0);
  return bLeap ? 29 : 28;
}

i32 LDateOrderOfFormat(const char* dateFormat) {
  char format[kLTextSize];
  LStrCopyN(format, dateFormat ? dateFormat : "", sizeof format);
  if (std::strstr(format, "%D")) return kLDateOrderMDY;
  // Numeric months are looked for before month names. With "%d.%m.%Y" the positions are day 0,
  // month 3 and year 6, which gives day-month-year.
  long month = FindFirst(format, "%m");
  if (month < 0) month = FindFirst(format, "%b", "%B");
  if (month < 0) month = FindFirst(format, "%h");
  long day = FindFirst(format, "%d");
  if (day < 0) day = FindFirst(format, "%e");
  const long year = FindFirst(format, "%y", "%Y");
  if (year < month && year < day) return kLDateOrderYMD;
  return month < day ? kLDateOrderMDY : kLDateOrderDMY;
}

i32 LLocaleDateOrder() {
  // This follows the LC_TIME locale in force at the call, so setlocale has to run before the first
  // LGetDateOrder for its choice to be cached.
  return LDateOrderOfFormat(nl_langinfo(D_FMT));
}

i32 LGetDateOrder() {
  // Relaxed ordering is enough because the number stands alone; threads racing on the first call
  // may each read the locale and store what they found.
  i32 order = gDateOrder.load(std::memory_order_relaxed);
  if (order < 0) {
    order = LLocaleDateOrder();
    gDateOrder.store(order, std::memory_order_relaxed);
  }
  return order;
}

void LSetDateOrderForTesting(i32 order) {
  gDateOrder.store(order, std::memory_order_relaxed);
}

i64 LParseBuildDate(const char* buildDate) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (!buildDate) return 0;
  i32 month = 0;
  for (i32 i = 0; i < 12; ++i) {
    if (std::strncmp(buildDate, kMonths[i], 3) == 0) month = i + 1;
  }
  if (month == 0) return 0;
  const char* p = buildDate + 3;
  i32 day = 1;
  i32 year = 2000;
  // ScanInt skips the extra blank that pads a one-digit day, as in "Jan  5 2024". The year
  // bypasses ExpandYear and is used as written.
  if (!ScanInt(&p, &day) || !ScanInt(&p, &year)) return 0;
  i64 result = 0;
  return TimeOfFields(year, month, day, 0, 0, 0, &result) ? result : 0;
}

i64 LGetBuildDate() {
  // The compiler fills in __DATE__ when it compiles this source file, so a build that reuses the
  // old object file keeps the earlier date.
  return LParseBuildDate(__DATE__);
}

bool LContainsDigit(const char* text) {
  if (!text) return false;
  for (; *text; ++text) {
    if (*text >= '0' && *text <= '9') return true;
  }
  return false;
}
