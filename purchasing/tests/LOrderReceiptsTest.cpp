/*
 * Follows stock received and returned against a purchase order, first on records in memory and
 * then on order files, where item stock and the dated receive history move along with the order.
 * An order is open, partly received or received; the StockReceived and StockPartial fields decide
 * which, and they also decide whether the received quantities on the lines count at all. The tests
 * therefore compare whole record texts, including which fields are absent. The fixture supplies
 * two items and a recorded order, and two derived fixtures use them for stock moved row by row and
 * for kits.
 */
#include "purchasing/LOrderReceipts.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "inventory/LHistoryRecordDelete.h"
#include "inventory/LItemLookup.h"
#include "inventory/LRefusal.h"
#include "purchasing/LPurchasingHooks.h"
#include "purchasing/LReferenceChecks.h"
#include "purchasing/POrderRecord.h"
#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

class LOrderReceiptsTest : public KPurchasingTest::OrderFixture {
 protected:
  void SetUp() override {
    OrderFixture::SetUp();
    // The items are added in this order because the expected texts below name them by key, A as 1
    // and B as 2.
    itemA = AddItem({{"Name", "A"}, {"LocationsAndQuantities", "\"1/0.00/0.00/0.00\","}});
    itemB = AddItem({{"Name", "B"}, {"LocationsAndQuantities", "\"1/0.00/0.00/0.00\","}});
  }
  // An in-memory order with lines of (item key, ordered quantity).
  static void MakeLines(LRecord* order, const std::vector<std::pair<std::string, const char*>>& lines) {
    order->SetInt("ItemCount", static_cast<i32>(lines.size()));
    char field[kOrderFieldNameSize];
    for (size_t i = 0; i < lines.size(); ++i) {
      // Field names count lines from 1, while the vector counts from 0, as do the line arguments
      // of GetOrderLineOpenQuantity and GetOrderLineReceivedQuantity.
      OrderLineField(field, static_cast<i32>(i) + 1, "ID");
      order->SetString(field, lines[i].first.c_str());
      OrderLineField(field, static_cast<i32>(i) + 1, "Qty");
      order->SetString(field, lines[i].second);
    }
  }
  // The default text tells a field that is not there from one that is empty or zero, which matters
  // for StockPartial.
  static std::string Field(const LRecord& order, const char* name) {
    char text[kLTextSize];
    order.GetString(name, "<absent>", text);
    return text;
  }
  double Stock(const std::string& key) {
    LRecord item;
    // An item that cannot be opened gives a number no test expects; zero would pass for an item
    // without stock, and small negative stock is a valid result here.
    if (!item.Open(profile->pItems->Path(), key.c_str())) return -999;
    return GetItemLocationQuantity(profile.get(), &item, "Main Warehouse", kStockQuantity);
  }
  // A recorded order 10000 from supplier Acme into Main Warehouse: 10 of A at 2.50 and 5 of B at 1.00.
  void PutRecordedOrder() {
    const std::string acme = AddSupplier("Acme");
    // The total is 10 * 2.50 + 5 * 1.00 = 30.00, stored as 3000 at two digits.
    PutRecord(profile->pOrders->Path(), "10000",
              {{"Location", "1"},
               {"Supplier", acme.c_str()},
               {"Date", "2024-05-01"},
               {"Receipt Date", "2024-05-10"},
               {"ItemCount", "2"},
               {"Item1ID", itemA.c_str()},
               {"Item1Qty", "10.000000"},
               {"Item1UnitValue", "250"},
               {"Item1UnitValueDigits", "2"},
               {"Item2ID", itemB.c_str()},
               {"Item2Qty", "5.000000"},
               {"Item2UnitValue", "100"},
               {"Item2UnitValueDigits", "2"},
               {"Total", "3000"},
               {"StockReceived", "0"}});
  }
  // The order as stored, up to but without StockReceived, so that a test can append the status
  // fields it expects. The comparison is of the exact text, so the order of the fields counts too.
  static constexpr char kRecordedText[] =
      "Location=1&Supplier=1&Date=2024-05-01&Receipt%20Date=2024-05-10&ItemCount=2&Item1ID=1&Item1Qty=10.000000"
      "&Item1UnitValue=250&Item1UnitValueDigits=2&Item2ID=2&Item2Qty=5.000000&Item2UnitValue=100"
      "&Item2UnitValueDigits=2&Total=3000";
  std::string itemA;
  std::string itemB;
};

