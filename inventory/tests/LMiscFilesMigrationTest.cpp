// Settings files of an earlier layout move into the shared folder's Misc
// table once, and only while that folder does not exist.

#include "inventory/LMiscFilesMigration.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/LFileSystem.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "testsupport/TestEnvironment.h"

namespace {

TEST(LMiscFilesMigrationTest, EarlierFilesMoveOnceIntoMisc) {
  KInventoryTest::ResetSharedFolder();
  const std::string shared = KInventoryTest::SharedFolder();
  ASSERT_TRUE(LCreateFolderPath(shared.c_str()) || LFileExists(shared.c_str()));
  ASSERT_TRUE(KTest::WriteFile(shared + "/Options.dat", "CurrencySymbol=%24"));
  ASSERT_TRUE(KTest::WriteFile(shared + "/Misc\\Company.dat", "Name=Acme"));
  RunMiscFilesMigration();
  EXPECT_EQ(KTest::ReadFile(shared + "/Misc/Options.dat"), "CurrencySymbol=%24");
  EXPECT_EQ(KTest::ReadFile(shared + "/Misc/Company.dat"), "Name=Acme");
  EXPECT_FALSE(LFileExists((shared + "/Options.dat").c_str()));
  EXPECT_FALSE(LFileExists((shared + "/Misc\\Company.dat").c_str()));
  EXPECT_FALSE(LFileExists((shared + "/Misc/Tax.dat").c_str()));

  // With the folder there, nothing is taken over any more.
  ASSERT_TRUE(KTest::WriteFile(shared + "/Tax.dat", "TaxName1=VAT"));
  MigrateMiscFiles();
  EXPECT_FALSE(LFileExists((shared + "/Misc/Tax.dat").c_str()));
  EXPECT_TRUE(LFileExists((shared + "/Tax.dat").c_str()));
  KInventoryTest::ResetSharedFolder();
}

}  // namespace
