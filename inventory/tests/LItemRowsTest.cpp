// Item stock rows, bills of materials and the look-ups by code and name.

#include "inventory/LItemRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LStringListTemplate.h"
#include "inventory/LItemLookup.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

// An entry is a location key followed by quantity, warning level and ideal level, with slashes
// between them, quotes around the whole and a comma after it.
TEST(LItemRowsParse, LocationRowsReadEveryEntryAndDefaultMissingNumbersToZero) {
  struct Case {
    const char* label;
    const char* text;
    int count;
    const char* firstKey;
    double quantity, warn, ideal;
  };
  // Each case gives the number of entries and the values of the first one only. Numbers that are
  // absent read as 0, as in the entry with just the key 7, and blanks before the first quote are
  // skipped.
  const Case cases[] = {
      {"empty", "", 0, "", 0, 0, 0},
      {"blanks only", "  \r\n", 0, "", 0, 0, 0},
      {"one entry", "\"3/5.00/1.00/10.00\",", 1, "3", 5, 1, 10},
      {"leading blanks", "  \"3/5.00/1.00/10.00\",", 1, "3", 5, 1, 10},
      {"no slash", "\"7\",", 1, "7", 0, 0, 0},
      {"two entries", "\"1/2.50/0.00/0.00\",\"2/-1.25/0.00/4.00\",", 2, "1", 2.5, 0, 0},
      {"ideal ends at line end", "\"4/1/2/3\r\n\",", 1, "4", 1, 2, 3},
      {"unquoted", "5/1/1/1,", 1, "5", 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Made anew for every case, so no entry of one case is counted in the next.
    LocationQuantityList rows;
    ParseLocationsAndQuantities(&rows, c.text);
    int count = 0;
    for (const LocationQuantity* row = rows.first; row; row = row->next) ++count;
    ASSERT_EQ(count, c.count);
    // An empty list has no first row, and the checks below would follow a null pointer.
    if (!count) continue;
    EXPECT_STREQ(rows.first->locationId, c.firstKey);
    EXPECT_DOUBLE_EQ(rows.first->quantity, c.quantity);
    EXPECT_DOUBLE_EQ(rows.first->warnQuantity, c.warn);
    EXPECT_DOUBLE_EQ(rows.first->idealQuantity, c.ideal);
  }
}

TEST(LItemRowsParse, BillOfMaterialsKeepsPartsInOrder) {
  BomEntryList parts;
  ParseBillOfMaterials(&parts, "\"A-1/2\",\"B/0.5\",\"C\",");
  // Each pointer is checked with an ASSERT before it is followed, so a list that is too short
  // fails the test and does not crash it.
  ASSERT_NE(parts.first, nullptr);
  EXPECT_STREQ(parts.first->itemCode, "A-1");
  EXPECT_DOUBLE_EQ(parts.first->quantity, 2);
  ASSERT_NE(parts.first->next, nullptr);
  EXPECT_STREQ(parts.first->next->itemCode, "B");
  EXPECT_DOUBLE_EQ(parts.first->next->quantity, 0.5);
  ASSERT_NE(parts.first->next->next, nullptr);
  // The entry for C has no slash and no number, so its quantity is 0.
  EXPECT_DOUBLE_EQ(parts.first->next->next->quantity, 0);
  EXPECT_EQ(parts.first->next->next->next, nullptr);
}

TEST(LItemRowsParse, FixedNotationIgnoresTheLocale) {
  char out[kLTextSize];
  FormatFixedInvariant(out, 1.234, 2);
  EXPECT_STREQ(out, "1.23");
  FormatFixedInvariant(out, -2, 0);
  EXPECT_STREQ(out, "-2");
  LStringLong entry;
  // The last argument is the number of decimals for all three amounts. The result has the quotes
  // and the trailing comma that the parser above expects, so entries can be added one after
  // another.
  AppendLocationEntry(&entry, "12", 5, 1, 10, 2);
  EXPECT_STREQ(entry.c_str(), "\"12/5.00/1.00/10.00\",");
}

// Gives the look-up tests the profile, the folder and the helpers of the stock fixture under their
// own test name.
class LItemLookupTest : public StockFixture {};

TEST_F(LItemLookupTest, CodeLookupIsExactWhileExistenceIgnoresCase) {
  const std::string key = AddItem({{"Name", "ABC"}});
  LRecord item;
  EXPECT_FALSE(LoadItemByCode(profile.get(), &item, "abc"));
  // A look-up that fails must leave the record unbound, so a caller cannot go on with an item it
  // did not ask for.
  EXPECT_FALSE(item.IsBound());
  EXPECT_TRUE(ItemCodeExists(profile.get(), "abc"));
  EXPECT_FALSE(ItemCodeExists(profile.get(), "abd"));
  ASSERT_TRUE(LoadItemByCode(profile.get(), &item, "ABC"));
  EXPECT_EQ(item.Key(), key);
  // The record is still bound to ABC here; an empty code must nevertheless report that nothing was
  // found.
  EXPECT_FALSE(LoadItemByCode(profile.get(), &item, ""));
}

TEST_F(LItemLookupTest, RenamedItemIsNotFoundUnderItsOldCode) {
  const std::string key = AddItem({{"Name", "OLD"}});
  LRecord item;
  ASSERT_TRUE(LoadItemByCode(profile.get(), &item, "OLD"));  // now cached
  item.SetString("Name", "NEW");
  ASSERT_TRUE(item.Save());
  // Lets go of the renamed record so that the next look-up starts with an unbound one.
  item.Release();
  // The cache was filled while the item was still called OLD, so a remembered code must be checked
  // against the record as it now stands.
  EXPECT_FALSE(LoadItemByCode(profile.get(), &item, "OLD"));
  ASSERT_TRUE(LoadItemByCode(profile.get(), &item, "NEW"));
  EXPECT_EQ(item.Key(), key);
}

// Items another program writes after the codes were cached are found by
// their codes as the files now stand, and only by the exact code.
TEST_F(LItemLookupTest, ItemsWrittenByAnotherProgramAreFoundAsTheirFilesStand) {
  const std::string first = AddItem({{"Name", "FIRST"}});
  LRecord item;
  ASSERT_TRUE(LoadItemByCode(profile.get(), &item, "FIRST"));  // the cache is filled
  // Also asks for a code that does not exist yet. That miss must not be remembered, because the
  // file written next has to be found.
  EXPECT_FALSE(LoadItemByCode(profile.get(), &item, "LATER"));
  // Written straight to the folder, not saved as a record, so nothing in this program announces
  // the new item.
  ASSERT_TRUE(KTest::WriteFile(folder + "/Items/900.dat", "Name=LATER&Description=written%20outright"));
  struct Case {
    const char* code;
    const char* key;  // "" when none is found
  };
  // The code later differs from LATER only in case and must find nothing, while FIRST must still
  // lead to its own item after the table has changed.
  const Case written[] = {{"LATER", "900"}, {"later", ""}, {"FIRST", first.c_str()}, {"NONE", ""}};
  for (const Case& c : written) {
    SCOPED_TRACE(c.code);
    // An empty key in the case means that nothing should be found, so the expected result follows
    // from the key alone.
    EXPECT_EQ(LoadItemByCode(profile.get(), &item, c.code), c.key[0] != 0);
    // The key is asked for only when the record is bound; an unbound record is compared as an
    // empty text, which matches the empty key of a miss.
    EXPECT_EQ(item.IsBound() ? std::string(item.Key()) : std::string(), c.key);
  }
  // Recoded in place, then removed: the old code finds nothing.
  ASSERT_TRUE(KTest::WriteFile(folder + "/Items/900.dat", "Name=RECODED"));
  const Case recoded[] = {{"LATER", ""}, {"RECODED", "900"}};
  for (const Case& c : recoded) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(LoadItemByCode(profile.get(), &item, c.code), c.key[0] != 0);
    EXPECT_EQ(item.IsBound() ? std::string(item.Key()) : std::string(), c.key);
  }
  item.Release();
  ASSERT_TRUE(LRecordTable::Delete(profile->pItems->Path(), "900"));
  // RECODED was found a moment ago under the key 900, so this fails if the look-up trusts a
  // remembered key whose file has gone.
  EXPECT_FALSE(LoadItemByCode(profile.get(), &item, "RECODED"));
  EXPECT_FALSE(item.IsBound());
}