TEST_F(LOrderReceiptsTest, ReceiptsAndReturnsInMemory) {
  // One receipt, or return if the quantity is negative, with the received quantities of both lines
  // and the status expected after it: 0 open, 1 partly received, 2 received.
  struct Step {
    const char* code;
    double quantity;
    const char* recd1;
    const char* recd2;
    i32 status;
  };
  struct Case {
    const char* label;
    const char* qty1;
    bool bSecondLineIsA;
    const char* initialStatus;  // "open", "partial" (recd 2 on line 1), "received"
    std::vector<Step> steps;
  };
  // Receipts fill the lines from the first: 7 of A on two lines of 5 gives 5 and 2, and returning
  // 3 then takes the first line down to 2. An order becomes received when no line has a rest, so
  // 10 of 10 of A is still partial until the 5 of B arrive. What exceeds the ordered quantity is
  // not recorded on the lines, and a return beyond what was received stops at zero.
  const std::vector<Case> cases = {
      {"one line of 10 received in steps",
       "10.000000",
       false,
       "open",
       {{"A", 4, "4.000000", "0.000000", 1},
        {"A", 6, "10.000000", "0.000000", 1},
        {"B", 5, "10.000000", "5.000000", 2},
        {"A", 1, "10.000000", "5.000000", 2}}},
      {"two lines of the same item",
       "5.000000",
       true,
       "open",
       {{"A", 7, "5.000000", "2.000000", 1}, {"A", -3, "2.000000", "2.000000", 1}}},
      {"a return against a received order fills the lines first",
       "10.000000",
       false,
       "received",
       {{"A", -2, "8.000000", "5.000000", 1}}},
      {"returning everything leaves the order open",
       "10.000000",
       false,
       "open",
       {{"A", 3, "3.000000", "0.000000", 1}, {"A", -3, "0.000000", "0.000000", 0}}},
      {"a code no line has clears an open order's leftovers",
       "10.000000",
       false,
       "open",
       {{"Z", 3, "0.000000", "0.000000", 0}}},
      {"a code no line has leaves a partial order",
       "10.000000",
       false,
       "partial",
       {{"Z", 3, "2.000000", "<absent>", 1}}},
      {"more returned than received is dropped", "10.000000", false, "partial", {{"A", -5, "0.000000", "<absent>", 0}}},
      {"zero does nothing", "10.000000", false, "partial", {{"A", 0, "2.000000", "<absent>", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LRecord order;
    MakeLines(&order,
              {{itemA, c.qty1}, {c.bSecondLineIsA ? itemA : itemB, c.bSecondLineIsA ? "5.000000" : "5.000000"}});
    if (std::string(c.initialStatus) == "partial") {
      order.SetString("StockReceived", "0");
      order.SetString("StockPartial", "1");
      order.SetString("Item1QtyRecd", "2.000000");
    } else if (std::string(c.initialStatus) == "received") {
      // No received quantities are set here: the flag alone means both lines came in full, so a
      // return of 2 has to write 10 and 5 first and then gets 8 and 5.
      order.SetString("StockReceived", "1");
    } else {
      order.SetString("Item1QtyRecd", "7.000000");  // left from an earlier return
    }
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.quantity);
      // The step names the item by its code, while the lines hold item keys, so the profile is
      // needed to match the two.
      ApplyOrderReceipt(&order, profile.get(), step.code, step.quantity);
      EXPECT_EQ(Field(order, "Item1QtyRecd"), step.recd1);
      EXPECT_EQ(Field(order, "Item2QtyRecd"), step.recd2);
      EXPECT_EQ(GetOrderStatus(order), step.status);
      // Outside the partial state the field must be removed, not set to 0.
      EXPECT_EQ(Field(order, "StockPartial"), step.status == 1 ? "1" : "<absent>");
    }
  }
}

TEST_F(LOrderReceiptsTest, ThreeTenthsReceivedInTenthsEndExactlyReceived) {
  LRecord order;
  MakeLines(&order, {{itemA, "0.300000"}});
  // In doubles 0.1 + 0.1 + 0.1 gives 0.30000000000000004, not 0.3, so a plain comparison with the
  // ordered quantity would be off by a tiny rest. The order must still end as received.
  for (int i = 0; i < 3; ++i) ApplyOrderReceipt(&order, profile.get(), "A", 0.1);
  EXPECT_EQ(Field(order, "Item1QtyRecd"), "0.300000");
  EXPECT_EQ(GetOrderStatus(order), kOrderReceived);
}

TEST_F(LOrderReceiptsTest, OpenQuantitiesByStatus) {
  LRecord order;
  MakeLines(&order, {{itemA, "10.000000"}});
  order.SetString("Item1QtyRecd", "4.000000");
  EXPECT_DOUBLE_EQ(GetOrderLineOpenQuantity(order, 0), 10);  // open: leftovers do not count
  EXPECT_DOUBLE_EQ(GetOrderLineReceivedQuantity(order, 0), 0);
  // The same stored 4 counts as soon as the order is partial: 10 - 4 = 6 are open.
  order.SetString("StockPartial", "1");
  EXPECT_DOUBLE_EQ(GetOrderLineOpenQuantity(order, 0), 6);
  EXPECT_DOUBLE_EQ(GetOrderLineReceivedQuantity(order, 0), 4);
  // StockPartial is still set, so this also shows that StockReceived wins: the stored 4 is ignored
  // and the whole 10 counts as received.
  order.SetString("StockReceived", "1");
  EXPECT_DOUBLE_EQ(GetOrderLineOpenQuantity(order, 0), 0);
  EXPECT_DOUBLE_EQ(GetOrderLineReceivedQuantity(order, 0), 10);
}

// Order 1 has 10 open on its first line and 3 - 1 = 2 on its second, which makes the 12 at Main
// Warehouse. Order 2 is received and adds nothing, order 3 belongs to Back, and the 100 of the
// draft are not on order yet.
TEST_F(LOrderReceiptsTest, QuantityOnOrderCountsOpenRestsAtTheLocation) {
  const std::string back = AddLocation("Back");
  PutRecord(profile->pOrders->Path(), "1",
            {{"Location", "1"},
             {"ItemCount", "2"},
             {"Item1ID", itemA.c_str()},
             {"Item1Qty", "10"},
             {"Item2ID", itemA.c_str()},
             {"Item2Qty", "3"},
             {"Item2QtyRecd", "1"},
             {"StockPartial", "1"}});
  PutRecord(
      profile->pOrders->Path(), "2",
      {{"Location", "1"}, {"ItemCount", "1"}, {"Item1ID", itemA.c_str()}, {"Item1Qty", "7"}, {"StockReceived", "1"}});
  PutRecord(profile->pOrders->Path(), "3",
            {{"Location", back.c_str()}, {"ItemCount", "1"}, {"Item1ID", itemA.c_str()}, {"Item1Qty", "4"}});
  PutRecord(profile->pDraftOrders->Path(), "DFT1",
            {{"Location", "1"}, {"ItemCount", "1"}, {"Item1ID", itemA.c_str()}, {"Item1Qty", "100"}});
  EXPECT_DOUBLE_EQ(GetQuantityOnOrder(profile.get(), "A", "Main Warehouse"), 12);
  EXPECT_DOUBLE_EQ(GetQuantityOnOrder(profile.get(), "A", "Back"), 4);
  // Item codes and location names are matched by exact case.
  EXPECT_DOUBLE_EQ(GetQuantityOnOrder(profile.get(), "a", "Main Warehouse"), 0);
  EXPECT_DOUBLE_EQ(GetQuantityOnOrder(profile.get(), "A", "main warehouse"), 0);
}

TEST_F(LOrderReceiptsTest, WholeRecordThroughRecordedPartialReceivedAndReturned) {
  PutRecordedOrder();
  std::string text = std::string(kRecordedText) + "&StockReceived=0";
  ASSERT_EQ(OrderFile("Orders", "10000"), text);

  LRefusal refusal;
  // This changes the order record and leaves the item's stock alone, which is why the stock
  // figures further down are 4 lower than the order suggests.
  ASSERT_TRUE(ApplyOrderReceiptByKey(profile.get(), "10000", "A", 4, &refusal));
  // The first receipt writes a received quantity on both lines, also on the one nothing came in
  // for.
  text = std::string(kRecordedText) + "&StockReceived=0&StockPartial=1&Item1QtyRecd=4.000000&Item2QtyRecd=0.000000";
  EXPECT_EQ(OrderFile("Orders", "10000"), text);

  // Receiving the whole partly received order takes in only what is open.
  ASSERT_TRUE(ReceiveOrder(profile.get(), "10000", "2024-05-12", "", &refusal)) << refusal.szMessage;
  // Of the 10 ordered, 4 were already recorded, so 10 - 4 = 6 are moved into stock.
  EXPECT_DOUBLE_EQ(Stock(itemA), 6);
  EXPECT_DOUBLE_EQ(Stock(itemB), 5);
  // The receipt date becomes the day of the receipt and StockPartial goes. The line quantities
  // stay at 4 and 0, because StockReceived now stands for the full amounts.
  text =
      "Location=1&Supplier=1&Date=2024-05-01&Receipt%20Date=2024-05-12&ItemCount=2&Item1ID=1&Item1Qty=10.000000"
      "&Item1UnitValue=250&Item1UnitValueDigits=2&Item2ID=2&Item2Qty=5.000000&Item2UnitValue=100"
      "&Item2UnitValueDigits=2&Total=3000&StockReceived=1&Item1QtyRecd=4.000000&Item2QtyRecd=0.000000";
  EXPECT_EQ(OrderFile("Orders", "10000"), text);
  // A line holds quantity, item key, unit cost, location, supplier, order, value and note. The
  // value covers what was moved now: 6 * 2.50 = 15.00.
  EXPECT_EQ(DayFile("ReceiveHistory", "2024-05-12"),
            "\"6\",\"1\",\"$2.50\",\"Main Warehouse\",\"Acme\",\"10000\",\"$15.00\",\"\"\r\n"
            "\"5\",\"2\",\"$1.00\",\"Main Warehouse\",\"Acme\",\"10000\",\"$5.00\",\"\"\r\n");

  // A received order is not received again.
  EXPECT_FALSE(ReceiveOrder(profile.get(), "10000", "2024-05-13", "", &refusal));
  EXPECT_STREQ(refusal.szMessage, "Stock for order 10000 has already been received.");
  EXPECT_FALSE(ApplyOrderReceiptByKey(profile.get(), "10000", "A", 1, &refusal));
  EXPECT_STREQ(refusal.szMessage, "Stock for order 10000 has already been received.");
  EXPECT_EQ(OrderFile("Orders", "10000"), text);
  EXPECT_DOUBLE_EQ(Stock(itemA), 6);

  // Returning the order takes back what was received: the whole order.
  ASSERT_TRUE(ReturnOrderStock(profile.get(), "10000", "2024-05-14", "faulty", &refusal)) << refusal.szMessage;
  // The return takes out the full 10 although 6 are in stock: 6 - 10 = -4. Stock may go below zero
  // here.
  EXPECT_DOUBLE_EQ(Stock(itemA), -4);  // 4 came in through another path before
  EXPECT_DOUBLE_EQ(Stock(itemB), 0);
  // The return zeroes the line quantities and clears the received flag, but the receipt date stays
  // at the day the goods came in.
  text =
      "Location=1&Supplier=1&Date=2024-05-01&Receipt%20Date=2024-05-12&ItemCount=2&Item1ID=1&Item1Qty=10.000000"
      "&Item1UnitValue=250&Item1UnitValueDigits=2&Item2ID=2&Item2Qty=5.000000&Item2UnitValue=100"
      "&Item2UnitValueDigits=2&Total=3000&StockReceived=0&Item1QtyRecd=0.000000&Item2QtyRecd=0.000000";
  EXPECT_EQ(OrderFile("Orders", "10000"), text);
  // Returns are written as lines of their own with negative quantity and value, -10 * 2.50 =
  // -25.00, under the day of the return.
  EXPECT_EQ(DayFile("ReceiveHistory", "2024-05-14"),
            "\"-10\",\"1\",\"$2.50\",\"Main Warehouse\",\"Acme\",\"10000\",\"-$25.00\",\"faulty\"\r\n"
            "\"-5\",\"2\",\"$1.00\",\"Main Warehouse\",\"Acme\",\"10000\",\"-$5.00\",\"faulty\"\r\n");

  // Nothing is received any more: a second return is refused and changes nothing.
  EXPECT_FALSE(ReturnOrderStock(profile.get(), "10000", "2024-05-15", "", &refusal));
  EXPECT_STREQ(refusal.szMessage, "No stock has been received for order 10000, so there is nothing to return.");
  EXPECT_EQ(OrderFile("Orders", "10000"), text);
  EXPECT_DOUBLE_EQ(Stock(itemB), 0);
}

TEST_F(LOrderReceiptsTest, RefusalsChangeNothing) {
  PutRecordedOrder();
  LRefusal refusal;
  EXPECT_FALSE(ReceiveOrder(profile.get(), "99", "2024-05-12", "", &refusal));
  EXPECT_STREQ(refusal.szMessage, "Order 99 does not exist.");
  // An empty key is refused like an unknown one; the two spaces in the message are where the key
  // would stand.
  EXPECT_FALSE(ReturnOrderStock(profile.get(), "", "2024-05-12", "", &refusal));
  EXPECT_STREQ(refusal.szMessage, "Order  does not exist.");
  const std::string untouched = OrderFile("Orders", "10000");
  // An empty date, a month that does not exist and a text that is no date are refused alike, both
  // for a whole order and for single rows.
  for (const char* date : {"", "2024-13-01", "yesterday"}) {
    EXPECT_FALSE(ReceiveOrder(profile.get(), "10000", date, "", &refusal));
    EXPECT_STREQ(refusal.szMessage, "Please enter a valid date.");
    EXPECT_STREQ(refusal.szField, "date");
    const LOrderStockRow row[] = {{"A", "Main Warehouse", 1, 250, 2}};
    EXPECT_FALSE(MoveStockAgainstOrder(profile.get(), "10000", row, 1, false, date, "", false, &refusal));
  }
  EXPECT_EQ(OrderFile("Orders", "10000"), untouched);
  EXPECT_DOUBLE_EQ(Stock(itemA), 0);
  ASSERT_TRUE(ApplyOrderReceiptByKey(profile.get(), "10000", "A", 2, &refusal));
  const std::string before = OrderFile("Orders", "10000");
  // By key, returning 3 of the 2 received is refused and nothing is written, whereas
  // ApplyOrderReceipt on a record in memory drops the excess.
  EXPECT_FALSE(ApplyOrderReceiptByKey(profile.get(), "10000", "A", -3, &refusal));
  EXPECT_STREQ(refusal.szMessage, "More of this item is being returned than was received against order 10000.");
  EXPECT_EQ(OrderFile("Orders", "10000"), before);
  // With the last 2 returned the order is open again: the line keeps a written zero, while
  // StockPartial disappears.
  ASSERT_TRUE(ApplyOrderReceiptByKey(profile.get(), "10000", "A", -2, &refusal));
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Item1QtyRecd"), "0.000000");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "StockPartial"), "<absent>");
}

// Both processes read, change and write the same record. If one wrote over a count it had not
// seen, the sum would end below 2 * 40 = 80. The 1000 ordered keep the order partial throughout,
// so no receipt is refused for being complete.
TEST_F(LOrderReceiptsTest, ReceiptsFromTwoProcessesBothCount) {
  PutRecord(profile->pOrders->Path(), "10000",
            {{"Location", "1"}, {"ItemCount", "1"}, {"Item1ID", itemA.c_str()}, {"Item1Qty", "1000"}});
  constexpr int kEach = 40;
  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    if (child == 0) {
      // The child opens its own profile instead of using the one inherited through fork.
      LProfile own(folder.c_str());
      LRefusal refusal;
      for (int i = 0; i < kEach; ++i) {
        if (!ApplyOrderReceiptByKey(&own, "10000", "A", 1, &refusal)) _exit(1);
      }
      // The child must end here with _exit; returning would let it carry on with the parent's test
      // run.
      _exit(0);
    }
  }
  // Both children have to be finished before the record is read, or the count could still be
  // rising.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Item1QtyRecd"), "80.000000");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "StockPartial"), "1");
}

