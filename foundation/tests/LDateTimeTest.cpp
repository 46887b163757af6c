/*
 * Checks parsing, formatting and month arithmetic of LDateTime and its helper functions. Times are
 * seconds since 1970 in UTC while dates are read and written in local time, and 0 stands for no
 * date. Expected values come from timegm through Utc, so they do not depend on the conversions
 * under test. The tests rely on the Berlin time zone, and those that force a date order use a
 * fixture that resets this shared setting.
 */
#include "foundation/LDateTime.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

// Seconds since 1970 of a UTC calendar time, independent of the code under test.
i64 Utc(int year, int month, int day, int hour, int minute, int second) {
  struct tm fields {};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // timegm reads the fields as UTC whatever the time zone, whereas mktime would apply the local
  // one.
  return static_cast<i64>(timegm(&fields));
}

std::string Iso(i64 time) {
  char out[kLTextSize];
  LFormatDateIso(time, out);
  return out;
}

std::string TimeText(i64 time) {
  char out[kLTextSize];
  LFormatTimeForFileName(time, out);
  return out;
}

// Starts from a fresh LDateTime, so a text that sets nothing comes back as 0.
i64 Parsed(const char* text) {
  LDateTime date;
  date.ParseDate(text);
  return date.iTime;
}

// Restores the locale's date order after a test that forces one.
class DateOrderTest : public ::testing::Test {
 protected:
  // -1 removes the forced order; without this, later tests in the process would inherit it.
  void TearDown() override { LSetDateOrderForTesting(-1); }
};

// The test environment runs in Europe/Berlin: CET (UTC+1) in winter, CEST
// (UTC+2) from the last Sunday of March to the last Sunday of October.
TEST(LDateTime, ParseDateGivesNoonLocalTimeAcrossDaylightSavingChanges) {
  // Noon is 11:00 UTC in winter and 10:00 UTC in summer. On both change days the clocks have
  // already moved by noon, so 2024-03-31 expects 10:00 and 2024-10-27 expects 11:00.
  const struct {
    const char* text;
    i64 expected;
  } cases[] = {
      {"2024-03-10", Utc(2024, 3, 10, 11, 0, 0)},   // winter time
      {"24-3-10", Utc(2024, 3, 10, 11, 0, 0)},      // two-digit year, no zero padding
      {"2024-03-31", Utc(2024, 3, 31, 10, 0, 0)},   // the day the clocks go forward
      {"2024-10-27", Utc(2024, 10, 27, 11, 0, 0)},  // the day the clocks go back
      {"2024-07-01", Utc(2024, 7, 1, 10, 0, 0)},    // summer time
      {"99-12-31", Utc(1999, 12, 31, 11, 0, 0)},
      {"2024", Utc(2024, 1, 1, 11, 0, 0)},  // missing month and day
      {"2024-7", Utc(2024, 7, 1, 10, 0, 0)},
      {"abc", Utc(2000, 1, 1, 11, 0, 0)},  // nothing readable: all defaults
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parsed(c.text), c.expected) << c.text;
    LDateTime date(Parsed(c.text));
    EXPECT_EQ(date.SecondsOfDay(), 12 * 3600) << c.text;
  }
  // Empty and null mean no date, unlike unreadable text such as "abc", which falls back to noon on
  // 2000-01-01.
  EXPECT_EQ(Parsed(""), 0);
  EXPECT_EQ(Parsed(nullptr), 0);
  // Noon to noon over the spring change is 23 hours, over the autumn change 25.
  EXPECT_EQ(Parsed("2024-03-31") - Parsed("2024-03-30"), 23 * 3600);
  EXPECT_EQ(Parsed("2024-10-27") - Parsed("2024-10-26"), 25 * 3600);
}

