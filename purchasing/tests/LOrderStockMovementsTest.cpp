/*
 * Checks how stock is received and returned against a purchase order, from the list of orders
 * offered, through the rows loaded for one order, to the records saved. A typical test writes an
 * order with PutOrder, runs a load, receive or return call, then reads back the item stock, the
 * order's fields and the history file of the day, which have to agree. Refused calls are checked
 * the same way, by their message and by records that stay as they were. The last test forks
 * processes that compete for one open quantity.
 */
#include "purchasing/LOrderStockMovements.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LItemLookup.h"
#include "inventory/LRefusal.h"
#include "inventory/LStockChange.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/POrderRecord.h"
#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

// Gives each test one supplier and two items with no stock in Main Warehouse, so a stock figure
// read later is the sum of what the test itself moved. Item A carries the levels 1 and 8 that the
// load test reads back as its warning and ideal quantities; item B has 0 for both.
class OrderStockMovementsTest : public KPurchasingTest::OrderFixture {
 protected:
  // The base SetUp has to run first, because the supplier and the items are added to the profile
  // it prepares.
  void SetUp() override {
    OrderFixture::SetUp();
    acme = AddSupplier("Acme");
    itemA = AddItem({{"Name", "A"}, {"Description", "Anvil"}, {"LocationsAndQuantities", "\"1/0.00/1.00/8.00\","}});
    itemB = AddItem({{"Name", "B"}, {"Description", "Bell"}, {"LocationsAndQuantities", "\"1/0.00/0.00/0.00\","}});
  }

  // A recorded order into Main Warehouse from Acme with lines of (item key,
  // ordered, received or nullptr) and the status fields given.
  void PutOrder(const char* key, const std::vector<std::tuple<std::string, const char*, const char*>>& lines,
                const char* stockReceived = "0", bool bPartial = false, const char* table = nullptr) {
    // Drafts are put in their own table through the last argument. Without it the order goes to
    // the Orders table, the one the Order helper reads back.
    const char* tablePath = table ? table : profile->pOrders->Path();
    (void)LRecordTable::Delete(tablePath, key);  // no fields of an earlier order stay
    LRecord order;
    order.BindKey(tablePath, key);
    order.SetString("Location", "1");
    order.SetString("Supplier", acme.c_str());
    order.SetInt("ItemCount", static_cast<i32>(lines.size()));
    char field[kOrderFieldNameSize];
    for (size_t i = 0; i < lines.size(); ++i) {
      // Line fields are numbered from 1 while the vector counts from 0, so lines[0] becomes the
      // Item1 fields.
      const i32 line = static_cast<i32>(i) + 1;
      OrderLineField(field, line, "ID");
      order.SetString(field, std::get<0>(lines[i]).c_str());
      OrderLineField(field, line, "Description");
      order.SetString(field, ("line " + std::to_string(line)).c_str());
      OrderLineField(field, line, "Qty");
      order.SetString(field, std::get<1>(lines[i]));
      // nullptr leaves the received quantity out of the record altogether, which lets a test tell
      // a line never received from one stored as "0".
      if (std::get<2>(lines[i])) {
        OrderLineField(field, line, "QtyRecd");
        order.SetString(field, std::get<2>(lines[i]));
      }
      OrderLineField(field, line, "UnitValue");
      // 250 at 2 digits is $2.50, the same cost that Row gives by default.
      order.SetString(field, "250");
      OrderLineField(field, line, "UnitValueDigits");
      order.SetString(field, "2");
    }
    order.SetString("StockReceived", stockReceived);
    // StockPartial is written only when set. The tests expect the field to be gone, not "0", once
    // an order is no longer partly received.
    if (bPartial) order.SetString("StockPartial", "1");
    // A failed ASSERT leaves only this helper, not the test that called it, so the test would run
    // on and fail again at its own checks.
    ASSERT_TRUE(order.Save());
  }

  double Stock(const std::string& key) {
    LRecord item;
    // -999 is a quantity no test expects, so an item that cannot be opened fails the comparison
    // instead of passing for an empty stock.
    if (!item.Open(profile->pItems->Path(), key.c_str())) return -999;
    return GetItemLocationQuantity(profile.get(), &item, "Main Warehouse", kStockQuantity);
  }
  std::string Order(const char* key, const char* field) { return OrderField(profile->pOrders->Path(), key, field); }