TEST_F(LOrderReceiptsTest, HooksReportReferencesAndCorrectAfterAHistoryDelete) {
  RegisterPurchasingHooks();
  PutRecordedOrder();
  EXPECT_EQ(FindItemReference(profile.get(), itemB.c_str()), LReference::kOrders);
  const std::string spare = AddItem({{"Name", "SPARE"}});
  EXPECT_EQ(FindItemReference(profile.get(), spare.c_str()), LReference::kNone);
  // Nothing has been received yet and order 10000 names this location as well, yet the answer is
  // the stock reference, not the order.
  EXPECT_EQ(FindLocationReference(profile.get(), "Main Warehouse"), LReference::kStock);
  const std::string back = AddLocation("Back");
  PutRecord(profile->pDraftOrders->Path(), "DFT1",
            {{"Location", back.c_str()}, {"ItemCount", "1"}, {"Item1ID", spare.c_str()}, {"Item1Qty", "1"}});
  // A draft is enough to count as a reference to a location, although its quantities do not count
  // as on order.
  EXPECT_EQ(FindLocationReference(profile.get(), "Back"), LReference::kOrders);

  LRefusal refusal;
  ASSERT_TRUE(ReceiveOrder(profile.get(), "10000", "2024-05-12", "", &refusal));
  // Deleting the receipt of A gives back its 10 and makes the order partly received.
  ASSERT_TRUE(DeleteReceiveHistoryRecord(profile.get(), "A", "Main Warehouse", "Acme", "2024-05-12", "10.00", "",
                                         "$2.50", "10000"));
  EXPECT_DOUBLE_EQ(Stock(itemA), 0);
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Item1QtyRecd"), "0.000000");
  // Taking back A ends the received state, so the 5 of B, until then covered by the flag alone,
  // must now be written on its line or they would count as open.
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Item2QtyRecd"), "5.000000");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "StockPartial"), "1");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "StockReceived"), "0");
  // Clears the correction again so that it does not stay registered for tests run later in the
  // same process.
  SetOrderReceiptCorrection(nullptr);
}

}  // namespace