TEST(LDateTime, IsoTextRoundTripsEveryDayOfALeapYear) {
  LDateTime day;
  day.ParseDate("2024-01-01");
  for (int i = 0; i < 366; ++i) {
    const std::string text = Iso(day.iTime);
    EXPECT_EQ(Parsed(text.c_str()), day.iTime) << text;
    EXPECT_EQ(day.SecondsOfDay(), 12 * 3600) << text;
    // Adding 24 hours to noon gives 13:00 on the spring change day and 11:00 on the autumn one.
    // Both are still inside the intended day, so formatting and parsing the date again restores
    // noon.
    day.iTime += 24 * 3600;
    day.ParseDate(Iso(day.iTime).c_str());  // back to noon after a clock change
  }
  EXPECT_EQ(Iso(day.iTime), "2025-01-01");
}

TEST(LDateTime, ParseDateTimeAndSet) {
  LDateTime date;
  date.ParseDateTime("2024-03-31", "23:59:59");
  // The clocks went forward that morning, so 23:59:59 is two hours ahead of UTC, and the seconds
  // of the day follow the clock: 86399, not the 82799 that have really passed.
  EXPECT_EQ(date.iTime, Utc(2024, 3, 31, 21, 59, 59));
  EXPECT_EQ(date.SecondsOfDay(), 86399);
  date.ParseDateTime("2024-10-27", "14");  // minutes and seconds missing
  EXPECT_EQ(date.iTime, Utc(2024, 10, 27, 13, 0, 0));
  EXPECT_EQ(TimeText(date.iTime), "14-00-00");
  // An empty time means midnight, while an empty date clears the value whatever the time says.
  date.ParseDateTime("2024-10-27", "");
  EXPECT_EQ(date.SecondsOfDay(), 0);
  date.ParseDateTime("", "10:00:00");
  EXPECT_EQ(date.iTime, 0);

  // Set widens a two-digit year as ParseDate does: 24 becomes 2024.
  date.Set(24, 3, 5, 8, 7, 6);
  EXPECT_EQ(date.iTime, Utc(2024, 3, 5, 7, 7, 6));
  date.Set(1999, 12, 31, 0, 0, 0);
  EXPECT_EQ(Iso(date.iTime), "1999-12-31");
}

TEST(LDateTime, UnrepresentableTimesLeaveTheValueUnchanged) {
  LDateTime date;
  date.ParseDate("2024-03-05");
  const i64 before = date.iTime;
  // mktime's failure value: one second before 1970 UTC (00:59:59 in Berlin).
  date.Set(1970, 1, 1, 0, 59, 59);
  EXPECT_EQ(date.iTime, before);
  date.ParseDateTime("1970-01-01", "00:59:59");
  EXPECT_EQ(date.iTime, before);

  // A month step past the last year the calendar fields can hold.
  LDateTime last;
  last.Set(2147483647, 12, 31, 12, 0, 0);
  // Had Set failed, the value would be 0, which AddMonths leaves at 0, and the checks below would
  // pass without testing anything.
  ASSERT_NE(last.iTime, 0);
  const i64 lastTime = last.iTime;
  EXPECT_EQ(last.AddMonths(1), lastTime);
  // Adding this count to a month number no longer fits in 32 bits, so the step must be refused and
  // not wrap round to an earlier date.
  EXPECT_EQ(last.AddMonths(2147483647), lastTime);
  EXPECT_EQ(last.iTime, lastTime);
}

