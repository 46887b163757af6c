// Low-stock ordering: which stock rows are short, the cell checks, and the
// orders written per supplier and location.

#include "purchasing/LLowStockOrders.h"

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/LDateTime.h"
#include "foundation/LRecordEnumerator.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

class LLowStockOrdersTest : public KPurchasingTest::OrderFixture {
 protected:
  std::vector<LLowStockRow> Fill(i32 percent) {
    std::vector<LLowStockRow> rows;
    FillLowStockRows(profile.get(), percent, &rows);
    return rows;
  }
  static std::string Row(const LLowStockRow& row) {
    std::string text;
    for (const auto& column : row.columns) text += std::string(column) + "|";
    return text;
  }
  // Next rebinds the same record to the following order and leaves it unbound after the last,
  // which ends the loop. An empty table gives no keys.
  std::vector<std::string> OrderKeys() {
    std::vector<std::string> keys;
    LRecord order;
    auto pEnum = LRecordTable::Enumerate(profile->pOrders->Path(), &order);
    while (order.IsBound()) {
      keys.emplace_back(order.Key());
      pEnum->Next(&order);
    }
    return keys;
  }
  // The order written for a supplier and location key ("" when none, "many" for more than one).
  std::string OrderFor(const std::string& supplier, const std::string& location) {
    // Supplier and Location hold record keys, not names, so callers pass what AddSupplier or
    // AddLocation returned, or "1" for Main Warehouse. A second match replaces the key by "many",
    // and further ones leave it so.
    std::string found;
    for (const std::string& key : OrderKeys()) {
      if (OrderField(profile->pOrders->Path(), key, "Supplier") != supplier ||
          OrderField(profile->pOrders->Path(), key, "Location") != location) {
        continue;
      }
      found = found.empty() ? key : "many";
    }
    return found;
  }
  static std::string Today() {
    char out[kLTextSize];
    LFormatDateIso(static_cast<i64>(time(nullptr)), out);
    return out;
  }
  // A ticked row of W1 at Main Warehouse, without tax.
  static LLowStockRow W1Row(const char* supplier, const char* qty, const char* cost) {
    // bTicked is not set here: a row starts ticked, and GenerateLowStockOrders takes it as chosen
    // unless a test clears the flag.
    LLowStockRow row;
    snprintf(row.columns[kLowStockItem], kLTextSize, "%s", "W1");
    snprintf(row.columns[kLowStockLocation], kLTextSize, "%s", "Main Warehouse");
    snprintf(row.columns[kLowStockSupplier], kLTextSize, "%s", supplier);
    snprintf(row.columns[kLowStockOrderQty], kLTextSize, "%s", qty);
    snprintf(row.columns[kLowStockUnitCost], kLTextSize, "%s", cost);
    snprintf(row.columns[kLowStockTax], kLTextSize, "%s", "None");
    return row;
  }
};

