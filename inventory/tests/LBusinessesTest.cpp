// Several businesses in one installation, on disk: numbering, names, the
// deleted mark, adding (and dropping a cancelled addition) and renaming.

#include "inventory/LBusinesses.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "foundation/LFileSystem.h"
#include "inventory/BusinessEnumerator.h"
#include "inventory/LProfile.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "testsupport/ChildProcesses.h"
#include "testsupport/TestEnvironment.h"

namespace {

using KInventoryTest::MakeLocale;
using KInventoryTest::ScopedLocale;
using KInventoryTest::SharedFolder;

std::string MultiBus() {
  return SharedFolder() + "/MultiBus";
}

// Holds for numbers from 1 up. Business 0 has no folder here, because its data lies directly in
// the shared folder.
std::string BusinessPath(int number) {
  return MultiBus() + "/" + std::to_string(number);
}

// A business folder written by hand, with only a Company record.
void WriteCompany(const std::string& folder, const std::string& text) {
  ::mkdir(MultiBus().c_str(), 0777);
  ::mkdir(folder.c_str(), 0777);
  ::mkdir((folder + "/Misc").c_str(), 0777);
  // The mkdir results are ignored because the parent folders may exist already. A failed ASSERT in
  // a helper leaves the helper only, so the calling test would still go on.
  ASSERT_TRUE(KTest::WriteFile(folder + "/Misc/Company.dat", text));
}

// Set-up callback for AddBusiness, with the new name passed as the context. A name that
// RenameBusiness refuses gives false, which AddBusiness treats like a cancelled set-up.
bool NameAs(LProfile* pProfile, void* pContext) {
  return RenameBusiness(pProfile, static_cast<const char*>(pContext)) == LRenameResult::kRenamed;
}

bool Cancel(LProfile*, void*) {
  return false;
}

// Each test starts with one business, number 0, named "Main Co". The locale member is initialised
// before SetUp runs, so the US settings are in place when the profile is created, and it is
// declared before main so that it is destroyed after it.
class LBusinessesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder has to be reset before the profile is constructed, since the profile works on
    // that same folder.
    KInventoryTest::ResetSharedFolder();
    main = std::make_unique<LProfile>();
    // Without a name here, business 0 would answer to the empty name and disturb the lookups by
    // name.
    ASSERT_EQ(RenameBusiness(main.get(), "Main Co"), LRenameResult::kRenamed);
  }
  // The cast only fits the name into the void* context; NameAs turns it back into a const char*
  // and does not write to it. Returns the new business's number, or -1 when the set-up fails.
  i32 Add(const char* name) { return AddBusiness(main.get(), NameAs, const_cast<char*>(name)); }

  ScopedLocale locale{MakeLocale("US")};
  std::unique_ptr<LProfile> main;
};

TEST_F(LBusinessesTest, NewBusinessIsANumberedFolderWithTheFirstRunSettings) {
  ASSERT_EQ(Add("Alpha"), 1);
  ASSERT_EQ(Add("Beta"), 2);
  const std::string alpha = BusinessPath(1);
  EXPECT_EQ(KTest::ReadFile(alpha + "/Misc/Company.dat"), "Name=Alpha");
  // Values are stored percent-encoded: %24 is the dollar sign and %2C the comma of the US locale,
  // while the decimal point needs no encoding.
  EXPECT_EQ(KTest::ReadFile(alpha + "/Misc/Options.dat"),
            "CurrencySymbol=%24&CurrencyOrder=0&CurrencyDigits=2&DecimalSymbol=.&ThousandsSymbol=%2C"
            "&NumberOfDigitsAfterDecimalPoint=2&PaperSize=1&Init=1&DatabaseVersion=4");
  EXPECT_EQ(KTest::ReadFile(alpha + "/Misc/Order.dat"), "FooterText=Thank%20you%20for%20your%20business.");
  EXPECT_EQ(KTest::ReadFile(alpha + "/Locations/1.dat"), "Name=Main%20Warehouse");
  // NameAs renames whichever business its profile is on, so an unchanged name here proves that the
  // context had moved to the new folder before the callback ran.
  EXPECT_EQ(KTest::ReadFile(SharedFolder() + "/Misc/Company.dat"), "Name=Main%20Co");
  // The context is back on the business it was on.
  EXPECT_STREQ(main->DataFolder(), SharedFolder().c_str());
}