// Two items whose codes differ only in letter case (written outright; the
// program never makes them): each is found by its own code, and the one left
// after the other goes.
TEST_F(LItemLookupTest, CodesDifferingOnlyInCaseFindTheirOwnItems) {
  ASSERT_TRUE(KTest::WriteFile(folder + "/Items/801.dat", "Name=DUP"));
  ASSERT_TRUE(KTest::WriteFile(folder + "/Items/802.dat", "Name=dup"));
  LRecord item;
  // The code Dup matches both items when case is ignored and neither of them exactly, so it must
  // find nothing.
  const struct {
    const char* code;
    const char* key;
  } cases[] = {{"DUP", "801"}, {"dup", "802"}, {"Dup", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(LoadItemByCode(profile.get(), &item, c.code), c.key[0] != 0);
    EXPECT_EQ(item.IsBound() ? std::string(item.Key()) : std::string(), c.key);
  }
  item.Release();
  // Drops what the look-ups above remembered, so the ones below have to work from the record files
  // that are left.
  ClearItemCodeCache();
  ASSERT_TRUE(LRecordTable::Delete(profile->pItems->Path(), "801"));
  EXPECT_FALSE(LoadItemByCode(profile.get(), &item, "DUP"));
  ASSERT_TRUE(LoadItemByCode(profile.get(), &item, "dup"));
  EXPECT_STREQ(item.Key(), "802");
}

TEST_F(LItemLookupTest, CacheNeverCrossesBusinesses) {
  AddItem({{"Name", "SAME"}});
  const std::string other = KTest::MakeTempDir("other");
  // A second business in an empty folder. It has no items, so the only way it could find SAME is
  // through what was remembered for the first one.
  LProfile second(other.c_str());
  LRecord item;
  ASSERT_TRUE(LoadItemByCode(profile.get(), &item, "SAME"));
  EXPECT_FALSE(LoadItemByCode(&second, &item, "SAME"));
}

TEST_F(LItemLookupTest, CategoryNamesAreExactLocationNamesIgnoreCase) {
  LRecord category;
  category.BindNew(profile->TablePath(kTableCategories));
  category.SetString("Name", "Tools");
  ASSERT_TRUE(category.Save());
  LRecord found;
  EXPECT_TRUE(FindCategoryByName(profile->TablePath(kTableCategories), &found, "Tools"));
  EXPECT_FALSE(FindCategoryByName(profile->TablePath(kTableCategories), &found, "tools"));
  EXPECT_FALSE(FindCategoryByName(profile->TablePath(kTableCategories), &found, ""));
  // Unlike categories, a location is found in any letter case, and the key 1 shows that it is the
  // right one.
  EXPECT_TRUE(FindLocationByName(profile->TablePath(kTableLocations), &found, "main warehouse"));
  EXPECT_STREQ(found.Key(), "1");

  const std::string key = AddItem({{"Name", "T"}, {"Category", category.Key()}});
  LRecord item;
  ASSERT_TRUE(item.Open(profile->pItems->Path(), key.c_str()));
  char name[kLTextSize];
  // The item stores only the key of its category, so the name has to come from the categories
  // table of the profile.
  GetItemCategoryName(&item, profile.get(), name);
  EXPECT_STREQ(name, "Tools");
}

TEST_F(LItemLookupTest, LocationQuantityNeedsTheExactName) {
  // The new location gets key 2, next after Main Warehouse with key 1, and the stock text below
  // relies on that number.
  AddLocation("Store");
  const std::string key =
      AddItem({{"Name", "I"}, {"LocationsAndQuantities", "\"1/0.00/1.00/2.00\",\"2/4.00/3.00/9.00\","}});
  LRecord item;
  ASSERT_TRUE(item.Open(profile->pItems->Path(), key.c_str()));
  EXPECT_DOUBLE_EQ(GetItemLocationQuantity(profile.get(), &item, "Store", kStockQuantity), 4);
  EXPECT_DOUBLE_EQ(GetItemLocationQuantity(profile.get(), &item, "Store", kStockWarning), 3);
  EXPECT_DOUBLE_EQ(GetItemLocationQuantity(profile.get(), &item, "Store", kStockIdeal), 9);
  // With another letter case the result is 0 and not 4. An unknown location can therefore not be
  // told from one without stock by the result alone.
  EXPECT_DOUBLE_EQ(GetItemLocationQuantity(profile.get(), &item, "store", kStockQuantity), 0);

  // Filled beforehand to show that a code no item has leaves the buffer as it was.
  char where[kLTextSize] = "unchanged";
  FindFirstLocationWithStock(profile.get(), "nothing", where);
  EXPECT_STREQ(where, "unchanged");
  // Main Warehouse comes first in the stock text but holds 0, so it is passed over and Store with
  // its 4 is the answer.
  FindFirstLocationWithStock(profile.get(), "I", where);
  EXPECT_STREQ(where, "Store");
}

TEST_F(LItemLookupTest, NoLocationWithStockWhenEveryRowIsZeroOrBelow) {
  AddLocation("Store");
  AddItem({{"Name", "I"}, {"LocationsAndQuantities", "\"1/0.00/0/0\",\"2/-3.00/0/0\","}});
  char where[kLTextSize] = "x";
  FindFirstLocationWithStock(profile.get(), "I", where);
  // The item exists here, so the buffer is set to an empty text. That differs from an unknown
  // code, which leaves it alone.
  EXPECT_STREQ(where, "");
}

TEST_F(LItemLookupTest, BuildableUnitsAreTheSmallestPartShareRoundedDown) {
  AddLocation("Van");
  AddItem({{"Name", "A"}, {"LocationsAndQuantities", "\"1/7.00/0/0\",\"2/9.00/0/0\","}});
  AddItem({{"Name", "B"}, {"LocationsAndQuantities", "\"1/1.00/1.00/5.00\","}});
  const char* bom = "\"A/2\",\"B/0.5\",";
  // Starts as true, so the false checked below must have been written by the call.
  bool bNoPartAtWarning = true;
  // A gives 7 / 2 = 3.5 units and B gives 1 / 0.5 = 2, so B sets the limit and 2 can be built.
  EXPECT_EQ(BomBuildableQuantityAtLocation(profile.get(), "Main Warehouse", bom, &bNoPartAtWarning), 2);
  EXPECT_FALSE(bNoPartAtWarning);  // B holds 1 with warning level 1 and an ideal level
  EXPECT_EQ(BomBuildableQuantityAtLocation(profile.get(), "Van", bom, nullptr), 0);  // B has no row there
  // An empty bill gives 0 and not an unlimited number, and so does a bill that names a part no
  // item has.
  EXPECT_EQ(BomBuildableQuantityAtLocation(profile.get(), "Main Warehouse", "", nullptr), 0);
  EXPECT_EQ(BomBuildableQuantityAtLocation(profile.get(), "Main Warehouse", "\"A/2\",\"MISSING/1\",", nullptr), 0);
}

TEST_F(LItemLookupTest, BuiltItemRowsComeFromTheFirstPartInReverseAndTheMinimumOfAll) {
  AddLocation("Van");
  AddItem({{"Name", "A"}, {"LocationsAndQuantities", "\"1/7.00/0/0\",\"2/9.00/0/0\","}});
  AddItem({{"Name", "B"}, {"LocationsAndQuantities", "\"1/1.00/0/0\","}});
  const std::string kit = AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"A/2\",\"B/0.5\","}});
  LRecord item;
  ASSERT_TRUE(item.Open(profile->pItems->Path(), kit.c_str()));
  EXPECT_TRUE(RecordHasBillOfMaterials(&item));
  LStringLong rows;
  BuildBomLocationsAndQuantities(&item, profile.get(), &rows);
  // The locations come from the rows of A, last one first, so key 2 stands before key 1. The Van
  // gets 0 because B has no row there, and Main Warehouse gets the smaller of 3.5 and 2.
  // Quantities are written with five decimals.
  EXPECT_STREQ(rows.c_str(), "\"2/0.00000/0/0\",\"1/2.00000/0/0\",");
  // The item has no stock text of its own, so its quantity has to be worked out from its bill.
  EXPECT_DOUBLE_EQ(GetItemLocationQuantity(profile.get(), &item, "Main Warehouse", kStockQuantity), 2);
}