TEST_F(LLowStockOrdersTest, ShortfallCountsWhatIsOnOrderAndTheThreshold) {
  // The stock field holds the location's key first, then its stock, and the ideal quantity last:
  // location 1 has 3 in stock and wants 10.
  const std::string widget = AddItem({{"Name", "W1"},
                                      {"Description", "Blue\r\nwidget"},
                                      {"Supplier", "Acme"},
                                      {"Value", "250"},
                                      {"CostDigits", "2"},
                                      {"LocationsAndQuantities", "\"1/3.00000/0.00000/10.00000\","}});
  PutRecord(profile->pOrders->Path(), "10000",
            {{"Location", "1"}, {"ItemCount", "1"}, {"Item1ID", widget.c_str()}, {"Item1Qty", "2.000000"}});
  struct Case {
    i32 percent;
    bool bListed;
  };
  // The shortfall is 10 - 3 - 2 = 5, which is 50% of the ideal 10. It is listed at 40 and no
  // longer at 50, so it has to exceed the threshold. Were the 2 on order ignored, 7 would be
  // missing and the row would still show at 50.
  const Case cases[] = {{0, true}, {30, true}, {40, true}, {50, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    const std::vector<LLowStockRow> rows = Fill(c.percent);
    ASSERT_EQ(rows.size(), c.bListed ? 1u : 0u);
    if (!c.bListed) continue;
    EXPECT_TRUE(rows[0].bTicked);
    // The line break in the description becomes one space, and an item without a tax rate of its
    // own shows Default. The last column is 5 x $2.50 = $12.50.
    EXPECT_EQ(Row(rows[0]), "W1|Blue widget|Main Warehouse|Acme|5|$2.50|Default|3|2|10|$12.50|");
  }
}

TEST_F(LLowStockOrdersTest, RowsAtOrAboveIdealAndBuiltItemsAreNotListed) {
  // Neg is short by 0 - (-4) = 4 although its ideal quantity is 0. Zero is short by 0, and Full
  // has 2 more than its ideal 10. Kit lacks all 10, but its bill of materials makes it a built
  // item, which is kept off the list.
  AddItem({{"Name", "Neg"}, {"LocationsAndQuantities", "\"1/-4.00000/0.00000/0.00000\","}});
  AddItem({{"Name", "Zero"}, {"LocationsAndQuantities", "\"1/0.00000/0.00000/0.00000\","}});
  AddItem({{"Name", "Full"}, {"LocationsAndQuantities", "\"1/12.00000/0.00000/10.00000\","}});
  AddItem({{"Name", "Kit"},
           {"BillOfMaterials", "\"Neg/1.00000\","},
           {"LocationsAndQuantities", "\"1/0.00000/0.00000/10.00000\","}});
  const std::vector<LLowStockRow> rows = Fill(0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].columns[kLowStockItem], "Neg");
  EXPECT_STREQ(rows[0].columns[kLowStockOrderQty], "4");
}

