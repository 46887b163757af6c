/*
 * Gives report tests plain values to compare and a small business to report on. The free functions
 * walk a finished table or summary and copy its texts into vectors, so an expected report can be
 * written as a literal. The fixture adds records to the profile that its base class sets up; a
 * test calls BuildShop or AddLongCodeItems itself, as neither runs on its own. The keys BuildShop
 * stores in the members then identify those records in later calls.
 */
#pragma once

#include <string>
#include <vector>

#include "documents/Report.h"
#include "foundation/LRecord.h"
#include "inventory/tests/StockTestSupport.h"

namespace KReportTest {

using Rows = std::vector<std::vector<std::string>>;

// Every row of the table as its cell texts, in list order.
inline Rows CellTexts(const ReportData& table) {
  Rows rows;
  for (const ReportRow* row = table.rows; row; row = row->next) {
    std::vector<std::string> cells;
    for (const ReportCell& cell : row->cells) cells.emplace_back(cell.text.c_str());
    rows.push_back(cells);
  }
  return rows;
}

// The indexes of the cells of the row that carry a flag.
inline std::vector<int> FlaggedCells(const ReportRow* row, u32 flag) {
  std::vector<int> indexes;
  for (u32 i = 0; i < row->cells.size(); ++i) {
    // One shared bit is enough, so a mask of several flags finds cells that carry at least one of
    // them.
    if (row->cells[i].flags & flag) indexes.push_back(static_cast<int>(i));
  }
  return indexes;
}

// Null for an empty table, so a caller that dereferences the result needs at least one row.
inline const ReportRow* LastRow(const ReportData& table) {
  const ReportRow* row = table.rows;
  while (row && row->next) row = row->next;
  return row;
}

// The count stops at the sentinel, whose title is therefore not listed.
inline std::vector<std::string> ColumnTitles(const ReportData& table) {
  std::vector<std::string> titles;
  for (int i = 0; i < CountReportColumns(table.columns); ++i) titles.emplace_back(table.columns[i].title);
  return titles;
}

// The used summary lines as "label value".
inline std::vector<std::string> Summary(const Report& report) {
  std::vector<std::string> lines;
  for (int i = 0; i < Report::kSummaryLines; ++i) {
    // Skipped lines leave no gap, so an index into the result counts used lines and can be lower
    // than the line's index in the report. A value whose label is empty is dropped with it.
    if (!report.summaryLabels[i][0]) continue;
    lines.push_back(std::string(report.summaryLabels[i]) + " " + report.summaryValues[i]);
  }
  return lines;
}

// A small hardware business in US formats: two locations, two categories
// and four items, one of them with a four-digit cost.
class ShopFixture : public KStockTest::StockFixture {
 protected:
  // Record keys, empty until BuildShop has run.
  std::string shop, tools, paint;
  std::string hammer, bolt, ten, nine;

  // Returns the key that items store in their Category field. A failed save is reported with
  // EXPECT because the ASSERT macros cannot be used in a function that returns a value.
  std::string AddCategory(const char* name, const char* subCategories) {
    LRecord category;
    category.BindNew(profile->TablePath(kTableCategories));
    category.SetString("Name", name);
    category.SetString("Subcategory", subCategories);
    EXPECT_TRUE(category.Save());
    return category.Key();
  }

  // One quoted element of LocationsAndQuantities. The trailing comma lets elements be joined by
  // plain concatenation, as for the hammer, which lies at two locations.
  static std::string Entry(const std::string& location, const char* numbers) {
    return "\"" + location + "/" + numbers + "\",";
  }

  // Twelve items of a coffee shop with long codes, a long location and
  // category name and large amounts: 1,249 each at $1,000.00, a line total
  // of $1,249,000.00 and $14,988,000.00 in all.
  void AddLongCodeItems() {
    const std::string location = AddLocation("Main Warehouse North");
    const std::string category = AddCategory("Beverages and Dry Groceries", "");
    // Numbering from 11 to 22 keeps two digits throughout, so the codes have equal length and
    // their text order is the order of adding.
    for (int i = 1; i <= 12; ++i) {
      const std::string code = "COFFEE-ARABICA-DARK-ROAST-250G-BAG-" + std::to_string(10 + i);
      const std::string rows = Entry(location, "1249.000000/0/0");
      AddItem({{"Name", code.c_str()},
               {"Description", "Dark roast coffee beans, whole"},
               {"Category", category.c_str()},
               {"Value", "100000"},
               {"CostDigits", "2"},
               {"Quantity", "1249"},
               {"LocationsAndQuantities", rows.c_str()}});
    }
  }

  // Locations and categories come first because the items refer to their keys. The Quantity of an
  // item equals the sum over its locations, for example 2 + 3 = 5 for the hammer; keep both in
  // step when changing one.
  void BuildShop() {
    shop = AddLocation("Shop");
    tools = AddCategory("Tools", "Hand,Fixings");
    paint = AddCategory("Paint", "");
    const std::string hammerRows = Entry("1", "2.000000/0/0") + Entry(shop, "3.000000/0/0");
    hammer = AddItem({{"Name", "Hammer"},
                      {"Description", "Claw hammer"},
                      {"Category", tools.c_str()},
                      {"SubCategory", "Hand"},
                      {"Value", "1250"},
                      {"CostDigits", "2"},
                      {"Price", "1999"},
                      {"ValueDigits", "2"},
                      {"Quantity", "5"},
                      {"Supplier", "Acme"},
                      {"ImageFile", "/pictures/hammer.png"},
                      {"LocationsAndQuantities", hammerRows.c_str()}});
    // The cost is 12345 with four digits, so $1.2345, and the quantity is a fraction: reports have
    // to round both for display.
    const std::string boltRows = Entry("1", "5.500000/6.000000/10.000000");
    bolt = AddItem({{"Name", "bolt"},
                    {"Description", "Hex bolt"},
                    {"Category", tools.c_str()},
                    {"SubCategory", "Fixings"},
                    {"Value", "12345"},
                    {"CostDigits", "4"},
                    {"Price", "25"},
                    {"Quantity", "5.5"},
                    {"Supplier", "Bolts Ltd"},
                    {"LocationsAndQuantities", boltRows.c_str()}});
    const std::string tenRows = Entry(shop, "0.000000/0/0");
    ten = AddItem({{"Name", "10"},
                   {"Description", "Ten"},
                   {"Category", paint.c_str()},
                   {"Value", "100"},
                   {"Quantity", "0"},
                   {"Supplier", "Acme"},
                   {"LocationsAndQuantities", tenRows.c_str()}});
    // This item has no category, supplier or price, which covers reports that meet those fields
    // unset.
    const std::string nineRows = Entry("1", "1.000000/1.000000/0");
    nine = AddItem({{"Name", "9"},
                    {"Description", "Nine"},
                    {"Value", "300"},
                    {"Quantity", "1"},
                    {"LocationsAndQuantities", nineRows.c_str()}});
  }
};

}  // namespace KReportTest
