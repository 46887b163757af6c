/*
 * Checks how order records get their numbers, how they are found again and what is read from them.
 * Recorded orders, drafts and templates each have a table and a counter in the Order record of
 * Misc, and taking a number creates the record at once, so that another process cannot get the
 * same one. The remaining tests cover the lookup order across the three tables, the status flags,
 * the names behind stored keys and the checks for orders that use a location or supplier.
 */
#include "purchasing/POrderRecord.h"

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LProfile.h"
#include "purchasing/tests/PurchasingTestSupport.h"
#include "testsupport/ChildProcesses.h"

namespace {

class POrderRecordTest : public KPurchasingTest::OrderFixture {};

TEST_F(POrderRecordTest, RecordedOrdersCountFrom10000AndSkipTakenKeys) {
  LRecord order;
  ASSERT_TRUE(NextOrderNumber(profile.get(), &order));
  EXPECT_STREQ(order.Key(), "10000");
  EXPECT_TRUE(order.IsDirty());  // the empty Location makes the first save write the file
  ASSERT_TRUE(order.Save());
  EXPECT_EQ(OrderFile("Orders", "10000"), "Location=");
  // The counter holds the next number to try, not the last one given out.
  EXPECT_EQ(OrderField(profile->TablePath("Misc"), "Order", "Number"), "10001");

  // A record made without the counter is stepped over, and its number consumed.
  PutRecord(profile->pOrders->Path(), "10001", {{"Date", "2024-01-01"}});
  ASSERT_TRUE(NextOrderNumber(profile.get(), &order));
  EXPECT_STREQ(order.Key(), "10002");
  // 10001 was taken, so 10002 was given out and the counter moved past both.
  EXPECT_EQ(OrderField(profile->TablePath("Misc"), "Order", "Number"), "10003");
  EXPECT_EQ(OrderField(profile->pOrders->Path(), "10001", "Date"), "2024-01-01");
}

TEST_F(POrderRecordTest, PrefixesOfRecordedOrders) {
  struct Case {
    const char* prefix;
    const char* first;
    const char* second;
  };
  // A prefix equal to DFT or RCR in any letter case gets a hyphen, which keeps recorded orders
  // apart from draft and template keys such as DFT1. "PO-" and "DFTX" are not equal to either and
  // are used as they stand.
  const Case cases[] = {
      {"PO-", "PO-10000", "PO-10001"},
      {"dft", "dft-10000", "dft-10001"},
      {"Rcr", "Rcr-10000", "Rcr-10001"},
      {"DFTX", "DFTX10000", "DFTX10001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    // Sets the counter back to 10000, so each prefix starts from the same number.
    SetMisc("Order", {{"NumberPrefix", c.prefix}, {"Number", "10000"}});
    LRecord order;
    ASSERT_TRUE(NextOrderNumber(profile.get(), &order));
    EXPECT_STREQ(order.Key(), c.first);
    ASSERT_TRUE(NextOrderNumber(profile.get(), &order));
    EXPECT_STREQ(order.Key(), c.second);
    // The stored prefix is not changed.
    EXPECT_EQ(OrderField(profile->TablePath("Misc"), "Order", "NumberPrefix"), c.prefix);
  }
}

TEST_F(POrderRecordTest, DraftAndTemplateNumbersAreNeverReused) {
  LRecord record;
  ASSERT_TRUE(NextDraftNumber(profile.get(), &record));
  EXPECT_STREQ(record.Key(), "DFT1");
  // The reserved draft is discarded: its number is not handed out again.
  record.Release();
  // With the file gone, only the stored counter can prevent DFT1 from being given out again.
  ASSERT_TRUE(LRecordTable::Delete(profile->pDraftOrders->Path(), "DFT1"));
  ASSERT_TRUE(NextDraftNumber(profile.get(), &record));
  EXPECT_STREQ(record.Key(), "DFT2");
  ASSERT_TRUE(NextRecurringNumber(profile.get(), &record));
  EXPECT_STREQ(record.Key(), "RCR1");
  record.Release();
  EXPECT_TRUE(KTest::FileExists(folder + "/OrdersRecurring/RCR1.dat"));
  // Two drafts were numbered, so 3 is next. Templates count separately and stand at 2.
  EXPECT_EQ(OrderField(profile->TablePath("Misc"), "Order", "DraftNumber"), "3");
  EXPECT_EQ(OrderField(profile->TablePath("Misc"), "Order", "RecurringNumber"), "2");
}

TEST_F(POrderRecordTest, TwoProcessesCreatingOrdersNeverShareANumber) {
  constexpr int kEach = 60;
  int failed = 0;
  const auto keys = KTest::RunChildrenCollectingLines(
      2,
      [&](const KTest::LineEmitter& emit) {
        // Each child opens the business itself, so the two share nothing but the files on disk.
        LProfile own(folder.c_str());
        for (int i = 0; i < kEach; ++i) {
          LRecord order;
          if (!NextOrderNumber(&own, &order)) return false;
          order.SetString("Date", "2024-05-01");
          if (!order.Save() || !emit(order.Key())) return false;
        }
        return true;
      },
      &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(keys.size(), 2u * kEach);
  // A set drops repeats. It holds 120 keys only if no number was given out twice.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 2u * kEach);
  for (const std::string& key : keys) {
    // An order overwritten or left unfinished by the other process would not have exactly this
    // content.
    EXPECT_EQ(OrderFile("Orders", key), "Location=&Date=2024-05-01") << key;
  }
}

TEST_F(POrderRecordTest, FindOrderRecordLooksInRecordedThenTemplatesThenDrafts) {
  // The same key in two tables makes the order of the search visible: the template wins over the
  // draft, and the recorded order added later wins over both.
  PutRecord(profile->pDraftOrders->Path(), "X1", {{"Notes", "draft"}});
  PutRecord(profile->pRecurringOrders->Path(), "X1", {{"Notes", "template"}});
  PutRecord(profile->pDraftOrders->Path(), "DFT9", {{"Notes", "only draft"}});
  LRecord record;
  ASSERT_TRUE(FindOrderRecord(profile.get(), &record, "X1"));
  char notes[kLTextSize];
  record.GetString("Notes", "", notes);
  EXPECT_STREQ(notes, "template");
  PutRecord(profile->pOrders->Path(), "X1", {{"Notes", "recorded"}});
  ASSERT_TRUE(FindOrderRecord(profile.get(), &record, "X1"));
  record.GetString("Notes", "", notes);
  EXPECT_STREQ(notes, "recorded");
  ASSERT_TRUE(FindOrderRecord(profile.get(), &record, "DFT9"));
  EXPECT_FALSE(FindOrderRecord(profile.get(), &record, "nope"));
  // The record was bound to DFT9 by the call before; a failed search must not leave it on that
  // order.
  EXPECT_FALSE(record.IsBound());
  EXPECT_FALSE(FindOrderRecord(profile.get(), &record, ""));
}

TEST_F(POrderRecordTest, StatusFromTheTwoFlags) {
  struct Case {
    const char* received;
    const char* partial;
    i32 status;
  };
  // A null pointer leaves the flag out of the record, which counts the same as "0". Received
  // outranks partial, so "1" with "1" gives 2.
  const Case cases[] = {{nullptr, nullptr, 0}, {"0", nullptr, 0}, {"0", "1", 1},
                        {"1", nullptr, 2},     {"1", "1", 2},     {nullptr, "0", 0}};
  for (const Case& c : cases) {
    LRecord order;
    if (c.received) order.SetString("StockReceived", c.received);
    if (c.partial) order.SetString("StockPartial", c.partial);
    EXPECT_EQ(GetOrderStatus(order), c.status);
  }
  EXPECT_STREQ(kOrderStatusNames[kOrderPartial], "Partial");
}

TEST_F(POrderRecordTest, NameLookups) {
  const std::string supplier = AddSupplier("Acme");
  const std::string location = AddLocation("Back Room");
  const std::string item = AddItem({{"Name", "WIDGET"}});
  LRecord order;
  order.SetString("Supplier", supplier.c_str());
  order.SetString("Location", location.c_str());
  char out[kLTextSize];
  GetOrderSupplierName(order, profile.get(), out);
  EXPECT_STREQ(out, "Acme");
  GetOrderLocationName(order, profile.get(), out);
  EXPECT_STREQ(out, "Back Room");
  GetItemCodeById(profile.get(), item.c_str(), out);
  EXPECT_STREQ(out, "WIDGET");
  // An unknown item id is returned as the text itself, whereas an unknown supplier or location
  // gives an empty name.
  GetItemCodeById(profile.get(), "977", out);
  EXPECT_STREQ(out, "977");

  LRecord none;
  // The supplier key has no record and the location is not set at all; both lookups must clear
  // what out held before.
  none.SetString("Supplier", "999");
  GetOrderSupplierName(none, profile.get(), out);
  EXPECT_STREQ(out, "");
  GetOrderLocationName(none, profile.get(), out);
  EXPECT_STREQ(out, "");
}

TEST_F(POrderRecordTest, LocationAndSupplierReferences) {
  const std::string acme = AddSupplier("Acme");
  PutRecord(profile->pOrders->Path(), "10000", {{"Location", "2"}, {"ItemCount", "0"}, {"Supplier", acme.c_str()}});
  // The location matches, but an order with no lines does not count as using it.
  EXPECT_FALSE(OrderTableUsesLocation(profile->pOrders->Path(), "2"));  // no lines
  PutRecord(profile->pOrders->Path(), "10001", {{"Location", "2"}, {"ItemCount", "1"}});
  EXPECT_TRUE(OrderTableUsesLocation(profile->pOrders->Path(), "2"));
  EXPECT_FALSE(OrderTableUsesLocation(profile->pOrders->Path(), "3"));
  // The order stores the supplier's key, yet it is found by name. The order without lines counts
  // here, and the name must match in letter case.
  EXPECT_TRUE(OrdersReferenceSupplier(profile.get(), profile->pOrders->Path(), "Acme"));
  EXPECT_FALSE(OrdersReferenceSupplier(profile.get(), profile->pOrders->Path(), "acme"));
  EXPECT_FALSE(OrdersReferenceSupplier(profile.get(), profile->pDraftOrders->Path(), "Acme"));
}

}  // namespace
