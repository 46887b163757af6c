// Deleting an item row of the item list: one location's rows go, the item
// with its last location, and the references that refuse it.

#include "purchasing/LItemDelete.h"

#include <string>

#include "foundation/LRecord.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "inventory/tests/StockTestSupport.h"
#include "purchasing/LReferenceChecks.h"

namespace {

using KStockTest::StockFixture;

// Deletes items one location at a time through DeleteItemAtLocation and checks the item record,
// the refusal and the picture file afterwards. SetUp adds a second location, so a stocked item has
// one row at the main warehouse and one at the van, and two deletions are needed to remove it. The
// reference tests write orders and transfers directly as records, then require the item's file to
// be unchanged after the refusal.
class LItemDeleteTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    // van holds the location's key, which is what the stock rows store; DeleteItemAtLocation is
    // given the name "Van" instead.
    van = AddLocation("Van");
  }
  // A record of the table written as another process would leave it.
  void PutRecord(const char* table, const char* key,
                 std::initializer_list<std::pair<const char*, const char*>> fields) {
    // The record is bound to its key and saved without being opened first, so it holds just the
    // fields passed in.
    LRecord record;
    record.BindKey(table, key);
    for (const auto& [name, value] : fields) record.SetString(name, value);
    ASSERT_TRUE(record.Save());
  }
  // Each row reads location/on hand/warning level/ideal level. The total of 7 is 5.00 in location
  // 1 plus 2.00 in the van, so removing either row must change the totals as well.
  std::string StockedItem(const char* code) {
    return AddItem({{"Name", code},
                    {"Quantity", "7.000000"},
                    {"LocationsAndQuantities", ("\"1/5.00/1.00/9.00\",\"" + van + "/2.00/0.50/3.00\",").c_str()}});
  }
  std::string van;
};

TEST_F(LItemDeleteTest, ARowGoesThenTheItemWithItsLastRow) {
  const std::string key = StockedItem("W1");
  LRefusal refusal;
  ASSERT_TRUE(DeleteItemAtLocation(profile.get(), key.c_str(), "Main Warehouse", &refusal));
  EXPECT_EQ(Field(key, "LocationsAndQuantities"), "\"" + van + "/2.00/0.50/3.00\",");
  // The three totals are brought down to the remaining van row: 7 - 5 = 2 on hand, with warning
  // level 0.5 and ideal level 3.
  EXPECT_EQ(Field(key, "Quantity"), "2.000000");
  EXPECT_EQ(Field(key, "WarnQuantity"), "0.500000");
  EXPECT_EQ(Field(key, "IdealQuantity"), "3.000000");
  ASSERT_TRUE(DeleteItemAtLocation(profile.get(), key.c_str(), "Van", &refusal));
  // Field returns "<missing>" when it finds no value, which here shows that the record went with
  // its last row.
  EXPECT_EQ(Field(key, "Name"), "<missing>");
  EXPECT_FALSE(refusal.IsRefused());
  // An item without rows (shown without a location) goes at once.
  const std::string bare = AddItem({{"Name", "BARE"}});
  ASSERT_TRUE(DeleteItemAtLocation(profile.get(), bare.c_str(), "", &refusal));
  EXPECT_EQ(Field(bare, "Name"), "<missing>");
}

