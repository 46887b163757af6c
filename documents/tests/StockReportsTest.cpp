/*
 * Checks the stock and order reports by comparing their finished tables, as displayed text, with
 * exact rows. The fixture first fills a profile with a small shop. A test may add records of its
 * own, then constructs a report on that profile with its selections, calls Generate, and reads
 * back the table, the flagged cells and the summary lines. Most expected figures come from that
 * one shop, so a change to its stock, costs or categories shifts totals in many tests together.
 * The selection rules differ between the reports, above all for "All", an empty text and a
 * sub-category without a category.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "foundation/LRecordRange.h"

#include "documents/BackorderReport.h"
#include "documents/CategoryReport.h"
#include "documents/ImageCategoryReport.h"
#include "documents/InventoryReport.h"
#include "documents/LocationCategoryReport.h"
#include "documents/LocationReport.h"
#include "documents/LowLevelStockReport.h"
#include "documents/SupplierReport.h"
#include "documents/tests/ReportTestSupport.h"

namespace {

using KReportTest::CellTexts;
using KReportTest::ColumnTitles;
using KReportTest::FlaggedCells;
using KReportTest::LastRow;
using KReportTest::Rows;
using KReportTest::Summary;
using Lines = std::vector<std::string>;

// SetUp runs anew before each test, so records added by one test don't reach the totals of
// another. The shop holds four items on five stock rows: 9, 10, bolt, and Hammer, which is stocked
// in both Main Warehouse and Shop.
class StockReportsTest : public KReportTest::ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    BuildShop();
  }
};

// The total value is built from the stored four-digit cost (1.2345 x 5.5), so it
// is not the sum of the rounded line totals above it.
TEST_F(StockReportsTest, InventoryReportListsEveryStockRowByItemCode) {
  // With both flags false the table keeps its Location and Category columns; a true flag drops one
  // of them, as a later test shows.
  InventoryReport report(profile.get(), false, false);
  report.Generate();
  EXPECT_STREQ(report.title, "Inventory Report");
  EXPECT_STREQ(report.printTitle, "Inventory Report");
  EXPECT_STREQ(report.table.filterLine, "Location: All \t Category: All");
  EXPECT_EQ(ColumnTitles(report.table),
            (Lines{"Location", "Category", "Item", "Description", "Quantity", "Cost Value", "Line Total"}));
  // Numeric codes sort by value, so 9 comes before 10, and letter case is ignored, so bolt comes
  // before Hammer. An item has one row for each location, and a row with quantity 0 is still
  // listed.
  EXPECT_EQ(CellTexts(report.table),
            (Rows{{"Main Warehouse", "", "9", "Nine", "1", "$3.00 ", "$3.00 "},
                  {"Shop", "Paint", "10", "Ten", "0", "$1.00 ", "$0.00 "},
                  {"Main Warehouse", "Tools", "bolt", "Hex bolt", "5.5", "$1.23 ", "$6.77 "},
                  {"Main Warehouse", "Tools", "Hammer", "Claw hammer", "2", "$12.50 ", "$25.00 "},
                  {"Shop", "Tools", "Hammer", "Claw hammer", "3", "$12.50 ", "$37.50 "},
                  {"Total", "", "", "", "11.5", "", "$72.29 "}}));
  // The line above the totals belongs just to the two cells that hold a sum, quantity and line
  // total.
  EXPECT_EQ(FlaggedCells(LastRow(report.table), kCellLineOver), (std::vector<int>{4, 6}));
  EXPECT_EQ(LastRow(report.table)->type, kRowTotal);
  // Unrounded, 3 + 0 + 6.78975 + 25 + 37.5 gives 72.28975, shown as $72.29, while the printed line
  // totals add up to 72.27.
  EXPECT_EQ(Summary(report), (Lines{"Number of Items: 11.5", "Total Value: $72.29 "}));
  EXPECT_EQ(report.bPictureCatalogue, 0);
}

// A business large enough that its items are read by several threads at
// once, in runs: every item comes once, in item code order, items of one
// code (in any case) in the order the table is walked, and the totals count
// each line once.
TEST_F(StockReportsTest, InventoryReportOfThousandsOfItemsHasEachLineOnceInOrder) {
  constexpr int kParts = 2600;
  for (int i = 1; i <= kParts; ++i) {
    char code[16], description[32], rows[64];
    // The zero padding makes text order and number order agree, so part i can be looked up by its
    // row index below.
    std::snprintf(code, sizeof code, "P%04d", i);
    std::snprintf(description, sizeof description, "Part %d", i);
    // An entry names the location key first and the quantity second, here location 1, Main
    // Warehouse. Quantities cycle through 1, 2, 3, 0, so every fourth part has no stock and must
    // still get its row.
    std::snprintf(rows, sizeof rows, "\"1/%d.000000/0/0\",", i % 4);
    AddItem({{"Name", code},
             {"Description", description},
             {"Value", "100"},
             {"CostDigits", "2"},
             {"LocationsAndQuantities", rows}});
  }
  // These codes are equal once case is ignored, so the sort has nothing to separate them by and
  // has to keep the order in which the table gave them.
  const char* const sameCodes[] = {"Same", "SAME", "same", "Same", "sAme", "SAMe"};
  for (int i = 0; i < 6; ++i) {
    const std::string description = "Same " + std::to_string(i);
    AddItem({{"Name", sameCodes[i]},
             {"Description", description.c_str()},
             {"Value", "100"},
             {"CostDigits", "2"},
             {"LocationsAndQuantities", "\"1/1.000000/0/0\","}});
  }
  // The items of one code as the table's walk gives them.
  Lines sameInStoreOrder;
  // The expected order is read from the table itself and not assumed to be the order of insertion,
  // so the test does not depend on how the store walks its records.
  for (const LRecord& item : LRecordRange(profile->TablePath(kTableItems))) {
    char description[kLTextSize];
    item.GetString("Description", "", description);
    // Matches descriptions that begin with "Same "; those of the shop and of the numbered parts
    // don't.
    if (std::string(description).rfind("Same ", 0) == 0) sameInStoreOrder.push_back(description);
  }
  ASSERT_EQ(sameInStoreOrder.size(), 6u);

  InventoryReport report(profile.get(), false, false);
  report.Generate();
  const Rows rows = CellTexts(report.table);
  // Five shop rows, the parts, six rows of one code and the total. This has to be an ASSERT,
  // because the checks below index into the rows by position.
  ASSERT_EQ(rows.size(), 5u + kParts + 6u + 1u);
  EXPECT_EQ(rows[0], (Lines{"Main Warehouse", "", "9", "Nine", "1", "$3.00 ", "$3.00 "}));
  EXPECT_EQ(rows[4], (Lines{"Shop", "Tools", "Hammer", "Claw hammer", "3", "$12.50 ", "$37.50 "}));
  for (int i = 1; i <= kParts; ++i) {
    char code[16], description[32], quantity[8], total[16];
    std::snprintf(code, sizeof code, "P%04d", i);
    std::snprintf(description, sizeof description, "Part %d", i);
    std::snprintf(quantity, sizeof quantity, "%d", i % 4);
    std::snprintf(total, sizeof total, "$%d.00 ", i % 4);
    // The shop fills rows 0 to 4, so part 1 is at row 5 and part i at 4 + i. Stopping at the first
    // mismatch avoids thousands of follow-on failures when a single row is lost or doubled.
    ASSERT_EQ(rows[static_cast<size_t>(4 + i)],
              (Lines{"Main Warehouse", "", code, description, quantity, "$1.00 ", total}))
        << "row of part " << i;
  }
  Lines sameInReport;
  // Column 3 is the description, the one text that tells the six items apart reliably, since their
  // codes repeat.
  for (size_t row = 5 + kParts; row < 5 + kParts + 6; ++row) sameInReport.push_back(rows[row][3]);
  EXPECT_EQ(sameInReport, sameInStoreOrder);
  // 650 times 0 + 1 + 2 + 3 parts, the shop's 11.5 and six of one code.
  EXPECT_EQ(rows.back(), (Lines{"Total", "", "", "", "3,917.5", "", "$3,978.29 "}));
  EXPECT_EQ(Summary(report), (Lines{"Number of Items: 3,917.5", "Total Value: $3,978.29 "}));
}

TEST_F(StockReportsTest, InventoryReportOfOneLocationAndCategoryStartsWithTheItem) {
  InventoryReport report(profile.get(), true, true);
  report.Generate();
  EXPECT_EQ(ColumnTitles(report.table), (Lines{"Item", "Description", "Quantity", "Cost Value", "Line Total"}));
  // The sort column has to follow the item code as columns are dropped: index 0 when both leading
  // columns are gone, index 1 below when only the category is.
  EXPECT_EQ(report.table.sortColumn, 0);
  const Rows rows = CellTexts(report.table);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0], (Lines{"9", "Nine", "1", "$3.00 ", "$3.00 "}));
  EXPECT_EQ(rows[5], (Lines{"Total", "", "11.5", "", "$72.29 "}));
  // The same two sums as in the full table, moved left by the two dropped columns.
  EXPECT_EQ(FlaggedCells(LastRow(report.table), kCellLineOver), (std::vector<int>{2, 4}));

  InventoryReport noCategory(profile.get(), false, true);
  noCategory.Generate();
  EXPECT_EQ(noCategory.table.sortColumn, 1);
  EXPECT_EQ(CellTexts(noCategory.table)[1], (Lines{"Shop", "10", "Ten", "0", "$1.00 ", "$0.00 "}));
}

TEST_F(StockReportsTest, LocationAndCategoryReportTakesItemTotalsOrTheLocationsStock) {
  // Without a location each item gets a single row with its stock added up over the locations, so
  // Hammer shows 2 + 3 = 5. The rows are in text order here, which puts 10 before 9, unlike the
  // inventory report.
  LocationCategoryReport all(profile.get(), "All", "All", "");
  all.Generate();
  EXPECT_STREQ(all.title, "Inventory Report by Location and Category");
  EXPECT_STREQ(all.table.filterLine, "Location: All \t Category: All");
  EXPECT_EQ(CellTexts(all.table), (Rows{{"10", "Ten", "0", "$1.00 ", "$0.00 ", "$0.00 "},
                                        {"9", "Nine", "1", "$3.00 ", "$0.00 ", "$3.00 "},
                                        {"bolt", "Hex bolt", "5.5", "$1.23 ", "$0.25 ", "$6.77 "},
                                        {"Hammer", "Claw hammer", "5", "$12.50 ", "$19.99 ", "$62.50 "},
                                        {"Total", "", "11.5", "", "", "$72.29 "}}));
  EXPECT_EQ(FlaggedCells(LastRow(all.table), kCellLineOver), (std::vector<int>{2, 5}));
  EXPECT_EQ(Summary(all), (Lines{"Number of Items: 11.5", "Total Value: $72.29 "}));

  // With a location chosen, the quantity is that location's own, so Hammer drops from 5 to 3. A
  // sub-category of "All" counts as no restriction and is left out of the filter line and the
  // summary.
  LocationCategoryReport shopTools(profile.get(), "Shop", "Tools", "All");
  shopTools.Generate();
  EXPECT_STREQ(shopTools.table.filterLine, "Location: Shop \t Category: Tools");
  EXPECT_EQ(CellTexts(shopTools.table), (Rows{{"Hammer", "Claw hammer", "3", "$12.50 ", "$19.99 ", "$37.50 "},
                                              {"Total", "", "3", "", "", "$37.50 "}}));
  // The summary gains a line for each selection that restricts the report; the run over everything
  // above has just the two totals.
  EXPECT_EQ(Summary(shopTools),
            (Lines{"Number of Items: 3", "Total Value: $37.50 ", "Location: Shop", "Category: Tools"}));

  LocationCategoryReport hand(profile.get(), "All", "Tools", "Hand");
  hand.Generate();
  EXPECT_STREQ(hand.table.filterLine, "Location: All \t Category: Tools \t Sub-Category: Hand");
  // One matching item and the total row.
  EXPECT_EQ(CellTexts(hand.table).size(), 2u);
  EXPECT_EQ(Summary(hand).back(), "Sub-Category: Hand");

  // Without a category the sub-category restricts nothing.
  LocationCategoryReport subOnly(profile.get(), "All", "All", "Hand");
  subOnly.Generate();
  // All four items and the total row, the same count as with no selection.
  EXPECT_EQ(CellTexts(subOnly.table).size(), 5u);
}

TEST_F(StockReportsTest, LocationReportListsOnlyItemsWithAnEntryThere) {
  // Having an entry at the location is what counts, not having stock there: item 10 is listed with
  // quantity 0, while 9 and bolt, which have no Shop entry, are absent.
  LocationReport report(profile.get(), "Shop");
  report.Generate();
  EXPECT_STREQ(report.table.filterLine, "Location: Shop");
  EXPECT_EQ(CellTexts(report.table), (Rows{{"Paint", "10", "Ten", "0", "$1.00 ", "$0.00 ", "$0.00 "},
                                           {"Tools", "Hammer", "Claw hammer", "3", "$12.50 ", "$19.99 ", "$37.50 "},
                                           {"Total", "", "", "3", "", "", "$37.50 "}}));
  EXPECT_EQ(FlaggedCells(LastRow(report.table), kCellLineOver), (std::vector<int>{3, 6}));
  EXPECT_EQ(Summary(report), (Lines{"Number of Items: 3", "Total Value: $37.50 ", "Location: Shop"}));

  LocationReport all(profile.get(), "All");
  all.Generate();
  EXPECT_EQ(CellTexts(all.table)[0][1], "9");
  // "All" adds no location line, which leaves the two totals.
  EXPECT_EQ(Summary(all).size(), 2u);
}

TEST_F(StockReportsTest, CategoryReportCountsQuantitiesNotLines) {
  // Hammer takes two rows, one for each location, yet the number of items is 5.5 + 2 + 3 = 10.5
  // and not 3. The value again uses the unrounded cost: 6.78975 + 62.5 = 69.28975, shown as
  // $69.29.
  CategoryReport report(profile.get(), "Tools", "All");
  report.Generate();
  EXPECT_STREQ(report.table.filterLine, "Category: Tools");
  EXPECT_EQ(CellTexts(report.table),
            (Rows{{"Main Warehouse", "bolt", "Hex bolt", "5.5", "$1.23 ", "$0.25 ", "$6.77 "},
                  {"Main Warehouse", "Hammer", "Claw hammer", "2", "$12.50 ", "$19.99 ", "$25.00 "},
                  {"Shop", "Hammer", "Claw hammer", "3", "$12.50 ", "$19.99 ", "$37.50 "},
                  {"Total", "", "", "10.5", "", "", "$69.29 "}}));
  EXPECT_EQ(Summary(report), (Lines{"Number of Items: 10.5", "Total Value: $69.29 ", "Category: Tools"}));

  // An empty sub-category behaves like "All": neither appears in the filter line, and the summary
  // has the two totals and the category.
  CategoryReport paint(profile.get(), "Paint", "");
  paint.Generate();
  EXPECT_STREQ(paint.table.filterLine, "Category: Paint");
  EXPECT_EQ(Summary(paint).size(), 3u);

  CategoryReport fixings(profile.get(), "Tools", "Fixings");
  fixings.Generate();
  EXPECT_STREQ(fixings.table.filterLine, "Category: Tools \t Sub-Category: Fixings");
  EXPECT_EQ(CellTexts(fixings.table).size(), 2u);
  EXPECT_EQ(Summary(fixings).back(), "Sub-Category: Fixings");
}

TEST_F(StockReportsTest, PictureReportCarriesThePicturePathAndNoTotalRow) {
  // One row for each item with its stock added up, and the picture path in the last column, empty
  // when the item has none. The totals appear in the summary alone, so the table ends with an
  // item.
  ImageCategoryReport report(profile.get(), "All", "");
  report.Generate();
  EXPECT_EQ(report.bPictureCatalogue, 1);
  EXPECT_STREQ(report.title, "Inventory Report with Image by Category");
  EXPECT_STREQ(report.table.filterLine, "Category: All");
  EXPECT_EQ(CellTexts(report.table),
            (Rows{{"9", "Nine", "", "1", "$3.00 ", "$3.00 ", ""},
                  {"10", "Ten", "Paint", "0", "$1.00 ", "$0.00 ", ""},
                  {"bolt", "Hex bolt", "Tools", "5.5", "$1.23 ", "$6.77 ", ""},
                  {"Hammer", "Claw hammer", "Tools", "5", "$12.50 ", "$62.50 ", "/pictures/hammer.png"}}));
  EXPECT_EQ(Summary(report), (Lines{"Number of Items: 11.5", "Total Value: $72.29 "}));

  // Here the sub-category restricts even without a category.
  ImageCategoryReport hand(profile.get(), "All", "Hand");
  hand.Generate();
  // There is no total row here, so a single row means a single item.
  EXPECT_EQ(CellTexts(hand.table).size(), 1u);
  ImageCategoryReport tools(profile.get(), "Tools", "All");
  // Read without calling Generate, so the constructor has to fill the filter line. An "All"
  // sub-category is written out here, where the category report leaves it off.
  EXPECT_STREQ(tools.table.filterLine, "Category: Tools \t Sub-Category: All");
}

TEST_F(StockReportsTest, SupplierReportSumsItsOwnLineTotals) {
  // One row for each item and location of the supplier, including item 10 with quantity 0.
  SupplierReport report(profile.get(), "Acme");
  report.Generate();
  EXPECT_STREQ(report.title, "Inventory Report by Default Supplier");
  EXPECT_STREQ(report.table.filterLine, "Supplier: Acme");
  EXPECT_EQ(CellTexts(report.table),
            (Rows{{"10", "Ten", "Shop", "Paint", "0", "$1.00 ", "$0.00 ", "$0.00 "},
                  {"Hammer", "Claw hammer", "Main Warehouse", "Tools", "2", "$12.50 ", "$19.99 ", "$25.00 "},
                  {"Hammer", "Claw hammer", "Shop", "Tools", "3", "$12.50 ", "$19.99 ", "$37.50 "},
                  {"Total", "", "", "", "5", "", "", "$62.50 "}}));
  EXPECT_EQ(FlaggedCells(LastRow(report.table), kCellLineOver), (std::vector<int>{4, 7}));
  EXPECT_EQ(Summary(report), (Lines{"Number of Items: 5", "Total Value: $62.50 ", "Supplier: Acme"}));

  // The four-digit cost is read back from its two-digit text for the line.
  SupplierReport bolts(profile.get(), "Bolts Ltd");
  bolts.Generate();
  EXPECT_EQ(CellTexts(bolts.table)[0][7], "$6.77 ");
  // Row 1 is the total. It adds the line as rounded, 5.5 x 1.23 = 6.765 shown as $6.77; the
  // unrounded cost would give 5.5 x 1.2345 = 6.78975, or $6.79.
  EXPECT_EQ(CellTexts(bolts.table)[1][7], "$6.77 ");
}

TEST_F(StockReportsTest, LongSelectionTextsAreCutToTheFieldSize) {
  const std::string name(400, 'L');
  LocationReport report(profile.get(), name.c_str());
  report.Generate();
  // The cut applies to the finished text, so the ten characters of "Location: " count too and 249
  // of the name remain.
  EXPECT_EQ(std::string(report.table.filterLine), ("Location: " + name).substr(0, 259));
  // Values 0 and 1 are the two totals, so the location is at index 2. It stands there without its
  // label and keeps 259 characters of the name.
  EXPECT_EQ(std::string(report.summaryValues[2]), name.substr(0, 259));
  EXPECT_EQ(CellTexts(report.table), (Rows{{"Total", "", "", "0", "", "", "$0.00 "}}));
}

TEST_F(StockReportsTest, EmptyBusinessGivesZeroTotals) {
  // The shop from SetUp is still present; the zeros come from a supplier that none of its items
  // name. The total row and the summary must still appear, with 0 and $0.00 instead of blanks.
  SupplierReport report(profile.get(), "Nobody");
  report.Generate();
  EXPECT_EQ(CellTexts(report.table), (Rows{{"Total", "", "", "", "0", "", "", "$0.00 "}}));
  EXPECT_EQ(Summary(report), (Lines{"Number of Items: 0", "Total Value: $0.00 ", "Supplier: Nobody"}));
}

// A supplier actually named "All" gets the report of its own items, not of
// every item.
TEST_F(StockReportsTest, SupplierNamedAllListsOnlyItsItems) {
  // No CostDigits is given, so the value 150 reads as $1.50, and 4 pieces make $6.00. The missing
  // description and price show as an empty text and $0.00.
  AddItem({{"Name", "Rope"},
           {"Supplier", "All"},
           {"Value", "150"},
           {"LocationsAndQuantities", Entry("1", "4/0/0").c_str()}});
  SupplierReport report(profile.get(), "All");
  report.Generate();
  EXPECT_EQ(CellTexts(report.table), (Rows{{"Rope", "", "Main Warehouse", "", "4", "$1.50 ", "$0.00 ", "$6.00 "},
                                           {"Total", "", "", "", "4", "", "", "$6.00 "}}));
}

TEST_F(StockReportsTest, LowLevelReportTakesRowsAtOrBelowTheirWarningLevel) {
  const std::string main = "1";
  // Three entries around the limit. Nail at 5 with level 5 is listed, since equal counts as low,
  // and Screw at 6 is just above. Pin differs from Nail only in its third number, 0, and that
  // alone keeps it out.
  AddItem({{"Name", "Nail"}, {"LocationsAndQuantities", Entry(main, "5.000000/5.000000/10.000000").c_str()}});
  AddItem({{"Name", "Screw"}, {"LocationsAndQuantities", Entry(main, "6.000000/5.000000/10.000000").c_str()}});
  AddItem({{"Name", "Pin"}, {"LocationsAndQuantities", Entry(main, "5.000000/5.000000/0").c_str()}});
  LowLevelStockReport report(profile.get());
  report.Generate();
  EXPECT_STREQ(report.title, "Low Level Stock");
  EXPECT_STREQ(report.table.filterLine, "");
  EXPECT_EQ(CellTexts(report.table), (Rows{{"bolt", "Hex bolt", "Main Warehouse", "5.5", "6", "10"},
                                           {"Nail", "", "Main Warehouse", "5", "5", "10"}}));
  // This report has no sort column, no total row and no summary.
  EXPECT_EQ(report.table.sortColumn, -1);
  EXPECT_TRUE(Summary(report).empty());
}

TEST_F(StockReportsTest, BackorderReportListsOpenLinesAndEveryTemplateLine) {
  LRecord supplier;
  supplier.BindNew(profile->TablePath(kTableSuppliers));
  supplier.SetString("Name", "Acme");
  ASSERT_TRUE(supplier.Save());
  // Orders refer to their supplier by key, while the report shows the name, so the key is kept
  // before the record is released.
  const std::string supplierKey = supplier.Key();
  supplier.Release();

  // Saves an order under a chosen key, because that key is printed in the report. The given fields
  // are set after the common ones and would replace them. The lambda returns nothing, as
  // ASSERT_TRUE requires, and a failed save leaves the lambda but not the test.
  auto addOrder = [&](const char* table, const char* key,
                      std::initializer_list<std::pair<const char*, const char*>> fields) {
    LRecord order;
    order.BindKey(profile->TablePath(table), key);
    order.SetString("Supplier", supplierKey.c_str());
    order.SetString("Location", "1");
    order.SetString("Receipt Date", "2026-03-01");
    for (const auto& [name, value] : fields) order.SetString(name, value);
    ASSERT_TRUE(order.Save());
  };
  // Item 1 is open in full, and its four-digit value 12345 shows as $1.23. Item 2 has quantity 0
  // and must give no row.
  addOrder(kTableOrders, "10001",
           {{"ItemCount", "2"},
            {"Item1ID", hammer.c_str()},
            {"Item1Qty", "4.000000"},
            {"Item1UnitValue", "12345"},
            {"Item1UnitValueDigits", "4"},
            {"Item2ID", bolt.c_str()},
            {"Item2Qty", "0.000000"},
            {"Item2UnitValue", "100"}});
  // Partly received: 10 - 7.5 leaves 2.5 open. No item has the key 999, so the report shows the
  // key in place of a code.
  addOrder(kTableOrders, "10002",
           {{"ItemCount", "1"},
            {"StockPartial", "1"},
            {"Item1ID", "999"},
            {"Item1Qty", "10.000000"},
            {"Item1QtyRecd", "7.500000"},
            {"Item1UnitValue", "200"},
            {"Item1UnitValueDigits", "2"}});
  // Fully received, so it must not appear.
  addOrder(kTableOrders, "10003",
           {{"ItemCount", "1"}, {"StockReceived", "1"}, {"Item1ID", hammer.c_str()}, {"Item1Qty", "1.000000"}});
  // Marked as received like the order before, yet it is listed, because a recurring template is
  // shown whatever its received state. Without digits its value 50 reads as $0.50.
  addOrder(kTableOrdersRecurring, "RCR1",
           {{"ItemCount", "1"},
            {"StockReceived", "1"},
            {"Item1ID", ten.c_str()},
            {"Item1Qty", "2.000000"},
            {"Item1UnitValue", "50"}});

  BackorderReport report(profile.get());
  report.Generate();
  EXPECT_STREQ(report.title, "Backorder Report");
  Rows rows = CellTexts(report.table);
  // Sorting a copy by order number, column 3, leaves the order within the report open. The table
  // itself stays as generated, which the last check relies on.
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a[3] < b[3]; });
  EXPECT_EQ(rows, (Rows{{"4", "Hammer", "Acme", "10001", "Main Warehouse", "$1.23 ", "2026-03-01", "No"},
                        {"2.5", "999", "Acme", "10002", "Main Warehouse", "$2.00 ", "2026-03-01", "No"},
                        {"2", "10", "Acme", "RCR1", "Main Warehouse", "$0.50 ", "2026-03-01", "Yes"}}));
  // Recurring templates come after the recorded orders.
  EXPECT_EQ(LastRow(report.table)->cells[7].text.c_str(), std::string("Yes"));
}

}  // namespace
