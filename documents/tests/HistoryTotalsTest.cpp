#include "documents/HistoryTotals.h"

#include <gtest/gtest.h>

#include "documents/ReportData.h"
#include "documents/tests/ReportTestSupport.h"

namespace {

using KReportTest::CellTexts;
using KReportTest::Rows;

// Quantity, item, description, average and subtotal.
const ReportColumn kColumns[] = {{"Q", 5, 1, false},   {"Item", 5, 0, false}, {"D", 5, 0, false},
                                 {"Avg", 5, 1, false}, {"Sub", 5, 1, false},  kReportColumnEnd};

class HistoryTotalsTest : public KReportTest::ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    BuildShop();
  }
};

TEST_F(HistoryTotalsTest, LinesAddUpPerItemCodeWithTheirAverages) {
  HistoryTotals totals;
  AddHistoryTotal(profile.get(), &totals, "Hammer", "2", "$39.98");
  AddHistoryTotal(profile.get(), &totals, "bolt", "1,000", "$12.3456");  // four fraction digits
  AddHistoryTotal(profile.get(), &totals, "Hammer", "1", "$19.99");
  AddHistoryTotal(profile.get(), &totals, "hammer", "1", "$5.00");  // another code: case counts
  AddHistoryTotal(profile.get(), &totals, "10", "2", "$3.00");
  AddHistoryTotal(profile.get(), &totals, "10", "-2", "-$1.00");  // returned: adds up to nothing
  ASSERT_EQ(totals.size(), 4u);
  EXPECT_EQ(totals[1].amount.Value(), 123456);
  EXPECT_EQ(totals[1].digits, 4);

  ReportData table(kColumns, profile.get(), 0, 1);
  PrintHistoryTotals(profile.get(), totals, &table);
  const Rows expected = {
      {"3", "Hammer", "Claw hammer", "$19.99 ", "$59.97 "},
      {"1,000", "bolt", "Hex bolt", "$0.01 ", "$12.35 "},
      {"1", "hammer", "", "$5.00 ", "$5.00 "},
      {"0", "10", "Ten", "$0.00 ", "$2.00 "},
      // The zero-quantity item counts in neither grand total.
      {"Total: 1,004", "", "", "Total", "$77.32 "},
  };
  EXPECT_EQ(CellTexts(table), expected);
  const ReportRow* last = KReportTest::LastRow(table);
  EXPECT_EQ(KReportTest::FlaggedCells(last, kCellLineOver), (std::vector<int>{0, 4}));

  ReportData empty(kColumns, profile.get(), 0, 1);
  PrintHistoryTotals(profile.get(), HistoryTotals{}, &empty);
  EXPECT_EQ(empty.CountRows(), 0u);
}

// A thousand sales of $99,999,999,999.99 of one item fit its own subtotal
// but not the grand total, which is added at five digits: it says so rather
// than show a total below the item's.
TEST_F(HistoryTotalsTest, AGrandTotalNoAmountHoldsSaysSo) {
  HistoryTotals totals;
  for (int i = 0; i < 1000; ++i) AddHistoryTotal(profile.get(), &totals, "Hammer", "1", "$99,999,999,999.99");
  AddHistoryTotal(profile.get(), &totals, "bolt", "1", "$1.00");
  ReportData table(kColumns, profile.get(), 0, 1);
  PrintHistoryTotals(profile.get(), totals, &table);
  const Rows expected = {
      {"1,000", "Hammer", "Claw hammer", "$99999,999,999.99 ", "$99999999,999,990.00 "},
      {"1", "bolt", "Hex bolt", "$1.00 ", "$1.00 "},
      {"Total: 1,001", "", "", "Total", "Too large"},
  };
  EXPECT_EQ(CellTexts(table), expected);
}

}  // namespace
