// The item code and description that the history search puts beside each
// line: read from the item's record as it stands, whatever the record holds
// and whoever holds its lock.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LSyncJobContext.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LHistoryItemNames.h"
#include "inventory/LHistorySearch.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemRows.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

class HistorySearchNamesTest : public KStockTest::StockFixture {
 protected:
  void Sell(const std::string& key, const char* date = "2026-07-01") {
    ASSERT_TRUE(AppendSalesHistoryLine(profile.get(), key.c_str(), "Main Warehouse", "Ann", date, "", 100, 2, 1));
  }

  // "code|description" of every row found from start to end (the one day by default).
  std::vector<std::string> Names(const char* date = "2026-07-01", const char* end = nullptr,
                                 LJobContext* pJob = nullptr) {
    LHistorySearchQuery query;
    snprintf(query.szStartDate, sizeof query.szStartDate, "%s", date);
    snprintf(query.szEndDate, sizeof query.szEndDate, "%s", end ? end : date);
    LSyncJobContext plain;
    LHistoryRowList rows;
    EXPECT_EQ(SearchHistory(pJob ? pJob : &plain, profile.get(), query, &rows, nullptr), 0);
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

// The names a process keeps from one search to the next while the items
// folder is watched, and a search without a watch, tell the same.
class HistorySearchNamesKeptTest : public HistorySearchNamesTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    HistorySearchNamesTest::SetUp();
    LItemCatalogue::SetWatchingForTesting(GetParam());
  }
  void TearDown() override {
    LItemCatalogue::SetWatchingForTesting(true);
    HistorySearchNamesTest::TearDown();
  }

  void Rename(const std::string& key, const char* code, const char* description) {
    LRecord item;
    item.OpenOrCreate(profile->pItems->Path(), key.c_str());
    item.SetString(kItemName, code);
    item.SetString(kItemDescription, description);
    ASSERT_TRUE(item.Save());
  }
};

INSTANTIATE_TEST_SUITE_P(Watch, HistorySearchNamesKeptTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Watched" : "Unwatched");
                         });

// Runs a step at one of the search's questions whether to stop (one before
// each day, one before each line).
class StepAtQuestion : public LSyncJobContext {
 public:
  StepAtQuestion(int at, std::function<void()> step) : at_(at), step_(std::move(step)) {}
  bool IsStopRequested() override {
    if (++asked_ == at_) step_();
    return false;
  }

 private:
  int at_;
  int asked_ = 0;
  std::function<void()> step_;
};

TEST_P(HistorySearchNamesKeptTest, ItemsNamedOnManyLinesAndDaysKeepTheirNamesUntilTheyChange) {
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
  Rename(bolt, "BOLT-2", "");
  ASSERT_EQ(unlink(RecordPath(gone).c_str()), 0);
  Rename("4711", "NEW", "Made");
  EXPECT_EQ(Names("2026-07-01", "2026-07-04"), rows({"BOLT-2|", "NUT|Nut", "|", "NEW|Made", "BOLT-2|", "BOLT-2|"}));
  // And back: the removed one made again, the made one removed.
  Rename(gone, "BACK", "Again");
  ASSERT_EQ(unlink(RecordPath("4711").c_str()), 0);
  EXPECT_EQ(Names("2026-07-01", "2026-07-04"), rows({"BOLT-2|", "NUT|Nut", "BACK|Again", "|", "BOLT-2|", "BOLT-2|"}));
}

