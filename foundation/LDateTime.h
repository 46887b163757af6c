#pragma once

#include "foundation/LTypes.h"

// A point in time as the business data keeps it: seconds since
// 1970-01-01 00:00 UTC, 0 meaning "no date". Calendar fields are always those
// of the local time zone, with daylight saving decided by the system, so a
// date stored as text ("%.4d-%.2d-%.2d") reads back as noon local time of that
// day whatever the offset on that day is.
//
// Setters that cannot represent the requested fields (the C library's mktime
// refuses them, or a year lies outside what it takes) leave the value as it was.
class LDateTime {
 public:
  i64 iTime = 0;

  LDateTime() = default;
  explicit LDateTime(i64 time) : iTime(time) {}

  bool IsEmpty() const { return iTime == 0; }

  // "%d-%d-%d" as year, month, day at 12:00:00 local time. Missing fields
  // default to day 1, January, year 2000; "" (or a null text) sets 0.
  void ParseDate(const char* text);
  // The date as ParseDate, the time as "%d:%d:%d" (missing fields 0).
  void ParseDateTime(const char* date, const char* time);
  // The local time with those fields. Two-digit years: below 70 mean 20xx,
  // 70 to 1899 mean 1900 + year.
  void Set(i32 year, i32 month, i32 day, i32 hour, i32 minute, i32 second);

  // "%.2d/%.2d/%.2d" with a two-digit year in the locale's date order; "" for no date.
  void FormatShort(char out[kLTextSize]) const;
  // hour * 3600 + minute * 60 + second of the local time; 0 for no date.
  i32 SecondsOfDay() const;
  // Moves the value by whole months, keeping the local time of day and
  // clamping the day to the target month's length; returns the new value.
  // No date stays no date; a target that cannot be represented leaves the
  // value unchanged (and returns it).
  i64 AddMonths(i32 months);
};

// Local date of time as "%.4d-%.2d-%.2d"; "" for time 0.
void LFormatDateIso(i64 time, char out[kLTextSize]);
// Local time of day as "%.2d-%.2d-%.2d" (hour, minute, second); "" for time 0.
void LFormatTimeForFileName(i64 time, char out[kLTextSize]);
// LDateTime::ParseDate of an ISO date followed by LDateTime::FormatShort.
void LFormatIsoDateShort(const char* isoDate, char out[kLTextSize]);

// Days of a month by the Gregorian rule; 0 for a month outside 1-12.
i32 LDaysInMonth(i32 year, i32 month);

// True when text is a day of the calendar written "year-month-day" in digits
// ("2026-02-28", also "2026-2-8"; at most four digits of year and two of
// month and day), year 1 to 9999: nothing before or after
// it, a month of 1-12 and a day that month has. ParseDate reads anything
// and fills in what is missing; this is for texts a person typed or a file
// carried, before they are kept as a date.
[[nodiscard]] bool LIsCalendarDate(const char* text);

// Date orders: month-day-year, day-month-year, year-month-day.
inline constexpr i32 kLDateOrderMDY = 0;
inline constexpr i32 kLDateOrderDMY = 1;
inline constexpr i32 kLDateOrderYMD = 2;

// The locale's date order, read once per process and then cached.
i32 LGetDateOrder();
// The locale's date order, read now from the locale's date format.
i32 LLocaleDateOrder();
// The date order that a strftime-style date format implies (see LLocaleDateOrder).
i32 LDateOrderOfFormat(const char* dateFormat);
// Replaces the cached date order (tests; -1 makes the next LGetDateOrder read the locale again).
void LSetDateOrderForTesting(i32 order);

// 00:00:00 local time of the day this program was built.
i64 LGetBuildDate();
// The same for a build date text as the compiler writes it ("Mmm dd yyyy");
// 0 when the month abbreviation is unknown.
i64 LParseBuildDate(const char* buildDate);

// True when the text holds a byte "0"-"9".
bool LContainsDigit(const char* text);
