/*
 * Checks the linked rows behind a report table: how they get their sort keys, how sorting relinks
 * them and what a cell keeps of the text passed in. A row's key is taken from the sort column at
 * the moment the row is added, so sortColumn has to be set before AddRow. Reading the list from
 * its head then shows the order SortRows left.
 */
#include "documents/ReportData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/tests/ReportTestSupport.h"

namespace {

const ReportColumn kTwoColumns[] = {{"Code", 9, 0, false}, {"Name", 16, 0, true}, kReportColumnEnd};

std::vector<std::string> Keys(const ReportData& table) {
  std::vector<std::string> keys;
  for (const ReportRow* row = table.rows; row; row = row->next) keys.emplace_back(row->sortKey);
  return keys;
}

TEST(ReportData, SortsByTypeThenNumericOrCaseFreeTextKeys) {
  struct Case {
    const char* label;
    std::vector<std::string> keys;
    std::vector<std::string> sorted;
  };
  // Two keys of digits compare by value, so 9 precedes 100; otherwise both compare as text, so
  // "10" precedes "9a" because '1' is below '9'. The bar codes are beyond 32 bits and differ only
  // in their last digit.
  const Case cases[] = {
      {"digit keys by value", {"12", "9", "100"}, {"9", "12", "100"}},
      {"letters compare as text", {"a-9", "A-12"}, {"A-12", "a-9"}},
      {"digits against letters as text", {"Bolt", "12"}, {"12", "Bolt"}},
      {"ten before 9a", {"9a", "10"}, {"10", "9a"}},
      {"thirteen-digit bar codes",
       {"4006381333931", "4006381333930", "999"},
       {"999", "4006381333930", "4006381333931"}},
      {"empty key first", {"b", "", "A"}, {"", "A", "b"}},
      {"case ignored, order kept", {"bolt", "Bolt", "BOLT"}, {"bolt", "Bolt", "BOLT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ReportData table(kTwoColumns, nullptr, 0, 1);
    table.sortColumn = 0;
    for (const std::string& key : c.keys) table.AddRow(kRowItem, 0, 0, 0, {key.c_str(), "x"});
    EXPECT_TRUE(table.SortRows());
    EXPECT_EQ(Keys(table), c.sorted);
  }
}

// The row type outranks the key: "Total" is added first and sorts before "Zebra" as text, yet ends
// up last.
TEST(ReportData, TotalRowStaysLastWhateverItsKey) {
  ReportData table(kTwoColumns, nullptr, 0, 1);
  table.sortColumn = 0;
  table.AddRow(kRowTotal, 0, 0, 0, {"Total", ""});
  table.AddRow(kRowItem, 0, 0, 0, {"Zebra", ""});
  table.AddRow(kRowItem, 0, 0, 0, {"Apple", ""});
  ASSERT_TRUE(table.SortRows());
  EXPECT_EQ(Keys(table), (std::vector<std::string>{"Apple", "Zebra", "Total"}));
  // The list is relinked whole: appending after a sort goes to the end.
  table.AddRow(kRowItem, 0, 0, 0, {"Mango", ""});
  EXPECT_EQ(KReportTest::LastRow(table)->sortKey, std::string("Mango"));
  EXPECT_EQ(table.CountRows(), 4u);
}

TEST(ReportData, RowsWithoutASortCellHaveTheEmptyKey) {
  ReportData table(kTwoColumns, nullptr, 0, 1);
  table.AddRow(kRowItem, 0, 0, 0, {"no sort column yet", ""});
  // Choosing the column now leaves the first row's key empty, and the second row has no cell 1 to
  // take a key from.
  table.sortColumn = 1;
  table.AddRow(kRowItem, 0, 0, 0, {"only one cell"});
  table.AddRow(kRowItem, 0, 0, 0, {"a", "b"});
  EXPECT_EQ(Keys(table), (std::vector<std::string>{"", "", "b"}));
}

TEST(ReportData, SortingFewerThanTwoRowsIsRefused) {
  ReportData table(kTwoColumns, nullptr, 0, 1);
  // False means there was nothing to order, not that rows were lost.
  EXPECT_FALSE(table.SortRows());
  table.AddRow(kRowItem, 0, 0, 0, {"only"});
  EXPECT_FALSE(table.SortRows());
  EXPECT_EQ(table.CountRows(), 1u);
}

TEST(ReportData, CellsAreCopiesAndFlagsStartClear) {
  ReportData table(kTwoColumns, nullptr, 0, 1);
  table.sortColumn = 0;
  std::string code = "A-1";
  ReportRow* row = table.AddRow(kRowItem, 1, 2, 1, {code.c_str(), nullptr});
  // Changing the string after AddRow would show through if the cell or the key merely pointed at
  // it.
  code = "changed";
  code.shrink_to_fit();
  EXPECT_EQ(KReportTest::CellTexts(table), (KReportTest::Rows{{"A-1", ""}}));
  EXPECT_STREQ(row->sortKey, "A-1");
  EXPECT_EQ(row->cells[0].flags, 0u);
  EXPECT_EQ(row->indentBefore, 1);
  EXPECT_EQ(row->indentAfter, 2);
  EXPECT_EQ(row->owner, &table);
  EXPECT_EQ(row->Cell(2), nullptr);
}

TEST(ReportData, ColumnTablesEndAtTheSentinel) {
  EXPECT_EQ(CountReportColumns(kTwoColumns), 2);
  EXPECT_EQ(kReportColumnEnd.width, -1);
  EXPECT_EQ(kReportColumnEnd.alignment, 4u);
}

TEST(ReportData, LongTextsAreCutToTheFieldSize) {
  char field[kLTextSize];
  const std::string text(400, 'x');
  // Of 400 characters 259 stay, followed by the null that ends the string.
  SetReportText(field, text.c_str());
  EXPECT_EQ(std::string(field).size(), 259u);
}

}  // namespace