  // Builds a row as texts, the form in which the dialog hands it over; turning them into numbers
  // and refusing bad ones is left to the call under test.
  static LStockMovementRow Row(const char* code, const char* quantity, const char* cost = "$2.50",
                               const char* location = "Main Warehouse") {
    LStockMovementRow row;
    snprintf(row.szItemCode, sizeof row.szItemCode, "%s", code);
    snprintf(row.szLocation, sizeof row.szLocation, "%s", location);
    snprintf(row.szQuantity, sizeof row.szQuantity, "%s", quantity);
    snprintf(row.szAmount, sizeof row.szAmount, "%s", cost);
    return row;
  }

  std::string acme;
  std::string itemA;
  std::string itemB;
};

// An order can be offered by both dialogs. 10001 is open and only receivable, 10002 is partly
// received and appears in both lists, 10003 is fully received and only returnable. The draft DFT1
// lies in another table and appears in neither.
TEST_F(OrderStockMovementsTest, EachDialogOffersTheOrdersItCanMoveStockAgainst) {
  PutOrder("10001", {{itemA, "1", nullptr}});
  PutOrder("10002", {{itemA, "4", "2"}}, "0", /*bPartial=*/true);
  PutOrder("10003", {{itemA, "4", nullptr}}, "1");
  PutOrder("DFT1", {{itemA, "4", nullptr}}, "0", false, profile->pDraftOrders->Path());
  LStringList keys;
  // In store order, which is no particular order.
  const auto sorted = [&keys] {
    std::vector<std::string> out(keys.items, keys.items + keys.count);
    std::sort(out.begin(), out.end());
    return out;
  };
  ListOrdersToReceive(profile.get(), &keys);
  EXPECT_EQ(sorted(), (std::vector<std::string>{"10001", "10002"}));
  // The same list object is filled again, so this call must replace the earlier keys; otherwise
  // 10001 would still be in it.
  ListOrdersToReturn(profile.get(), &keys);
  EXPECT_EQ(sorted(), (std::vector<std::string>{"10002", "10003"}));
}

TEST_F(OrderStockMovementsTest, APartlyReceivedOrderLoadsItsOpenRestsAndRefusesMore) {
  PutOrder("10000", {{itemA, "10", "4"}, {itemB, "5", nullptr}}, "0", /*bPartial=*/true);
  LOrderMovementLoad load;
  ASSERT_TRUE(LoadOrderForReceipt(profile.get(), "10000", &load));
  EXPECT_TRUE(load.bPartialNotice);
  ASSERT_EQ(load.rows.size(), 2u);
  const LOrderMovementRow& first = load.rows[0];
  EXPECT_STREQ(first.row.szItemCode, "A");
  EXPECT_STREQ(first.szDescription, "line 1");
  EXPECT_STREQ(first.row.szLocation, "Main Warehouse");
  EXPECT_STREQ(first.szOrdered, "10");
  EXPECT_STREQ(first.row.szQuantity, "6");
  // The loaded amount ends in a space. The return test passes such a row straight back and expects
  // "$2.50" without the space in the history.
  EXPECT_STREQ(first.row.szAmount, "$2.50 ");
  EXPECT_STREQ(first.szWarning, "1");
  EXPECT_STREQ(first.szIdeal, "8");
  EXPECT_STREQ(load.rows[1].row.szQuantity, "5");

  // The limits are kept by row index, so a row is checked against the line it was loaded from: 6
  // for row 0 and 5 for row 1.
  const double open[] = {load.rows[0].dLimit, load.rows[1].dLimit};
  char message[kLTextSize];
  EXPECT_TRUE(CheckOrderReceiveRow(profile.get(), Row("A", "6"), 0, open, 2, message)) << message;
  EXPECT_FALSE(CheckOrderReceiveRow(profile.get(), Row("A", "7"), 0, open, 2, message));
  EXPECT_STREQ(message, kOrderReceiptTooLarge);
  EXPECT_FALSE(CheckOrderReceiveRow(profile.get(), Row("A", "-1"), 0, open, 2, message));
  EXPECT_STREQ(message, "The quantity cannot be negative.");
  // A row added after the order's lines is refused without a word.
  EXPECT_FALSE(CheckOrderReceiveRow(profile.get(), Row("A", "1"), 2, open, 2, message));
  // The buffer still held the text about negative quantities, so an empty string here means the
  // call cleared it.
  EXPECT_STREQ(message, "");

  LRefusal refusal;
  // Row 0 asks for 7 of 6 open while row 1 would fit. The receipt is refused as a whole, with the
  // offending row named and no history written.
  const LStockMovementRow tooMuch[] = {Row("A", "7"), Row("B", "5")};
  EXPECT_FALSE(ReceiveStockAgainstOrder(profile.get(), "10000", tooMuch, 2, "2024-05-12", "", nullptr, &refusal));
  EXPECT_STREQ(refusal.szMessage, kOrderReceiptTooLarge);
  EXPECT_STREQ(refusal.szField, "rows");
  EXPECT_EQ(refusal.iRow, 0);
  EXPECT_DOUBLE_EQ(Stock(itemA), 0);
  EXPECT_EQ(DayFile("ReceiveHistory", "2024-05-12"), "");
}

