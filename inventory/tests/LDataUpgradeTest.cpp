// Data version upgrade: each step's records as written, references turned
// into keys, accounts converted once, unit measures, and steps interrupted
// in either phase finishing with the same result as an uninterrupted run.

#include "inventory/LDataUpgrade.h"

#include <utime.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/LPreferencesStore.h"
#include "foundation/LRecordEnumerator.h"
#include "inventory/LBusinesses.h"
#include "inventory/LUpgradeJournal.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

class LDataUpgradeTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    // An older folder: no numbered locations, an older version.
    for (const std::string& key : ListRecordKeys(profile->TablePath(kTableLocations)))
      ASSERT_TRUE(LRecordTable::Delete(profile->TablePath(kTableLocations), key.c_str()));
    SetVersion("0");
    LPreferencesStore::DeleteKey(kLCurrentUser, "MeasureList");
  }
  void SetVersion(const char* version) {
    ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableMisc), "Options", true, [&](LRecord* pRecord) {
      pRecord->SetString("DatabaseVersion", version);
      return true;
    }));
  }
  std::string Version() {
    LRecord options;
    if (!options.Open(profile->TablePath(kTableMisc), "Options")) return "<missing>";
    char text[kLTextSize];
    options.GetString("DatabaseVersion", "", text);
    return text;
  }
  void Put(const char* table, const char* key, std::initializer_list<std::pair<const char*, const char*>> fields) {
    ASSERT_TRUE(LRecordTable::Update(profile->TablePath(table), key, true, [&](LRecord* pRecord) {
      for (const auto& [name, value] : fields) pRecord->SetString(name, value);
      return true;
    }));
  }
  // Every record of a table as "key:file" lines, by key.
  std::string Table(const char* table) {
    std::vector<std::string> keys = ListRecordKeys(profile->TablePath(table));
    std::sort(keys.begin(), keys.end());
    std::string all;
    for (const std::string& key : keys)
      all += key + ":" + KTest::ReadFile(folder + "/" + table + "/" + key + ".dat") + "\n";
    return all;
  }
  // Version-0 records of item W1 at two locations (one of them twice), a
  // second item, and the name-keyed locations of version 1.
  void MakeVersionZero() {
    Put(kTableItems, "1",
        {{"Name", "W1"},
         {"Location", "Main Warehouse"},
         {"Description", "Widget"},
         {"Value", "250"},
         {"TaxRate", "2"},
         {"Category", "Tools"},
         {"Quantity", "5"},
         {"WarnQuantity", "1"},
         {"IdealQuantity", "10"}});
    Put(kTableItems, "2",
        {{"Name", "W1"},
         {"Location", "Shop"},
         {"Description", "Widget"},
         {"Value", "250"},
         {"TaxRate", "2"},
         {"Category", "Tools"},
         {"Quantity", "2"},
         {"IdealQuantity", "4"}});
    Put(kTableItems, "3",
        {{"Name", "W1"},
         {"Location", "Shop"},
         {"Description", "Widget"},
         {"Value", "250"},
         {"TaxRate", "2"},
         {"Category", "Tools"},
         {"Quantity", "1"}});
    Put(kTableItems, "4", {{"Name", "B2"}, {"Location", "shop"}, {"Category", "tools"}, {"Quantity", "7"}});
    Put(kTableLocations, "Main Warehouse", {{"Address", "1 Road"}});
    Put(kTableLocations, "Shop", {{"Name", "Old"}});
    Put(kTableCategories, "Tools", {});
  }
};

