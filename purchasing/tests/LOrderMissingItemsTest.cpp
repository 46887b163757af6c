#include "purchasing/LOrderMissingItems.h"

#include <time.h>

#include <string>

#include "foundation/LDateTime.h"
#include "foundation/LRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LRefusal.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/POrderRecord.h"
#include "purchasing/tests/PurchasingTestSupport.h"
#include "testsupport/ChildProcesses.h"

namespace {

class LOrderMissingItemsTest : public KPurchasingTest::OrderFixture {
 protected:
  void SetUp() override {
    OrderFixture::SetUp();
    itemA = AddItem({{"Name", "A"}, {"LocationsAndQuantities", "\"1/0.00/0.00/0.00\","}});
    acme = AddSupplier("Acme");
    LFormatDateIso(time(nullptr), today);
  }
  // An order in the table naming item A, the unknown code NEW twice (as the
  // save stores a code no item has) and, at 4 digits, the unknown code "odd".
  void PutOrder(const char* tablePath, const char* key) {
    PutRecord(tablePath, key,
              {{"Location", "1"},
               {"Supplier", acme.c_str()},
               {"Date", "2024-05-01"},
               {"ItemCount", "4"},
               {"Item1ID", itemA.c_str()},
               {"Item1Qty", "1.000000"},
               {"Item2ID", "NEW"},
               {"Item2Qty", "3.000000"},
               {"Item2Description", "New thing"},
               {"Item2UnitValue", "250"},
               {"Item2UnitValueDigits", "2"},
               {"Item2TaxName", "None"},
               {"Item3ID", "NEW"},
               {"Item3Qty", "2.000000"},
               {"Item4ID", "odd"},
               {"Item4Qty", "1.000000"},
               {"Item4UnitValue", "12345"},
               {"Item4UnitValueDigits", "4"}});
  }
  double Stock(const std::string& key) {
    LRecord item;
    if (!item.Open(profile->pItems->Path(), key.c_str())) return -999;
    return GetItemLocationQuantity(profile.get(), &item, "Main Warehouse", kStockQuantity);
  }
  std::string Snapshot() {
    return KTest::SnapshotTables(folder, {"Orders", "OrdersDrafts", "OrdersRecurring", "Items"});
  }

  std::string itemA;
  std::string acme;
  char today[kLTextSize] = {};
};

// The browser's rule: code, description, cost with its own digits, price at
// the currency digits, a stock row with zero levels; one item per code, and
// every line of the code points at it afterwards.
TEST_F(LOrderMissingItemsTest, TheBrowsersRuleMakesEachCodeOnceAndLinksTheLines) {
  PutOrder(profile->pDraftOrders->Path(), "DFT1");
  ASSERT_TRUE(OrderLacksItems(profile.get(), LOrderKind::kOrder, "DFT1"));
  ASSERT_EQ(CreateOrderMissingItems(profile.get(), LOrderKind::kOrder, "DFT1", LMissingItemsRule::kBrowser),
            LMissingItemsResult::kDone);
  EXPECT_EQ(ItemFile("2"),
            "Name=NEW&Description=New%20thing&LocationsAndQuantities=%221%2F0%2F0%2F0%22%2C"
            "&Value=250&CostDigits=2&Price=250&LastUsed=" +
                std::string(today));
  // 1.2345 is kept at its 4 digits as cost; the price rounds to 1.23.
  EXPECT_EQ(ItemFile("3"),
            "Name=odd&Description=&LocationsAndQuantities=%221%2F0%2F0%2F0%22%2C"
            "&Value=12345&CostDigits=4&Price=123&LastUsed=" +
                std::string(today));
  EXPECT_FALSE(KTest::FileExists(folder + "/Items/4.dat"));
  EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), "DFT1", "Item1ID"), itemA);
  EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), "DFT1", "Item2ID"), "2");
  EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), "DFT1", "Item3ID"), "2");
  EXPECT_EQ(OrderField(profile->pDraftOrders->Path(), "DFT1", "Item4ID"), "3");
  EXPECT_FALSE(OrderLacksItems(profile.get(), LOrderKind::kOrder, "DFT1"));

  // Asked again (the back button), nothing changes.
  const std::string before = Snapshot();
  EXPECT_EQ(CreateOrderMissingItems(profile.get(), LOrderKind::kOrder, "DFT1", LMissingItemsRule::kBrowser),
            LMissingItemsResult::kDone);
  EXPECT_EQ(Snapshot(), before);
}

