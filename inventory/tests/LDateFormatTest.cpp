// Stored dates as printed documents show them.

#include "inventory/LDateFormat.h"

#include <gtest/gtest.h>

#include "foundation/LDateTime.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"

namespace {

// Style 0 spells the month out, 1 shortens it, 2 is all digits and 3 also cuts the year to two
// digits. Order 0 puts the month first, 1 the day and 2 the year; 7 is outside that range and
// comes out like 0, so "2024-12-31" gives "12.31.2024".
TEST(FormatDateTest, StylesOrdersAndSeparators) {
  struct Case {
    i32 style;
    i32 order;
    char separator;
    const char* date;
    const char* expected;
  };
  // 1970-01-01 still prints, while the day before it gives the same INVALID DATE as empty,
  // incomplete or impossible dates.
  const Case cases[] = {
      {2, 1, '/', "2024-03-05", "05/03/2024"},   {0, 0, ' ', "2024-03-05", "March 5 2024"},
      {3, 2, '-', "2024-03-05", "24-03-05"},     {1, 1, ' ', "2024-03-05", "5 Mar 2024"},
      {2, 7, '.', "2024-12-31", "12.31.2024"},   {0, 2, ',', "2009-09-10", "2009,September,10"},
      {2, 0, '/', "1970-01-01", "01/01/1970"},   {2, 0, '/', "1969-12-31", "INVALID DATE"},
      {2, 0, '/', "", "INVALID DATE"},           {2, 0, '/', "abc", "INVALID DATE"},
      {2, 0, '/', "2024-02-30", "INVALID DATE"}, {2, 0, '/', "2024-02-29", "02/29/2024"},
      {2, 0, '/', "2024-3", "INVALID DATE"},
  };
  for (const Case& c : cases) {
    char out[kLTextSize];
    FormatDate(c.style, c.order, c.separator, c.date, out);
    EXPECT_STREQ(out, c.expected) << c.date << " style " << c.style << " order " << c.order;
  }
  // A summer date (daylight saving) is still that day.
  char out[kLTextSize];
  FormatDate(2, 2, '-', "2024-07-01", out);
  EXPECT_STREQ(out, "2024-07-01");
}

TEST(PrintedDateTest, OptionsChooseStyleOrderAndSeparator) {
  // The empty options record below names no order, so the order set here must come through as the
  // printed one.
  LSetDateOrderForTesting(1);
  {
    LRecord options;
    EXPECT_EQ(GetPrintedDateOrder(options), 1);
    EXPECT_EQ(GetPrintedDateSeparator(options), '/');
    char text[kLTextSize];
    LStrCopyN(text, "2024-03-05", sizeof text);
    // Source and destination are the same buffer, so the date must be taken in before the output
    // overwrites it.
    FormatPrintedDate(options, text, text);
    EXPECT_STREQ(text, "05/03/2024");

    options.SetInt("PrintedDateFormat", 1);
    EXPECT_EQ(GetPrintedDateSeparator(options), ' ');
    options.SetInt("PrintedDateFormat", 0);
    options.SetInt("PrintedDateOrder", 0);
    LStrCopyN(text, "2024-03-05", sizeof text);
    FormatPrintedDate(options, text, text);
    EXPECT_STREQ(text, "March 5 2024");

    // Just the first character of the option counts, so "-x" separates with '-'.
    options.SetString("PrintedDateSeparator", "-x");
    options.SetInt("PrintedDateOrder", 2);
    options.SetInt("PrintedDateFormat", 3);
    EXPECT_EQ(GetPrintedDateSeparator(options), '-');
    FormatPrintedDate(options, "2024-03-05", text);
    EXPECT_STREQ(text, "24-03-05");
  }
  LSetDateOrderForTesting(-1);
}

// Year 0001 passes and 0000 does not, a wider range than FormatDate's, which turns 1969 away.
TEST(IsoCalendarDateTest, OnlyRealDatesWrittenYearMonthDay) {
  for (const char* date : {"2026-12-31", "2024-02-29", "0001-01-01"}) EXPECT_TRUE(IsIsoCalendarDate(date)) << date;
  for (const char* date : {"", "2026-12-3", "2026/12/31", "2023-02-29", "2026-13-01", "2026-00-10", "2026-04-31",
                           "0000-01-01", "2026-12-31 ", "20a6-12-31"}) {
    EXPECT_FALSE(IsIsoCalendarDate(date)) << date;
  }
  EXPECT_FALSE(IsIsoCalendarDate(nullptr));
}

}  // namespace
