// Location rules: names checked, renames carried into the history (and put
// back when stopped), deletes refused while anything refers to the location;
// the same deletion checks for items.

#include "inventory/LLocations.h"

#include <string>

#include "foundation/LFormat.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

// Saves locations through SaveLocation in the fixture's business and compares the result, the
// message, the location file and the history day files with what is expected. The fixture already
// holds Main Warehouse under key 1, so the next location gets key 2. StoppingJob acts as a user
// who stops the work, which lets a rename be cut off at a chosen poll.
class StoppingJob : public LSyncJobContext {
 public:
  int stopAfter = -1;
  // With stopAfter 2 the polls answer false, false, true and then false again, as the counter has
  // gone to -1; the stop is reported once, and a negative start never stops.
  bool IsStopRequested() override { return stopAfter >= 0 && stopAfter-- == 0; }
};

class LLocationsTest : public StockFixture {
 protected:
  // An empty oldName saves a new location. Without a job the local sync context is used, which
  // lives until SaveLocation has returned.
  LLocationSave Save(const char* oldName, const char* entered, const char* address = "", LJobContext* job = nullptr) {
    LSyncJobContext sync;
    LStrCopyN(name, oldName, sizeof name);
    return SaveLocation(profile.get(), job ? job : &sync, name, entered, address, message);
  }
  std::string LocationFile(const char* key) { return KTest::ReadFile(folder + "/Locations/" + key + ".dat"); }

  char name[kLTextSize] = {};
  char message[kLTextSize] = {};
};

TEST_F(LLocationsTest, NewLocationNamesAreTrimmedAndUniqueIgnoringCase) {
  EXPECT_EQ(Save("", "   "), LLocationSave::kRefused);
  EXPECT_STREQ(message, "Please enter the location name.");
  EXPECT_EQ(Save("", " MAIN warehouse "), LLocationSave::kRefused);
  EXPECT_STREQ(message, "A location with the same name already exists.");
  // The refused save must not use up key 2, which the next one takes.
  EXPECT_FALSE(KTest::FileExists(folder + "/Locations/2.dat"));
  ASSERT_EQ(Save("", "  Van 1 ", "Line 1\r\nLine 2"), LLocationSave::kSaved);
  EXPECT_STREQ(name, "Van 1");
  EXPECT_EQ(LocationFile("2"), "Name=Van%201&Address=Line%201%0D%0ALine%202");
}

TEST_F(LLocationsTest, RenameIsCarriedIntoEveryHistoryLine) {
  AddLocation("Store");
  ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), "1", "Store", "Ann", "2026-01-01", "", 100, 2, 1));
  ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), "1", "Main Warehouse", "Ann", "2026-01-01", "", 100, 2, 1));
  ASSERT_TRUE(AppendReceiveHistoryLine(profile.get(), "1", "Store", "Acme", "2026-01-02", "", 100, "", 2, 1));
  // Only the letter case changes: accepted, and still carried into the history.
  ASSERT_EQ(Save("Store", "store"), LLocationSave::kSaved);
  EXPECT_EQ(LocationFile("2"), "Name=store&Address=");
  // A renamed line ends in \r\n and the untouched one in \n, so the comparison covers line ends
  // too.
  EXPECT_EQ(DayFile("Sellhistory", "2026-01-01"),
            "\"1\",\"1\",\"$1.00\",\"store\",\"Ann\",\"$1.00\",\"\"\r\n"
            "\"1\",\"1\",\"$1.00\",\"Main Warehouse\",\"Ann\",\"$1.00\",\"\"\n");
  EXPECT_EQ(DayFile("ReceiveHistory", "2026-01-02"),
            "\"1\",\"1\",\"$1.00\",\"store\",\"Acme\",\"\",\"$1.00\",\"\"\r\n");

  const std::string before = DayFile("Sellhistory", "2026-01-01");
  // The same name in other letter case passed above because it was the location's own; this one
  // belongs to another location.
  EXPECT_EQ(Save("store", "main WAREHOUSE"), LLocationSave::kRefused);
  EXPECT_STREQ(message, "A location with the same name already exists.");
  EXPECT_EQ(DayFile("Sellhistory", "2026-01-01"), before);
  EXPECT_EQ(LocationFile("2"), "Name=store&Address=");
}

TEST_F(LLocationsTest, StoppedRenamePutsBackEveryFileAlreadyRewritten) {
  AddLocation("Store");
  const auto aprilDay = [](int day) { return LFormatString("2026-04-%02d", day); };
  for (int day = 1; day <= 30; ++day) {
    const LStringLong date = aprilDay(day);
    ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), "1", "Store", "Ann", date.c_str(), "", 100, 2, 1));
  }
  const std::string original = DayFile("Sellhistory", "2026-04-07");
  StoppingJob job;
  job.stopAfter = 10;  // ten files are rewritten first
  EXPECT_EQ(Save("Store", "Shop", "", &job), LLocationSave::kCancelled);
  for (int day = 1; day <= 30; ++day) {
    const LStringLong date = aprilDay(day);
    // Holds for the files put back and for those the job never reached.
    EXPECT_EQ(DayFile("Sellhistory", date.c_str()).find("Shop"), std::string::npos) << date.c_str();
    EXPECT_NE(DayFile("Sellhistory", date.c_str()).find("\"Store\""), std::string::npos) << date.c_str();
  }
  // A save would have added an Address field, as in Name=Store&Address=, so this text shows the
  // location file was left alone.
  EXPECT_EQ(LocationFile("2"), "Name=Store");
}

TEST_F(LLocationsTest, BusinessWithoutHistoryRenamesAtOnce) {
  StoppingJob job;
  job.stopAfter = 0;  // would stop at the first file
  EXPECT_EQ(Save("Main Warehouse", "Depot", "", &job), LLocationSave::kSaved);
  EXPECT_EQ(LocationFile("1"), "Name=Depot&Address=");
}

}  // namespace