// What each row counts as on order: open orders with what earlier returns
// left in their received quantities, partly received ones with their open
// rest, received ones and drafts not at all, each at its own location; lines
// whose item is gone count for an item without a code.
TEST_F(LLowStockOrdersTest, OnOrderCountsEachRowsOpenOrdersAtItsLocation) {
  const std::string back = AddLocation("Back");
  // One field holds both locations of W1, each entry in quotes and closed by a comma: 20 wanted
  // and none in stock at location 1, 10 wanted and 1 in stock at Back.
  const std::string rowsW1 = "\"1/0.00000/0.00000/20.00000\",\"" + back + "/1.00000/0.00000/10.00000\",";
  const std::string w1 = AddItem({{"Name", "W1"}, {"LocationsAndQuantities", rowsW1.c_str()}});
  const std::string w2 = AddItem({{"Name", "W2"}, {"LocationsAndQuantities", "\"1/2.00000/0.00000/20.00000\","}});
  // This item has no name, so its code is empty and it collects the quantities of lines whose item
  // no longer exists.
  AddItem({{"LocationsAndQuantities", "\"1/0.00000/0.00000/50.00000\","}});
  const char* orders = profile->pOrders->Path();
  // W1 stands on two lines, which add up to 4 + 2 = 6. For W2 the received 1 is taken off although
  // the order is open, so 5 count. ListItemsOnOrder treats open orders differently and shows their
  // whole quantity.
  PutRecord(orders, "10000",
            {{"Location", "1"},
             {"ItemCount", "3"},
             {"Item1ID", w1.c_str()},
             {"Item1Qty", "4.000000"},
             {"Item2ID", w2.c_str()},
             {"Item2Qty", "6.000000"},
             {"Item2QtyRecd", "1.000000"},
             {"Item3ID", w1.c_str()},
             {"Item3Qty", "2.000000"}});
  // Partly received: 10 - 7 = 3 are still to come. With the 6 of order 10000 that makes 9 for W1
  // at location 1.
  PutRecord(orders, "10001",
            {{"Location", "1"},
             {"ItemCount", "1"},
             {"Item1ID", w1.c_str()},
             {"Item1Qty", "10.000000"},
             {"Item1QtyRecd", "7.000000"},
             {"StockPartial", "1"}});
  // None of the 8 count, though no received quantity is recorded: StockReceived alone closes the
  // order.
  PutRecord(orders, "10002",
            {{"Location", "1"},
             {"ItemCount", "1"},
             {"Item1ID", w1.c_str()},
             {"Item1Qty", "8.000000"},
             {"StockReceived", "1"}});
  // Counts at Back alone, where 10 - 1 - 3 = 6 are left to order.
  PutRecord(orders, "10003",
            {{"Location", back.c_str()}, {"ItemCount", "1"}, {"Item1ID", w1.c_str()}, {"Item1Qty", "3.000000"}});
  // No item has the key 999, so these 9 go to the item without a code: 50 - 0 - 9 = 41.
  PutRecord(orders, "10004", {{"Location", "1"}, {"ItemCount", "1"}, {"Item1ID", "999"}, {"Item1Qty", "9.000000"}});
  // If drafts counted, these 100 would cover W1's ideal of 20 and take its row off the list.
  PutRecord(profile->pDraftOrders->Path(), "DFT1",
            {{"Location", "1"}, {"ItemCount", "1"}, {"Item1ID", w1.c_str()}, {"Item1Qty", "100.000000"}});

  // Item | location | stock | on order | order quantity (ideal - stock - on order).
  const std::vector<std::string> expected = {
      "W1|Main Warehouse|0|9|11",
      "W1|Back|1|3|6",
      "W2|Main Warehouse|2|5|13",
      "|Main Warehouse|0|9|41",
  };
  const std::vector<LLowStockRow> rows = Fill(0);
  std::vector<std::string> shown;
  for (const LLowStockRow& row : rows) {
    shown.push_back(std::string(row.columns[kLowStockItem]) + "|" + row.columns[kLowStockLocation] + "|" +
                    row.columns[kLowStockStockQty] + "|" + row.columns[kLowStockOnOrder] + "|" +
                    row.columns[kLowStockOrderQty]);
  }
  // The order of the rows is no part of this check, so both lists are sorted before they are
  // compared.
  std::sort(shown.begin(), shown.end());
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(shown, sorted);

  // The single answers for one item and location agree.
  struct Case {
    const char* code;
    const char* location;
    double onOrder;
  };
  // The code is matched with its case, so "w1" finds nothing on order, and the empty code gives
  // the same 9 as the row without a name. W2 has no stock entry at Back and nothing ordered there,
  // which gives 0.
  const Case cases[] = {{"W1", "Main Warehouse", 9}, {"W1", "Back", 3},         {"W2", "Main Warehouse", 5},
                        {"W2", "Back", 0},           {"", "Main Warehouse", 9}, {"w1", "Main Warehouse", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " at " + c.location);
    EXPECT_DOUBLE_EQ(GetQuantityOnOrder(profile.get(), c.code, c.location), c.onOrder);
  }
}