TEST_F(LDataUpgradeTest, VersionZeroComesUpToTheCurrentLayout) {
  MakeVersionZero();
  LPreferencesStore::WriteString(kLCurrentUser, "MeasureList", "Count", "3");
  LPreferencesStore::WriteString(kLCurrentUser, "MeasureList", "Item 1", "Box");
  LPreferencesStore::WriteString(kLCurrentUser, "MeasureList", "Item 2", "");
  LPreferencesStore::WriteString(kLCurrentUser, "MeasureList", "Item 3", "Kg");
  UpgradeDatabase(profile.get());
  EXPECT_EQ(Version(), "4");

  // Locations and the category got numbers; a key that named the location wins over an old Name field.
  const std::string locations = Table(kTableLocations);
  EXPECT_TRUE(locations == "1:Name=Main%20Warehouse&Address=1%20Road\n2:Name=Shop\n" ||
              locations == "1:Name=Shop\n2:Name=Main%20Warehouse&Address=1%20Road\n")
      << locations;
  const std::string shop = locations.find("1:Name=Shop") == 0 ? "1" : "2";
  const std::string main = shop == "1" ? "2" : "1";
  EXPECT_EQ(Table(kTableCategories), "1:Name=Tools\n");

  // One record per item, the locations most recently added first, named by key.
  LRecord w1;
  ASSERT_TRUE(LoadItemByCode(profile.get(), &w1, "W1"));
  // The rows come most recently added first, and the store's listing order
  // decides which location was added first.
  const std::string shopRow = "%22" + shop + "%2F3.00%2F0.00%2F4.00%22%2C";
  const std::string mainRow = "%22" + main + "%2F5.00%2F1.00%2F10.00%22%2C";
  const std::string head =
      "Name=W1&Description=Widget&Value=250&TaxRate=2&LastUsed=&PLAccount=Sales&Category=1&"
      "LocationsAndQuantities=";
  const std::string tail = "&Quantity=8.000000&WarnQuantity=1.000000&IdealQuantity=14.000000";
  const std::string written = KTest::ReadFile(folder + "/Items/" + w1.Key() + ".dat");
  EXPECT_TRUE(written == head + shopRow + mainRow + tail || written == head + mainRow + shopRow + tail) << written;
  LRecord b2;
  ASSERT_TRUE(LoadItemByCode(profile.get(), &b2, "B2"));
  // A category name in other letter case finds nothing; a location name does.
  EXPECT_EQ(Field(b2.Key(), "Category"), "");
  EXPECT_EQ(Field(b2.Key(), "LocationsAndQuantities"), "\"" + shop + "/7.00/0.00/0.00\",");
  EXPECT_EQ(ListRecordKeys(profile->pItems->Path()).size(), 2u);

  EXPECT_EQ(Table(kTableUnitMeasure), "Box:\nKg:\n");
  EXPECT_FALSE(LRecordTable::Exists(profile->TablePath(kTableMisc), "Upgrade"));
}

TEST_F(LDataUpgradeTest, ItemWithoutCodeEndsTheCollection) {
  Put(kTableItems, "1", {{"Name", "A"}, {"Location", "X"}, {"Quantity", "1"}});
  Put(kTableItems, "2", {{"Name", ""}, {"Location", "X"}});
  Put(kTableItems, "3", {{"Name", "C"}, {"Location", "X"}});
  // Which records come before the one without a code is the listing's order.
  const std::vector<std::string> order = ListRecordKeys(profile->pItems->Path());
  std::vector<std::string> before;
  for (const std::string& key : order) {
    if (key == "2") break;
    before.push_back(key);
  }
  std::vector<std::string> untouched;
  for (const std::string& key : order) {
    bool bBefore = std::find(before.begin(), before.end(), key) != before.end();
    if (!bBefore) untouched.push_back(key + ":" + KTest::ReadFile(folder + "/Items/" + key + ".dat"));
  }
  UpgradeDatabase(profile.get());
  EXPECT_EQ(Version(), "4");
  for (const std::string& line : untouched) EXPECT_NE(Table(kTableItems).find(line), std::string::npos) << line;
  for (const std::string& key : before) {
    EXPECT_NE(Field(key, "Location"), "X") << key;
  }
  EXPECT_EQ(ListRecordKeys(profile->pItems->Path()).size(), 3u);
}

TEST_F(LDataUpgradeTest, OrdersReferToKeys) {
  SetVersion("1");
  Put(kTableLocations, "Shop", {});
  Put(kTableSuppliers, "Acme", {{"Phone", "555"}});
  Put(kTableItems, "7", {{"Name", "W1"}});
  Put(kTableOrders, "10000",
      {{"Location", "shop"}, {"Supplier", "ACME"}, {"ItemCount", "2"}, {"Item1Code", "W1"}, {"Item2Code", "gone"}});
  UpgradeDatabase(profile.get());
  EXPECT_EQ(Table(kTableSuppliers), "1:Name=Acme&Phone=555&LastMethod=-1\n");
  EXPECT_EQ(Table(kTableOrders), "10000:Location=1&Supplier=1&ItemCount=2&Item1Code=W1&Item2Code=gone&Item1ID=7\n");
}

TEST_F(LDataUpgradeTest, InterruptedWritePhaseIsRedoneWithoutDoubles) {
  MakeVersionZero();
  // A run that stopped after writing one new record of four old ones.
  Put(kTableItems, "5", {{"Name", "W1"}, {"LocationsAndQuantities", "\"Shop/3.00/0.00/4.00\","}});
  Put(kTableMisc, "Upgrade",
      {{"Step", "0"}, {"Done", ""}, {"Table", "Items"}, {"Phase", "write"}, {"OldKeys", "1\n2\n3\n4\n"}});
  UpgradeDatabase(profile.get());
  EXPECT_EQ(ListRecordKeys(profile->pItems->Path()).size(), 2u);
  LRecord w1;
  ASSERT_TRUE(LoadItemByCode(profile.get(), &w1, "W1"));
  EXPECT_EQ(Field(w1.Key(), "Quantity"), "8.000000");
}

