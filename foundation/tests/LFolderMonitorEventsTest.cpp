#include "foundation/LFolderMonitorEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "foundation/LFolderMonitor.h"
#include "foundation/tests/FakeMainLoop.h"
#include "foundation/tests/SavesInChild.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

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

// Waits (with the suite's deadline) until n calls are queued for the main
// thread, then lets a quiet spell pass in which a further one would have been
// queued.
size_t PendingAfterBurst(FakeMainLoop* loop, size_t n) {
  (void)KTest::WaitUntil([&] { return loop->Pending() >= n; });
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

  const bool bAsOne = KTest::SaveBurstInChild(locations, 20);
  // One notification for saves that came as one burst; a busy machine can
  // stretch them past the quiet spell that ends a burst, and then each part
  // is one.
  const size_t pending = PendingAfterBurst(&loop, 1);
  EXPECT_GE(pending, 1u);
  if (bAsOne) {
    EXPECT_EQ(1u, pending) << "20 saves that came as one burst";
  }
  EXPECT_EQ(0, receiver.iCount) << "delivered only when the main loop runs";
  loop.PumpEvents();
  EXPECT_EQ(static_cast<int>(pending), receiver.iCount);
  EXPECT_TRUE(receiver.bOnMainThread);

  target.ClearTarget();
  (void)KTest::SaveBurstInChild(locations, 2);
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
  (void)KTest::SaveBurstInChild(items, 3);
  ASSERT_LE(1u, PendingAfterBurst(&loop, 1));
  loop.PumpEvents();
  const int afterItems = receiver.iCount;
  EXPECT_LE(1, afterItems);
  (void)KTest::SaveBurstInChild(categories, 3);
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