TEST_F(LLowStockOrdersTest, CellEditsAreCheckedAndRecomputeTheLineTotal) {
  LLowStockRow row;
  snprintf(row.columns[kLowStockOrderQty], kLTextSize, "%s", "2");
  snprintf(row.columns[kLowStockUnitCost], kLTextSize, "%s", "$1.25");
  RecomputeLowStockLineTotal(profile.get(), &row);
  struct Case {
    i32 column;
    const char* text;
    const char* message;  // "" when accepted
    const char* cell;
    const char* total;
  };
  // The cases share one row and depend on their order: each starts from what the accepted edits
  // before it left. So "1,000" gives 1,000 x $1.25 = $1,250.00, and that total still stands after
  // 0.001 is refused. 2.005 becomes 2.01, and 2.01 x 1.25 = 2.5125 shows as $2.51. A cost of 4
  // with the quantity 3 left from earlier gives $12.00.
  const Case cases[] = {
      {kLowStockOrderQty, "abc", "The entered value \"abc\" is not valid number.", "2", "$2.50"},
      {kLowStockOrderQty, "-1", "Qty must be positive.", "2", "$2.50"},
      {kLowStockOrderQty, "1,000", "", "1,000", "$1,250.00"},
      // Read as every typed quantity: nothing at the stock's two decimals is
      // refused, and the rest is rounded there on its digits.
      {kLowStockOrderQty, "0.001", "The entered value \"0.001\" is too small.", "1,000", "$1,250.00"},
      {kLowStockOrderQty, "2.005", "", "2.01", "$2.51"},
      {kLowStockOrderQty, "0", "", "0", "$0.00"},
      {kLowStockOrderQty, "3", "", "3", "$3.75"},
      {kLowStockUnitCost, "12kg", "The entered value \"12kg\" is not valid.", "$1.25", "$3.75"},
      {kLowStockUnitCost, "-2", "Cost must be positive.", "$1.25", "$3.75"},
      {kLowStockUnitCost, "100000000000", "Cost is too high.", "$1.25", "$3.75"},
      {kLowStockUnitCost, "$", "Enter a proper cost currency value. For description only (non charge items) enter 0.",
       "$1.25", "$3.75"},
      {kLowStockUnitCost, "4", "", "$4.00", "$12.00"},
      {kLowStockSupplier, "Beta", "", "Beta", "$12.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char message[kLTextSize];
    EXPECT_EQ(EditLowStockCell(profile.get(), &row, c.column, c.text, message), c.message[0] == 0);
    EXPECT_STREQ(message, c.message);
    // A refused edit leaves the cell's old text. An accepted cost is rewritten as an amount, "4"
    // as "$4.00", while an accepted "1,000" keeps its comma.
    EXPECT_STREQ(row.columns[c.column], c.cell);
    EXPECT_STREQ(row.columns[kLowStockLineTotal], c.total);
  }
}

TEST_F(LLowStockOrdersTest, OneOrderPerSupplierAndLocationInRowOrder) {
  const std::string van = AddLocation("Van", "1 Van Street");
  const std::string acme = AddSupplier("Acme");
  const std::string beta = AddSupplier("Beta");
  SetMisc("Company", {{"Address", "HQ\r\nTown"}});
  const std::string w1 = AddItem({{"Name", "W1"}, {"Measure", "box"}});
  const std::string w2 = AddItem({{"Name", "W2"}});
  auto make = [](const char* item, const char* location, const char* supplier, const char* qty, const char* cost) {
    LLowStockRow row;
    snprintf(row.columns[kLowStockItem], kLTextSize, "%s", item);
    snprintf(row.columns[kLowStockDescription], kLTextSize, "%s desc", item);
    snprintf(row.columns[kLowStockLocation], kLTextSize, "%s", location);
    snprintf(row.columns[kLowStockSupplier], kLTextSize, "%s", supplier);
    snprintf(row.columns[kLowStockOrderQty], kLTextSize, "%s", qty);
    snprintf(row.columns[kLowStockUnitCost], kLTextSize, "%s", cost);
    snprintf(row.columns[kLowStockTax], kLTextSize, "%s", "None");
    return row;
  };
  std::vector<LLowStockRow> rows = {
      make("W2", "Main Warehouse", "Acme", "1", "$1.00"),
      make("W1", "Van", "Acme", "2", "$2.00"),
      make("W1", "Main Warehouse", "Acme", "3", "$3.00"),
      make("W1", "Main Warehouse", "Beta", "4", "$4.00"),
      make("W1", "Main Warehouse", "ACME", "5", "$5.00"),  // no supplier of that exact name
      make("W2", "Van", "Beta", "6", "$6.00"),
  };
  rows[5].bTicked = false;

  // A ticked row without a supplier stops everything.
  rows[4].columns[kLowStockSupplier][0] = 0;
  char message[kLTextSize];
  EXPECT_FALSE(GenerateLowStockOrders(profile.get(), rows.data(), static_cast<i32>(rows.size()), message, nullptr));
  EXPECT_STREQ(message, "You must select a supplier for each item before placing an order.");
  // Rows 0 to 3 are complete, so an order found here would mean that writing had begun before all
  // rows were checked.
  EXPECT_TRUE(OrderKeys().empty());
  // ACME is not empty, so the row passes the supplier check, but it matches no supplier with its
  // case and is left out while the others are ordered.
  snprintf(rows[4].columns[kLowStockSupplier], kLTextSize, "%s", "ACME");

  LStringListTemplate<char> keys;
  ASSERT_TRUE(GenerateLowStockOrders(profile.get(), rows.data(), static_cast<i32>(rows.size()), message, &keys));
  ASSERT_EQ(keys.count, 3u);
  EXPECT_EQ(OrderKeys().size(), 3u);
  const std::string today = Today();
  // Acme at Main Warehouse: rows 0 and 2 in list order.
  const std::string acmeMain = OrderFor(acme, "1");
  // Compares the whole stored text, so a changed field order fails too. Row 0 is W2 and becomes
  // Item1, row 2 is W1 and becomes Item2. Total is in hundredths: 1 x 100 + 3 x 300 = 1000. The
  // measure comes from the item record, since the rows carry none, and W2 without one gets no
  // field.
  EXPECT_EQ(OrderFile("Orders", acmeMain),
            "Location=1&Date=" + today + "&Receipt%20Date=" + today + "&Supplier=" + acme +
                "&Address=HQ%0D%0ATown&Item1Qty=1.000000&Item1Description=W2%20desc&Item1UnitValue=100&"
                "Item1UnitValueDigits=2&Item1ID=" +
                w2 +
                "&Item1TaxName=None&Item1TaxRate=0.000000%2F&Item2Qty=3.000000&Item2Description=W1%20desc&"
                "Item2UnitValue=300&Item2UnitValueDigits=2&Item2ID=" +
                w1 +
                "&Item2Measure=box&Item2TaxName=None&Item2TaxRate=0.000000%2F&ItemCount=2&OrderType=1&"
                "StockReceived=0&Total=1000");
  const std::string acmeVan = OrderFor(acme, van);
  EXPECT_EQ(OrderField(profile->pOrders->Path(), acmeVan, "ShippingAddress"), "1 Van Street");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), acmeVan, "Item1Qty"), "2.000000");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), acmeVan, "ItemCount"), "1");
  const std::string betaMain = OrderFor(beta, "1");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), betaMain, "Item1Qty"), "4.000000");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), betaMain, "ItemCount"), "1");
  // The unticked row of Beta at the van writes nothing.
  EXPECT_EQ(OrderFor(beta, van), "");
  // Ordering an item also stamps the day on its record, a write that a refused run must not make.
  EXPECT_EQ(Field(w1, "LastUsed"), today);
}

