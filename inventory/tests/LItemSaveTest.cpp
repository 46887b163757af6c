// Saving an item from its editor: the checks come before any write, the
// stock rows replace the stock only over the stock they were read from, and
// the fields land under their stored names.

#include "inventory/LItemSave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "inventory/LStockChange.h"
#include "inventory/tests/StockTestSupport.h"
#include "testsupport/HeldFile.h"

namespace {

using KStockTest::StockFixture;

class LItemSaveTest : public StockFixture {
 protected:
  // Every record file of the tables a save writes.
  std::string Snapshot() { return KTest::SnapshotTables(folder, {"Items", "Categories", "UnitMeasure"}); }

  static LItemEdit GeneralEdit(const char* code) {
    LItemEdit edit;
    edit.code = code;
    edit.description = "Widget";
    edit.bAmounts = true;
    edit.cost = 125;
    edit.costDigits = 2;
    edit.price = 2500;
    edit.priceDigits = 3;
    edit.bTaxRate = true;
    edit.taxRate = 1;
    edit.category = "Tools";
    edit.subcategory = "Hand";
    edit.webSite = "";
    edit.measure = "box";
    edit.bMeasureToList = true;
    edit.notes = "";
    edit.customField1 = "c1";
    edit.customField2 = "";
    return edit;
  }
};

TEST_F(LItemSaveTest, NewItemFromTheGeneralPage) {
  char key[kLTextSize];
  LRefusal refusal;
  ASSERT_TRUE(SaveItem(profile.get(), "", GeneralEdit("W1"), key, &refusal)) << refusal.szMessage;
  EXPECT_EQ(ItemFile(key),
            "Name=W1&Description=Widget&Value=125&CostDigits=2&Price=2500&ValueDigits=3&TaxRate=1&Category=1&"
            "SubCategory=Hand&Measure=box&CustomField1=c1");
  EXPECT_EQ(KTest::ReadFile(folder + "/Categories/1.dat"), "Subcategory=Hand&Name=Tools");
  // A unit of measure is an entry of its name list as the list makes one:
  // keyed by its text, without fields.
  EXPECT_TRUE(KTest::FileExists(folder + "/UnitMeasure/box.dat"));
  EXPECT_EQ(KTest::ReadFile(folder + "/UnitMeasure/box.dat"), "");
}

// Saving by category name adds the sub-category to the category's list once,
// and an item without one leaves the list as it was.
TEST_F(LItemSaveTest, TheCategoryListGainsOnlyNewNonEmptySubCategories) {
  struct Case {
    const char* stored;
    const char* subcategory;
    const char* expected;
  };
  const Case cases[] = {
      {"Hand%2CPower", "", "Subcategory=Hand%2CPower&Name=Tools"},
      {"Hand%2CPower", "Power", "Subcategory=Hand%2CPower&Name=Tools"},
      {"Hand%2CPower", "Garden", "Subcategory=Hand%2CPower%2CGarden&Name=Tools"},
      {"", "Hand", "Subcategory=Hand&Name=Tools"},
  };
  ASSERT_EQ(mkdir((folder + "/Categories").c_str(), 0700), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " + '" + c.subcategory + "'");
    ASSERT_TRUE(KTest::WriteFile(folder + "/Categories/1.dat", std::string("Subcategory=") + c.stored + "&Name=Tools"));
    LItemEdit edit = GeneralEdit("W1");
    edit.subcategory = c.subcategory;
    char key[kLTextSize];
    LRefusal refusal;
    ASSERT_TRUE(SaveItem(profile.get(), "", edit, key, &refusal)) << refusal.szMessage;
    EXPECT_EQ(KTest::ReadFile(folder + "/Categories/1.dat"), c.expected);
    ASSERT_EQ(unlink((folder + "/Items/" + key + ".dat").c_str()), 0);
  }
}

