#include "foundation/LFolderMonitorEvents.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <string>
#include <thread>

#include "foundation/LFolderMonitor.h"
#include "foundation/tests/FakeMainLoop.h"
#include "testsupport/TestEnvironment.h"

namespace {

class CountingReceiver : public LThreadQueuedNotify {
 public:
  int iCount = 0;
  bool bOnMainThread = true;
  void OnNotify() override {
    ++iCount;
    bOnMainThread = bOnMainThread && LIsMainThread();
  }
};

// Another process saves count records in one burst.
void SaveBurstInChild(const std::string& folder, int count) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for (int i = 0; i < count; ++i) {
      const std::string temp = folder + "/.t" + std::to_string(i);
      const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || write(fd, "Qty=1\r\n", 7) != 7) _exit(1);
      close(fd);
      if (rename(temp.c_str(), (folder + "/L" + std::to_string(i) + ".dat").c_str()) != 0) _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
}

// Waits (bounded) until n calls are queued for the main thread, then lets a
// quiet spell pass in which a further one would have been queued.
size_t PendingAfterBurst(FakeMainLoop* loop, size_t n) {
  for (int i = 0; i < 1000 && loop->Pending() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return loop->Pending();
}

}  // namespace

TEST(LFolderMonitorEvents, ABurstBecomesOneNotificationOnTheMainThread) {
  FakeMainLoop loop;
  const std::string locations = KTest::MakeTempDir("Locations");
  CountingReceiver receiver;
  LFolderMonitorEvents target;
  target.SetNotifyHandler(&receiver);
  LFolderMonitor monitor(&target);
  ASSERT_TRUE(monitor.Start(locations.c_str()));

  SaveBurstInChild(locations, 20);
  // One notification, or a few when a busy machine stretches the saves past
  // the quiet spell that ends a burst; never one per save.
  const size_t pending = PendingAfterBurst(&loop, 1);
  EXPECT_GE(pending, 1u);
  EXPECT_LE(pending, 3u);
  EXPECT_EQ(0, receiver.iCount) << "delivered only when the main loop runs";
  loop.PumpEvents();
  EXPECT_EQ(static_cast<int>(pending), receiver.iCount);
  EXPECT_TRUE(receiver.bOnMainThread);

  target.ClearTarget();
  SaveBurstInChild(locations, 2);
  EXPECT_EQ(0u, PendingAfterBurst(&loop, 0));
  monitor.Stop();
}

TEST(LFolderMonitorEvents, OneTargetServesSeveralMonitors) {
  FakeMainLoop loop;
  const std::string items = KTest::MakeTempDir("Items");
  const std::string categories = KTest::MakeTempDir("Categories");
  CountingReceiver receiver;
  LFolderMonitorEvents target;
  target.SetNotifyHandler(&receiver);
  LFolderMonitor itemsMonitor(&target);
  LFolderMonitor categoriesMonitor(&target);
  ASSERT_TRUE(itemsMonitor.Start(items.c_str()));
  ASSERT_TRUE(categoriesMonitor.Start(categories.c_str()));
  // Each folder's saves reach the one receiver. How many reports a burst
  // makes depends on how the scheduler spaces the saves (a busy machine can
  // split one), so only "at least one per folder" is asserted here; the
  // coalescing itself has its own test above.
  SaveBurstInChild(items, 3);
  ASSERT_LE(1u, PendingAfterBurst(&loop, 1));
  loop.PumpEvents();
  const int afterItems = receiver.iCount;
  EXPECT_LE(1, afterItems);
  SaveBurstInChild(categories, 3);
  ASSERT_LE(1u, PendingAfterBurst(&loop, 1));
  loop.PumpEvents();
  EXPECT_LT(afterItems, receiver.iCount);
  EXPECT_TRUE(receiver.bOnMainThread);
}

TEST(LFolderMonitorEvents, PostChangeWithoutReceiverDoesNothing) {
  FakeMainLoop loop;
  LFolderMonitorEvents target;
  target.PostChange();
  target.OnFolderChanged("/x");
  EXPECT_EQ(0u, loop.Pending());
  CountingReceiver receiver;
  target.SetNotifyHandler(&receiver);
  // On the main thread the receiver runs at once.
  target.PostChange();
  EXPECT_EQ(1, receiver.iCount);
}
