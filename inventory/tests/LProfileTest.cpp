// The business context on a data folder: the first-run settings written byte
// for byte, the options read back, and moves between businesses.

#include "inventory/LProfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LUniqueFd.h"
#include "inventory/LMiscRecords.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "testsupport/TestEnvironment.h"

namespace {

using KInventoryTest::MakeLocale;
using KInventoryTest::ScopedLocale;

// Records are name=value pairs joined by "&", with special bytes percent-encoded: %24 is "$" and
// %2C is ",". The tests compare the whole text, so a change in field order, encoding or number
// format fails them as surely as a changed value.
const char kUsOptions[] =
    "CurrencySymbol=%24&CurrencyOrder=0&CurrencyDigits=2&DecimalSymbol=.&ThousandsSymbol=%2C"
    "&NumberOfDigitsAfterDecimalPoint=2&PaperSize=1&Init=1&DatabaseVersion=4";
// BR expects this same text in CountryChoosesTaxesAndPaper, so it stands for more than the US.
// Rates are written with six decimals.
const char kUsTax[] =
    "TaxSystem=0&TaxName1=Sales%20Tax&TaxRate1=0.000000&TaxName2=Sales%20Tax%202&TaxRate2=0.000000"
    "&TaxName3=Sales%20Tax%203&TaxRate3=0.000000&DefaultRate=0&TaxInclusive=0";
const char kFirstRunOrder[] = "FooterText=Thank%20you%20for%20your%20business.";

// A path that is missing or can't be examined counts as no folder, because stat fails on it.
bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Read(const std::string& folder, const char* relative) {
  return KTest::ReadFile(folder + "/" + relative);
}

// The fixture only makes an empty folder. Each test pins its locale first and then opens its own
// LProfile, because opening a folder that isn't set up writes the locale's formats to disk at
// once.
class LProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = KTest::MakeTempDir("business"); }
  std::string folder;
};

TEST_F(LProfileTest, FreshFolderGetsTheFirstRunSettingsByteForByte) {
  ScopedLocale locale(MakeLocale("US"));
  LProfile profile(folder.c_str());

  // Nothing but the constructor has run, so opening the context must by itself have made these
  // folders.
  for (const char* table : {"Orders", "OrdersRecurring", "OrdersDrafts", "Items", "Transfers", "Misc", "Locations"}) {
    EXPECT_TRUE(IsFolder(folder + "/" + table)) << table;
  }
  EXPECT_EQ(Read(folder, "Misc/Options.dat"), kUsOptions);
  EXPECT_EQ(Read(folder, "Misc/Tax.dat"), kUsTax);
  EXPECT_EQ(Read(folder, "Misc/Order.dat"), kFirstRunOrder);
  EXPECT_EQ(Read(folder, "Locations/1.dat"), "Name=Main%20Warehouse");
  EXPECT_FALSE(KTest::FileExists(folder + "/Locations/2.dat"));
  // The first run leaves these two records out. Transfer.dat appears once the first transfer
  // number is claimed, as LRecordNumberingTest shows.
  EXPECT_FALSE(KTest::FileExists(folder + "/Misc/Company.dat"));
  EXPECT_FALSE(KTest::FileExists(folder + "/Misc/Transfer.dat"));

  EXPECT_STREQ(profile.CurrencySymbol, "$");
  EXPECT_EQ(profile.CurrencyDigits, 2);
  // The Options text above has no MeasurementUnits field, so this 1 isn't read from disk. The
  // locales pinned in CountryChoosesTaxesAndPaper give 0 instead.
  EXPECT_EQ(profile.MeasurementUnits, 1);
  EXPECT_STREQ(profile.pItems->Path(), (folder + "/Items").c_str());
  EXPECT_STREQ(profile.DataFolder(), folder.c_str());
}

