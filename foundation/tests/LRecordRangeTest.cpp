/*
 * Checks walking a table's records with a range-based for loop. The fixture writes three records,
 * and Values reads them back through LRecordRange itself, so plain iteration is tested along with
 * the rest. The loop body gets each LRecord by reference; what it changes is saved as the walk
 * goes on, and a caller may pass in its own record to see where a break left it.
 */
#include "foundation/LRecordRange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/LRecordTable.h"
#include "testsupport/TestEnvironment.h"

namespace {

class LRecordRangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string store = KTest::MakeTempDir("store");
    LRecordTable(table, store.c_str(), "Items");
    for (const char* key : {"a", "b", "c"}) {
      LRecord record;
      record.BindKey(table, key);
      // No Save is called: the change is written when record goes out of scope.
      record.SetString("v", key);
    }
  }
  std::vector<std::string> Values() {
    std::vector<std::string> seen;
    for (LRecord& record : LRecordRange(table)) {
      char value[kLTextSize];
      record.GetString("v", "", value);
      seen.push_back(std::string(record.Key()) + "=" + value);
    }
    // Sorted, so that the tests do not depend on the order of the walk.
    std::sort(seen.begin(), seen.end());
    return seen;
  }
  char table[kLTextSize];
};

}  // namespace

TEST_F(LRecordRangeTest, VisitsEveryRecordAndSavesWhatTheLoopChanged) {
  EXPECT_EQ(Values(), (std::vector<std::string>{"a=a", "b=b", "c=c"}));
  for (LRecord& record : LRecordRange(table)) record.SetString("v", "x");
  EXPECT_EQ(Values(), (std::vector<std::string>{"a=x", "b=x", "c=x"}));
}

TEST_F(LRecordRangeTest, TheCallersRecordStopsWhereTheLoopBroke) {
  LRecord record;
  int visited = 0;
  for (LRecord& current : LRecordRange(table, &record)) {
    EXPECT_EQ(&current, &record);
    if (++visited == 2) break;
  }
  EXPECT_EQ(visited, 2);
  EXPECT_TRUE(record.IsBound()) << "still the second record";
  int all = 0;
  for (LRecord& current : LRecordRange(table, &record)) {
    (void)current;
    ++all;
  }
  EXPECT_EQ(all, 3);
  EXPECT_FALSE(record.IsBound()) << "released after the last one";
}

TEST_F(LRecordRangeTest, AnEmptyOrMissingTableHasNoRecords) {
  for (LRecord& record : LRecordRange("/nonexistent/table")) {
    ADD_FAILURE() << record.Key();
  }
}
