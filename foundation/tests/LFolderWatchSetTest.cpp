/*
 * Runs the folder watch against real temporary folders and counts the change reports it makes.
 * Each harness starts the blocking watch loop on a thread of its own, and the loop calls back into
 * the harness to learn of a stop, to wait on its descriptor, to say that it is ready and to report
 * a change. The test thread and the loop share flags and a counter under one mutex. A test has to
 * wait for readiness before it touches the folder, as an earlier change could go unseen.
 */
#include "foundation/LFolderWatchSet.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tests/SavesInChild.h"
#include "testsupport/TestEnvironment.h"

namespace {

// Runs the watch loop on a thread of its own, with a pipe as its stop request,
// and counts the change reports.
class WatchHarness : public LFolderWatchHost {
 public:
  explicit WatchHarness(const std::string& folder) {
    EXPECT_EQ(0, pipe2(stop_, O_CLOEXEC));
    // The folder name is captured by value, since the constructor can return before the new thread
    // reads it. The thread starts in the constructor body, when every member it uses has been
    // constructed.
    thread_ = std::thread([this, folder] {
      // Written without the lock: Opened() reads it after joining the thread, and the join orders
      // the two.
      bOpened_ = set_.Run(folder.c_str(), this);
      MarkEnded();
    });
  }
  ~WatchHarness() override {
    // The loop must have ended before the pipe closes, because it still polls the read end.
    Stop();
    close(stop_[0]);
    close(stop_[1]);
  }

  void Stop() {
    // A second call finds the thread already joined and does nothing, so Opened() followed by the
    // destructor is fine.
    if (!thread_.joinable()) return;
    // Nobody reads this byte, so the pipe stays readable and each later poll sees the stop as
    // well.
    EXPECT_EQ(1, write(stop_[1], "x", 1));
    thread_.join();
  }

  bool IsStopRequested() override {
    pollfd p{stop_[0], POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }
  i32 WaitReadable(int fd, u32 ms) override {
    pollfd p[2] = {{stop_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    // Answers 2 for a time-out or a failed poll, 1 for a stop and 0 for the watched descriptor.
    // With both readable the stop wins.
    if (poll(p, 2, static_cast<int>(ms)) <= 0) return 2;
    return (p[0].revents & POLLIN) ? 1 : 0;
  }
  void SetReady(bool bReady) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Readiness is only ever switched on, so WaitReady still succeeds if the loop has meanwhile
    // ended.
    if (bReady) bReady_ = true;
    changed_.notify_all();
  }
  void OnChanged() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++changes_;
    changed_.notify_all();
  }

  // Waits (bounded, generously) until the watches are in place.
  bool WaitReady() {
    std::unique_lock<std::mutex> lock(mutex_);
    // A loop that ends early also wakes this wait, so an unwatchable folder fails at once and not
    // after ten seconds.
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return bReady_ || bEnded_; }) && bReady_;
  }
  // Waits until at least n reports came, then lets a quiet spell pass so that
  // any further report would have arrived; returns the count.
  int WaitForChanges(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return changes_ >= n; });
    // OnChanged needs the mutex, so holding it through the pause would keep late reports out of
    // the count.
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lock.lock();
    return changes_;
  }
  int Changes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return changes_;
  }
  bool Opened() {
    Stop();
    return bOpened_;
  }

 private:
  void MarkEnded() {
    std::lock_guard<std::mutex> lock(mutex_);
    bEnded_ = true;
    changed_.notify_all();
  }

  LFolderWatchSet set_;
  int stop_[2] = {-1, -1};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool bReady_ = false;
  bool bEnded_ = false;
  bool bOpened_ = false;
  int changes_ = 0;
};

// Saves a record the way the record store does: a temporary file in the same
// folder, renamed over the record.
void SaveRecord(const std::string& folder, const std::string& name, const std::string& text) {
  const std::string temp = folder + "/." + name + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "w");
  ASSERT_NE(nullptr, f);
  std::fputs(text.c_str(), f);
  std::fclose(f);
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(0, std::rename(temp.c_str(), (folder + "/" + name).c_str()));
}

}  // namespace

TEST(LListTree, ListsFoldersBeforeTheirContents) {
  const std::string root = KTest::MakeTempDir("tree");
  ASSERT_EQ(0, mkdir((root + "/sub").c_str(), 0700));
  ASSERT_EQ(0, mkdir((root + "/sub/deeper").c_str(), 0700));
  ASSERT_TRUE(KTest::WriteFile(root + "/a.dat", "a"));
  ASSERT_TRUE(KTest::WriteFile(root + "/sub/b.dat", "b"));
  ASSERT_TRUE(KTest::WriteFile(root + "/sub/deeper/c.dat", "c"));
  ASSERT_EQ(0, symlink("/etc", (root + "/link").c_str()));

  LStringList list;
  list.AddString("already there");
  // The result counts the paths added, not the list's length: five here, six with the entry
  // already present. The link to /etc is not among them.
  EXPECT_EQ(5u, LListTree(&list, root.c_str()));
  ASSERT_EQ(6u, list.count);
  std::vector<std::string> paths(list.items + 1, list.items + list.count);
  // Gives a path's position in the list; a missing path gives 5, the number of paths, which the
  // check below rejects.
  auto at = [&](const std::string& p) { return std::find(paths.begin(), paths.end(), root + p) - paths.begin(); };
  for (const char* p : {"/a.dat", "/sub", "/sub/b.dat", "/sub/deeper", "/sub/deeper/c.dat"}) {
    EXPECT_LT(at(p), 5) << p;
  }
  EXPECT_LT(at("/sub"), at("/sub/b.dat"));
  EXPECT_LT(at("/sub/deeper"), at("/sub/deeper/c.dat"));
  EXPECT_EQ(0u, LListTree(&list, (root + "/missing").c_str()));
}