// An order is complete only when each line is. The first receipt brings A to 4 + 6 = 10 but leaves
// B at 0 of 5, so the order stays partial; the second adds the 5 of B, sets StockReceived and
// removes StockPartial.
TEST_F(OrderStockMovementsTest, ReceivingTheOpenRestsCompletesTheOrderOnce) {
  PutOrder("10000", {{itemA, "10", "4"}, {itemB, "5", nullptr}}, "0", /*bPartial=*/true);
  const LStockMovementRow rows[] = {Row("A", "6"), Row("B", "0")};
  LRefusal refusal;
  // Starts as true so that the false expected below has to come from the call.
  bool bReceived = true;
  ASSERT_TRUE(ReceiveStockAgainstOrder(profile.get(), "10000", rows, 2, "2024-05-12", "first", &bReceived, &refusal))
      << refusal.szMessage;
  EXPECT_FALSE(bReceived);  // B is still open
  EXPECT_DOUBLE_EQ(Stock(itemA), 6);
  EXPECT_DOUBLE_EQ(Stock(itemB), 0);  // a row of 0 moves nothing and writes no line
  // The received quantity is the running total of 4 + 6, not the last receipt, and is stored with
  // six decimals.
  EXPECT_EQ(Order("10000", "Item1QtyRecd"), "10.000000");
  EXPECT_EQ(Order("10000", "StockPartial"), "1");
  EXPECT_EQ(Order("10000", "Receipt Date"), "2024-05-12");
  EXPECT_EQ(DayFile("ReceiveHistory", "2024-05-12"),
            "\"6\",\"" + itemA + "\",\"$2.50\",\"Main Warehouse\",\"Acme\",\"10000\",\"$15.00\",\"first\"\r\n");

  // B is received at $1.00 although its order line says $2.50: the cost in a row may differ from
  // the order.
  const LStockMovementRow rest[] = {Row("A", "0"), Row("B", "5", "$1.00")};
  ASSERT_TRUE(ReceiveStockAgainstOrder(profile.get(), "10000", rest, 2, "2024-05-13", "", &bReceived, &refusal))
      << refusal.szMessage;
  EXPECT_TRUE(bReceived);
  EXPECT_EQ(Order("10000", "StockReceived"), "1");
  EXPECT_EQ(Order("10000", "StockPartial"), "<absent>");

  // Already received: refused at the order, and nothing moves.
  const std::string before = OrderFile("Orders", "10000");
  EXPECT_FALSE(ReceiveStockAgainstOrder(profile.get(), "10000", rest, 2, "2024-05-14", "", &bReceived, &refusal));
  EXPECT_STREQ(refusal.szField, "order");
  EXPECT_STREQ(refusal.szMessage, "Stock for order 10000 has already been received.");
  // Comparing the whole file also catches a change to fields this test does not name, such as the
  // receipt date.
  EXPECT_EQ(OrderFile("Orders", "10000"), before);
  EXPECT_DOUBLE_EQ(Stock(itemB), 5);
  EXPECT_EQ(DayFile("ReceiveHistory", "2024-05-14"), "");
}

