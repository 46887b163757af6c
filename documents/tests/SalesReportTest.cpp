/*
 * Checks the sales report against sales written to the history files day by day. Each test sells
 * items of the shop fixture on given dates, builds a report for a period and compares its rows,
 * where quantities and amounts are summed per item and a total row closes the table. Two periods
 * contain a change of the clock, so the results depend on the process running in Berlin time.
 * Costs come from the item records at the time of the report, not from the sales.
 */
#include "documents/SalesReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/tests/ReportTestSupport.h"
#include "foundation/LDateTime.h"
#include "inventory/LHistoryFiles.h"

namespace {

using KReportTest::CellTexts;
using KReportTest::FlaggedCells;
using KReportTest::LastRow;
using KReportTest::Rows;

i64 LocalTime(int year, int month, int day, int hour, int minute, int second) {
  LDateTime time;
  time.Set(year, month, day, hour, minute, second);
  return time.iTime;
}

// Both ends are included, from midnight of the first day to the last second of the last. There is
// one year for both, so a period cannot run past December.
SalesReportPeriod Days(int year, int month, int firstDay, int lastMonth, int lastDay) {
  return SalesReportPeriod{LocalTime(year, month, firstDay, 0, 0, 0), LocalTime(year, lastMonth, lastDay, 23, 59, 59)};
}

class SalesReportTest : public KReportTest::ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    BuildShop();
  }
  // The price is in cents. A failed assertion leaves only this helper, so the calling test goes
  // on.
  void Sell(const std::string& item, const char* date, double quantity, i64 price, const char* customer = "Ann") {
    ASSERT_TRUE(
        AppendSalesHistoryLine(profile.get(), item.c_str(), "Main Warehouse", customer, date, "", price, 2, quantity));
  }
  // Rows too short for the index give an empty text, which keeps the result aligned with the
  // table's rows.
  std::vector<std::string> Column(const ReportData& table, u32 index) {
    std::vector<std::string> cells;
    for (const auto& row : CellTexts(table)) cells.push_back(row.size() > index ? row[index] : "");
    return cells;
  }
};

// Berlin moves to summer time in the night to 29 March 2026: the period
// 28-30 March has a 23-hour day inside it.
TEST_F(SalesReportTest, SumsEachItemOverThePeriodAcrossTheSpringChange) {
  ASSERT_EQ(LocalTime(2026, 3, 30, 0, 0, 0) - LocalTime(2026, 3, 29, 0, 0, 0), 23 * 3600) << "TZ is not Europe/Berlin";
  Sell(hammer, "2026-03-27", 100, 1999);  // before the period
  Sell(hammer, "2026-03-28", 2, 1999);
  Sell(hammer, "2026-03-29", 1, 2000);
  Sell(nine, "2026-03-29", 1, 500);
  Sell(ten, "2026-03-29", 1, 200);
  Sell("77", "2026-03-29", 4, 1000);  // an item deleted since
  // Goods booked as damaged or lost are not sales: the hammer's quantity stays 2 + 1 = 3.
  Sell(hammer, "2026-03-30", 5, 1999, kDamagedLost);
  Sell(bolt, "2026-03-30", 3, 25);
  Sell(hammer, "2026-03-31", 100, 1999);  // after the period

  const SalesReportPeriod period = Days(2026, 3, 28, 3, 30);
  SalesReport report(profile.get(), &period);
  report.Generate();
  EXPECT_STREQ(report.title, "Sales Report");
  EXPECT_STREQ(report.printTitle, "Sales Report");
  // The bolt's cost is multiplied before rounding: 3 x 1.2345 = 3.7035 shows as $3.70, where the
  // rounded $1.23 would give $3.69. The fourth column is the item's own price, so the 9 shows
  // $0.00 though it sold for $5.00. Item 77 has no row.
  EXPECT_EQ(CellTexts(report.table), (Rows{{"9", "1", "$3.00 ", "$0.00 ", "$3.00 ", "$5.00 ", "$2.00 "},
                                           {"10", "1", "$1.00 ", "$0.00 ", "$1.00 ", "$2.00 ", "$1.00 "},
                                           {"bolt", "3", "$1.23 ", "$0.25 ", "$3.70 ", "$0.75 ", "-$2.95 "},
                                           {"Hammer", "3", "$12.50 ", "$19.99 ", "$37.50 ", "$59.98 ", "$22.48 "},
                                           {"Total Profit", "", "", "", "", "", "$22.53 "}}));
  EXPECT_EQ(FlaggedCells(LastRow(report.table), kCellLineOver), (std::vector<int>{0, 6}));
  EXPECT_EQ(LastRow(report.table)->type, kRowTotal);
  EXPECT_TRUE(KReportTest::Summary(report).empty());
  const std::string filter = report.table.filterLine;
  EXPECT_EQ(filter.rfind("Report Period: ", 0), 0u) << filter;
  EXPECT_NE(filter.find(" to "), std::string::npos) << filter;
}