TEST(LFolderWatchSet, BurstFromAnotherProcessGivesOneReport) {
  const std::string table = KTest::MakeTempDir("Items");
  WatchHarness watch(table);
  ASSERT_TRUE(watch.WaitReady());
  // One report for saves that came as one burst (a busy machine can hold
  // the saving process up past the quiet spell, and each part is then one).
  const bool bAsOne = KTest::SaveBurstInChild(table, 40);
  const int changes = watch.WaitForChanges(1);
  EXPECT_GE(changes, 1);
  if (bAsOne) {
    EXPECT_EQ(1, changes) << "40 saves that came as one burst";
  }
}

TEST(LFolderWatchSet, EachSaveOfAnExistingRecordReportsOnce) {
  const std::string table = KTest::MakeTempDir("Items");
  ASSERT_TRUE(KTest::WriteFile(table + "/A1.dat", "Qty=1\r\n"));
  WatchHarness watch(table);
  ASSERT_TRUE(watch.WaitReady());
  SaveRecord(table, "A1.dat", "Qty=2\r\n");
  EXPECT_EQ(1, watch.WaitForChanges(1));
  // Rewriting the file in place is a change too.
  ASSERT_TRUE(KTest::WriteFile(table + "/A1.dat", "Qty=3\r\n"));
  // The count runs on from the start of the harness, so 2 means one further report.
  EXPECT_EQ(2, watch.WaitForChanges(2));
  ASSERT_EQ(0, unlink((table + "/A1.dat").c_str()));
  EXPECT_EQ(3, watch.WaitForChanges(3));
}

TEST(LFolderWatchSet, NewSubFolderIsWatchedAfterwards) {
  const std::string root = KTest::MakeTempDir("Shared");
  WatchHarness watch(root);
  ASSERT_TRUE(watch.WaitReady());
  ASSERT_EQ(0, mkdir((root + "/Items").c_str(), 0700));
  EXPECT_EQ(1, watch.WaitForChanges(1));
  SaveRecord(root + "/Items", "B2.dat", "Qty=1\r\n");
  EXPECT_EQ(2, watch.WaitForChanges(2));
  // A folder that leaves the tree is watched no more.
  const std::string outside = KTest::MakeTempDir("outside");
  ASSERT_EQ(0, rename((root + "/Items").c_str(), (outside + "/Items").c_str()));
  EXPECT_EQ(3, watch.WaitForChanges(3));
  SaveRecord(outside + "/Items", "B3.dat", "Qty=1\r\n");
  // The count is already 3, so this only lets the quiet spell pass; a report from the moved folder
  // would make it 4.
  EXPECT_EQ(3, watch.WaitForChanges(3));
}

TEST(LFolderWatchSet, ReadingIsNoChange) {
  const std::string table = KTest::MakeTempDir("Items");
  ASSERT_TRUE(KTest::WriteFile(table + "/A1.dat", "Qty=1\r\n"));
  WatchHarness watch(table);
  ASSERT_TRUE(watch.WaitReady());
  EXPECT_EQ("Qty=1\r\n", KTest::ReadFile(table + "/A1.dat"));
  EXPECT_EQ(0, watch.WaitForChanges(0));
}

TEST(LFolderWatchSet, MissingFolderCannotBeWatched) {
  const std::string root = KTest::MakeTempDir("gone");
  WatchHarness watch(root + "/missing");
  EXPECT_FALSE(watch.WaitReady());
  EXPECT_FALSE(watch.Opened());
  ASSERT_TRUE(KTest::WriteFile(root + "/file", "x"));
  WatchHarness onFile(root + "/file");
  EXPECT_FALSE(onFile.Opened());
}

TEST(LFolderWatchSet, StopEndsTheLoopAndClosesTheQueue) {
  const std::string table = KTest::MakeTempDir("Items");
  LFolderWatchSet set;
  ASSERT_TRUE(set.Open(table.c_str()));
  const int fd = set.Descriptor();
  set.Close();
  EXPECT_EQ(-1, set.Descriptor());
  // Has to come before anything else opens a descriptor, which could be given the same number.
  EXPECT_EQ(-1, fcntl(fd, F_GETFD));
  WatchHarness watch(table);
  ASSERT_TRUE(watch.WaitReady());
  EXPECT_TRUE(watch.Opened());
}