// Only linked lines are received: the items made for a recorded order take
// its stock when it arrives, and carry its date like items linked at saving.
TEST_F(LOrderMissingItemsTest, ItemsMadeForARecordedOrderReceiveItsStock) {
  PutOrder(profile->pOrders->Path(), "10000");
  ASSERT_EQ(CreateOrderMissingItems(profile.get(), LOrderKind::kOrder, "10000", LMissingItemsRule::kOrderWindow),
            LMissingItemsResult::kDone);
  EXPECT_EQ(ItemFile("2"),
            "Name=NEW&Description=New%20thing&Supplier=Acme&LocationsAndQuantities=%221%2F0%2F1%2F1%22%2C&Value=250"
            "&CostDigits=2&Price=250&TaxRate=1&Quantity=0&WarnQuantity=1&IdealQuantity=1&LastUsed=" +
                std::string(today) + "&OrderDate=2024-05-01");
  LRefusal refusal;
  ASSERT_TRUE(ReceiveOrder(profile.get(), "10000", "2024-05-10", "", &refusal)) << refusal.szMessage;
  EXPECT_DOUBLE_EQ(Stock("2"), 5);  // both lines of NEW
  EXPECT_DOUBLE_EQ(Stock("3"), 1);
  EXPECT_DOUBLE_EQ(Stock(itemA), 1);
}

TEST_F(LOrderMissingItemsTest, WhereTheOrderIsLookedForAndWhatIsLeftAlone) {
  PutOrder(profile->pRecurringOrders->Path(), "RCR1");
  PutOrder(profile->pOrders->Path(), "10000");
  PutRecord(profile->pOrders->Path(), "10001", {{"ItemCount", "1"}, {"Item1ID", itemA.c_str()}});
  // An item made meanwhile under the exact code is linked, not made twice.
  const std::string made = AddItem({{"Name", "NEW"}});
  const std::string before = Snapshot();
  struct Case {
    const char* label;
    LOrderKind kind;
    const char* key;
    LMissingItemsResult result;
  };
  const Case cases[] = {
      {"a template is not an order", LOrderKind::kOrder, "RCR1", LMissingItemsResult::kNoOrder},
      {"an order is not a template", LOrderKind::kTemplate, "10000", LMissingItemsResult::kNoOrder},
      {"no key", LOrderKind::kOrder, "", LMissingItemsResult::kNoOrder},
      {"no such order", LOrderKind::kOrder, "99999", LMissingItemsResult::kNoOrder},
      {"nothing missing", LOrderKind::kOrder, "10001", LMissingItemsResult::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(OrderLacksItems(profile.get(), c.kind, c.key));
    EXPECT_EQ(CreateOrderMissingItems(profile.get(), c.kind, c.key, LMissingItemsRule::kBrowser), c.result);
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_TRUE(OrderLacksItems(profile.get(), LOrderKind::kTemplate, "RCR1"));  // "odd" is missing
  ASSERT_EQ(CreateOrderMissingItems(profile.get(), LOrderKind::kTemplate, "RCR1", LMissingItemsRule::kBrowser),
            LMissingItemsResult::kDone);
  EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), "RCR1", "Item2ID"), made);
  EXPECT_EQ(OrderField(profile->pRecurringOrders->Path(), "RCR1", "Item4ID"), "3");
  EXPECT_EQ(Field("3", "Name"), "odd");
  EXPECT_EQ(Field("3", "OrderDate"), "");  // a template orders nothing yet
  EXPECT_FALSE(KTest::FileExists(folder + "/Items/4.dat"));
}

// Two people answering Yes at the same moment make every item once.
TEST_F(LOrderMissingItemsTest, TwoProcessesAnsweringAtOnceMakeEachItemOnce) {
  PutOrder(profile->pOrders->Path(), "10000");
  int failed = 0;
  (void)KTest::RunChildrenCollectingLines(
      2,
      [&](const KTest::LineEmitter&) {
        ClearItemCodeCache();
        LProfile own(folder.c_str());
        return CreateOrderMissingItems(&own, LOrderKind::kOrder, "10000", LMissingItemsRule::kBrowser) ==
               LMissingItemsResult::kDone;
      },
      &failed);
  EXPECT_EQ(failed, 0);
  ClearItemCodeCache();
  EXPECT_EQ(Field("2", "Name"), "NEW");
  EXPECT_EQ(Field("3", "Name"), "odd");
  EXPECT_FALSE(KTest::FileExists(folder + "/Items/4.dat"));
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Item2ID"), "2");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10000", "Item4ID"), "3");
}

}  // namespace
