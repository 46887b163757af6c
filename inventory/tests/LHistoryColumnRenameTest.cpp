/*
 * Checks RenameInHistoryColumns on small CSV files written into the fixture's business folder.
 * Each test puts its files in place, describes folders and columns in an LHistoryColumn array,
 * runs the rename under a job context and reads the files back, so both the return code and the
 * exact bytes are compared.
 */
#include "inventory/LHistoryColumnRename.h"

#include <sys/stat.h>

#include <string>

#include "foundation/LSyncJobContext.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

class LHistoryColumnRenameTest : public KStockTest::StockFixture {
 protected:
  void Put(const char* folderName, const char* fileName, const std::string& text) {
    const std::string path = folder + "/" + folderName;
    // The result is ignored because a second file put in the same folder finds it already there.
    mkdir(path.c_str(), 0777);
    KTest::WriteFile(path + "/" + fileName, text);
  }
  std::string Read(const char* folderName, const char* fileName) {
    return KTest::ReadFile(folder + "/" + folderName + "/" + fileName);
  }
};

// Each folder has its own column; only exact matches there change, and only
// the day files the folder's pattern takes (hidden files never) are touched.
TEST_F(LHistoryColumnRenameTest, RewritesTheNamedColumnOfEachFolderOnly) {
  Put("A", "2026-01-01.csv", "\"x\",\"Old\",\"Old\"\n\"y\",\"old\",\"Old\"\n");
  Put("A", "notes.txt", "\"x\",\"Old\",\"Old\"\n");
  Put("A", ".2026-01-02.csv", "\"x\",\"Old\",\"Old\"\n");
  Put("B", "2026-01-01.csv", "\"Old\",\"Old\"\n");
  // The two numbers are the columns in a line and the zero-based one to change: 3 and 1 rename the
  // middle column and leave the "Old" after it.
  const LHistoryColumn columns[] = {{"A", "*.csv", 3, 1, nullptr}, {"B", "*", 2, 0, nullptr}};
  LSyncJobContext job;
  ASSERT_EQ(RenameInHistoryColumns(&job, profile.get(), columns, 2, "Old", "New", nullptr), 0);
  // The rewritten line ends in CR LF, while the line kept for its lower-case "old" retains its
  // bare line feed.
  EXPECT_EQ(Read("A", "2026-01-01.csv"), "\"x\",\"New\",\"Old\"\r\n\"y\",\"old\",\"Old\"\n");
  EXPECT_EQ(Read("A", "notes.txt"), "\"x\",\"Old\",\"Old\"\n");
  EXPECT_EQ(Read("A", ".2026-01-02.csv"), "\"x\",\"Old\",\"Old\"\n");
  EXPECT_EQ(Read("B", "2026-01-01.csv"), "\"New\",\"Old\"\r\n");
}

TEST_F(LHistoryColumnRenameTest, AColumnOutsideTheLineIsRefusedAndMissingFoldersAreNoWork) {
  Put("A", "2026-01-01.csv", "\"x\",\"Old\"\n");
  LSyncJobContext job;
  const LHistoryColumn outside[] = {{"A", "*", 2, 2, nullptr}};
  // Index 2 is one past the end of a two-column line.
  EXPECT_EQ(RenameInHistoryColumns(&job, profile.get(), outside, 1, "Old", "New", nullptr), 2);
  EXPECT_EQ(Read("A", "2026-01-01.csv"), "\"x\",\"Old\"\n");
  const LHistoryColumn missing[] = {{"Nothing", "*", 2, 1, nullptr}};
  EXPECT_EQ(RenameInHistoryColumns(&job, profile.get(), missing, 1, "Old", "New", nullptr), 0);
}

}  // namespace
