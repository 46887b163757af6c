// The lists of an older release moved out of the user's settings: the
// ship-by file, salespeople in every business, and the context put back.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "foundation/LPreferencesStore.h"
#include "inventory/LBusinesses.h"
#include "inventory/LProfile.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "testsupport/TestEnvironment.h"

namespace {

using KInventoryTest::MakeLocale;
using KInventoryTest::ScopedLocale;
using KInventoryTest::SharedFolder;

// Stores the items as "Item 1", "Item 2" and so on, then their number under "Count". A failed
// ASSERT leaves only this helper, so the calling test would carry on.
void SetList(const char* list, std::initializer_list<const char*> items) {
  int n = 0;
  for (const char* item : items) {
    ASSERT_TRUE(LSetPreferenceString(list, ("Item " + std::to_string(++n)).c_str(), item));
  }
  ASSERT_TRUE(LSetPreferenceString(list, "Count", std::to_string(n).c_str()));
}

TEST(MigratePreferenceListsTest, ListsMoveIntoTheFileAndEveryBusiness) {
  KInventoryTest::ResetSharedFolder();
  ScopedLocale locale(MakeLocale("US"));
  LProfile profile;
  ASSERT_EQ(AddBusiness(&profile, nullptr, nullptr), 1);
  ASSERT_EQ(AddBusiness(&profile, nullptr, nullptr), 2);
  char second[kLTextSize];
  ASSERT_TRUE(GetBusinessFolder(2, second));
  // The profile points at the second business before the move, so the last check can tell whether
  // that folder was put back.
  profile.SetDataFolder(second);

  SetList("ShipByList", {"UPS", "Fed \"Ex\""});
  SetList("SalesPersonList", {"Ann", "Bob"});
  // A salesperson already there stays as it is.
  ::mkdir((SharedFolder() + "/SalesPerson").c_str(), 0777);
  ASSERT_TRUE(KTest::WriteFile(SharedFolder() + "/SalesPerson/Ann.dat", ""));
  MigratePreferenceLists(&profile);

  // Each name is quoted on its own CRLF line with inner quotes doubled, so Fed "Ex" becomes "Fed
  // ""Ex""".
  EXPECT_EQ(KTest::ReadFile(SharedFolder() + "/ShipBy.csv"), "\"UPS\"\r\n\"Fed \"\"Ex\"\"\"\r\n");
  for (int number : {0, 1, 2}) {
    char folder[kLTextSize];
    ASSERT_TRUE(GetBusinessFolder(number, folder));
    for (const char* name : {"Ann", "Bob"}) {
      const std::string path = std::string(folder) + "/SalesPerson/" + name + ".dat";
      EXPECT_TRUE(KTest::FileExists(path)) << path;
      // A salesperson's file is empty: the name is carried by the file name alone.
      EXPECT_EQ(KTest::ReadFile(path), "") << path;
    }
  }
  // The count and the items must both be gone from the settings once they have been moved.
  for (const char* list : {"ShipByList", "SalesPersonList"}) {
    EXPECT_FALSE(LPreferencesStore::Exists(list, "Count")) << list;
    EXPECT_FALSE(LPreferencesStore::Exists(list, "Item 1")) << list;
    EXPECT_FALSE(LPreferencesStore::Exists(list, "Item 2")) << list;
  }
  EXPECT_STREQ(profile.DataFolder(), second);
}

TEST(MigratePreferenceListsTest, NothingToMoveTouchesNothing) {
  KInventoryTest::ResetSharedFolder();
  ScopedLocale locale(MakeLocale("US"));
  // The lists are deleted first, so the result does not depend on what another test left in the
  // settings.
  LPreferencesStore::DeleteKey(kLCurrentUser, "ShipByList");
  LPreferencesStore::DeleteKey(kLCurrentUser, "SalesPersonList");
  LProfile profile;
  MigratePreferenceLists(&profile);
  // Without lists, not even an empty file or folder may appear.
  EXPECT_FALSE(KTest::FileExists(SharedFolder() + "/ShipBy.csv"));
  EXPECT_FALSE(KTest::FileExists(SharedFolder() + "/SalesPerson"));
}

}  // namespace