// Back to winter time in the night to 25 October 2026: a 25-hour day.
TEST_F(SalesReportTest, ReadsTheLongAutumnDayOnce) {
  ASSERT_EQ(LocalTime(2026, 10, 26, 0, 0, 0) - LocalTime(2026, 10, 25, 0, 0, 0), 25 * 3600);
  Sell(hammer, "2026-10-24", 1, 1999);
  Sell(hammer, "2026-10-25", 2, 1999);
  Sell(hammer, "2026-10-26", 4, 1999);
  struct Case {
    SalesReportPeriod period;
    const char* quantity;
  };
  // Stepping 24 hours from midnight on the 25th would reach 23:00 of the same day and read its
  // sale twice, giving 4 and 9 instead of 2 and 7.
  const Case cases[] = {
      {Days(2026, 10, 25, 10, 25), "2"},
      {Days(2026, 10, 24, 10, 26), "7"},
      {Days(2026, 10, 26, 10, 26), "4"},
  };
  for (const Case& c : cases) {
    SalesReport report(profile.get(), &c.period);
    report.Generate();
    EXPECT_EQ(Column(report.table, 1), (std::vector<std::string>{c.quantity, ""}));
  }
  // The filter line is ready before Generate, and a single day is shown without " to ".
  const SalesReportPeriod oneDay = Days(2026, 10, 25, 10, 25);
  SalesReport report(profile.get(), &oneDay);
  EXPECT_EQ(std::string(report.table.filterLine).find(" to "), std::string::npos) << report.table.filterLine;
}

TEST_F(SalesReportTest, DayWalkVisitsEveryCalendarDayOnceThroughoutTheYear) {
  const i64 end = LocalTime(2026, 12, 31, 23, 59, 59);
  std::vector<std::string> dates;
  char date[kLTextSize];
  // The walk stands at noon (43200 seconds into the day), so a clock change of an hour cannot move
  // it to another date.
  for (i64 t = FirstSalesDay(LocalTime(2026, 1, 1, 0, 0, 0)); t < end; t = NextSalesDay(t)) {
    LFormatDateIso(t, date);
    dates.emplace_back(date);
    EXPECT_EQ(LDateTime(t).SecondsOfDay(), 43200) << date;
  }
  ASSERT_EQ(dates.size(), 365u);
  EXPECT_EQ(dates.front(), "2026-01-01");
  // Index 87 is day 88: 31 + 28 + 29.
  EXPECT_EQ(dates[87], "2026-03-29");
  EXPECT_EQ(dates[297], "2026-10-25");
  EXPECT_EQ(dates.back(), "2026-12-31");
}

TEST_F(SalesReportTest, CostsAreTodaysAndAnEmptyPeriodHasOnlyTheTotal) {
  Sell(hammer, "2026-05-04", 2, 2000);
  LRecord item;
  ASSERT_TRUE(item.Open(profile->pItems->Path(), hammer.c_str()));
  // The sale was made while the cost was $12.50; the report uses the new $15.00, so the profit is
  // 40 - 30 = $10.00.
  item.SetString("Value", "1500");
  ASSERT_TRUE(item.Save());
  item.Release();
  const SalesReportPeriod period = Days(2026, 5, 4, 5, 4);
  SalesReport report(profile.get(), &period);
  report.Generate();
  EXPECT_EQ(CellTexts(report.table), (Rows{{"Hammer", "2", "$15.00 ", "$19.99 ", "$30.00 ", "$40.00 ", "$10.00 "},
                                           {"Total Profit", "", "", "", "", "", "$10.00 "}}));

  // With the end before the start no day is read, not even the one with the sale.
  const SalesReportPeriod backwards{period.end, period.start};
  SalesReport empty(profile.get(), &backwards);
  empty.Generate();
  EXPECT_EQ(CellTexts(empty.table), (Rows{{"Total Profit", "", "", "", "", "", "$0.00 "}}));
}

}  // namespace