TEST_F(LItemSaveTest, RefusalsComeBeforeAnyWrite) {
  const std::string existing = AddItem({{"Name", "W1"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
  const std::string other = AddItem({{"Name", "B2"}});
  char key[kLTextSize];
  const std::string before = Snapshot();

  LRefusal refusal;
  EXPECT_FALSE(SaveItem(profile.get(), "", GeneralEdit("w1"), key, &refusal));
  EXPECT_STREQ(refusal.szMessage, "An item with the same code already exists.");
  EXPECT_TRUE(refusal.IsField(kItemFieldCode));
  EXPECT_EQ(Snapshot(), before);

  LItemEdit renamed = GeneralEdit("W1");
  renamed.codeExistsMessage = "taken";
  EXPECT_FALSE(SaveItem(profile.get(), other.c_str(), renamed, key, &refusal));
  EXPECT_STREQ(refusal.szMessage, "taken");
  EXPECT_EQ(Snapshot(), before);

  EXPECT_FALSE(SaveItem(profile.get(), "77", GeneralEdit("Z9"), key, &refusal));
  EXPECT_STREQ(refusal.szMessage, "The item could not be found.");
  EXPECT_EQ(Snapshot(), before);

  // A picture that cannot be made refuses the save before anything is written.
  LItemEdit withPicture = GeneralEdit("N1");
  withPicture.makePicture = [](char*) { return false; };
  withPicture.pictureRefusal = "no picture";
  EXPECT_FALSE(SaveItem(profile.get(), "", withPicture, key, &refusal));
  EXPECT_STREQ(refusal.szMessage, "no picture");
  EXPECT_EQ(Snapshot(), before);
}

// The browser's inventory tab hands over its rows as typed and, for a new
// item, the item tab's texts: the save checks both before anything is written.
TEST_F(LItemSaveTest, TypedRowsAndANewItemsOtherTabAreCheckedFirst) {
  const std::string item = AddItem({{"Name", "W1"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
  const auto typedRows = [](std::vector<std::array<const char*, 3>> numbers) {
    LItemEdit edit;
    edit.bStockRows = true;
    edit.rowRules = &kInventoryPageRowRules;
    for (const auto& [quantity, warning, ideal] : numbers) {
      LItemStockRowText row;
      row.location = "Main Warehouse";
      snprintf(row.numbers.quantity, sizeof row.numbers.quantity, "%s", quantity);
      snprintf(row.numbers.warning, sizeof row.numbers.warning, "%s", warning);
      snprintf(row.numbers.ideal, sizeof row.numbers.ideal, "%s", ideal);
      edit.rowTexts.push_back(row);
    }
    return edit;
  };
  const LItemTabTexts complete{"N1", "Tools", "$1.00", "$2.00"};
  struct Case {
    const char* label;
    const char* key;  // "" for a new item
    std::vector<std::array<const char*, 3>> rows;
    LItemTabTexts tab;
    const char* message;
    const char* field;
  };
  const Case cases[] = {
      {"a second row's letters",
       item.c_str(),
       {{"1", "0", "0"}, {"2x", "0", "0"}},
       complete,
       "The quantity is not valid.",
       kRowFieldQuantity},
      {"a row before the tab",
       "",
       {{"1", "5", "2"}},
       {"", "", "", ""},
       "Warning quantity cannot be greater than ideal quantity.",
       kRowFieldWarning},
      {"no code", "", {{"1", "0", "0"}}, {"", "Tools", "$1.00", "$2.00"}, kItemTabCodeMissing, kItemFieldItemTab},
      {"no category", "", {}, {"N1", "", "$1.00", "$2.00"}, kItemTabCategoryMissing, kItemFieldItemTab},
      {"no cost", "", {}, {"N1", "Tools", "", "$2.00"}, kItemTabCostMissing, kItemFieldItemTab},
      {"no price", "", {}, {"N1", "Tools", "$1.00", ""}, kItemTabPriceMissing, kItemFieldItemTab},
  };
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LItemEdit edit = typedRows(c.rows);
    edit.newItemTabTexts = &c.tab;
    if (c.key[0] == 0) edit.code = c.tab.code;
    char key[kLTextSize];
    LRefusal refusal;
    EXPECT_FALSE(SaveItem(profile.get(), c.key, edit, key, &refusal));
    EXPECT_STREQ(refusal.szMessage, c.message);
    EXPECT_STREQ(refusal.szField, c.field);
    EXPECT_EQ(Snapshot(), before);
  }
  // An existing item needs no item tab; its typed rows are read in the business's format.
  const LItemTabTexts empty;
  LItemEdit edit = typedRows({{"1,200.5", "2", "3"}});
  edit.newItemTabTexts = &empty;
  const std::string stamp = StockStamp(item);
  edit.stockStamp = stamp.c_str();
  char key[kLTextSize];
  LRefusal refusal;
  ASSERT_TRUE(SaveItem(profile.get(), item.c_str(), edit, key, &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field(item, "LocationsAndQuantities"), "\"1/1200.50/2.00/3.00\",");
}

TEST_F(LItemSaveTest, StockRowsReplaceOnlyTheStockTheyWereReadFrom) {
  const std::string item = AddItem({{"Name", "W1"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
  AddLocation("Store");
  LRecord shown;
  ASSERT_TRUE(shown.Open(profile->pItems->Path(), item.c_str()));
  char stamp[33];
  ItemStockStamp(shown, stamp);

  LItemEdit edit;
  edit.bStockRows = true;
  edit.rows = {{"Main Warehouse", 7, 1, 10}, {"store", 2, 3, 4}, {"Attic", 1, 0, 0}};
  edit.warningEmail = 1;
  edit.supplier = "Acme";
  edit.stockStamp = stamp;

  // Someone sells one meanwhile: the rows would undo that, so they are refused.
  LRecord other;
  ASSERT_TRUE(other.Open(profile->pItems->Path(), item.c_str()));
  ASSERT_TRUE(ChangeItemStock(profile.get(), &other, "Main Warehouse", false, -1));
  const std::string before = Snapshot();
  char key[kLTextSize];
  LRefusal refusal;
  EXPECT_FALSE(SaveItem(profile.get(), item.c_str(), edit, key, &refusal));
  EXPECT_STREQ(refusal.szMessage, kItemStockChangedMessage);
  EXPECT_TRUE(refusal.IsField(kItemFieldStock));
  EXPECT_EQ(Snapshot(), before);

  // Shown again, the rows replace the stock; the row of an unknown location counts only in the totals.
  ASSERT_TRUE(shown.Open(profile->pItems->Path(), item.c_str()));
  ItemStockStamp(shown, stamp);
  ASSERT_TRUE(SaveItem(profile.get(), item.c_str(), edit, key, &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field(item, "LocationsAndQuantities"), "\"2/2.00/3.00/4.00\",\"1/7.00/1.00/10.00\",");
  EXPECT_EQ(Field(item, "Quantity"), "10.000000");
  EXPECT_EQ(Field(item, "CheckWaringEmail"), "1");
  EXPECT_EQ(Field(item, "Supplier"), "Acme");
  // The stored flag was off when the rows were applied: no warning is due.
  EXPECT_EQ(Field(item, "SendWaringEmail"), "");
}

// Rows typed with finer decimals than the business keeps are stored as the
// rows hold them, each row on its own, and the totals are the sums of what
// the rows hold.
TEST_F(LItemSaveTest, FinerRowsAreStoredAsTheRowsHoldThemAndTheTotalsAgree) {
  const std::string item = AddItem({{"Name", "W1"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
  LRecord shown;
  ASSERT_TRUE(shown.Open(profile->pItems->Path(), item.c_str()));
  char stamp[33];
  ItemStockStamp(shown, stamp);
  LItemEdit edit;
  edit.bStockRows = true;
  edit.rows = {{"Main Warehouse", 2.3333, 1.004, 4.446}, {"Main Warehouse", 1.114, 0, 0}};
  edit.stockStamp = stamp;
  char key[kLTextSize];
  LRefusal refusal;
  ASSERT_TRUE(SaveItem(profile.get(), item.c_str(), edit, key, &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field(item, "LocationsAndQuantities"), "\"1/3.44/1.00/4.45\",");
  EXPECT_EQ(Field(item, "Quantity"), "3.440000");
  EXPECT_EQ(Field(item, "WarnQuantity"), "1.000000");
  EXPECT_EQ(Field(item, "IdealQuantity"), "4.450000");
}

}  // namespace

namespace {

// The stamp stands for the stock itself: what each location holds with its
// levels, and the total; not for the order or the decimals the rows are
// written with.
TEST_F(LItemSaveTest, TheStockStampStandsForTheStockNotForHowItIsWritten) {
  const char kRows[] = "\"1/5.00/1.00/9.00\",\"2/3.00/0.00/4.00\",";
  const std::string shown = AddItem({{"Name", "W1"}, {"LocationsAndQuantities", kRows}, {"Quantity", "8.000000"}});
  const std::string stamp = StockStamp(shown);
  ASSERT_EQ(stamp.size(), 32u);
  struct Case {
    const char* label;
    const char* rows;
    const char* quantity;
    bool bSameStock;
  };
  const Case cases[] = {
      {"as stored", kRows, "8.000000", true},
      {"rows in the other order", "\"2/3.00/0.00/4.00\",\"1/5.00/1.00/9.00\",", "8.000000", true},
      {"three decimals", "\"2/3.000/0.000/4.000\",\"1/5.000/1.000/9.000\",", "8", true},
      {"a quantity changed", "\"2/3.00/0.00/4.00\",\"1/4.00/1.00/9.00\",", "8.000000", false},
      {"a warning level changed", "\"1/5.00/2.00/9.00\",\"2/3.00/0.00/4.00\",", "8.000000", false},
      {"an ideal level changed", "\"1/5.00/1.00/9.00\",\"2/3.00/0.00/5.00\",", "8.000000", false},
      {"stock moved to another location", "\"1/5.00/1.00/9.00\",\"3/3.00/0.00/4.00\",", "8.000000", false},
      {"quantities swapped between locations", "\"1/3.00/1.00/9.00\",\"2/5.00/0.00/4.00\",", "8.000000", false},
      {"a row gone", "\"1/5.00/1.00/9.00\",", "8.000000", false},
      {"the total changed", kRows, "9.000000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string other = AddItem({{"Name", "W2"}, {"LocationsAndQuantities", c.rows}, {"Quantity", c.quantity}});
    EXPECT_EQ(StockStamp(other) == stamp, c.bSameStock);
  }
}

// Saving rows writes them in another order than they were shown in; a
// second save of the same rows over the stamp of the first page showing them
// is still a save over the same stock.
TEST_F(LItemSaveTest, RowsSavedAgainOverTheSameStockInAnotherOrderAreSaved) {
  const std::string item = AddItem({{"Name", "W1"},
                                    {"LocationsAndQuantities", "\"1/5.00/1.00/9.00\",\"2/3.00/0.00/4.00\","},
                                    {"Quantity", "8.000000"}});
  AddLocation("Store");
  const std::string stamp = StockStamp(item);
  LItemEdit edit;
  edit.bStockRows = true;
  edit.rows = {{"Main Warehouse", 5, 1, 9}, {"Store", 3, 0, 4}};
  edit.stockStamp = stamp.c_str();
  char key[kLTextSize];
  LRefusal refusal;
  ASSERT_TRUE(SaveItem(profile.get(), item.c_str(), edit, key, &refusal)) << refusal.szMessage;
  ASSERT_EQ(Field(item, "LocationsAndQuantities"), "\"2/3.00/0.00/4.00\",\"1/5.00/1.00/9.00\",");
  edit.supplier = "Acme";
  ASSERT_TRUE(SaveItem(profile.get(), item.c_str(), edit, key, &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field(item, "Supplier"), "Acme");
  EXPECT_EQ(Field(item, "LocationsAndQuantities"), "\"2/3.00/0.00/4.00\",\"1/5.00/1.00/9.00\",");
}

// The stock rows saved while another program holds the item's record past
// the lock wait, as a reader (the rows check, the write cannot be made) or as
// a writer (nothing reads it): the item is named as in use, never as
// missing, and nothing is written; free again, the same save goes through.
TEST_F(LItemSaveTest, AnItemHeldElsewhereIsNamedInUseAndNothingIsWritten) {
  const u32 savedWait = LRecordTable::LockWaitMs();
  LRecordTable::SetLockWaitMsForTesting(200);
  for (const bool bWriter : {false, true}) {
    SCOPED_TRACE(bWriter ? "held by a writer" : "held by a reader");
    const std::string item =
        AddItem({{"Name", bWriter ? "W2" : "W1"}, {"LocationsAndQuantities", "\"1/5.00/0.00/0.00\","}});
    LRecord shown;
    ASSERT_TRUE(shown.Open(profile->pItems->Path(), item.c_str()));
    char stamp[33];
    ItemStockStamp(shown, stamp);
    LItemEdit edit;
    edit.bStockRows = true;
    edit.rows = {{"Main Warehouse", 9, 0, 0}};
    edit.stockStamp = stamp;
    const std::string before = Snapshot();
    char key[kLTextSize];
    LRefusal refusal;
    {
      const KTest::HeldFile held(folder + "/Items/" + item + ".dat", bWriter);
      ASSERT_TRUE(held.IsHeld());
      EXPECT_FALSE(SaveItem(profile.get(), item.c_str(), edit, key, &refusal));
    }
    EXPECT_EQ(std::string(refusal.szMessage),
              std::string("The item ") + (bWriter ? "W2" : "W1") +
                  " is in use elsewhere and could not be changed. Nothing was saved; please try again.");
    EXPECT_EQ(Snapshot(), before);
    ASSERT_TRUE(SaveItem(profile.get(), item.c_str(), edit, key, &refusal)) << refusal.szMessage;
    EXPECT_EQ(Field(item, "LocationsAndQuantities"), "\"1/9.00/0.00/0.00\",");
  }
  LRecordTable::SetLockWaitMsForTesting(savedWait);
}

}  // namespace