TEST_F(LProfileTest, CountryChoosesTaxesAndPaper) {
  struct Case {
    const char* country;
    const char* options;
    const char* tax;
  };
  // The formats are alike in all the cases, so differences in the expected text come from the
  // country alone: PaperSize is 1 for CA and 0 for the others, and the tax record changes.
  // Decoded, MWST%287%2C6%25%29 reads "MWST(7,6%)" and belongs to the rate 7.600000.
  const Case cases[] = {
      {"CH",
       "CurrencySymbol=CHF&CurrencyOrder=0&CurrencyDigits=2&DecimalSymbol=.&ThousandsSymbol=%27"
       "&NumberOfDigitsAfterDecimalPoint=2&PaperSize=0&Init=1&DatabaseVersion=4",
       "TaxSystem=3&TaxName1=MWST%287%2C6%25%29&TaxRate1=7.600000&TaxName2=MWST%283%2C6%25%29&TaxRate2=3.600000"
       "&TaxName3=MWST%282%2C4%25%29&TaxRate3=2.400000&DefaultRate=1&TaxInclusive=0"},
      {"CA",
       "CurrencySymbol=CHF&CurrencyOrder=0&CurrencyDigits=2&DecimalSymbol=.&ThousandsSymbol=%27"
       "&NumberOfDigitsAfterDecimalPoint=2&PaperSize=1&Init=1&DatabaseVersion=4",
       "TaxSystem=1&TaxName1=GST%2BPST&TaxRate1=14.000000&TaxName2=Sales%20Tax%202&TaxRate2=0.000000"
       "&TaxName3=Sales%20Tax%203&TaxRate3=0.000000&DefaultRate=1&TaxInclusive=0"},
      {"GB",
       "CurrencySymbol=CHF&CurrencyOrder=0&CurrencyDigits=2&DecimalSymbol=.&ThousandsSymbol=%27"
       "&NumberOfDigitsAfterDecimalPoint=2&PaperSize=0&Init=1&DatabaseVersion=4",
       "TaxSystem=2&TaxName1=VAT%2815%25%29&TaxRate1=17.500000&TaxName2=VAT%285%25%29&TaxRate2=5.000000"
       "&TaxName3=Sales%20Tax%203&TaxRate3=0.000000&DefaultRate=1&TaxInclusive=0"},
      {"NZ",
       "CurrencySymbol=CHF&CurrencyOrder=0&CurrencyDigits=2&DecimalSymbol=.&ThousandsSymbol=%27"
       "&NumberOfDigitsAfterDecimalPoint=2&PaperSize=0&Init=1&DatabaseVersion=4",
       "TaxSystem=1&TaxName1=GST&TaxRate1=12.500000&TaxName2=Sales%20Tax%202&TaxRate2=0.000000"
       "&TaxName3=Sales%20Tax%203&TaxRate3=0.000000&DefaultRate=1&TaxInclusive=1"},
      {"BR",
       "CurrencySymbol=CHF&CurrencyOrder=0&CurrencyDigits=2&DecimalSymbol=.&ThousandsSymbol=%27"
       "&NumberOfDigitsAfterDecimalPoint=2&PaperSize=0&Init=1&DatabaseVersion=4",
       kUsTax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    // Only the country varies here. Separators, currency and digits are fixed, even where they
    // don't suit the country, to show that they are taken from the locale and not looked up by
    // country.
    ScopedLocale locale(MakeLocale(c.country, ".", "'", "CHF", 2, true));
    // Each case needs a folder of its own, since a business that is already set up ignores the
    // locale.
    const std::string business = KTest::MakeTempDir(c.country);
    LProfile profile(business.c_str());
    EXPECT_EQ(Read(business, "Misc/Options.dat"), c.options);
    EXPECT_EQ(Read(business, "Misc/Tax.dat"), c.tax);
    // CA has PaperSize=1 like the US but still gets 0 here, so paper and units are chosen
    // independently.
    EXPECT_EQ(profile.MeasurementUnits, 0);
  }
}

TEST_F(LProfileTest, LocaleWithoutCurrencySymbolGetsDollarAndItsOwnSeparators) {
  // The locale's 0 currency digits must survive as a real value and not be taken for a missing
  // one. The quantity decimals are still 2, so they don't follow the currency's.
  ScopedLocale locale(MakeLocale("DE", ",", ".", "", 0, true));
  LProfile profile(folder.c_str());
  EXPECT_EQ(Read(folder, "Misc/Options.dat"),
            "CurrencySymbol=%24&CurrencyOrder=0&CurrencyDigits=0&DecimalSymbol=%2C&ThousandsSymbol=."
            "&NumberOfDigitsAfterDecimalPoint=2&PaperSize=0&Init=1&DatabaseVersion=4");
  EXPECT_STREQ(profile.DecimalSymbol, ",");
  EXPECT_STREQ(profile.ThousandsSymbol, ".");
  EXPECT_EQ(profile.CurrencyDigits, 0);
}

TEST_F(LProfileTest, OpeningAgainChangesNothingOnDisk) {
  ScopedLocale locale(MakeLocale("US"));
  { LProfile first(folder.c_str()); }
  struct stat before {};
  ASSERT_EQ(stat((folder + "/Misc/Options.dat").c_str(), &before), 0);
  // Another locale must not matter for a business that is already set up.
  ScopedLocale other(MakeLocale("SE", ",", " ", "kr", 3, true));
  LProfile again(folder.c_str());
  struct stat after {};
  ASSERT_EQ(stat((folder + "/Misc/Options.dat").c_str(), &after), 0);
  // A save that put a new file in place of the old one would normally show as another inode, even
  // with identical text. The comparison of the contents below covers a rewrite in place.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(Read(folder, "Misc/Options.dat"), kUsOptions);
  EXPECT_EQ(Read(folder, "Misc/Tax.dat"), kUsTax);
  EXPECT_FALSE(KTest::FileExists(folder + "/Locations/2.dat"));
  // The second locale would have given "kr", "," and 3, so these values can only come from the
  // saved record.
  EXPECT_STREQ(again.CurrencySymbol, "$");
  EXPECT_STREQ(again.DecimalSymbol, ".");
  EXPECT_EQ(again.CurrencyDigits, 2);
}

TEST_F(LProfileTest, OptionsAreReadWithDefaultsAndSymbolsCutToTenBytes) {
  ::mkdir((folder + "/Misc").c_str(), 0777);
  // "€" is three bytes: ten bytes would split the fourth one.
  ASSERT_TRUE(KTest::WriteFile(folder + "/Misc/Options.dat",
                               "Init=1&DecimalSymbol=ABCDEFGHIJKLMN&ThousandsSymbol=&CurrencySymbol="
                               "%E2%82%AC%E2%82%AC%E2%82%AC%E2%82%AC&MeasurementUnits=0"));
  ScopedLocale locale(MakeLocale("US"));
  LProfile profile(folder.c_str());
  // The stored symbol has 14 letters, of which the first ten are kept.
  EXPECT_STREQ(profile.DecimalSymbol, "ABCDEFGHIJ");
  EXPECT_STREQ(profile.ThousandsSymbol, "");
  // Three whole signs make nine bytes. The cut falls back to the last complete character, so the
  // result may be shorter than ten bytes but never ends in part of one.
  EXPECT_STREQ(profile.CurrencySymbol, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
  // This and the next two values have no field in the record, so they show the defaults used on
  // reading.
  EXPECT_EQ(profile.CurrencyOrder, 0);
  EXPECT_EQ(profile.CurrencyDigits, 2);
  EXPECT_EQ(profile.NumberOfDigitsAfterDecimalPoint, 2);
  // The stored 0 wins over the 1 that a US locale gives when the field is absent.
  EXPECT_EQ(profile.MeasurementUnits, 0);
  // A business that had its set-up gets no first-run records.
  EXPECT_FALSE(KTest::FileExists(folder + "/Misc/Tax.dat"));
  EXPECT_FALSE(KTest::FileExists(folder + "/Locations/1.dat"));
}

TEST_F(LProfileTest, NewBusinessReachedByAMoveTakesTheLocalesFirstRunFormats) {
  ScopedLocale locale(MakeLocale("US"));
  LProfile profile(folder.c_str());
  {
    // There is no call to Save: the changes are on disk by the time the record goes out of scope.
    // The block must therefore end before LoadOptions reads them.
    LRecord options;
    OpenMiscRecord(&profile, kMiscOptions, &options);
    options.SetInt("CurrencyOrder", 1);
    options.SetString("CurrencySymbol", "kr");
  }
  // The context works from its own copies of the options, so a change made through a record shows
  // in it only after a reload.
  profile.LoadOptions();
  // Without this the test could pass for the wrong reason: the context must really hold the
  // unusual order before the move, or nothing could be carried over.
  ASSERT_EQ(profile.CurrencyOrder, 1);

  const std::string second = KTest::MakeTempDir("second");
  // Moving to a folder that isn't set up runs the same first run as constructing a context on it.
  profile.SetDataFolder(second.c_str());
  // The currency symbol and its order come from the locale's first run, not
  // from the business the context left.
  EXPECT_EQ(Read(second, "Misc/Options.dat"),
            "CurrencySymbol=%24&CurrencyOrder=0&CurrencyDigits=2&DecimalSymbol=.&ThousandsSymbol=%2C"
            "&NumberOfDigitsAfterDecimalPoint=2&PaperSize=1&Init=1&DatabaseVersion=4");
  EXPECT_STREQ(profile.pTransfers->Path(), (second + "/Transfers").c_str());

  // Moving back reloads the first business's options, so the edited symbol returns and the second
  // business's "$" doesn't stay behind.
  profile.SetDataFolder(folder.c_str());
  EXPECT_STREQ(profile.CurrencySymbol, "kr");
}

TEST_F(LProfileTest, RecordBoundBeforeAMoveSavesIntoItsOwnBusiness) {
  ScopedLocale locale(MakeLocale("US"));
  LProfile profile(folder.c_str());
  const std::string second = KTest::MakeTempDir("second");
  LRecord item;
  // The record is bound while the context is on the first business and saved after it has moved.
  // It has to keep its own folder, or the bolt would be written into the second business under the
  // same key.
  item.BindKey(profile.pItems->Path(), "7");
  item.SetString("Name", "Bolt");
  LRecord category;
  // This binds through TablePath instead of a table object's Path, so both ways of getting a path
  // are covered.
  category.BindKey(profile.TablePath(kTableCategories), "3");
  category.SetString("Name", "Parts");
  profile.SetDataFolder(second.c_str());
  ASSERT_TRUE(item.Save());
  ASSERT_TRUE(category.Save());
  EXPECT_EQ(Read(folder, "Items/7.dat"), "Name=Bolt");
  EXPECT_EQ(Read(folder, "Categories/3.dat"), "Name=Parts");
  EXPECT_FALSE(KTest::FileExists(second + "/Items/7.dat"));
  EXPECT_STREQ(profile.TablePath(kTableCategories), (second + "/Categories").c_str());
}

// A report reads a business on several threads with one context: each asks
// the table paths as it first needs them (a location's name, a category's),
// often the same table at the same moment. Every thread is given the one
// text that the context keeps for the table for its whole life, never one
// that a second, racing thread replaced and freed under it (a record read
// through that text found no file, and the report printed a blank name).
TEST_F(LProfileTest, TablePathsFirstAskedOnSeveralThreadsAtOnceAreTheOneKeptText) {
  ScopedLocale locale(MakeLocale("US"));
  { LProfile setUp(folder.c_str()); }
  constexpr int kThreads = 8;
  constexpr int kRounds = 60;
  for (int round = 0; round < kRounds; ++round) {
    // Each round needs a new context. Once a path has been asked for, its text is kept, and the
    // race for the first request could not happen again.
    const LProfile profile(folder.c_str());
    // Each thread writes only its own row and the rows are read after the join, so the array needs
    // no lock.
    std::array<std::array<const char*, kBusinessTableCount>, kThreads> given{};
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // All at once: each thread asks as soon as the last one is ready.
        waiting.fetch_sub(1);
        while (waiting.load() > 0) {
        }
        // Each starts at another table, so every table is asked first by
        // several threads at about the same moment.
        for (int i = 0; i < kBusinessTableCount; ++i) {
          // Thread 3 begins at table 3 and wraps round to the first after the last, so every
          // thread still asks for every table once.
          const int table = (i + t) % kBusinessTableCount;
          given[t][table] = profile.TablePath(kBusinessTableNames[table]);
        }
      });
    }
    // The threads use the profile and the arrays of this round by reference, so all must have
    // ended before either is read or destroyed.
    for (std::thread& thread : threads) thread.join();
    for (int table = 0; table < kBusinessTableCount; ++table) {
      const char* kept = profile.TablePath(kBusinessTableNames[table]);
      ASSERT_STREQ(kept, (folder + "/" + kBusinessTableNames[table]).c_str());
      for (int t = 0; t < kThreads; ++t) {
        // ASSERT_EQ on two char pointers compares addresses, not text. An equal copy at another
        // address fails here, which is the point; ASSERT_STREQ above checks the text.
        ASSERT_EQ(given[t][table], kept) << "round " << round << ", thread " << t << ", " << kBusinessTableNames[table];
      }
    }
  }
}