// The quantities shown when an order was loaded may be out of date when it is received. After 4 of
// 10 have come in, 6 are open, so the loaded 10 must be refused against the record as it is now,
// and not accepted because it once fitted.
TEST_F(OrderStockMovementsTest, AReceiptMadeMeanwhileIsNotReceivedTwice) {
  PutOrder("10000", {{itemA, "10", nullptr}});
  LOrderMovementLoad load;
  ASSERT_TRUE(LoadOrderForReceipt(profile.get(), "10000", &load));
  ASSERT_STREQ(load.rows[0].row.szQuantity, "10");
  // Another window receives 4 before this one presses Receive with the 10 it loaded.
  LRefusal refusal;
  const LOrderStockRow four[] = {{"A", "Main Warehouse", 4, 250, 2}};
  ASSERT_TRUE(MoveStockAgainstOrder(profile.get(), "10000", four, 1, false, "2024-05-12", "", false, &refusal));
  EXPECT_FALSE(
      ReceiveStockAgainstOrder(profile.get(), "10000", &load.rows[0].row, 1, "2024-05-12", "", nullptr, &refusal));
  EXPECT_STREQ(refusal.szMessage, kOrderReceiptTooLarge);
  // The order's own movement refuses it as well, under the order's lock.
  const LOrderStockRow ten[] = {{"A", "Main Warehouse", 10, 250, 2}};
  EXPECT_FALSE(MoveStockAgainstOrder(profile.get(), "10000", ten, 1, false, "2024-05-12", "", false, &refusal));
  EXPECT_STREQ(refusal.szMessage, kOrderReceiptTooLarge);
  EXPECT_DOUBLE_EQ(Stock(itemA), 4);
  EXPECT_EQ(Order("10000", "Item1QtyRecd"), "4.000000");
}

// Rows are matched to order lines by position, and the item code in a row must still name the item
// of that line. Here one item has a code equal to the key of item A, so a lookup by key first
// would move stock of the wrong item.
TEST_F(OrderStockMovementsTest, OrderRowsKeepTheirItemsAndNameItemsByCode) {
  // An item whose code reads like the key of item A.
  const std::string one = AddItem({{"Name", itemA.c_str()}, {"LocationsAndQuantities", "\"1/0.00/0.00/0.00\","}});
  PutOrder("10000", {{one, "3", nullptr}, {itemB, "2", nullptr}});
  LRefusal refusal;
  const LStockMovementRow swapped[] = {Row("B", "1"), Row("B", "1")};
  EXPECT_FALSE(ReceiveStockAgainstOrder(profile.get(), "10000", swapped, 2, "2024-05-12", "", nullptr, &refusal));
  EXPECT_STREQ(refusal.szMessage, kOrderItemCodeChanged);
  EXPECT_EQ(refusal.iRow, 0);
  // A row after the order's lines belongs to none.
  const LStockMovementRow extra[] = {Row(itemA.c_str(), "1"), Row("B", "1"), Row("A", "1")};
  EXPECT_FALSE(ReceiveStockAgainstOrder(profile.get(), "10000", extra, 3, "2024-05-12", "", nullptr, &refusal));
  // The first two rows would fit their lines; the third has no line behind it and stops the whole
  // receipt.
  EXPECT_EQ(refusal.iRow, 2);

  const LStockMovementRow rows[] = {Row(itemA.c_str(), "3"), Row("B", "2")};
  ASSERT_TRUE(ReceiveStockAgainstOrder(profile.get(), "10000", rows, 2, "2024-05-12", "", nullptr, &refusal))
      << refusal.szMessage;
  // The stock went to the item whose code was typed, and item A, whose key has the same text,
  // stays at 0.
  EXPECT_DOUBLE_EQ(Stock(one), 3);
  EXPECT_DOUBLE_EQ(Stock(itemA), 0);
  EXPECT_EQ(Order("10000", "StockReceived"), "1");
}

// Marking closes an order that still has 2 of 4 open. A further receipt of 2 would fit by quantity
// and is refused all the same.
TEST_F(OrderStockMovementsTest, MarkingReceivedEndsFurtherReceipts) {
  PutOrder("10000", {{itemA, "4", nullptr}});
  const LStockMovementRow two[] = {Row("A", "2")};
  LRefusal refusal;
  bool bReceived = true;
  ASSERT_TRUE(ReceiveStockAgainstOrder(profile.get(), "10000", two, 1, "2024-05-12", "", &bReceived, &refusal));
  EXPECT_FALSE(bReceived);
  ASSERT_TRUE(MarkOrderReceived(profile.get(), "10000"));
  EXPECT_EQ(Order("10000", "StockReceived"), "1");
  EXPECT_EQ(Order("10000", "StockPartial"), "<absent>");
  EXPECT_FALSE(ReceiveStockAgainstOrder(profile.get(), "10000", two, 1, "2024-05-13", "", &bReceived, &refusal));
  EXPECT_FALSE(MarkOrderReceived(profile.get(), "10999"));
  // Marking an unknown order must not create a record for it as a side effect.
  EXPECT_FALSE(KTest::FileExists(folder + "/Orders/10999.dat"));
}

