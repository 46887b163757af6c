// What the desktop item sheet adds to saving an item: the bill of materials
// with the item's stock, the rows that default to the first location, the
// removed picture and the supplier that joins the list; and the checks of
// its small dialogs (a stock row, a part of a bill, the bill's cost).

#include <string>
#include <vector>

#include "inventory/LItemSave.h"
#include "inventory/LItemSheetChecks.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

class LItemSheetSaveTest : public StockFixture {
 protected:
  std::string Snapshot() { return KTest::SnapshotTables(folder, {"Items", "Categories", "UnitMeasure", "Suppliers"}); }
};

TEST_F(LItemSheetSaveTest, ABuiltItemStoresItsPartsAndNoStockOfItsOwn) {
  const std::string kit =
      AddItem({{"Name", "KIT"}, {"Quantity", "4.000000"}, {"LocationsAndQuantities", "\"1/4.00/1.00/5.00\","}});
  AddItem({{"Name", "HAM"}});
  AddItem({{"Name", "NAIL"}});
  LItemEdit edit;
  edit.rules = &kItemSheetRules;
  edit.bBillOfMaterials = true;
  edit.bBuiltItem = true;
  edit.billParts = {{"NAIL", 2.5}, {"HAM", 1}, {"", 4}, {"NAIL", 0.5}};
  edit.bStockRows = true;  // the rows of a built item are not stored
  edit.rows = {{"Main Warehouse", 9, 0, 0}};
  std::string stamp = StockStamp(kit);
  edit.stockStamp = stamp.c_str();
  char key[kLTextSize];
  LRefusal refusal;
  ASSERT_TRUE(SaveItem(profile.get(), kit.c_str(), edit, key, &refusal)) << refusal.szMessage;
  EXPECT_EQ(ItemFile(kit),
            "Name=KIT&Quantity=0.000000&LocationsAndQuantities=&BillOfMaterials=%22NAIL%2F3%22%2C%22HAM%2F1%22%2C&"
            "WarnQuantity=0.000000&IdealQuantity=0.000000");
  // Unchecking "Use Bill of Materials" removes the bill.
  edit.bBuiltItem = false;
  edit.rows.clear();
  edit.bRowsAtFirstLocation = true;
  stamp = StockStamp(kit);  // the sheet shows the stock as saved
  edit.stockStamp = stamp.c_str();
  ASSERT_TRUE(SaveItem(profile.get(), kit.c_str(), edit, key, &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field(kit, "BillOfMaterials"), "");
  EXPECT_EQ(Field(kit, "LocationsAndQuantities"), "\"1/0.00/0.00/0.00\",");
}

TEST_F(LItemSheetSaveTest, ABuiltItemWithoutPartsIsRefusedAndNothingIsWritten) {
  const std::string kit = AddItem({{"Name", "KIT"}});
  const std::string before = Snapshot();
  LItemEdit edit;
  edit.rules = &kItemSheetRules;
  edit.code = "KIT";
  edit.bBillOfMaterials = true;
  edit.bBuiltItem = true;
  edit.billParts = {{"", 2}};
  edit.supplier = "Acme";
  edit.bSupplierToList = true;
  char key[kLTextSize];
  LRefusal refusal;
  EXPECT_FALSE(SaveItem(profile.get(), kit.c_str(), edit, key, &refusal));
  EXPECT_STREQ(refusal.szMessage, "Select items of bill-of-material item");
  EXPECT_TRUE(refusal.IsField(kItemFieldBillOfMaterials));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(LItemSheetSaveTest, RowsSupplierAndPicture) {
  const std::string van = AddLocation("Van");
  const std::string supplier = [&] {
    LRecord record;
    record.BindNew(profile->TablePath(kTableSuppliers));
    record.SetString("Name", "acme tools");
    EXPECT_TRUE(record.Save());
    return std::string(record.Key());
  }();
  const std::string item = AddItem({{"Name", "HAM"}, {"ImageFile", "/tmp/old.bmp"}});
  LItemEdit edit;
  edit.bStockRows = true;
  edit.bRowsAtFirstLocation = true;
  edit.bRowsWarnBySetting = true;
  edit.bRowsWarningEmail = true;
  edit.rows = {{"", 2, 2, 5}, {"van", 3, 1, 4}};
  std::string stamp = StockStamp(item);
  edit.stockStamp = stamp.c_str();
  edit.supplier = "Acme Tools";
  edit.supplierCode = "AT-7";
  edit.bSupplierToList = true;
  edit.bRemovePicture = true;
  char key[kLTextSize];
  LRefusal refusal;
  ASSERT_TRUE(SaveItem(profile.get(), item.c_str(), edit, key, &refusal)) << refusal.szMessage;
  // The empty location is the first one; rows are stored newest location first.
  EXPECT_EQ(ItemFile(item),
            "Name=HAM&SupplierID=AT-7&Supplier=Acme%20Tools&SendWaringEmail=1&LocationsAndQuantities=%22" + van +
                "%2F3.00%2F1.00%2F4.00%22%2C%221%2F2.00%2F2.00%2F5.00%22%2C&Quantity=5.000000&WarnQuantity=3.000000&"
                "IdealQuantity=9.000000");
  EXPECT_EQ(KTest::ReadFile(folder + "/Suppliers/" + supplier + ".dat"), "Name=Acme%20Tools");
  // A supplier nobody has yet joins the list.
  edit.supplier = "Bolt Co";
  stamp = StockStamp(item);  // the sheet shows the stock as saved
  edit.stockStamp = stamp.c_str();
  ASSERT_TRUE(SaveItem(profile.get(), item.c_str(), edit, key, &refusal)) << refusal.szMessage;
  EXPECT_EQ(KTest::SnapshotTables(folder, {"Suppliers"}).find("Name=Bolt%20Co") != std::string::npos, true);
}

// The location row dialog and the browser's inventory page read the numbers
// as every typed number is read (the business's format, or a plain number
// with '.') and round them to the row's decimals; they word their refusals
// each its own way. The order of the checks is the same.
TEST_F(LItemSheetSaveTest, StockRowChecks) {
  const LStockRowRules* dialog = &kLocationRowRules;
  const LStockRowRules* page = &kInventoryPageRowRules;
  struct Case {
    const LStockRowRules* rules;
    const char* quantity;
    const char* ideal;
    const char* warning;
    const char* message;  // "" when accepted
    const char* field;
    const char* shown;  // the three texts after an accepted check
    double values[3];   // and the numbers read
  };
  const Case cases[] = {
      {dialog, "2.5", "4", "1", "", "", "2.5|4|1", {2.5, 4, 1}},
      {dialog, "0", "0", "0", "", "", "0|0|0", {0, 0, 0}},
      {dialog, "1,000", "4", "1", "", "", "1,000|4|1", {1000, 4, 1}},
      {dialog, "2,5", "4", "1", "Wrong number format!", kRowFieldQuantity, "", {}},
      {dialog, "2.3333", "4", "1", "", "", "2.33|4|1", {2.33, 4, 1}},
      {dialog, "1", "4", "0.001", "The entered value \"0.001\" is too small.", kRowFieldWarning, "", {}},
      {dialog, "1", "4x", "1", "Wrong number format!", kRowFieldIdeal, "", {}},
      {dialog, "-1", "4", "1", "Quantity must be positive.", kRowFieldQuantity, "", {}},
      {dialog, "1", "-4", "1", "Ideal Qty must be positive.", kRowFieldIdeal, "", {}},
      {dialog, "1", "4", "-1", "Warn Qty must be positive.", kRowFieldWarning, "", {}},
      {dialog, "1", "0", "2", "Warn Qty must be less than or equal to Ideal Qty.", kRowFieldWarning, "", {}},
      {page, "1,000.5", "2000", "1", "", "", "1,000.5|2,000|1", {1000.5, 2000, 1}},
      {page, "1x", "4", "1", "The quantity is not valid.", kRowFieldQuantity, "", {}},
      {page, "1", "4 5", "1", "The ideal quantity is not valid.", kRowFieldIdeal, "", {}},
      {page, "1", "4", "one", "The warning-quantity is not valid.", kRowFieldWarning, "", {}},
      {page, "-1", "4", "1", "Quantity must be positive.", kRowFieldQuantity, "", {}},
      {page, "1", "4", "-1", "Warn Qty must be positive.", kRowFieldWarning, "", {}},
      {page, "1", "2", "3", "Warning quantity cannot be greater than ideal quantity.", kRowFieldWarning, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rules == page ? "page " : "dialog ") + c.quantity + "/" + c.ideal + "/" + c.warning);
    LStockRowTexts row;
    snprintf(row.quantity, sizeof row.quantity, "%s", c.quantity);
    snprintf(row.ideal, sizeof row.ideal, "%s", c.ideal);
    snprintf(row.warning, sizeof row.warning, "%s", c.warning);
    LRefusal refusal;
    const bool bAccepted = CheckStockRowTexts(profile.get(), &row, &refusal, *c.rules);
    EXPECT_EQ(bAccepted, c.message[0] == 0);
    EXPECT_STREQ(refusal.szMessage, c.message);
    EXPECT_STREQ(refusal.szField, c.field);
    if (!bAccepted) continue;
    EXPECT_EQ(std::string(row.quantity) + "|" + row.ideal + "|" + row.warning, c.shown);
    EXPECT_DOUBLE_EQ(row.quantityValue, c.values[0]);
    EXPECT_DOUBLE_EQ(row.idealValue, c.values[1]);
    EXPECT_DOUBLE_EQ(row.warningValue, c.values[2]);
  }
}

TEST_F(LItemSheetSaveTest, BillPartsAndTheirCost) {
  char quantity[kLTextSize] = "0";
  i64 cost = -1;
  LRefusal refusal;
  EXPECT_TRUE(CheckBillPartTexts(profile.get(), quantity, "$1.25", &cost, &refusal));
  EXPECT_EQ(cost, 125);
  snprintf(quantity, sizeof quantity, "-2");
  EXPECT_FALSE(CheckBillPartTexts(profile.get(), quantity, "$1.25", &cost, &refusal));
  EXPECT_STREQ(refusal.szMessage, "Quantity must be positive.");
  snprintf(quantity, sizeof quantity, "2");
  EXPECT_FALSE(CheckBillPartTexts(profile.get(), quantity, "$1.2-5", &cost, &refusal));
  EXPECT_STREQ(refusal.szMessage, "The value must be positive.");

  char text[kLTextSize];
  BillOfMaterialsCostText(profile.get(), {{"$1.00", "0.333"}, {"$1.00", "0.333"}, {"$1.00", "0.333"}}, text);
  EXPECT_STREQ(text, "$1.00 ");
  BillOfMaterialsCostText(profile.get(), {{"$2.50", "2"}, {"$0.125", "4"}}, text);
  EXPECT_STREQ(text, "$5.50 ");
}

TEST_F(LItemSheetSaveTest, PartCandidatesLeaveOutTheBuiltItemAndOtherBuiltItems) {
  const std::string kit = AddItem({{"Name", "kit"}});
  AddItem({{"Name", "saw"}});
  AddItem({{"Name", "Axe"}});
  AddItem({{"Name", "SET"}, {"BillOfMaterials", "\"saw/1\","}});
  std::vector<std::string> codes;
  ListBillPartCandidates(profile.get(), kit.c_str(), &codes);
  EXPECT_EQ(codes, (std::vector<std::string>{"Axe", "saw"}));
  EXPECT_TRUE(EnoughItemsForBillOfMaterials(profile.get()));
  EXPECT_FALSE(ItemHasBillOfMaterials(profile.get(), kit.c_str()));
}

}  // namespace