// Connection threads look items up at the same time as the desktop thread;
// the shared cache must neither break nor hand out a wrong item.
TEST_F(LItemLookupTest, ConcurrentLookupsShareTheCacheSafely) {
  std::vector<std::string> keys;
  for (int i = 0; i < 8; ++i) keys.push_back(AddItem({{"Name", ("C" + std::to_string(i)).c_str()}}));
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop goes on changing it. The rest is
    // captured by reference, which holds because all threads are joined before this test ends.
    threads.emplace_back([&, t] {
      for (int n = 0; n < 100; ++n) {
        // Each thread starts at a different item, so several codes are looked up at once.
        const int i = (t + n) % 8;
        // Thread 0 empties the cache ten times, at every tenth round, while the others are reading
        // from it.
        if (t == 0 && n % 10 == 0) ClearItemCodeCache();
        LRecord item;
        // Each look-up has its own record, so the cache is what the threads share here, and the
        // key found must belong to the code asked for.
        if (!LoadItemByCode(profile.get(), &item, ("C" + std::to_string(i)).c_str()) || item.Key() != keys[i]) {
          ++wrong;
        }
      }
    });
  }
  // All threads must have finished before the count is read and before the list of keys goes away.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(LItemLookupTest, LowerCasedCodeList) {
  AddItem({{"Name", "Abc"}});
  AddItem({{"Name", "XY"}});
  LStringListTemplate<char> codes;
  ListItemCodesLower(profile.get(), &codes);
  EXPECT_EQ(codes.count, 2u);
  // The item was saved as Abc and is asked for as ABC, so neither spelling has to match the other
  // in case.
  EXPECT_TRUE(ItemCodeListContains(&codes, "ABC"));
  EXPECT_TRUE(ItemCodeListContains(&codes, "xy"));
  EXPECT_FALSE(ItemCodeListContains(&codes, "z"));
}

