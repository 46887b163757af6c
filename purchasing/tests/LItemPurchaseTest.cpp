// Buying one item without an order: every check before the first write, the
// purchase's own order number taken from the order counter, the supplier added
// only for a purchase that is made.

#include "purchasing/LItemPurchase.h"

#include <cmath>
#include <set>
#include <string>

#include "foundation/LRecord.h"
#include "inventory/LRefusal.h"
#include "purchasing/POrderRecord.h"
#include "purchasing/tests/PurchasingTestSupport.h"
#include "testsupport/ChildProcesses.h"

namespace {

// Receives stock for a single item through ReceivePurchase and checks the item, supplier, order
// counter and receive history it touches. Purchase builds a valid request that each test alters
// before submitting it. Snapshot captures the tables involved, so a refusal can be shown to have
// written nothing. The last test runs purchases and ordinary orders side by side in two processes
// that draw on the same counter.
class LItemPurchaseTest : public KPurchasingTest::OrderFixture {
 protected:
  void SetUp() override {
    OrderFixture::SetUp();
    // The item starts with 1 in stock at location 1; the totals expected later all build on this.
    saw = AddItem({{"Name", "Saw"}, {"LocationsAndQuantities", "\"1/1.00/0.00/0.00\","}, {"Quantity", "1"}});
  }

  // A unit cost of 250 with two cost digits is 2.50. The item key points into saw, so saw must
  // stay unchanged for as long as the returned purchase is in use. The spaces around "Acme" are
  // there to be trimmed.
  LItemPurchase Purchase() const {
    LItemPurchase purchase;
    purchase.pszItemKey = saw.c_str();
    purchase.pszLocation = "Main Warehouse";
    purchase.pszSupplier = " Acme ";
    purchase.dQuantity = 3;
    purchase.iUnitCost = 250;
    purchase.iCostDigits = 2;
    purchase.pszDate = "2026-03-04";
    purchase.pszNote = "first delivery";
    return purchase;
  }

  // Every file of the tables a purchase may write.
  std::string Snapshot() const {
    // Misc is included because it holds the order counter: a refused purchase must not use up a
    // number.
    return KTest::SnapshotTables(folder, {"Items", "Suppliers", "Misc", "Orders", "ReceiveHistory"});
  }