namespace {

// Deriving takes over the items and helpers; the tests of the base fixture are not run again under
// this name.
class LStockAgainstOrderTest : public LOrderReceiptsTest {};

TEST_F(LStockAgainstOrderTest, RowsReceivedAndReturnedUnderTheOrdersRules) {
  PutRecordedOrder();
  LRefusal refusal;
  // Two rows of the same item add up on the order line, 4 + 2 = 6, and leave the order partial.
  const LOrderStockRow received[] = {{"A", "Main Warehouse", 4, 250, 2}, {"A", "Main Warehouse", 2, 250, 2}};
  ASSERT_TRUE(
      MoveStockAgainstOrder(profile.get(), "10000", received, 2, /*bReturn=*/false, "2024-06-01", "", false, &refusal))
      << refusal.szMessage;
  EXPECT_DOUBLE_EQ(Stock(itemA), 6);
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Item1QtyRecd"), "6.000000");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Receipt Date"), "2024-06-01");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "StockPartial"), "1");

  // Returning more of A than came in is refused before any stock moves.
  const std::string before = OrderFile("Orders", "10000");
  // Neither row alone exceeds the 6 received, but together they return 7, so the rows have to be
  // summed per item before the first one is moved.
  const LOrderStockRow tooMany[] = {{"A", "Main Warehouse", 5, 250, 2}, {"A", "Main Warehouse", 2, 250, 2}};
  EXPECT_FALSE(MoveStockAgainstOrder(profile.get(), "10000", tooMany, 2, true, "2024-06-02", "", false, &refusal));
  EXPECT_STREQ(refusal.szMessage, "More of this item is being returned than was received against order 10000.");
  EXPECT_EQ(OrderFile("Orders", "10000"), before);
  EXPECT_DOUBLE_EQ(Stock(itemA), 6);
  // The order is partly received, but nothing of B came in, so a return of B is refused: the check
  // goes by item, not by order.
  const LOrderStockRow ofB[] = {{"B", "Main Warehouse", 1, 100, 2}};
  EXPECT_FALSE(MoveStockAgainstOrder(profile.get(), "10000", ofB, 1, true, "2024-06-02", "", false, &refusal));

  const LOrderStockRow back[] = {{"A", "Main Warehouse", 6, 250, 2}};
  ASSERT_TRUE(MoveStockAgainstOrder(profile.get(), "10000", back, 1, true, "2024-06-02", "note", false, &refusal));
  EXPECT_DOUBLE_EQ(Stock(itemA), 0);
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "StockPartial"), "<absent>");
  EXPECT_EQ(DayFile("ReceiveHistory", "2024-06-02"),
            "\"-6\",\"1\",\"$2.50\",\"Main Warehouse\",\"Acme\",\"10000\",\"-$15.00\",\"note\"\r\n");
  // After the full return the order is open, and the refusal says that there is nothing to return,
  // not that too much is returned.
  EXPECT_FALSE(MoveStockAgainstOrder(profile.get(), "10000", back, 1, true, "2024-06-03", "", false, &refusal));
  EXPECT_STREQ(refusal.szMessage, "No stock has been received for order 10000, so there is nothing to return.");

  // Marked received by the receiver: no second receipt.
  const LOrderStockRow some[] = {{"B", "Main Warehouse", 1, 100, 2}};
  // The last flag closes the order although just 1 of the 5 of B has arrived. Stock rises by the
  // row's quantity, not by the open rest.
  ASSERT_TRUE(MoveStockAgainstOrder(profile.get(), "10000", some, 1, false, "2024-06-04", "", true, &refusal));
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "StockReceived"), "1");
  EXPECT_FALSE(MoveStockAgainstOrder(profile.get(), "10000", some, 1, false, "2024-06-05", "", false, &refusal));
  EXPECT_STREQ(refusal.szMessage, "Stock for order 10000 has already been received.");
  EXPECT_DOUBLE_EQ(Stock(itemB), 1);
}

}  // namespace

