// Saving a bill of materials: rows merge by code, the stored list keeps the
// business's decimals, and a stock change made meanwhile is kept.

#include "inventory/LBillOfMaterialsSave.h"

#include <string>

#include "inventory/LStockChange.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

class LBillOfMaterialsSaveTest : public StockFixture {};

TEST_F(LBillOfMaterialsSaveTest, RowsMergeAndTheLaterPartComesFirst) {
  const std::string kit = AddItem({{"Name", "K1"}});
  LRefusal refusal;
  ASSERT_TRUE(
      SaveBillOfMaterials(profile.get(), kit.c_str(), {{"Bolt", 1}, {"", 5}, {"Nut", 2.5}, {"Bolt", 0.13}}, &refusal))
      << refusal.szMessage;
  EXPECT_EQ(Field(kit, "BillOfMaterials"), "\"Nut/2.50\",\"Bolt/1.13\",");
  // No rows: the bill goes.
  ASSERT_TRUE(SaveBillOfMaterials(profile.get(), kit.c_str(), {}, &refusal)) << refusal.szMessage;
  EXPECT_EQ(ItemFile(kit), "Name=K1");
}

TEST_F(LBillOfMaterialsSaveTest, KeepsWhatOthersChangedAndRefusesAMissingItem) {
  const std::string part = AddItem({{"Name", "P1"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
  LRecord loaded;  // as a page read it before the save
  ASSERT_TRUE(loaded.Open(profile->pItems->Path(), part.c_str()));
  LRecord other;
  ASSERT_TRUE(other.Open(profile->pItems->Path(), part.c_str()));
  ASSERT_TRUE(ChangeItemStock(profile.get(), &other, "Main Warehouse", false, -2));
  LRefusal refusal;
  ASSERT_TRUE(SaveBillOfMaterials(profile.get(), part.c_str(), {{"X", 1}}, &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field(part, "LocationsAndQuantities"), "\"1/3.00/0.00/0.00\",");
  EXPECT_EQ(Field(part, "BillOfMaterials"), "\"X/1.00\",");

  EXPECT_FALSE(SaveBillOfMaterials(profile.get(), "999", {{"X", 1}}, &refusal));
  EXPECT_STREQ(refusal.szMessage, "The item could not be found.");
  EXPECT_FALSE(KTest::FileExists(folder + "/Items/999.dat"));
}

}  // namespace
