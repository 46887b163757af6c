// What refers to a location or an item, and the deletion of a location that
// anything still names: stock rows, history lines, orders of every kind and
// transfers in every state.

#include "purchasing/LReferenceChecks.h"

#include <string>

#include "foundation/LRecord.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LProfile.h"
#include "inventory/tests/StockTestSupport.h"
#include "purchasing/LLocationDelete.h"

namespace {

using KStockTest::StockFixture;

class LReferenceChecksTest : public StockFixture {
 protected:
  // Writes a record straight into a table, so a test can set up a state such as a requested
  // transfer in one step. If the save fails, the ASSERT ends only this helper, not the test that
  // called it.
  void PutRecord(const char* table, const char* key,
                 std::initializer_list<std::pair<const char*, const char*>> fields) {
    LRecord record;
    record.BindKey(table, key);
    for (const auto& [name, value] : fields) record.SetString(name, value);
    ASSERT_TRUE(record.Save());
  }
  char message[kLTextSize] = {};
};

TEST_F(LReferenceChecksTest, ALocationAnythingNamesIsNotDeleted) {
  const std::string stocked = AddLocation("Stocked");
  AddLocation("Sold");
  const std::string free = AddLocation("Free");
  const std::string ordered = AddLocation("Ordered");
  const std::string drafted = AddLocation("Drafted");
  const std::string sent = AddLocation("Sent");
  const std::string requested = AddLocation("Requested");
  const std::string received = AddLocation("Received");
  // The quantities are all zero, yet naming the location is enough to count as a reference. The
  // temporary string behind c_str() lives until the end of this statement.
  AddItem({{"Name", "I"}, {"LocationsAndQuantities", ("\"" + stocked + "/0.00/0.00/0.00\",").c_str()}});
  // The history line names its location by text, while the orders and transfers below hold the
  // record key, so a lookup by name has to match both forms.
  ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), "1", "Sold", "Ann", "2026-01-01", "", 100, 2, 1));
  PutRecord(profile->pOrders->Path(), "10000", {{"Location", ordered.c_str()}, {"ItemCount", "1"}, {"Item1ID", "1"}});
  PutRecord(profile->pDraftOrders->Path(), "DFT1",
            {{"Location", drafted.c_str()}, {"ItemCount", "1"}, {"Item1ID", "1"}});
  // A requested transfer names both its ends before any stock moves; deleting
  // its destination would hand the arriving stock to the next location made
  // under the same record number.
  PutRecord(profile->pTransfers->Path(), "10000",
            {{"Status", "Requested"},
             {"Origin", sent.c_str()},
             {"Destination", requested.c_str()},
             {"ItemCount", "1"},
             {"Item1ID", "I"},
             {"Item1Qty", "1"}});
  // Neither the Received state nor an item count of 0 frees the destination, because the transfer
  // still names it.
  PutRecord(profile->pTransfers->Path(), "10001",
            {{"Status", "Received"}, {"Origin", "1"}, {"Destination", received.c_str()}, {"ItemCount", "0"}});
  struct Case {
    const char* name;
    LReference reference;
  };
  // Each location here is named by one kind of record at most, so the expected reason is
  // unambiguous. "sold" and "ORDERED" differ in case from the stored names and must still be
  // found.
  const Case cases[] = {
      {"Stocked", LReference::kStock},      {"sold", LReference::kHistory},   {"ORDERED", LReference::kOrders},
      {"Drafted", LReference::kOrders},     {"Sent", LReference::kTransfers}, {"Requested", LReference::kTransfers},
      {"Received", LReference::kTransfers}, {"Free", LReference::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindLocationReference(profile.get(), c.name), c.reference);
    const bool deleted = DeleteLocation(profile.get(), c.name, message);
    // Lookup and deletion must agree: only kNone lets a location go. A refusal quotes the name as
    // it was passed, so "sold" stays in lower case.
    EXPECT_EQ(deleted, c.reference == LReference::kNone);
    if (!deleted) {
      EXPECT_EQ(std::string(message), std::string("You can not delete location ") + c.name +
                                          " because it may be referenced by items or orders");
    }
  }
  // An unknown name also returns false, as there is nothing to delete.
  EXPECT_FALSE(DeleteLocation(profile.get(), "Nowhere", message));
  EXPECT_FALSE(KTest::FileExists(folder + "/Locations/" + free + ".dat"));
  for (const std::string& kept : {stocked, ordered, drafted, sent, requested, received}) {
    EXPECT_TRUE(KTest::FileExists(folder + "/Locations/" + kept + ".dat")) << kept;
  }
  EXPECT_TRUE(LocationUsedByItems(profile.get(), "stocked"));
}

TEST_F(LReferenceChecksTest, ItemReferencesFromBillsHistoryOrdersAndTransfers) {
  const std::string part = AddItem({{"Name", "Part"}});
  const std::string sold = AddItem({{"Name", "Sold"}});
  const std::string ordered = AddItem({{"Name", "Ordered"}});
  const std::string moved = AddItem({{"Name", "Moved"}});
  const std::string lone = AddItem({{"Name", "Lone"}});
  // The bill of materials and the transfer name their items by text and in capitals, PART and
  // MOVED, while the receive history and the recurring order are given keys. The lookups below
  // pass only a key and must match both forms.
  AddItem({{"Name", "Kit"}, {"BillOfMaterials", "\"PART/2\","}});
  ASSERT_TRUE(
      AppendReceiveHistoryLine(profile.get(), sold.c_str(), "Main Warehouse", "S", "2026-01-01", "", 1, "", 2, 1));
  PutRecord(profile->pRecurringOrders->Path(), "RCR1", {{"ItemCount", "1"}, {"Item1ID", ordered.c_str()}});
  PutRecord(profile->pTransfers->Path(), "10000",
            {{"Status", "Requested"},
             {"Origin", "1"},
             {"Destination", "1"},
             {"ItemCount", "1"},
             {"Item1ID", "MOVED"},
             {"Item1Qty", "1"}});
  EXPECT_EQ(FindItemReference(profile.get(), part.c_str()), LReference::kBillOfMaterials);
  EXPECT_EQ(FindItemReference(profile.get(), sold.c_str()), LReference::kHistory);
  EXPECT_EQ(FindItemReference(profile.get(), ordered.c_str()), LReference::kOrders);
  EXPECT_TRUE(ItemReferencedByOrders(profile.get(), ordered.c_str()));
  EXPECT_EQ(FindItemReference(profile.get(), moved.c_str()), LReference::kTransfers);
  // ItemReferencedByOrders leaves transfers out, so it is false here although FindItemReference
  // has just found one.
  EXPECT_FALSE(ItemReferencedByOrders(profile.get(), moved.c_str()));
  EXPECT_EQ(FindItemReference(profile.get(), lone.c_str()), LReference::kNone);
  // A key with no item behind it gives kNone, the same answer as for an item nothing refers to.
  EXPECT_EQ(FindItemReference(profile.get(), "999"), LReference::kNone);
}

}  // namespace