TEST_F(LBusinessesTest, NamesAndNumbersConvertBothWays) {
  ASSERT_EQ(Add("Alpha"), 1);
  ASSERT_EQ(Add("Beta"), 2);
  char name[kLTextSize];
  GetBusinessName(0, name);
  EXPECT_STREQ(name, "Main Co");
  GetBusinessName(2, name);
  EXPECT_STREQ(name, "Beta");
  GetBusinessName(-1, name);
  // The buffer still held "Beta", so this also checks that an unknown number clears it.
  EXPECT_STREQ(name, "");
  GetBusinessName(9, name);
  EXPECT_STREQ(name, "");
  // Asking for the name of an unused number must not create its folder.
  EXPECT_FALSE(KTest::FileExists(BusinessPath(9)));

  EXPECT_EQ(FindBusinessNumberByName("Main Co"), 0);
  EXPECT_EQ(FindBusinessNumberByName("Beta"), 2);
  // Finding a number compares names with letter case, whereas BusinessNameExists below ignores it.
  EXPECT_EQ(FindBusinessNumberByName("beta"), -1);
  EXPECT_EQ(FindBusinessNumberByName("Gamma"), -1);
  EXPECT_TRUE(BusinessNameExists("BETA"));
  EXPECT_FALSE(BusinessNameExists("Gamma"));

  char folder[kLTextSize];
  ASSERT_TRUE(GetBusinessFolder(2, folder));
  EXPECT_EQ(std::string(folder), BusinessPath(2));
  EXPECT_FALSE(GetBusinessFolder(-3, folder));
}

TEST_F(LBusinessesTest, DeletedBusinessKeepsItsDataAndNameButIsNotFound) {
  ASSERT_EQ(Add("Alpha"), 1);
  ASSERT_EQ(Add("Beta"), 2);
  bool bNowDeleted = false;
  ASSERT_EQ(ToggleBusinessDeleted(main.get(), "Beta", &bNowDeleted), LToggleDeletedResult::kDone);
  EXPECT_TRUE(bNowDeleted);
  // Deleting is a mark in the Company record; the folder and its other records stay where they
  // are.
  EXPECT_EQ(KTest::ReadFile(BusinessPath(2) + "/Misc/Company.dat"), "Name=Beta&Deleted=1");
  EXPECT_TRUE(KTest::FileExists(BusinessPath(2) + "/Misc/Options.dat"));
  EXPECT_EQ(FindBusinessNumberByName("Beta"), -1);
  EXPECT_FALSE(BusinessNameExists("Beta"));
  // A deleted business is invisible to the two lookups above, but its name still counts as taken,
  // again without regard to letter case.
  EXPECT_TRUE(BusinessNameTaken("beta"));
  char name[kLTextSize];
  GetBusinessName(2, name);
  EXPECT_STREQ(name, "Beta");

  // Its number stays taken.
  EXPECT_EQ(Add("Gamma"), 3);

  ASSERT_EQ(ToggleBusinessDeleted(main.get(), "Beta", &bNowDeleted), LToggleDeletedResult::kDone);
  EXPECT_FALSE(bNowDeleted);
  // Restoring writes the mark as 0 and does not remove the field.
  EXPECT_EQ(KTest::ReadFile(BusinessPath(2) + "/Misc/Company.dat"), "Name=Beta&Deleted=0");
  EXPECT_EQ(FindBusinessNumberByName("Beta"), 2);
  EXPECT_EQ(ToggleBusinessDeleted(main.get(), "Nobody", nullptr), LToggleDeletedResult::kNoSuchBusiness);
}

