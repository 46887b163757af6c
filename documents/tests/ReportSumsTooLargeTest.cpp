// Stock values past what a 64-bit amount holds: quantities of up to a
// trillion units at $100.00 each (every one accepted as stock) make values at
// five digits beyond 2^63. A report says so ("Too large") instead of showing
// a total that wrapped round to a negative number, or one below its largest
// line; values just under the limit are shown exactly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/InventoryReport.h"
#include "documents/LocationReport.h"
#include "documents/SupplierReport.h"
#include "documents/tests/ReportTestSupport.h"

namespace {

using KReportTest::CellTexts;
using KReportTest::LastRow;
using KReportTest::Summary;

class ReportSumsTooLargeTest : public KStockTest::StockFixture {
 protected:
  // An item of the supplier "Acme" with the quantity at Main Warehouse, at $100.00 each.
  void AddValuableItem(const char* code, const char* quantity) {
    const std::string rows = std::string("\"1/") + quantity + "/0/0\",";
    (void)AddItem({{"Name", code},
                   {"Value", "10000"},
                   {"CostDigits", "2"},
                   {"Quantity", quantity},
                   {"Supplier", "Acme"},
                   {"LocationsAndQuantities", rows.c_str()}});
  }
};

TEST_F(ReportSumsTooLargeTest, ReportsSayWhenAValueOrASumIsTooLarge) {
  struct Item {
    const char* code;
    const char* quantity;
  };
  struct Case {
    const char* label;
    std::vector<Item> items;
    std::vector<std::string> lineTotals;  // the inventory report's Line Total cells, by item code
    const char* total;                    // the Total Value
  };
  // clang-format off
  const Case cases[] = {
      {"one item whose value passes 2^63", {{"A", "999999999999"}},
       {"$99999999,999,900.00 "}, "Too large"},
      {"two items that fit alone but not summed", {{"A", "500000000000"}, {"B", "500000000000"}},
       {"$50000000,000,000.00 ", "$50000000,000,000.00 "}, "Too large"},
      {"one just under", {{"A", "922337203685"}},
       {"$92233720,368,500.00 "}, "$92233720,368,500.00 "},
      {"all three", {{"A", "999999999999"}, {"B", "500000000000"}, {"C", "922337203685"}},
       {"$99999999,999,900.00 ", "$50000000,000,000.00 ", "$92233720,368,500.00 "}, "Too large"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    for (const Item& item : c.items) AddValuableItem(item.code, item.quantity);

    InventoryReport inventory(profile.get(), false, false);
    inventory.Generate();
    const KReportTest::Rows rows = CellTexts(inventory.table);
    ASSERT_EQ(rows.size(), c.items.size() + 1);
    for (size_t i = 0; i < c.lineTotals.size(); ++i) EXPECT_EQ(rows[i].back(), c.lineTotals[i]) << rows[i][2];
    EXPECT_EQ(rows.back().back(), c.total);
    const std::string totalLine = std::string("Total Value: ") + c.total;
    EXPECT_EQ(Summary(inventory)[1], totalLine);

    LocationReport location(profile.get(), "Main Warehouse");
    location.Generate();
    EXPECT_EQ(CellTexts(location.table).back().back(), c.total);

    SupplierReport supplier(profile.get(), "Acme");
    supplier.Generate();
    EXPECT_EQ(CellTexts(supplier.table).back().back(), c.total);
    EXPECT_EQ(Summary(supplier)[1], totalLine);
  }
}

}  // namespace
