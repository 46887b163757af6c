#include "foundation/LFolderMonitor.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LLibraryStartup.h"
#include "foundation/tests/SavesInChild.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

namespace {

// Collects the paths the monitor reports, from the monitor's thread.
class CollectingHandler : public LFolderMonitorHandler {
 public:
  void OnFolderChanged(const char* path) override {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.emplace_back(path);
    arrived_.notify_all();
  }
  // The reports after a quiet spell in which one would have arrived (a burst
  // is reported about 50 ms after it ends).
  std::vector<std::string> Settled() { return WaitFor(0); }
  // Waits (with the suite's deadline) for n reports, then a quiet spell in
  // which a further report would have arrived; returns all reports.
  std::vector<std::string> WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait_for(lock, std::chrono::milliseconds(KTest::PatienceMs()), [&] { return paths_.size() >= n; });
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lock.lock();
    return paths_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> paths_;
};

}  // namespace

// Saves of another process that come as one burst give one report with the
// watched folder; a later save one more; none after the stop. A round in
// which the machine held the saves up past the monitor's quiet time proves
// nothing of that and is run again, with a fresh monitor; the test judges
// the first round whose saves each came as one burst. A machine that keeps
// holding 25 saves up gets rounds of fewer (a burst of a few saves is as
// much a burst).
TEST(LFolderMonitor, SavesOfAnotherProcessGiveOneReportWithTheFolder) {
  const std::string table = KTest::MakeTempDir("Items");
  bool bJudged = false;
  for (int iRound = 0; iRound < 50 && !bJudged; ++iRound) {
    CollectingHandler handler;
    LFolderMonitor monitor(&handler);
    ASSERT_TRUE(monitor.Start(table.c_str()));
    EXPECT_TRUE(monitor.IsWatching());
    EXPECT_STREQ(table.c_str(), monitor.Folder());

    const int saves = iRound < 10 ? 25 : iRound < 30 ? 5 : 2;
    const bool bFirstAsOne = KTest::SaveBurstInChild(table, saves);
    const std::vector<std::string> afterFirst = handler.WaitFor(1);
    // A later save of one existing record is one more report.
    const bool bLaterAsOne = KTest::SaveBurstInChild(table, 1);
    const std::vector<std::string> afterLater = handler.WaitFor(2);
    if (!bFirstAsOne || !bLaterAsOne) continue;
    bJudged = true;
    EXPECT_EQ(std::vector<std::string>{table}, afterFirst);
    EXPECT_EQ((std::vector<std::string>{table, table}), afterLater);

    monitor.Stop();
    EXPECT_FALSE(monitor.IsWatching());
    EXPECT_STREQ("", monitor.Folder());
    (void)KTest::SaveBurstInChild(table, 1);
    EXPECT_EQ(2u, handler.Settled().size());
  }
  EXPECT_TRUE(bJudged) << "in 50 rounds the machine never let the saves come as one burst";
}

TEST(LFolderMonitor, StartIsRefusedWhenItCannotWatch) {
  const std::string root = KTest::MakeTempDir("mon");
  CollectingHandler handler;
  {
    LFolderMonitor noHandler;
    EXPECT_FALSE(noHandler.Start(root.c_str()));
    EXPECT_FALSE(noHandler.IsRunning());
  }
  LFolderMonitor monitor(&handler);
  EXPECT_FALSE(monitor.Start(""));
  EXPECT_FALSE(monitor.Start(nullptr));
  EXPECT_FALSE(monitor.Start((root + "/missing").c_str()));
  EXPECT_FALSE(monitor.IsRunning());
  EXPECT_FALSE(monitor.IsWatching());
  // The same object starts fine afterwards.
  ASSERT_TRUE(monitor.Start(root.c_str()));
}

TEST(LFolderMonitor, SecondStartChangesNothing) {
  const std::string first = KTest::MakeTempDir("first");
  const std::string second = KTest::MakeTempDir("second");
  CollectingHandler handler;
  LFolderMonitor monitor(&handler);
  ASSERT_TRUE(monitor.Start(first.c_str()));
  EXPECT_FALSE(monitor.Start(second.c_str()));
  EXPECT_STREQ(first.c_str(), monitor.Folder());
  // Only the folder watched is reported: once for a save that came as one
  // burst (the machine may split one, see above).
  (void)KTest::SaveBurstInChild(second, 1);
  const bool bAsOne = KTest::SaveBurstInChild(first, 1);
  const std::vector<std::string> reports = handler.WaitFor(1);
  ASSERT_FALSE(reports.empty());
  if (bAsOne) {
    EXPECT_EQ(1u, reports.size());
  }
  for (const std::string& path : reports) EXPECT_EQ(first, path);
  // Restarted on the other folder after a stop.
  monitor.Stop();
  ASSERT_TRUE(monitor.Start(second.c_str()));
  const bool bLaterAsOne = KTest::SaveBurstInChild(second, 1);
  const std::vector<std::string> later = handler.WaitFor(reports.size() + 1);
  ASSERT_GT(later.size(), reports.size());
  if (bLaterAsOne) {
    EXPECT_EQ(reports.size() + 1, later.size());
  }
  for (size_t i = reports.size(); i < later.size(); ++i) EXPECT_EQ(second, later[i]);
}

TEST(LFolderMonitor, ResetHandlerStopsReportsToTheOldHandler) {
  LLibraryStartup();
  const std::string table = KTest::MakeTempDir("Items");
  CollectingHandler handler;
  LFolderMonitor monitor(&handler);
  ASSERT_TRUE(monitor.Start(table.c_str()));
  monitor.ResetHandler();
  (void)KTest::SaveBurstInChild(table, 3);
  EXPECT_TRUE(handler.Settled().empty());
  // The new handler hears of the next saves. (How many reports: the
  // coalescing test's; a machine that holds the monitor up past the quiet
  // spell above can even hand the ignored burst's report to this handler.)
  monitor.SetHandler(&handler);
  (void)KTest::SaveBurstInChild(table, 3);
  EXPECT_FALSE(handler.WaitFor(1).empty());
}

TEST(LFolderMonitor, DestroyingARunningMonitorStopsIt) {
  const std::string table = KTest::MakeTempDir("Items");
  CollectingHandler handler;
  auto* monitor = new LFolderMonitor(&handler);
  ASSERT_TRUE(monitor->Start(table.c_str()));
  delete monitor;
  (void)KTest::SaveBurstInChild(table, 2);
  EXPECT_TRUE(handler.Settled().empty());
}