// An order number is checked before anything is moved, with one message for an empty number and
// another for one not in the Orders table. A draft counts as not found, although its record exists
// in the drafts table.
TEST_F(OrderStockMovementsTest, OrderNumberRefusals) {
  PutOrder("DFT7", {{itemA, "4", nullptr}}, "0", false, profile->pDraftOrders->Path());
  const LStockMovementRow rows[] = {Row("A", "1")};
  struct Case {
    const char* number;
    const char* message;
  } cases[] = {{"", kOrderNotChosen}, {"10404", kOrderNotFound}, {"DFT7", kOrderNotFound}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    LRefusal refusal;
    EXPECT_FALSE(ReceiveStockAgainstOrder(profile.get(), c.number, rows, 1, "2024-05-12", "", nullptr, &refusal));
    EXPECT_STREQ(refusal.szField, "order");
    EXPECT_STREQ(refusal.szMessage, c.message);
    EXPECT_FALSE(ReturnStockAgainstOrder(profile.get(), c.number, rows, 1, "2024-05-12", "", &refusal));
    EXPECT_STREQ(refusal.szMessage, c.message);
    LOrderMovementLoad load;
    EXPECT_FALSE(LoadOrderForReceipt(profile.get(), c.number, &load));
    EXPECT_FALSE(LoadOrderForReturn(profile.get(), c.number, &load));
  }
  PutOrder("10000", {{itemA, "4", nullptr}});
  LRefusal refusal;
  // The order is valid here, so the row count of 0 is what causes the refusal.
  EXPECT_FALSE(ReceiveStockAgainstOrder(profile.get(), "10000", rows, 0, "2024-05-12", "", nullptr, &refusal));
  EXPECT_STREQ(refusal.szMessage, "There are no items in your list.");
  EXPECT_DOUBLE_EQ(Stock(itemA), 0);
}