TEST_F(LProfileTest, HalfDoneFirstRunRunsAgainWithoutASecondDefaultLocation) {
  ScopedLocale locale(MakeLocale("US"));
  { LProfile first(folder.c_str()); }
  // As if the process had died before the Options record was written.
  ASSERT_EQ(::unlink((folder + "/Misc/Options.dat").c_str()), 0);
  // The missing Options record makes the first run start over. It has to find location 1 already
  // there and leave it, instead of adding a second one.
  LProfile again(folder.c_str());
  EXPECT_EQ(Read(folder, "Misc/Options.dat"), kUsOptions);
  EXPECT_EQ(Read(folder, "Locations/1.dat"), "Name=Main%20Warehouse");
  EXPECT_FALSE(KTest::FileExists(folder + "/Locations/2.dat"));
}

TEST_F(LProfileTest, OptionsHeldLockedAreNoReasonToSetUpAgain) {
  ScopedLocale locale(MakeLocale("US"));
  { LProfile first(folder.c_str()); }
  // These values differ from what a first run writes, so a second set-up would show by overwriting
  // them.
  ASSERT_TRUE(KTest::WriteFile(folder + "/Misc/Tax.dat", "TaxSystem=1&TaxName1=Mine&TaxRate1=3.000000"));
  LUniqueFd held(::open((folder + "/Misc/Options.dat").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(held);
  // A flock lock belongs to the open file description, so it also shuts out other opens of the
  // file within this same process. No second process is needed to play the other holder.
  ASSERT_EQ(::flock(held.Get(), LOCK_EX), 0);
  // The short wait lets the blocked open give up quickly. The setting is static and outlives the
  // test, so it is put back to 10000 below.
  LRecordTable::SetLockWaitMsForTesting(50);
  {
    LProfile blocked(folder.c_str());
    EXPECT_STREQ(blocked.CurrencySymbol, "$");
  }
  LRecordTable::SetLockWaitMsForTesting(10000);
  // The lock is released before the files are checked, so that it can't get in the way of reading
  // them.
  held.Reset();
  EXPECT_EQ(Read(folder, "Misc/Tax.dat"), "TaxSystem=1&TaxName1=Mine&TaxRate1=3.000000");
  EXPECT_EQ(Read(folder, "Misc/Options.dat"), kUsOptions);
  EXPECT_FALSE(KTest::FileExists(folder + "/Locations/2.dat"));
}

TEST_F(LProfileTest, TwoProcessesOpeningANewBusinessSetItUpOnce) {
  ScopedLocale locale(MakeLocale("US"));
  for (int round = 0; round < 3; ++round) {
    const std::string business = KTest::MakeTempDir("shared-start");
    LUniqueFd startRead, startWrite;
    // The pipe is a starting gate: both children block in read until the parent has forked them
    // and writes, so they open the business at about the same moment.
    ASSERT_TRUE(LMakePipe(&startRead, &startWrite, O_CLOEXEC));
    pid_t children[2];
    for (pid_t& child : children) {
      child = fork();
      if (child == 0) {
        char go = 0;
        if (read(startRead.Get(), &go, 1) != 1) _exit(1);
        LProfile profile(business.c_str());
        // _exit ends the child without running the exit handlers or flushing the buffered output
        // it inherited from the test program. The status carries the result: 0 if the options were
        // read, 1 otherwise.
        _exit(std::strcmp(profile.CurrencySymbol, "$") == 0 ? 0 : 1);
      }
    }
    // Two bytes, one for each child, as each reads exactly one.
    ASSERT_EQ(write(startWrite.Get(), "go", 2), 2);
    startRead.Reset();
    startWrite.Reset();
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Read(business, "Misc/Options.dat"), kUsOptions);
    EXPECT_EQ(Read(business, "Locations/1.dat"), "Name=Main%20Warehouse");
    EXPECT_FALSE(KTest::FileExists(business + "/Locations/2.dat"));
  }
}

TEST_F(LProfileTest, FolderThatCannotHoldTablesGivesDefaultsAndWritesNothing) {
  ScopedLocale locale(MakeLocale("US"));
  // A regular file stands where the data folder should be, so no table folder can be made beneath
  // it.
  const std::string file = folder + "/plain-file";
  ASSERT_TRUE(KTest::WriteFile(file, "x"));
  LRecordTable::SetLockWaitMsForTesting(50);
  LProfile profile(file.c_str());
  LRecordTable::SetLockWaitMsForTesting(10000);
  EXPECT_STREQ(profile.CurrencySymbol, "$");
  EXPECT_EQ(profile.CurrencyDigits, 2);
  EXPECT_EQ(KTest::ReadFile(file), "x");
}

TEST_F(LProfileTest, MainBusinessIsTheSharedFolder) {
  // The shared folder outlives a single test. Options left in it by an earlier one would keep the
  // first run from writing the US formats expected here.
  KInventoryTest::ResetSharedFolder();
  ScopedLocale locale(MakeLocale("US"));
  LProfile profile;
  EXPECT_STREQ(profile.DataFolder(), KInventoryTest::SharedFolder().c_str());
  EXPECT_EQ(KTest::ReadFile(KInventoryTest::SharedFolder() + "/Misc/Options.dat"), kUsOptions);
  profile.SetDataFolder(folder.c_str());
  profile.SetDataFolder("");
  EXPECT_STREQ(profile.DataFolder(), KInventoryTest::SharedFolder().c_str());
}

}  // namespace