TEST_F(LBusinessesTest, SelectingMovesTheContextToAVisibleBusinessOnly) {
  ASSERT_EQ(Add("Alpha"), 1);
  ASSERT_EQ(Add("Beta"), 2);
  ASSERT_EQ(ToggleBusinessDeleted(main.get(), "Beta", nullptr), LToggleDeletedResult::kDone);
  // A refused selection must leave the context on the business it was on, which the next line
  // checks.
  EXPECT_FALSE(SelectBusiness(main.get(), "Beta"));
  EXPECT_STREQ(main->DataFolder(), SharedFolder().c_str());
  LBusinessInfo beta;
  ASSERT_TRUE(FindBusinessByName("Beta", /*bIncludeDeleted=*/true, &beta));
  EXPECT_EQ(beta.iNumber, 2);
  EXPECT_TRUE(beta.bDeleted);
  EXPECT_FALSE(FindBusinessByName("Beta", /*bIncludeDeleted=*/false, &beta));

  ASSERT_TRUE(SelectBusiness(main.get(), "Alpha"));
  EXPECT_EQ(std::string(main->DataFolder()), BusinessPath(1));
  // The table paths have to follow the context, otherwise items would still be read from the
  // previous business.
  EXPECT_STREQ(main->pItems->Path(), (BusinessPath(1) + "/Items").c_str());
  // The business in use can be selected again.
  EXPECT_TRUE(SelectBusiness(main.get(), "Alpha"));
  // A visible business cannot be marked deleted while the given profile is on it.
  EXPECT_EQ(ToggleBusinessDeleted(main.get(), "Alpha", nullptr), LToggleDeletedResult::kInUse);
}

TEST_F(LBusinessesTest, RemovedFolderFreesItsNumber) {
  ASSERT_EQ(Add("Alpha"), 1);
  ASSERT_EQ(Add("Beta"), 2);
  // Unlike the deleted mark, which keeps the number, removing the folder gives it back: with 0 and
  // 1 left, the next business is 2 again.
  ASSERT_TRUE(LDeleteFolder(BusinessPath(2).c_str()));
  EXPECT_EQ(Add("Gamma"), 2);
}

TEST_F(LBusinessesTest, CancelledSetUpLeavesNoFolder) {
  // The callback's false makes AddBusiness return -1 and take back the folder, so number 1 is free
  // for the next addition.
  EXPECT_EQ(AddBusiness(main.get(), Cancel, nullptr), -1);
  EXPECT_FALSE(KTest::FileExists(BusinessPath(1)));
  EXPECT_STREQ(main->DataFolder(), SharedFolder().c_str());
  EXPECT_EQ(Add("Alpha"), 1);
}

TEST_F(LBusinessesTest, EntriesThatAreNoBusinessFoldersAreIgnored) {
  WriteCompany(MultiBus() + "/.hidden", "Name=Ghost");
  WriteCompany(MultiBus() + "/__MACOSX", "Name=Ghost");
  WriteCompany(MultiBus() + "/Backup", "Name=Ghost");
  // "01" has the value 1 but is not how the number 1 is written, so it is no business folder and
  // does not block number 1 below.
  WriteCompany(MultiBus() + "/01", "Name=Ghost");
  ASSERT_TRUE(KTest::WriteFile(MultiBus() + "/.DS_Store", "x"));
  ASSERT_TRUE(KTest::WriteFile(MultiBus() + "/5", "x"));
  EXPECT_EQ(FindBusinessNumberByName("Ghost"), -1);
  EXPECT_FALSE(BusinessNameExists("ghost"));
  // A plain file does not count as a business without a name either.
  EXPECT_EQ(FindBusinessNumberByName(""), -1);

  // Deleted businesses are included, so the count of 1 (business 0) shows that the other entries
  // are skipped as such and not merely hidden.
  BusinessEnumerator businesses(/*bIncludeDeleted=*/true);
  int count = 0;
  for (bool b = businesses.First(); b; b = businesses.Next()) ++count;
  EXPECT_EQ(count, 1);
  // A file with a number's name keeps that number taken.
  EXPECT_EQ(Add("Alpha"), 1);
  // The file named 5 does not push the numbering up: the additions take 1 and 2, the lowest free
  // numbers, not 6 and 7.
  EXPECT_EQ(Add("Beta"), 2);
}

TEST_F(LBusinessesTest, FolderWithoutCompanyRecordHasAnEmptyName) {
  ::mkdir(MultiBus().c_str(), 0777);
  ::mkdir(BusinessPath(4).c_str(), 0777);
  // Numbers may have gaps, so folder 4 is found although 1 to 3 do not exist. Business 0 does not
  // match, because SetUp named it.
  EXPECT_EQ(FindBusinessNumberByName(""), 4);
  char name[kLTextSize];
  GetBusinessName(4, name);
  EXPECT_STREQ(name, "");
}

