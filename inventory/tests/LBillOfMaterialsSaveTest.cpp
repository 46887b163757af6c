// Saving a bill of materials: rows merge by code, the stored list keeps the
// business's decimals, and a stock change made meanwhile is kept.

#include "inventory/LBillOfMaterialsSave.h"

#include <string>

#include "inventory/LItemRows.h"
#include "inventory/LStockChange.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

class LBillOfMaterialsSaveTest : public StockFixture {};

// The two "Bolt" rows add up to 1 + 0.13 = 1.13, and the row with an empty code is dropped
// although it has a quantity. Bolt was entered first but is stored last, so the expected string
// checks the order as well as the sums.
TEST_F(LBillOfMaterialsSaveTest, RowsMergeAndTheLaterPartComesFirst) {
  const std::string kit = AddItem({{"Name", "K1"}});
  LRefusal refusal;
  ASSERT_TRUE(
      SaveBillOfMaterials(profile.get(), kit.c_str(), {{"Bolt", 1}, {"", 5}, {"Nut", 2.5}, {"Bolt", 0.13}}, &refusal))
      << refusal.szMessage;
  EXPECT_EQ(Field(kit, "BillOfMaterials"), "\"Nut/2.50\",\"Bolt/1.13\",");
  // No rows: the bill goes.
  ASSERT_TRUE(SaveBillOfMaterials(profile.get(), kit.c_str(), {}, &refusal)) << refusal.szMessage;
  // Comparing the whole file shows that the field itself is removed, not left behind empty.
  EXPECT_EQ(ItemFile(kit), "Name=K1");
}

TEST_F(LBillOfMaterialsSaveTest, KeepsWhatOthersChangedAndRefusesAMissingItem) {
  const std::string part = AddItem({{"Name", "P1"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
  LRecord loaded;  // as a page read it before the save
  ASSERT_TRUE(loaded.Open(profile->pItems->Path(), part.c_str()));
  LRecord other;
  ASSERT_TRUE(other.Open(profile->pItems->Path(), part.c_str()));
  // The stock change goes through a record object of its own, before the save. It takes row 1 from
  // 5.00 to 3.00; a save that wrote back an earlier copy of the item would restore 5.00.
  ASSERT_TRUE(ChangeItemStock(profile.get(), &other, "Main Warehouse", false, -2));
  LRefusal refusal;
  ASSERT_TRUE(SaveBillOfMaterials(profile.get(), part.c_str(), {{"X", 1}}, &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field(part, "LocationsAndQuantities"), "\"1/3.00/0.00/0.00\",");
  EXPECT_EQ(Field(part, "BillOfMaterials"), "\"X/1.00\",");

  // No record has the key 999. The save must refuse it and must not create the file on the way.
  EXPECT_FALSE(SaveBillOfMaterials(profile.get(), "999", {{"X", 1}}, &refusal));
  EXPECT_STREQ(refusal.szMessage, "The item could not be found.");
  EXPECT_FALSE(KTest::FileExists(folder + "/Items/999.dat"));
}

// Part codes holding "/" or a quotation mark read back whole, so a kit's
// stock change moves its own parts and never another item.
TEST_F(LBillOfMaterialsSaveTest, PartCodesWithSlashOrQuoteReadBackWhole) {
  // AB and AB/12 both start at zero, so a code cut at its slash would show up as stock on the
  // wrong item.
  const std::string ab = AddItem({{"Name", "AB"}, {"LocationsAndQuantities", "\"1/0.00/0.00/0.00\","}});
  const std::string ab12 = AddItem({{"Name", "AB/12"}, {"LocationsAndQuantities", "\"1/0.00/0.00/0.00\","}});
  const std::string ruler = AddItem({{"Name", "RULER 12\""}, {"LocationsAndQuantities", "\"1/0.00/0.00/0.00\","}});
  const std::string kit = AddItem({{"Name", "KIT"}});
  LRefusal refusal;
  ASSERT_TRUE(SaveBillOfMaterials(profile.get(), kit.c_str(), {{"AB/12", 2}, {"RULER 12\"", 1}}, &refusal))
      << refusal.szMessage;
  // A quotation mark inside an entry is doubled, while a slash is written as it is. The quantity
  // therefore has to be taken after the last slash: AB/12/2.00 is code AB/12 with quantity 2.
  EXPECT_EQ(Field(kit, "BillOfMaterials"), "\"RULER 12\"\"/1.00\",\"AB/12/2.00\",");

  BomEntryList parts;
  LStringLong bill;
  LRecord record;
  ASSERT_TRUE(record.Open(profile->pItems->Path(), kit.c_str()));
  record.GetStringLong("BillOfMaterials", "", &bill);
  ParseBillOfMaterials(&parts, bill.c_str());
  ASSERT_NE(parts.first, nullptr);
  EXPECT_STREQ(parts.first->itemCode, "RULER 12\"");
  EXPECT_DOUBLE_EQ(parts.first->quantity, 1);
  ASSERT_NE(parts.first->next, nullptr);
  EXPECT_STREQ(parts.first->next->itemCode, "AB/12");
  EXPECT_DOUBLE_EQ(parts.first->next->quantity, 2);

  // The change of 1 kit is multiplied by each part's quantity: 1 x 2 for AB/12 and 1 x 1 for the
  // ruler.
  ASSERT_TRUE(ChangeItemStock(profile.get(), &record, "Main Warehouse", false, 1));
  EXPECT_EQ(Field(ab, "LocationsAndQuantities"), "\"1/0.00/0.00/0.00\",") << "AB is another item";
  EXPECT_EQ(Field(ab12, "LocationsAndQuantities"), "\"1/2.00/0.00/0.00\",");
  EXPECT_EQ(Field(ruler, "LocationsAndQuantities"), "\"1/1.00/0.00/0.00\",");
}

}  // namespace