TEST_F(LItemLookupTest, ItemInAnyBillMatchesTheCodeIgnoringCase) {
  const std::string part = AddItem({{"Name", "Bolt"}});
  const std::string loose = AddItem({{"Name", "Nut"}});
  const std::string prefix = AddItem({{"Name", "Bol"}});
  const std::string nameless = AddItem({{"Description", "no code"}});
  // The bill names Bolt in capitals. It also names Washer, which no item has, and that does not
  // disturb the search.
  const std::string kit = AddItem({{"Name", "KIT"}, {"BillOfMaterials", "\"BOLT/4\",\"Washer/1\","}});
  const std::string self = AddItem({{"Name", "Loop"}, {"BillOfMaterials", "\"loop/1\","}});
  AddItem({{"Name", "Blank"}, {"BillOfMaterials", "   "}});  // blanks only: no bill to search
  // The search goes from an item key to its code and then through the bills of all items. The
  // whole code has to match, so Bol is not found in BOLT. An empty or unknown key gives false.
  const struct {
    std::string key;
    bool bExpected;
  } kCases[] = {
      {part, true},       // named in another item's bill, other case
      {loose, false},     // in no bill
      {prefix, false},    // only a prefix of a named code
      {self, true},       // its own bill counts
      {kit, false},       // owning a bill is not being part of one
      {nameless, false},  // no code to look for
      {"", false},       {"no-such-key", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsItemInAnyBillOfMaterials(profile.get(), c.key.c_str()), c.bExpected) << "key " << c.key;
  }
}

}  // namespace
