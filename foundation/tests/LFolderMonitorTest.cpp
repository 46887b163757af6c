#include "foundation/LFolderMonitor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LLibraryStartup.h"
#include "testsupport/TestEnvironment.h"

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
  // Waits (bounded, generously) for n reports, then a quiet spell in which a
  // further report would have arrived; returns all reports.
  std::vector<std::string> WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return paths_.size() >= n; });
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

// Another process saves count record files (temporary file renamed over the
// record) in one burst.
// The saves skip fsync: a flush stalled by a busy disk would split the burst
// into several, and the monitor reacts to the names, not to durability.
void SaveBurstInChild(const std::string& folder, int count) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for (int i = 0; i < count; ++i) {
      const std::string temp = folder + "/.s" + std::to_string(i);
      const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || write(fd, "Name=Widget\r\n", 13) != 13) _exit(1);
      close(fd);
      if (rename(temp.c_str(), (folder + "/I" + std::to_string(i) + ".dat").c_str()) != 0) _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

TEST(LFolderMonitor, SavesOfAnotherProcessGiveOneReportWithTheFolder) {
  const std::string table = KTest::MakeTempDir("Items");
  CollectingHandler handler;
  LFolderMonitor monitor(&handler);
  ASSERT_TRUE(monitor.Start(table.c_str()));
  EXPECT_TRUE(monitor.IsWatching());
  EXPECT_STREQ(table.c_str(), monitor.Folder());

  SaveBurstInChild(table, 25);
  EXPECT_EQ(std::vector<std::string>{table}, handler.WaitFor(1));
  // A later save of one existing record is one more report.
  SaveBurstInChild(table, 1);
  EXPECT_EQ((std::vector<std::string>{table, table}), handler.WaitFor(2));

  monitor.Stop();
  EXPECT_FALSE(monitor.IsWatching());
  EXPECT_STREQ("", monitor.Folder());
  SaveBurstInChild(table, 1);
  EXPECT_EQ(2u, handler.Settled().size());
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
  SaveBurstInChild(second, 1);
  SaveBurstInChild(first, 1);
  EXPECT_EQ(std::vector<std::string>{first}, handler.WaitFor(1));
  // Restarted on the other folder after a stop.
  monitor.Stop();
  ASSERT_TRUE(monitor.Start(second.c_str()));
  SaveBurstInChild(second, 1);
  EXPECT_EQ((std::vector<std::string>{first, second}), handler.WaitFor(2));
}

TEST(LFolderMonitor, ResetHandlerStopsReportsToTheOldHandler) {
  LLibraryStartup();
  const std::string table = KTest::MakeTempDir("Items");
  CollectingHandler handler;
  LFolderMonitor monitor(&handler);
  ASSERT_TRUE(monitor.Start(table.c_str()));
  monitor.ResetHandler();
  SaveBurstInChild(table, 3);
  EXPECT_TRUE(handler.Settled().empty());
  monitor.SetHandler(&handler);
  SaveBurstInChild(table, 3);
  EXPECT_EQ(1u, handler.WaitFor(1).size());
}

TEST(LFolderMonitor, DestroyingARunningMonitorStopsIt) {
  const std::string table = KTest::MakeTempDir("Items");
  CollectingHandler handler;
  auto* monitor = new LFolderMonitor(&handler);
  ASSERT_TRUE(monitor->Start(table.c_str()));
  delete monitor;
  SaveBurstInChild(table, 2);
  EXPECT_TRUE(handler.Settled().empty());
}
