/*
 * Checks when a recurring order falls due next, from the date it last ran, the date it starts and
 * the code of its interval. NextRecurringDue gives the due time, for a real date at local
 * midnight, and IsRecurringDue compares a given time with it. The records are filled in memory
 * with just the fields a case needs, since an absent field has a meaning of its own.
 */
#include "purchasing/LOrderDueDate.h"

#include <string>

#include "foundation/LDateTime.h"
#include "foundation/LRecord.h"
#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

TEST(LOrderDueDateTest, NextDueDates) {
  struct Case {
    const char* last;
    const char* start;
    const char* interval;  // nullptr: absent (monthly)
    const char* due;       // local date, at 00:00:00
  };
  // The codes step by 7 days for 0, 14 days for 1, and 1, 2, 3, 6, 12 and 24 months for 2 to 7.
  // 2024-11-30 with 3 goes two months on and, as day 30 is past 27, to the last day, 2025-01-31. A
  // last date wins over a start date.
  const Case cases[] = {
      {"2024-01-31", nullptr, "2", "2024-02-28"},  // February always counts 28 days
      {"2024-02-28", nullptr, "2", "2024-03-31"},  // day 28 or later goes to the month's end
      {"2024-01-15", nullptr, nullptr, "2024-02-15"},
      {"2024-03-28", nullptr, "7", "2026-03-31"},
      {"2024-04-29", nullptr, "7", "2026-04-30"},
      {"2024-03-15", nullptr, "7", "2026-03-15"},
      {"2024-11-30", nullptr, "3", "2025-01-31"},
      {"2024-10-10", nullptr, "4", "2025-01-10"},
      {"2024-08-27", nullptr, "5", "2025-02-27"},
      {"2024-02-29", nullptr, "6", "2025-02-28"},
      {"2024-03-27", nullptr, "0", "2024-04-03"},  // across the change to summer time
      {"2024-10-20", nullptr, "1", "2024-11-03"},  // across the change back
      {"2024-12-30", nullptr, "0", "2025-01-06"},
      {nullptr, "2024-06-05", "2", "2024-06-05"},  // the start date is the first due date
      {"2024-06-05", "2020-01-01", "2", "2024-07-05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last ? c.last : c.start);
    LRecord recurring;
    if (c.last) recurring.SetString("RecurLast", c.last);
    if (c.start) recurring.SetString("RecurStart", c.start);
    if (c.interval) recurring.SetString("RecurInterval", c.interval);
    const i64 due = NextRecurringDue(recurring);
    char date[kLTextSize];
    LFormatDateIso(due, date);
    EXPECT_STREQ(date, c.due);
    // A step of 7 x 86400 seconds over a clock change would land an hour off midnight.
    EXPECT_EQ(LDateTime(due).SecondsOfDay(), 0);
  }
}

TEST(LOrderDueDateTest, NeverDue) {
  LRecord none;
  EXPECT_EQ(NextRecurringDue(none), kNeverDue);
  EXPECT_FALSE(IsRecurringDue(none, kNeverDue - 1));
  LRecord odd;
  odd.SetString("RecurLast", "2024-01-01");
  odd.SetString("RecurInterval", "9");
  // An unknown interval with a last date gives the midnight of kNeverDue's day, whereas a record
  // without dates gives kNeverDue itself.
  EXPECT_EQ(NextRecurringDue(odd), LocalMidnightOf(kNeverDue));
  EXPECT_GT(NextRecurringDue(odd), 2147400000);
}

TEST(LOrderDueDateTest, DueAtOrAfterItsMidnight) {
  LRecord recurring;
  recurring.SetString("RecurStart", "2024-06-05");
  LDateTime midnight;
  midnight.Set(2024, 6, 5, 0, 0, 0);
  // The limit is inclusive: due at the second of midnight, not one second before.
  EXPECT_TRUE(IsRecurringDue(recurring, midnight.iTime));
  EXPECT_FALSE(IsRecurringDue(recurring, midnight.iTime - 1));
}

}  // namespace