TEST_F(LBusinessesTest, SameNameActsOnTheFirstInEnumerationOrder) {
  // Written by hand because RenameBusiness refuses a name that is already taken.
  WriteCompany(BusinessPath(1), "Name=Main%20Co");
  EXPECT_EQ(FindBusinessNumberByName("Main Co"), 0);
  // Business 0 is in use, so it is refused rather than another one deleted.
  EXPECT_EQ(ToggleBusinessDeleted(main.get(), "Main Co", nullptr), LToggleDeletedResult::kInUse);
  EXPECT_EQ(KTest::ReadFile(BusinessPath(1) + "/Misc/Company.dat"), "Name=Main%20Co");

  // This profile is on business 1, so for it business 0 is not in use and can be marked.
  LProfile other(BusinessPath(1).c_str());
  ASSERT_EQ(ToggleBusinessDeleted(&other, "Main Co", nullptr), LToggleDeletedResult::kDone);
  EXPECT_EQ(KTest::ReadFile(SharedFolder() + "/Misc/Company.dat"), "Name=Main%20Co&Deleted=1");
  // With business 0 deleted the first visible one of that name is business 1.
  EXPECT_EQ(FindBusinessNumberByName("Main Co"), 1);
  BusinessEnumerator visible(/*bIncludeDeleted=*/false);
  ASSERT_TRUE(visible.First());
  // The first visible business need not be number 0.
  EXPECT_EQ(visible.Number(), 1);
  // A deleted business in use may be restored.
  EXPECT_EQ(ToggleBusinessDeleted(main.get(), "Main Co", nullptr), LToggleDeletedResult::kDone);
  EXPECT_EQ(FindBusinessNumberByName("Main Co"), 0);
}

TEST_F(LBusinessesTest, RenameChecksTheName) {
  ASSERT_EQ(Add("Alpha"), 1);
  ASSERT_EQ(Add("Beta"), 2);
  ASSERT_EQ(ToggleBusinessDeleted(main.get(), "Beta", nullptr), LToggleDeletedResult::kDone);
  LProfile alpha(BusinessPath(1).c_str());
  // Outer spaces are trimmed before the check, so a name of spaces counts as empty.
  EXPECT_EQ(RenameBusiness(&alpha, "   "), LRenameResult::kEmptyName);
  EXPECT_EQ(RenameBusiness(&alpha, "main co"), LRenameResult::kNameExists);
  // Beta is marked deleted, yet its name cannot be reused.
  EXPECT_EQ(RenameBusiness(&alpha, "Beta"), LRenameResult::kNameExists);
  // A business's own present name is no clash with itself.
  EXPECT_EQ(RenameBusiness(&alpha, "Alpha"), LRenameResult::kRenamed);
  EXPECT_EQ(RenameBusiness(&alpha, "  Alpha Two  "), LRenameResult::kRenamed);
  EXPECT_EQ(KTest::ReadFile(BusinessPath(1) + "/Misc/Company.dat"), "Name=Alpha%20Two");
  EXPECT_EQ(FindBusinessNumberByName("Alpha Two"), 1);
}

TEST_F(LBusinessesTest, ShowDeletedBusinessesIsKeptInTheBusinessInUse) {
  EXPECT_FALSE(GetShowDeletedBusinesses(main.get()));
  SetShowDeletedBusinesses(main.get(), true);
  EXPECT_TRUE(GetShowDeletedBusinesses(main.get()));
  const std::string options = KTest::ReadFile(SharedFolder() + "/Misc/Options.dat");
  // The leading & makes the search match a whole field name and not the end of a longer one.
  EXPECT_NE(options.find("&ShowDeletedBusinesses=1"), std::string::npos) << options;
}

TEST_F(LBusinessesTest, TwoProcessesNeverGetTheSameBusinessFolder) {
  constexpr int kEach = 25;
  int failed = 0;
  const auto folders = KTest::RunChildrenCollectingLines(
      2,
      [&](const KTest::LineEmitter& emit) {
        for (int i = 0; i < kEach; ++i) {
          char folder[kLTextSize];
          // The child ends at its first failure, so a lost folder shows in the checks below.
          if (!CreateBusinessFolder(folder) || !emit(folder)) return false;
        }
        return true;
      },
      &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(folders.size(), 2u * kEach);
  // A set drops duplicates, so it keeps the full 2 x 25 = 50 entries only if no folder was handed
  // out twice.
  EXPECT_EQ(std::set<std::string>(folders.begin(), folders.end()).size(), 2u * kEach);
  // Business 0 is the shared folder itself, so 50 new folders take the numbers 1 to 50.
  EXPECT_TRUE(folders.count(BusinessPath(2 * kEach)));
}

}  // namespace