// A return offers what was received, line by line. A line with nothing received gives no row. An
// order marked received as a whole offers its ordered quantities, 5 and 3, even where the stored
// received quantity says 2. An order with nothing received still loads, with no rows.
TEST_F(OrderStockMovementsTest, AReturnListsWhatWasReceived) {
  struct Case {
    const char* name;
    const char* stockReceived;
    bool bPartial;
    const char* recd1;
    const char* recd2;
    // The notice follows the quantities, not the StockPartial flag: with 5 of 5 and 3 of 3
    // received it is off although the flag is set.
    bool bNotice;
    std::vector<std::string> quantities;
  } cases[] = {
      {"line 1 in full, line 2 not at all", "0", true, "5", "0", true, {"5"}},
      {"received as a whole with stale received quantities", "1", false, "2", nullptr, false, {"5", "3"}},
      {"both lines in full", "0", true, "5", "3", false, {"5", "3"}},
      {"open", "0", false, nullptr, nullptr, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutOrder("10000", {{itemA, "5", c.recd1}, {itemB, "3", c.recd2}}, c.stockReceived, c.bPartial);
    LOrderMovementLoad load;
    ASSERT_TRUE(LoadOrderForReturn(profile.get(), "10000", &load));
    EXPECT_EQ(load.bPartialNotice, c.bNotice);
    std::vector<std::string> quantities;
    for (const LOrderMovementRow& row : load.rows) quantities.push_back(row.row.szQuantity);
    EXPECT_EQ(quantities, c.quantities);
  }
}

// A return has two limits, the stock at the location and the quantity received against the order.
// The steps meet them one at a time: first no stock, then enough stock but more than was received,
// then a return of exactly 5.
TEST_F(OrderStockMovementsTest, ReturningAReceivedLineLowersItsReceivedQuantity) {
  PutOrder("10000", {{itemA, "5", "5"}, {itemB, "3", "0"}}, "0", /*bPartial=*/true);
  LStockMovementRow five = Row("A", "5");
  LRefusal refusal;
  // Nothing in stock yet: the return is refused by the stock check.
  EXPECT_FALSE(ReturnStockAgainstOrder(profile.get(), "10000", &five, 1, "2024-06-01", "", &refusal));
  EXPECT_STREQ(refusal.szMessage, "There is an invalid stock quantity value in your list.");
  // Stock that came in another way (specific items, no order).
  ASSERT_TRUE(
      ReceiveItemStock(profile.get(), "Acme", itemA.c_str(), "Main Warehouse", 250, 2, "2024-05-30", "", "", 8));

  LOrderMovementLoad load;
  ASSERT_TRUE(LoadOrderForReturn(profile.get(), "10000", &load));
  ASSERT_EQ(load.rows.size(), 1u);
  // The row shows the 8 in stock beside the 5 that can be returned, so the two figures are not
  // mixed up.
  EXPECT_STREQ(load.rows[0].szStock, "8");
  // 6 is within the stock of 8 but over the 5 received, so only the order's limit can refuse it.
  LStockMovementRow six = Row("A", "6");
  EXPECT_FALSE(ReturnStockAgainstOrder(profile.get(), "10000", &six, 1, "2024-06-01", "", &refusal));
  EXPECT_STREQ(refusal.szMessage, "More of this item is being returned than was received against order 10000.");
  EXPECT_DOUBLE_EQ(Stock(itemA), 8);

  ASSERT_TRUE(ReturnStockAgainstOrder(profile.get(), "10000", &load.rows[0].row, 1, "2024-06-01", "Return to Supplier",
                                      &refusal))
      << refusal.szMessage;
  // 8 - 5 leaves 3, and the received quantity drops from 5 to 0. With nothing received on either
  // line the order is open again, so StockPartial goes as well.
  EXPECT_DOUBLE_EQ(Stock(itemA), 3);
  EXPECT_EQ(Order("10000", "Item1QtyRecd"), "0.000000");
  EXPECT_EQ(Order("10000", "StockReceived"), "0");
  EXPECT_EQ(Order("10000", "StockPartial"), "<absent>");
  // A return is written as a negative quantity and amount, 5 x $2.50 = -$12.50. The earlier
  // receipt has another date, so this day's file holds the return alone.
  EXPECT_EQ(DayFile("ReceiveHistory", "2024-06-01"), "\"-5\",\"" + itemA +
                                                         "\",\"$2.50\",\"Main Warehouse\",\"Acme\",\"10000\","
                                                         "\"-$12.50\",\"Return to Supplier\"\r\n");
  // Nothing received is left to return.
  EXPECT_FALSE(ReturnStockAgainstOrder(profile.get(), "10000", &five, 1, "2024-06-02", "", &refusal));
  EXPECT_STREQ(refusal.szField, "order");
  EXPECT_DOUBLE_EQ(Stock(itemA), 3);
}

// Two receipts of 6 make 12, more than the 10 open, so whichever process comes first must shut out
// the other three. This holds only if the open quantity is read and updated under one lock.
TEST_F(OrderStockMovementsTest, ProcessesReceivingTheSameOrderAtOnceNeverReceiveMoreThanIsOpen) {
  PutOrder("10000", {{itemA, "10", nullptr}});
  // Every window loaded the order while all 10 were open and receives 6 at the
  // same moment: only one receipt fits.
  constexpr int kProcesses = 4;
  std::vector<pid_t> children;
  for (int n = 0; n < kProcesses; ++n) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each child opens its own profile on the shared folder, as a separate window would, instead
      // of using the object inherited from the parent.
      LProfile own(folder.c_str());
      // Half of them through the dialog's OK, half straight through the
      // order's movement (which sees no check made before its lock).
      if (n % 2 == 0) {
        const LStockMovementRow rows[] = {Row("A", "6")};
        LRefusal refusal;
        // _exit ends the child at once, without the exit handlers and buffered output inherited
        // from the parent, and keeps it from running on into the rest of the test. Status 0 means
        // the receipt was made.
        _exit(ReceiveStockAgainstOrder(&own, "10000", rows, 1, "2024-05-12", "", nullptr, &refusal) ? 0 : 1);
      }
      const LOrderStockRow rows[] = {{"A", "Main Warehouse", 6, 250, 2}};
      LRefusal refusal;
      _exit(MoveStockAgainstOrder(&own, "10000", rows, 1, false, "2024-05-12", "", false, &refusal) ? 0 : 1);
    }
    children.push_back(child);
  }
  int received = 0;
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status, so it fails the test here and is not counted
    // as a refusal.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) ++received;
  }
  EXPECT_EQ(received, 1);
  EXPECT_DOUBLE_EQ(Stock(itemA), 6);
  EXPECT_EQ(Order("10000", "Item1QtyRecd"), "6.000000");
  // A single history line shows that the three losing processes left no trace there either.
  EXPECT_EQ(DayFile("ReceiveHistory", "2024-05-12"),
            "\"6\",\"" + itemA + "\",\"$2.50\",\"Main Warehouse\",\"Acme\",\"10000\",\"$15.00\",\"\"\r\n");
}

}  // namespace