// Rows that reach Generate without the cells' checks (the browser's page) are
// held to them: nothing is written. A Generate whose ticked rows make no
// order (a supplier no longer of that exact name) says so.
TEST_F(LLowStockOrdersTest, GenerateRefusesBadRowsAndSaysWhenItWritesNothing) {
  AddSupplier("Acme");
  AddItem({{"Name", "W1"}});
  // A comma is accepted in "1,000" but not in "12,50", where it does not part groups of three
  // digits. "1O.00" has a letter O in place of a zero.
  const struct {
    const char* qty;
    const char* cost;
    const char* message;
  } cases[] = {
      {"100000000000000000000", "$1.00", "The entered value \"100000000000000000000\" is too large."},
      {"12,50", "$1.00", "The entered value \"12,50\" is not valid number."},
      {"abc", "$1.00", "The entered value \"abc\" is not valid number."},
      {"1", "-$1.00", "Cost must be positive."},
      {"1", "$100,000,000,000.00", "Cost is too high."},
      {"1", "1O.00", "The entered value \"1O.00\" is not valid."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qty + std::string(" ") + c.cost);
    // The good row comes first, so a run that wrote orders while still checking would leave one
    // behind and fail the check of OrderKeys.
    std::vector<LLowStockRow> rows = {W1Row("Acme", "1", "$1.00"), W1Row("Acme", c.qty, c.cost)};
    char message[kLTextSize];
    EXPECT_FALSE(GenerateLowStockOrders(profile.get(), rows.data(), static_cast<i32>(rows.size()), message, nullptr));
    EXPECT_STREQ(message, c.message);
    EXPECT_TRUE(OrderKeys().empty());
  }

  // Passes the cell checks, as the supplier cell is filled; the name just differs in case from
  // Acme. That leaves no order to write, which is reported as a failure and not as an empty
  // success.
  std::vector<LLowStockRow> renamed = {W1Row("acme", "1", "$1.00")};
  char message[kLTextSize];
  EXPECT_FALSE(GenerateLowStockOrders(profile.get(), renamed.data(), 1, message, nullptr));
  EXPECT_STREQ(message, "No order was written: tick at least one item whose supplier and location are in the lists.");
  EXPECT_TRUE(OrderKeys().empty());
}