TEST_F(LItemDeleteTest, ReferencesRefuseAndChangeNothing) {
  struct Case {
    const char* szLabel;
    const char* szLocation;
    const char* szMessage;
  };
  // The first three items have two rows, so a bill of materials or an order refuses the deletion
  // even though the item itself would remain. The last two are stocked only at the van, so
  // deleting that row would remove the whole item.
  const Case cases[] = {
      {"part of a bill of materials", "Van", kItemDeleteInBillOfMaterials},
      {"on an order", "Van", kItemDeleteInOrders},
      {"on a draft order", "Van", kItemDeleteInOrders},
      {"named by history (last row)", "Van", "Item HIST cannot be deleted because it is referenced in a transaction."},
      {"named by a requested transfer (last row)", "Van",
       "Item TRF cannot be deleted because it is referenced in a transaction."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szLabel);
    std::string key;
    if (std::string(c.szLabel) == "part of a bill of materials") {
      key = StockedItem("PART");
      (void)AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"PART/2\","}});
    } else if (std::string(c.szLabel) == "on an order") {
      key = StockedItem("ORD");
      // Orders and draft orders are separate tables, and a reference in either must refuse, with
      // the same message.
      PutRecord(profile->pOrders->Path(), "10000", {{"ItemCount", "1"}, {"Item1ID", key.c_str()}, {"Item1Qty", "4"}});
    } else if (std::string(c.szLabel) == "on a draft order") {
      key = StockedItem("DRF");
      PutRecord(profile->pDraftOrders->Path(), "DFT1", {{"ItemCount", "1"}, {"Item1ID", key.c_str()}});
    } else if (std::string(c.szLabel) == "named by a requested transfer (last row)") {
      key = AddItem({{"Name", "TRF"}, {"LocationsAndQuantities", ("\"" + van + "/2.00/0.00/0.00\",").c_str()}});
      // The transfer names the item "trf" while the item is "TRF", so the reference must be
      // matched ignoring case.
      PutRecord(profile->pTransfers->Path(), "10000",
                {{"Status", "Requested"},
                 {"Origin", "1"},
                 {"Destination", van.c_str()},
                 {"ItemCount", "1"},
                 {"Item1ID", "trf"},
                 {"Item1Qty", "2"}});
    } else {
      key = AddItem({{"Name", "HIST"}, {"LocationsAndQuantities", ("\"" + van + "/2.00/0.00/0.00\",").c_str()}});
      ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), key.c_str(), "Van", "C", "2026-12-14", "", 100, 2, 1));
    }
    // The raw file is compared rather than single fields, so a partial change to rows or totals
    // would show up too.
    const std::string before = ItemFile(key);
    LRefusal refusal;
    EXPECT_FALSE(DeleteItemAtLocation(profile.get(), key.c_str(), c.szLocation, &refusal));
    EXPECT_STREQ(refusal.szMessage, c.szMessage);
    EXPECT_EQ(ItemFile(key), before);
  }
}

TEST_F(LItemDeleteTest, TheItemsOwnPictureGoesWithTheItem) {
  // This picture lies in the profile's own Items folder, which sets it apart from the foreign one
  // beside that folder.
  const std::string own = folder + "/Items/0Pic123.bmp";
  const std::string foreign = folder + "/elsewhere.bmp";
  for (const std::string& path : {own, foreign}) KTest::WriteFile(path, "BM");
  const std::string pictured = StockedItem("W1");
  const std::string imported = AddItem({{"Name", "IMP"}, {"ImageFile", foreign.c_str()}});
  {
    // StockedItem takes no picture, so the path is added to the saved record afterwards.
    LRecord item;
    ASSERT_TRUE(item.Open(profile->pItems->Path(), pictured.c_str()));
    item.SetString("ImageFile", own.c_str());
    ASSERT_TRUE(item.Save());
  }
  LRefusal refusal;
  // While a row stays, so does the item and its picture.
  ASSERT_TRUE(DeleteItemAtLocation(profile.get(), pictured.c_str(), "Main Warehouse", &refusal));
  EXPECT_TRUE(LFileExists(own.c_str()));
  // The van row is the last one, so this call removes the item and, with it, the picture that
  // survived the first call.
  ASSERT_TRUE(DeleteItemAtLocation(profile.get(), pictured.c_str(), "Van", &refusal));
  EXPECT_FALSE(LFileExists(own.c_str()));
  // A picture elsewhere that an import named is not the item's to remove.
  ASSERT_TRUE(DeleteItemAtLocation(profile.get(), imported.c_str(), "", &refusal));
  EXPECT_EQ(Field(imported, "Name"), "<missing>");
  EXPECT_TRUE(LFileExists(foreign.c_str()));
}

}  // namespace