  std::string saw;
};

TEST_F(LItemPurchaseTest, ARefusedPurchaseWritesNothingNotEvenTheSupplierOrTheCounter) {
  struct Case {
    const char* label;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*change)(LItemPurchase*);
    const char* message;
    const char* field;
  };
  // Typed text is judged in place of the number, so "three" is refused although dQuantity is a
  // valid 3. The cost limit applies in the smallest unit: 100,000,000,000 typed with two digits
  // becomes 10^13, the same value refused in iUnitCost.
  const Case cases[] = {
      {"unknown item", [](LItemPurchase* p) { p->pszItemKey = "99"; }, "The item could not be found.", ""},
      {"no date", [](LItemPurchase* p) { p->pszDate = "2026-02-30"; }, kPurchaseBadDate, "date"},
      {"no quantity", [](LItemPurchase* p) { p->dQuantity = 0; }, "The quantity must be positive.", "quantity"},
      {"not a number", [](LItemPurchase* p) { p->dQuantity = std::nan(""); }, "The quantity must be positive.",
       "quantity"},
      {"negative cost", [](LItemPurchase* p) { p->iUnitCost = -1; }, "Enter a proper currency value.", "cost"},
      {"cost too large", [](LItemPurchase* p) { p->iUnitCost = 10000000000000LL; }, "Enter a proper currency value.",
       "cost"},
      {"no supplier", [](LItemPurchase* p) { p->pszSupplier = "   "; }, "Please enter supplier name", "supplier"},
      {"unknown location", [](LItemPurchase* p) { p->pszLocation = "Nowhere"; }, "The stock could not be changed.",
       "location"},
      {"typed quantity no number", [](LItemPurchase* p) { p->pszQuantityText = "three"; },
       "Enter a proper quantity value.", "quantity"},
      {"typed quantity 0", [](LItemPurchase* p) { p->pszQuantityText = "0"; }, "The quantity must be positive.",
       "quantity"},
      {"typed quantity before a bad cost",
       [](LItemPurchase* p) {
         // Both texts are bad and the quantity is the one reported, which fixes the order:
         // quantity before cost.
         p->pszQuantityText = "-2";
         p->pszUnitCostText = "x";
       },
       "The quantity must be positive.", "quantity"},
      {"typed cost no money", [](LItemPurchase* p) { p->pszUnitCostText = "x"; }, "Enter a proper currency value.",
       "cost"},
      {"typed cost of 10^13", [](LItemPurchase* p) { p->pszUnitCostText = "100000000000"; },
       "The item value must be positive and less than 100,000,000,000.", "cost"},
      {"typed cost below 0", [](LItemPurchase* p) { p->pszUnitCostText = "-1"; },
       "The item value must be positive and less than 100,000,000,000.", "cost"},
      {"bad date before a bad typed quantity",
       [](LItemPurchase* p) {
         // Likewise the date is checked before the quantity, so month 13 is reported and the "x"
         // is not.
         p->pszDate = "2026-13-01";
         p->pszQuantityText = "x";
       },
       kPurchaseBadDate, "date"},
  };
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Starting from a fresh purchase leaves each case with only its own change, so the message can
    // be traced to it.
    LItemPurchase purchase = Purchase();
    c.change(&purchase);
    LRefusal refusal;
    char number[kLTextSize] = {};
    EXPECT_FALSE(ReceivePurchase(profile.get(), purchase, number, &refusal));
    EXPECT_STREQ(refusal.szMessage, c.message);
    EXPECT_STREQ(refusal.szField, c.field);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(LItemPurchaseTest, APurchaseTakesTheNextOrderNumberAndLeavesNoOrderBehind) {
  // Order 10001 was made without the counter: the purchases step over it.
  PutRecord(profile->pOrders->Path(), "10001", {{"Date", "2024-01-01"}});
  char number[kLTextSize] = {};
  LRefusal refusal;
  // With no counter stored yet, numbering begins at 10000.
  ASSERT_TRUE(ReceivePurchase(profile.get(), Purchase(), number, &refusal)) << refusal.szMessage;
  EXPECT_STREQ(number, "10000");
  LItemPurchase second = Purchase();
  // Differs from the first supplier only in case, so it must match the existing record instead of
  // adding another.
  second.pszSupplier = "ACME";
  second.dQuantity = 1;
  ASSERT_TRUE(ReceivePurchase(profile.get(), second, number, &refusal)) << refusal.szMessage;
  EXPECT_STREQ(number, "10002");

  // The counter holds the next number to try: 10000 was used, 10001 was found taken, 10002 was
  // used, leaving 10003.
  EXPECT_EQ(OrderField(profile->TablePath("Misc"), "Order", "Number"), "10003");
  EXPECT_FALSE(KTest::FileExists(folder + "/Orders/10000.dat"));
  EXPECT_FALSE(KTest::FileExists(folder + "/Orders/10002.dat"));
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10001", "Date"), "2024-01-01");
  // 1 at the start, plus 3 and then 1 received.
  EXPECT_EQ(Field(saw, "Quantity"), "5.000000");
  // One supplier, named as first typed (trimmed); the lines name it as typed.
  EXPECT_EQ(KTest::ReadFile(folder + "/Suppliers/1.dat"), "Name=Acme");
  EXPECT_FALSE(KTest::FileExists(folder + "/Suppliers/2.dat"));
  const std::string history = DayFile("ReceiveHistory", "2026-03-04");
  // Supplier and purchase number are neighbouring columns, so one search string proves that they
  // stand on the same line.
  EXPECT_NE(history.find("\"Acme\",\"10000\""), std::string::npos) << history;
  EXPECT_NE(history.find("\"ACME\",\"10002\""), std::string::npos) << history;
  EXPECT_NE(history.find("first delivery"), std::string::npos) << history;
}

TEST_F(LItemPurchaseTest, TypedQuantityAndCostAreReadInTheBusinessFormats) {
  LItemPurchase purchase = Purchase();
  // Both numbers would be refused on their own, so success shows that the typed texts replace
  // them.
  purchase.dQuantity = 0;
  purchase.iUnitCost = -1;
  purchase.pszQuantityText = "1.5";
  purchase.pszUnitCostText = "$1,000.5";
  char number[kLTextSize] = {};
  LRefusal refusal;
  ASSERT_TRUE(ReceivePurchase(profile.get(), purchase, number, &refusal)) << refusal.szMessage;
  // The 1 in stock plus the typed 1.5.
  EXPECT_EQ(Field(saw, "Quantity"), "2.500000");
  const std::string history = DayFile("ReceiveHistory", "2026-03-04");
  // rfind with position 0 can match only at the very start, so this must be the file's first line.
  // The history formats the values anew: "1.5" becomes 1.50 and "$1,000.5" becomes $1,000.50.
  EXPECT_EQ(history.rfind("\"1.50\",\"" + saw + "\",\"$1,000.50\",\"Main Warehouse\",\"Acme\",", 0), 0u) << history;
}

TEST_F(LItemPurchaseTest, PurchasesAndRecordedOrdersInTwoProcessesNeverShareANumber) {
  constexpr int kEach = 40;
  int failed = 0;
  const auto numbers = KTest::RunChildrenCollectingLines(
      2,
      [&](const KTest::LineEmitter& emit) {
        // Each child opens its own profile on the shared folder, so the two meet only through the
        // files.
        LProfile own(folder.c_str());
        for (int i = 0; i < kEach; ++i) {
          LRecord order;
          // NextOrderNumber supplies a record that the caller still has to save. Alternating such
          // orders with purchases makes both ways of taking a number compete for the counter.
          if (!NextOrderNumber(&own, &order) || !order.Save() || !emit(order.Key())) return false;
          LItemPurchase purchase = Purchase();
          purchase.dQuantity = 1;
          char number[kLTextSize];
          LRefusal refusal;
          if (!ReceivePurchase(&own, purchase, number, &refusal) || !emit(number)) return false;
        }
        return true;
      },
      &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(numbers.size(), 4u * kEach);
  // Two processes each emit 40 order numbers and 40 purchase numbers, 160 in all. A set drops
  // duplicates, so a shared number would make it smaller than the list.
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), 4u * kEach);
  // Only the purchases add stock: 1 + 2 * 40 = 81. A lower figure would mean that one process had
  // overwritten the other's update.
  EXPECT_EQ(Field(saw, "Quantity"), std::to_string(1 + 2 * kEach) + ".000000");
}

}  // namespace