namespace {

class LKitOrderTest : public LOrderReceiptsTest {};

TEST_F(LKitOrderTest, AKitOrderMovesItsPartsAndWritesOneLinePerKit) {
  // One KIT consists of two of A, so the 3 kits ordered below move 3 * 2 = 6 of A.
  const std::string kit = AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"A/2\","}});
  // The order has no status field, which counts as open, and no supplier, which leaves that column
  // of the history line empty.
  PutRecord(profile->pOrders->Path(), "10000",
            {{"Location", "1"},
             {"ItemCount", "1"},
             {"Item1ID", kit.c_str()},
             {"Item1Qty", "3"},
             {"Item1UnitValue", "1000"},
             {"Item1UnitValueDigits", "2"}});
  LRefusal refusal;
  ASSERT_TRUE(ReceiveOrder(profile.get(), "10000", "2024-07-01", "", &refusal)) << refusal.szMessage;
  EXPECT_DOUBLE_EQ(Stock(itemA), 6);
  ASSERT_TRUE(ReturnOrderStock(profile.get(), "10000", "2024-07-02", "", &refusal)) << refusal.szMessage;
  EXPECT_DOUBLE_EQ(Stock(itemA), 0);
  // The history names the kit with its own quantity and cost, -3 * 10.00 = -30.00, and has no line
  // for the parts that were moved.
  EXPECT_EQ(DayFile("ReceiveHistory", "2024-07-02"),
            "\"-3\",\"" + kit + "\",\"$10.00\",\"Main Warehouse\",\"\",\"10000\",\"-$30.00\",\"\"\r\n");
}

}  // namespace