// The day is cut to the length of the target month: 2024-01-31 plus one month is 2024-02-29.
// Counts may be negative and cross years: 2024-01-15 minus 13 months is 2022-12-15.
TEST(LDateTime, AddMonthsClampsTheDayAndKeepsTheTimeOfDay) {
  const struct {
    const char* date;
    const char* time;
    i32 months;
    const char* expectedDate;
  } cases[] = {
      {"2024-01-31", "12:00:00", 1, "2024-02-29"},  // leap year
      {"2023-01-31", "12:00:00", 1, "2023-02-28"},   {"2024-01-15", "12:00:00", -13, "2022-12-15"},
      {"2024-03-31", "12:00:00", -1, "2024-02-29"},  {"2024-03-31", "12:00:00", 1, "2024-04-30"},
      {"2024-12-15", "12:00:00", 1, "2025-01-15"},   {"2024-01-01", "12:00:00", -1, "2023-12-01"},
      {"2024-01-01", "12:00:00", -12, "2023-01-01"}, {"2024-02-29", "12:00:00", 12, "2025-02-28"},
      {"2024-03-15", "08:30:00", 1, "2024-04-15"},  // into summer time
      {"2024-10-15", "02:30:00", 1, "2024-11-15"},  // into winter time
      {"2024-05-20", "23:15:10", 0, "2024-05-20"},
  };
  for (const auto& c : cases) {
    LDateTime date;
    date.ParseDateTime(c.date, c.time);
    const i32 secondsOfDay = date.SecondsOfDay();
    const i64 result = date.AddMonths(c.months);
    // AddMonths changes the object and also returns the new time.
    EXPECT_EQ(result, date.iTime) << c.date << " " << c.months;
    EXPECT_EQ(Iso(result), c.expectedDate) << c.date << " " << c.months;
    // The clock time is kept, not the distance in seconds: 08:30 on March 15 is 07:30 UTC, and
    // 08:30 on April 15 is 06:30 UTC.
    EXPECT_EQ(date.SecondsOfDay(), secondsOfDay) << c.date << " " << c.months;
  }
  LDateTime none;
  EXPECT_EQ(none.AddMonths(3), 0);
}

