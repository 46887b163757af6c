// The rows of the item lists under their filters: one per item and location,
// the red rows, built items and the rows of items without stock.

#include "inventory/LItemListRows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

class LItemListRowsTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    van = AddLocation("Van");
    LRecord category;
    category.BindNew(profile->TablePath(kTableCategories));
    category.SetString("Name", "Tools");
    ASSERT_TRUE(category.Save());
    tools = category.Key();
    // Main Warehouse: 5 of ideal 9, warning 1; Van: 1 at its warning level of 2 (red).
    AddItem({{"Name", "HAM"},
             {"Description", "Claw\r\nhammer"},
             {"Category", tools.c_str()},
             {"SubCategory", "Hand"},
             {"Value", "1250"},
             {"CostDigits", "2"},
             {"Price", "19990"},
             {"ValueDigits", "3"},
             {"Measure", "each"},
             {"LocationsAndQuantities", ("\"1/5.00/1.00/9.00\",\"" + van + "/1.00/2.00/4.00\",").c_str()}});
    // No stock rows at all.
    AddItem({{"Name", "BARE"}, {"Description", "Nothing stocked"}});
    // Ideal level 0: never red, never below warning.
    AddItem({{"Name", "NAIL"}, {"LocationsAndQuantities", "\"1/0.00/3.00/0.00\","}});
    // Built from two hammers: two can be built at the warehouse, none in the van.
    AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"HAM/2\","}});
  }

  std::vector<std::string> Rows(LItemListFilter filter) {
    std::vector<LItemListRow> rows;
    ListItemRows(profile.get(), filter, &rows);
    std::vector<std::string> out;
    for (const LItemListRow& row : rows) {
      out.push_back(row.code + "@" + row.location + "=" + row.quantity + (row.bWarning ? " red" : ""));
    }
    // The table's enumeration order is the file system's: compare as sets.
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string van, tools;
};

TEST_F(LItemListRowsTest, RowsUnderEachLevelAndFilter) {
  struct Case {
    const char* label;
    LItemListFilter filter;
    std::vector<std::string> rows;
  };
  auto with = [](const char* level, const char* location = "All", const char* search = "",
                 const char* category = "All") {
    LItemListFilter filter;
    filter.level = level;
    filter.location = location;
    filter.search = search;
    filter.category = category;
    return filter;
  };
  const Case cases[] = {
      {"all",
       with("All"),
       {"HAM@Main Warehouse=5", "HAM@Van=1 red", "BARE@=0 red", "NAIL@Main Warehouse=0", "KIT@Main Warehouse=2"}},
      {"below warning", with(kLevelBelowWarning), {"HAM@Van=1 red", "BARE@=0 red"}},
      {"above warning",
       with(kLevelAboveWarning),
       {"HAM@Main Warehouse=5", "NAIL@Main Warehouse=0", "KIT@Main Warehouse=2"}},
      {"above zero", with(kLevelAboveZero), {"HAM@Main Warehouse=5", "HAM@Van=1 red", "KIT@Main Warehouse=2"}},
      // An item without rows is listed whatever the location; a built item
      // that can be built nowhere there shows its one red row.
      {"van only", with("", "Van"), {"HAM@Van=1 red", "BARE@=0 red", "KIT@=0 red"}},
      {"search in the description, any case", with("All", "All", "HAMMER"), {"HAM@Main Warehouse=5", "HAM@Van=1 red"}},
      {"category", with("All", "All", "", "Tools"), {"HAM@Main Warehouse=5", "HAM@Van=1 red"}},
      {"category compared exactly", with("All", "All", "", "tools"), {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = c.rows;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Rows(c.filter), expected) << c.label;
  }
}

TEST_F(LItemListRowsTest, ColumnsShowTheItemInTheBusinessFormats) {
  std::vector<LItemListRow> rows;
  LItemListFilter filter;
  filter.search = "ham";
  filter.subcategory = "Hand";
  ListItemRows(profile.get(), filter, &rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].description, "Claw hammer");
  EXPECT_EQ(rows[0].category, "Tools");
  EXPECT_EQ(rows[0].cost, "$12.50 ");
  EXPECT_EQ(rows[0].price, "$19.99 ");
  EXPECT_EQ(rows[0].measure, "each");
  EXPECT_EQ(rows[0].tax, "None");  // the business uses no tax
  filter.subcategory = "Power";
  ListItemRows(profile.get(), filter, &rows);
  EXPECT_TRUE(rows.empty());
}

}  // namespace
