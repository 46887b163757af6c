// The item code and description that the history search puts beside each
// line: read from the item's record as it stands, whatever the record holds
// and whoever holds its lock.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LSyncJobContext.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LHistorySearch.h"
#include "inventory/LItemRows.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

class HistorySearchNamesTest : public KStockTest::StockFixture {
 protected:
  void Sell(const std::string& key, const char* date = "2026-07-01") {
    ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), key.c_str(), "Main Warehouse", "Ann", date, "", 100, 2, 1));
  }

  // "code|description" of every row found from start to end (the one day by default).
  std::vector<std::string> Names(const char* date = "2026-07-01", const char* end = nullptr) {
    LHistorySearchQuery query;
    snprintf(query.szStartDate, sizeof query.szStartDate, "%s", date);
    snprintf(query.szEndDate, sizeof query.szEndDate, "%s", end ? end : date);
    LSyncJobContext job;
    LHistoryRowList rows;
    EXPECT_EQ(SearchHistory(&job, profile.get(), query, &rows, nullptr), 0);
    std::vector<std::string> out;
    for (const LHistoryRowList::Row* row : rows.rows) {
      out.push_back(std::string(row->columns[2].c_str()) + "|" + row->columns[3].c_str());
    }
    return out;
  }

  std::string RecordPath(const std::string& key) const {
    char path[kLTextSize];
    LRecordTable::MakeRecordPath(path, profile->pItems->Path(), key.c_str());
    return path;
  }
};

TEST_F(HistorySearchNamesTest, CodesAndDescriptionsAreReadAsTheRecordHoldsThem) {
  const std::string plain = AddItem({{"Name", "BOLT-8"}, {"Description", "Bolt"}});
  const std::string escaped =
      AddItem({{"Description", "50% off & more = \"good\"\nsecond line, \xC3\xA9t\xC3\xA9"}, {"Name", "A&B=C%"}});
  const std::string noDescription = AddItem({{"Name", "NUT"}});
  const std::string longCode = AddItem({{"Name", std::string(300, 'x').c_str()}, {"Description", "long"}});
  for (const std::string& key : {plain, escaped, plain, noDescription, longCode, std::string("4711")}) Sell(key);
  EXPECT_EQ(Names(), (std::vector<std::string>{
                         "BOLT-8|Bolt", "A&B=C%|50% off & more = \"good\"\nsecond line, \xC3\xA9t\xC3\xA9",
                         "BOLT-8|Bolt", "NUT|", std::string(259, 'x') + "|long",
                         "|",  // an item deleted since
                     }));
}

TEST_F(HistorySearchNamesTest, ANameChangedBetweenSearchesShowsInTheNextOne) {
  const std::string key = AddItem({{"Name", "OLD"}, {"Description", "Before"}});
  Sell(key);
  EXPECT_EQ(Names(), std::vector<std::string>{"OLD|Before"});
  LRecord item;
  ASSERT_TRUE(item.Open(profile->pItems->Path(), key.c_str()));
  item.SetString(kItemName, "NEW");
  item.SetString(kItemDescription, "After");
  ASSERT_TRUE(item.Save());
  EXPECT_EQ(Names(), std::vector<std::string>{"NEW|After"});
}

TEST_F(HistorySearchNamesTest, ItemsNamedOnManyLinesAndDaysKeepTheirNamesUntilTheyChange) {
  const std::string bolt = AddItem({{"Name", "BOLT"}, {"Description", "Bolt"}});
  const std::string nut = AddItem({{"Name", "NUT"}, {"Description", "Nut"}});
  const std::string gone = AddItem({{"Name", "GONE"}, {"Description", "Removed"}});
  const std::string keys[] = {bolt, nut, gone, "4711", bolt, bolt};  // 4711 never existed
  const char* const days[] = {"2026-07-01", "2026-07-02", "2026-07-04"};
  for (const char* day : days) {
    for (const std::string& key : keys) Sell(key, day);
  }
  const auto rows = [](const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (int day = 0; day < 3; ++day) out.insert(out.end(), names.begin(), names.end());
    return out;
  };
  EXPECT_EQ(Names("2026-07-01", "2026-07-04"),
            rows({"BOLT|Bolt", "NUT|Nut", "GONE|Removed", "|", "BOLT|Bolt", "BOLT|Bolt"}));

  // Between two searches: one item renamed, one removed, the one never made
  // now made under the key the lines name.
  LRecord item;
  ASSERT_TRUE(item.Open(profile->pItems->Path(), bolt.c_str()));
  item.SetString(kItemName, "BOLT-2");
  item.SetString(kItemDescription, "");
  ASSERT_TRUE(item.Save());
  ASSERT_EQ(unlink(RecordPath(gone).c_str()), 0);
  LRecord made;
  made.OpenOrCreate(profile->pItems->Path(), "4711");
  made.SetString(kItemName, "NEW");
  made.SetString(kItemDescription, "Made");
  ASSERT_TRUE(made.Save());
  EXPECT_EQ(Names("2026-07-01", "2026-07-04"), rows({"BOLT-2|", "NUT|Nut", "|", "NEW|Made", "BOLT-2|", "BOLT-2|"}));
}

TEST_F(HistorySearchNamesTest, AnItemLockedByAWriterIsStillNamed) {
  const std::string key = AddItem({{"Name", "BUSY"}, {"Description", "Held"}});
  Sell(key);
  // A save in another process holds the record's exclusive lock meanwhile;
  // the search neither waits for it nor loses the name.
  LRecordTable::SetLockWaitMsForTesting(50);
  const int fd = open(RecordPath(key).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const auto names = Names();
  close(fd);
  LRecordTable::SetLockWaitMsForTesting(10000);
  EXPECT_EQ(names, std::vector<std::string>{"BUSY|Held"});
}

}  // namespace