// Century years are leap years only when divisible by 400, hence 28 days for 1900 and 2100 but 29
// for 2000. A month outside 1 to 12 gives 0 days.
TEST(LDateTime, DaysInMonth) {
  const struct {
    i32 year, month, days;
  } cases[] = {{1900, 2, 28}, {2000, 2, 29},  {2024, 2, 29}, {2023, 2, 28}, {2100, 2, 28}, {2024, 1, 31},
               {2024, 4, 30}, {2024, 12, 31}, {2024, 13, 0}, {2024, 0, 0},  {2024, -1, 0}};
  for (const auto& c : cases) EXPECT_EQ(LDaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// This check is much stricter than ParseDate, which fills in missing parts. Month and day may have
// one digit, but a third digit, a sign, a blank or any trailing character is refused, as is the
// year 0000.
TEST(LDateTime, CalendarDatesAreDaysTheCalendarHas) {
  const struct {
    const char* text;
    bool bDate;
  } cases[] = {{"2026-02-28", true},   {"2024-02-29", true},   {"2026-2-8", true},     {"1900-01-01", true},
               {"0001-01-01", true},   {"9999-12-31", true},   {"2026-02-31", false},  {"2023-02-29", false},
               {"1900-02-29", false},  {"0000-00-00", false},  {"0000-01-01", false},  {"2026-13-01", false},
               {"2026-00-10", false},  {"2026-04-31", false},  {"abc", false},         {"", false},
               {"2026-01", false},     {"2026", false},        {"2026-01-01x", false}, {" 2026-01-01", false},
               {"2026-01-01 ", false}, {"-2026-01-01", false}, {"2026--01-01", false}, {"12026-01-01", false},
               {"2026-01-001", false}, {"2026/01/01", false},  {"+2026-01-01", false}};
  for (const auto& c : cases) EXPECT_EQ(LIsCalendarDate(c.text), c.bDate) << "\"" << c.text << "\"";
  EXPECT_FALSE(LIsCalendarDate(nullptr));
}

TEST(LDateTime, FormatsForFilesAndNoDate) {
  const i64 time = Utc(2024, 3, 5, 22, 4, 9);  // 23:04:09 in Berlin
  EXPECT_EQ(Iso(time), "2024-03-05");
  EXPECT_EQ(TimeText(time), "23-04-09");
  // 23:30 UTC is 00:30 in Berlin, already the next day.
  EXPECT_EQ(Iso(Utc(2024, 3, 5, 23, 30, 0)), "2024-03-06");  // local date, not UTC
  EXPECT_EQ(Iso(0), "");
  EXPECT_EQ(TimeText(0), "");
  EXPECT_EQ(LDateTime().SecondsOfDay(), 0);
}

TEST_F(DateOrderTest, FormatShortFollowsTheDateOrder) {
  const struct {
    i32 order;
    const char* expected;
  } cases[] = {{kLDateOrderMDY, "03/05/24"}, {kLDateOrderDMY, "05/03/24"}, {kLDateOrderYMD, "24/03/05"}};
  LDateTime date;
  date.ParseDate("2024-03-05");
  for (const auto& c : cases) {
    // The order is a global setting that both formatting functions read, so it is set before
    // either is called.
    LSetDateOrderForTesting(c.order);
    char out[kLTextSize];
    date.FormatShort(out);
    EXPECT_STREQ(out, c.expected) << c.order;
    LFormatIsoDateShort("2024-03-05", out);
    EXPECT_STREQ(out, c.expected) << c.order;
    LFormatIsoDateShort("", out);
    EXPECT_STREQ(out, "");
    LDateTime().FormatShort(out);
    EXPECT_STREQ(out, "");
  }
  LSetDateOrderForTesting(kLDateOrderDMY);
  // Day 9, month 11 and year 2005 all differ, and the 9 and the 5 show the zero padding.
  date.ParseDate("2005-11-09");
  char out[kLTextSize];
  date.FormatShort(out);
  EXPECT_STREQ(out, "09/11/05");
}

// The order follows from where day, month and year stand in the format. Month names (%b, %B, %h)
// count as the month, %D stands for month, day, year, and an empty format falls back to day first.
TEST_F(DateOrderTest, DateOrderOfLocaleFormats) {
  const struct {
    const char* format;
    i32 order;
  } cases[] = {
      {"%m/%d/%y", kLDateOrderMDY}, {"%D", kLDateOrderMDY},         {"%d.%m.%Y", kLDateOrderDMY},
      {"%d/%m/%Y", kLDateOrderDMY}, {"%Y-%m-%d", kLDateOrderYMD},   {"%y/%m/%d", kLDateOrderYMD},
      {"%e %b %Y", kLDateOrderDMY}, {"%b %e, %Y", kLDateOrderMDY},  {"%d %B %Y", kLDateOrderDMY},
      {"%h %d %y", kLDateOrderMDY}, {"%Y. %B %e.", kLDateOrderYMD}, {"", kLDateOrderDMY},
  };
  for (const auto& c : cases) EXPECT_EQ(LDateOrderOfFormat(c.format), c.order) << c.format;
  // The C locale writes dates as %m/%d/%y.
  EXPECT_EQ(LLocaleDateOrder(), kLDateOrderMDY);
  LSetDateOrderForTesting(-1);
  EXPECT_EQ(LGetDateOrder(), kLDateOrderMDY);
}

TEST(LDateTime, BuildDateIsMidnightLocalTime) {
  LDateTime expected;
  expected.ParseDateTime("2024-03-05", "0:0:0");
  // The two blanks are deliberate: the compiler's __DATE__ pads a one-digit day with a blank, not
  // a zero.
  EXPECT_EQ(LParseBuildDate("Mar  5 2024"), expected.iTime);
  expected.ParseDateTime("2023-12-31", "0:0:0");
  EXPECT_EQ(LParseBuildDate("Dec 31 2023"), expected.iTime);
  // An unknown month name gives 0, the value for no date, and not a default month.
  EXPECT_EQ(LParseBuildDate("Foo  5 2024"), 0);
  EXPECT_EQ(LParseBuildDate(""), 0);

  const LDateTime built(LGetBuildDate());
  EXPECT_NE(built.iTime, 0);
  EXPECT_EQ(built.SecondsOfDay(), 0);
}

TEST(LDateTime, ContainsDigit) {
  EXPECT_TRUE(LContainsDigit("abc7"));
  EXPECT_TRUE(LContainsDigit("0"));
  EXPECT_FALSE(LContainsDigit("abc"));
  EXPECT_FALSE(LContainsDigit(""));
}

}  // namespace