// Ticked rows that would make an order no amount can total are refused
// before any order is written, also when another supplier's order, written
// first, would have fitted: no number is taken and no item is touched.
TEST_F(LLowStockOrdersTest, AnOrderNoAmountCanTotalIsRefusedBeforeAnyOrderIsWritten) {
  AddSupplier("Acme");
  AddSupplier("Beta");
  const std::string w1 = AddItem({{"Name", "W1"}});
  // 1,000,000 x 99,999,999,999.99 is 99,999,999,999,990,000.00, too much for one line. In the
  // second case each line is 500 x 99,999,999,999.99 = 49,999,999,999,995.00 and passes, but the
  // two sum to 99,999,999,999,990.00, which the order's total can't hold. The unit cost itself
  // stays just below the $100,000,000,000.00 refused as too high.
  const struct {
    const char* label;
    std::vector<LLowStockRow> rows;
    const char* message;
  } cases[] = {
      {"one line of 1,000,000 x 99,999,999,999.99",
       {W1Row("Acme", "1", "$1.00"), W1Row("Beta", "1000000", "$99,999,999,999.99")},
       "The line total of W1 is too large to be stored."},
      {"two lines that fit alone but not summed",
       {W1Row("Acme", "1", "$1.00"), W1Row("Beta", "500", "$99,999,999,999.99"),
        W1Row("Beta", "500", "$99,999,999,999.99")},
       "The total of the order from Beta for Main Warehouse is too large to be stored."},
  };
  // Read once before the loop: each refused case has to leave the order counter at this same
  // value.
  const std::string number = OrderField(profile->TablePath("Misc"), "Order", "Number");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    char message[kLTextSize];
    EXPECT_FALSE(
        GenerateLowStockOrders(profile.get(), c.rows.data(), static_cast<i32>(c.rows.size()), message, nullptr));
    EXPECT_STREQ(message, c.message);
    EXPECT_TRUE(OrderKeys().empty());
    EXPECT_EQ(Field(w1, "LastUsed"), "");
    EXPECT_EQ(OrderField(profile->TablePath("Misc"), "Order", "Number"), number) << "no number was taken";
  }
}

TEST_F(LLowStockOrdersTest, SupplierChoicesAreSortedIgnoringCase) {
  AddSupplier("beta");
  AddSupplier("Acme");
  AddSupplier("Beta");
  AddSupplier("alpha");
  LStringListTemplate<char> names;
  ListSupplierNamesSorted(profile.get(), &names);
  ASSERT_EQ(names.count, 4u);
  // By plain character codes "Beta" would come before "alpha", as capitals sort first; ignoring
  // case puts both spellings of beta last.
  EXPECT_STREQ(names[0], "Acme");
  EXPECT_STREQ(names[1], "alpha");
  // Equal names keep the table's order, whichever that is.
  EXPECT_EQ(std::string(names[2]) + names[3] == "betaBeta" || std::string(names[2]) + names[3] == "Betabeta", true);
}

}  // namespace