TEST_F(LDataUpgradeTest, RecordsOlderThanTheNotedKeysAreNotTakenForLeftovers) {
  // A record the interrupted run could not read when it noted the keys is
  // no leftover of that run: it stays.
  Put(kTableItems, "1", {{"Name", "A"}, {"Location", "X"}, {"Quantity", "1"}});
  Put(kTableItems, "9", {{"Name", "B"}, {"Location", "X"}, {"Quantity", "2"}});
  struct utimbuf times = {1000, 1000};
  ASSERT_EQ(utime((folder + "/Items/9.dat").c_str(), &times), 0);
  Put(kTableMisc, "Upgrade",
      {{"Step", "0"}, {"Done", ""}, {"Table", "Items"}, {"Phase", "write"}, {"OldKeys", "1\n"}, {"Since", "2000"}});
  UpgradeDatabase(profile.get());
  LRecord b;
  EXPECT_TRUE(b.Open(profile->pItems->Path(), "9"));
  LRecord a;
  EXPECT_TRUE(LoadItemByCode(profile.get(), &a, "A"));
  EXPECT_NE(std::string(a.Key()), "1");
}

TEST_F(LDataUpgradeTest, InterruptedDeletePhaseFinishes) {
  MakeVersionZero();
  // Every new record was written and one old record already deleted.
  Put(kTableItems, "5", {{"Name", "W1"}, {"LocationsAndQuantities", "\"Shop/3.00/0.00/4.00\","}});
  Put(kTableItems, "6", {{"Name", "B2"}, {"LocationsAndQuantities", "\"shop/7.00/0.00/0.00\","}});
  ASSERT_TRUE(LRecordTable::Delete(profile->pItems->Path(), "1"));
  Put(kTableMisc, "Upgrade",
      {{"Step", "0"},
       {"Done", ""},
       {"Table", "Items"},
       {"Phase", "delete"},
       {"OldKeys", "1\n2\n3\n4\n"},
       {"DeleteKeys", "1\n2\n3\n4\n"}});
  UpgradeDatabase(profile.get());
  const std::vector<std::string> keys = ListRecordKeys(profile->pItems->Path());
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_EQ(Field("5", "LocationsAndQuantities").substr(0, 2), "\"2");
  EXPECT_EQ(Version(), "4");
}

TEST_F(LDataUpgradeTest, AccountsNameBusinessesByNumberOnce) {
  KInventoryTest::ResetSharedFolder();
  char table[kLTextSize];
  LRecordTable accounts(table, KInventoryTest::SharedFolder().c_str(), "Accounts");
  auto put = [&](const char* key, std::initializer_list<std::pair<const char*, const char*>> fields) {
    ASSERT_TRUE(LRecordTable::Update(table, key, true, [&](LRecord* pRecord) {
      for (const auto& [name, value] : fields) pRecord->SetString(name, value);
      return true;
    }));
  };
  auto file = [&](const char* key) { return KTest::ReadFile(std::string(table) + "/" + key + ".dat"); };
  // An earlier run converted "ann" and stopped before "bob".
  put("ann", {{"User", "ann"}, {"ProfileIDs", "-1,"}});
  put("bob", {{"User", "bob"}, {"Profiles", " \"Nowhere\",Gone"}, {"LastUsedProfiles", "Gone"}});
  put("cy", {{"User", "cy"}});
  SetVersion("2");
  UpgradeDatabase(profile.get());
  EXPECT_EQ(file("ann"), "User=ann&ProfileIDs=-1%2C");
  EXPECT_EQ(file("bob"), "User=bob&ProfileIDs=-1%2C-1%2C");
  EXPECT_EQ(file("cy"), "User=cy");
  EXPECT_EQ(Version(), "4");

  // Another business of the installation leaves the accounts alone.
  SetVersion("2");
  UpgradeDatabase(profile.get());
  EXPECT_EQ(file("bob"), "User=bob&ProfileIDs=-1%2C-1%2C");
  KInventoryTest::ResetSharedFolder();
}

TEST_F(LDataUpgradeTest, CurrentOrNewerFoldersAreOnlyReread) {
  Put(kTableItems, "1", {{"Name", "W1"}, {"Location", "X"}});
  for (const char* version : {"4", "9"}) {
    SetVersion(version);
    const std::string before = Table(kTableItems);
    UpgradeDatabase(profile.get());
    EXPECT_EQ(Table(kTableItems), before) << version;
    EXPECT_EQ(Version(), version);
  }
}

}  // namespace