TEST_P(HistorySearchNamesKeptTest, AnItemKeepsTheNamesOfItsFirstLineForTheRestOfTheSearch) {
  const std::string bolt = AddItem({{"Name", "BOLT"}, {"Description", "Bolt"}});
  const std::string nut = AddItem({{"Name", "NUT"}, {"Description", "Nut"}});
  Sell(bolt, "2026-07-01");
  Sell(bolt, "2026-07-02");
  Sell(nut, "2026-07-02");
  Sell(bolt, "2026-07-03");
  Sell(nut, "2026-07-03");
  EXPECT_EQ(Names("2026-07-01", "2026-07-03"),
            (std::vector<std::string>{"BOLT|Bolt", "BOLT|Bolt", "NUT|Nut", "BOLT|Bolt", "NUT|Nut"}));
  // Both renamed once the first day's line is listed, before the second day
  // begins (questions: day 1, its line, day 2): the bolt, named on the first
  // day, keeps its names; the nut, first named on the second day, shows the
  // new ones.
  StepAtQuestion renameBoth(3, [&] {
    Rename(bolt, "BOLT-2", "Bolt 2");
    Rename(nut, "NUT-2", "Nut 2");
  });
  EXPECT_EQ(Names("2026-07-01", "2026-07-03", &renameBoth),
            (std::vector<std::string>{"BOLT|Bolt", "BOLT|Bolt", "NUT-2|Nut 2", "BOLT|Bolt", "NUT-2|Nut 2"}));
  EXPECT_EQ(
      Names("2026-07-01", "2026-07-03"),
      (std::vector<std::string>{"BOLT-2|Bolt 2", "BOLT-2|Bolt 2", "NUT-2|Nut 2", "BOLT-2|Bolt 2", "NUT-2|Nut 2"}));
  // Renamed again on the last day of a search that named both before.
  StepAtQuestion renameAgain(6, [&] { Rename(nut, "NUT-3", ""); });
  EXPECT_EQ(
      Names("2026-07-01", "2026-07-03", &renameAgain),
      (std::vector<std::string>{"BOLT-2|Bolt 2", "BOLT-2|Bolt 2", "NUT-2|Nut 2", "BOLT-2|Bolt 2", "NUT-2|Nut 2"}));
  EXPECT_EQ(Names("2026-07-01", "2026-07-03"),
            (std::vector<std::string>{"BOLT-2|Bolt 2", "BOLT-2|Bolt 2", "NUT-3|", "BOLT-2|Bolt 2", "NUT-3|"}));
}

TEST_P(HistorySearchNamesKeptTest, ASearchThatLosesTheWatchGoesOnWithoutIt) {
  const std::string bolt = AddItem({{"Name", "BOLT"}, {"Description", "Bolt"}});
  const std::string nut = AddItem({{"Name", "NUT"}, {"Description", "Nut"}});
  Sell(bolt, "2026-07-01");
  Sell(bolt, "2026-07-02");
  Sell(nut, "2026-07-02");
  Sell(nut, "2026-07-03");
  EXPECT_EQ(Names("2026-07-01", "2026-07-03"),
            (std::vector<std::string>{"BOLT|Bolt", "BOLT|Bolt", "NUT|Nut", "NUT|Nut"}));
  StepAtQuestion loseTheWatch(3, [&] {
    LItemCatalogue::SetWatchingForTesting(false);
    Rename(bolt, "BOLT-2", "");
    Rename(nut, "NUT-2", "");
  });
  EXPECT_EQ(Names("2026-07-01", "2026-07-03", &loseTheWatch),
            (std::vector<std::string>{"BOLT|Bolt", "BOLT|Bolt", "NUT-2|", "NUT-2|"}));
  LItemCatalogue::SetWatchingForTesting(GetParam());
  Rename(nut, "NUT-3", "");
  EXPECT_EQ(Names("2026-07-01", "2026-07-03"), (std::vector<std::string>{"BOLT-2|", "BOLT-2|", "NUT-3|", "NUT-3|"}));
}

TEST_P(HistorySearchNamesKeptTest, AKeyTooLongForItsFileNameIsNamedAsItsRecordStands) {
  // The record file's name is cut, so it reads back as a shorter key.
  const std::string longKey(300, 'k');
  Rename(longKey, "LONG", "First");
  Sell(longKey);
  EXPECT_EQ(Names(), std::vector<std::string>{"LONG|First"});
  Rename(longKey, "LONG-2", "Second");
  EXPECT_EQ(Names(), std::vector<std::string>{"LONG-2|Second"});
  ASSERT_EQ(unlink(RecordPath(longKey).c_str()), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"|"});
}

TEST_P(HistorySearchNamesKeptTest, ASearchWhileAnotherRunsKeepsItsOwnNames) {
  const std::string bolt = AddItem({{"Name", "BOLT"}, {"Description", "Bolt"}});
  Sell(bolt);
  EXPECT_EQ(Names(), std::vector<std::string>{"BOLT|Bolt"});
  // Another search of the folder holds the names kept meanwhile.
  std::promise<void> holding;
  std::promise<void> done;
  std::thread other([&] {
    LHistoryItemNames held(profile->pItems->Path());
    holding.set_value();
    done.get_future().wait();
  });
  holding.get_future().wait();
  Rename(bolt, "BOLT-2", "Bolt 2");
  EXPECT_EQ(Names(), std::vector<std::string>{"BOLT-2|Bolt 2"});
  done.set_value();
  other.join();
  EXPECT_EQ(Names(), std::vector<std::string>{"BOLT-2|Bolt 2"});
  Rename(bolt, "BOLT-3", "");
  EXPECT_EQ(Names(), std::vector<std::string>{"BOLT-3|"});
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
