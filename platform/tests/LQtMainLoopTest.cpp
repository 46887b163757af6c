#include "platform/LQtMainLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LPoll.h"
#include "foundation/LQueuedNotifyDataHandler.h"
#include "foundation/LThread.h"
#include "foundation/LThreadQueuedNotify.h"
#include "foundation/LTimerOwner.h"
#include "foundation/LWaitForCondition.h"
#include "platform/tests/QtTestApp.h"

namespace {

// Generous bound for "happens promptly" on a loaded machine.
constexpr u32 kPromptMs = 5000;

// Waits on the main loop until the predicate holds; false on time-out.
template <class F>
bool RunLoopUntil(F predicate, u32 iTimeoutMs = kPromptMs) {
  struct Condition : LWaitCondition {
    F& fn;
    explicit Condition(F& f) : fn(f) {}
    bool IsMet() override { return fn(); }
  } condition(predicate);
  return LWaitForCondition(&condition, /*bWithTimeout=*/true, iTimeoutMs) == 1;
}

class QtMainLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    QtTestApp();
    ASSERT_NE(LGetMainLoop(), nullptr);
  }
};

struct Delivery {
  u32 iCode;
  std::string sBytes;
  u64 iLengthOrValue;
  bool bHadData;
  bool bOnMain;
};

class RecordingHandler : public LQueuedNotifyDataHandler {
 public:
  std::vector<Delivery> arrDelivered;  // main thread only
  void OnNotifyData(u32 iCode, const void* pData, u64 iLengthOrValue) override {
    arrDelivered.push_back({iCode, pData ? std::string(static_cast<const char*>(pData), iLengthOrValue) : std::string(),
                            iLengthOrValue, pData != nullptr, LIsMainThread()});
  }
};

TEST_F(QtMainLoop, WorkerThreadsPostAndTheMainThreadReceivesInOrder) {
  EXPECT_TRUE(LIsMainThread());
  RecordingHandler handler;
  constexpr int kThreads = 4;
  constexpr int kEach = 100;
  std::vector<std::thread> arrWorkers;
  for (int t = 0; t < kThreads; ++t) {
    arrWorkers.emplace_back([&handler, t] {
      EXPECT_FALSE(LIsMainThread());
      char buffer[16];
      for (int i = 0; i < kEach; ++i) {
        const int iLength = std::snprintf(buffer, sizeof buffer, "%d:%d", t, i);
        handler.Post(static_cast<u32>(t), buffer, static_cast<u64>(iLength));
        std::memset(buffer, '#', sizeof buffer);  // the bytes were copied already
      }
    });
  }
  for (std::thread& worker : arrWorkers) worker.join();
  ASSERT_TRUE(RunLoopUntil([&] { return handler.arrDelivered.size() == kThreads * kEach; }));
  std::vector<int> arrNext(kThreads, 0);
  for (const Delivery& d : handler.arrDelivered) {
    EXPECT_TRUE(d.bOnMain);
    // Each sender's notifications arrive in the order it posted them.
    EXPECT_EQ(d.sBytes, std::to_string(d.iCode) + ":" + std::to_string(arrNext[d.iCode]++));
  }
}

TEST_F(QtMainLoop, AnIntegerNotificationCarriesNoData) {
  RecordingHandler handler;
  std::thread worker([&] { handler.Post(42, nullptr, 123456789012ull); });
  worker.join();
  ASSERT_TRUE(RunLoopUntil([&] { return !handler.arrDelivered.empty(); }));
  EXPECT_FALSE(handler.arrDelivered[0].bHadData);
  EXPECT_EQ(handler.arrDelivered[0].iLengthOrValue, 123456789012ull);
}

TEST_F(QtMainLoop, PendingNotificationsOfADestroyedHandlerAreDropped) {
  auto* pGone = new RecordingHandler;
  RecordingHandler later;
  std::thread worker([&] {
    pGone->Post(1, "abc", 3);
    later.Post(2, nullptr, 0);
  });
  worker.join();
  delete pGone;
  ASSERT_TRUE(RunLoopUntil([&] { return !later.arrDelivered.empty(); }));
  LPumpEvents();  // the dropped one has had its turn; a sanitizer would see any touch of the gone handler
}

// A handler that, on the first notification, waits on the main loop (as a
// modal dialog would) for the second one.
class NestingHandler : public LQueuedNotifyDataHandler {
 public:
  bool bSecondArrived = false;
  bool bSecondSeenInsideFirst = false;
  void OnNotifyData(u32 iCode, const void*, u64) override {
    if (iCode == 2) {
      bSecondArrived = true;
      return;
    }
    bSecondSeenInsideFirst = RunLoopUntil([this] { return bSecondArrived; });
  }
};

TEST_F(QtMainLoop, ANestedWaitInsideADeliveryStillReceivesLaterNotifications) {
  NestingHandler handler;
  std::thread worker([&] {
    handler.Post(1, nullptr, 0);
    handler.Post(2, nullptr, 0);
  });
  worker.join();
  ASSERT_TRUE(RunLoopUntil([&] { return handler.bSecondArrived; }));
  EXPECT_TRUE(handler.bSecondSeenInsideFirst);
}

class CountingNotify : public LThreadQueuedNotify {
 public:
  std::atomic<int> iCount{0};
  std::atomic<bool> bAllOnMain{true};
  void OnNotify() override {
    ++iCount;
    if (!LIsMainThread()) bAllOnMain = false;
  }
};

TEST_F(QtMainLoop, PlainNotificationsRunAtOnceOnTheMainThreadAndLaterFromAWorker) {
  CountingNotify notify;
  notify.Post();
  EXPECT_EQ(notify.iCount.load(), 1);
  std::thread worker([&] { notify.Post(); });
  worker.join();
  EXPECT_EQ(notify.iCount.load(), 1);
  ASSERT_TRUE(RunLoopUntil([&] { return notify.iCount.load() == 2; }));
  EXPECT_TRUE(notify.bAllOnMain.load());
}

// A worker thread that reports through a notification and then waits for its
// stop, as the folder watchers and the service link do.
class ReportingThread : public LThread {
 public:
  explicit ReportingThread(CountingNotify* pTarget) : pNotify(pTarget) {}
  ~ReportingThread() override { Stop(); }

 protected:
  void Run() override {
    pNotify->Post();
    WaitForStop();
  }

 private:
  CountingNotify* pNotify;
};

TEST_F(QtMainLoop, AThreadReportsWhileTheMainThreadWaitsAndStopsPromptly) {
  CountingNotify notify;
  ReportingThread thread(&notify);
  ASSERT_TRUE(thread.Start(kLThreadPriorityNormal));
  ASSERT_TRUE(RunLoopUntil([&] { return notify.iCount.load() == 1; }));
  const u64 iStart = LMonotonicMs();
  thread.Stop();
  EXPECT_LT(LMonotonicMs() - iStart, 2000u);
}

TEST_F(QtMainLoop, WaitForConditionTimesOutWhenTheConditionNeverHolds) {
  const u64 iStart = LMonotonicMs();
  EXPECT_FALSE(RunLoopUntil([] { return false; }, 200));
  EXPECT_GE(LMonotonicMs() - iStart, 199u);
}

class RecordingOwner : public LTimerOwner {
 public:
  ~RecordingOwner() override { RemoveAll(); }
  std::vector<int> arrFired;
  std::vector<u64> arrFiredAt;
  void OnTimer(int iId) override {
    arrFired.push_back(iId);
    arrFiredAt.push_back(LMonotonicMs());
  }
};

// A timer set again before its delay passed fires once, a full delay after
// the last set. On a busy machine the loop between two sets can be held up
// past the delay, and the timer then rightly fires between them: such a
// round proves nothing and is run again, and the test judges the first
// round whose sets all came within the delay.
TEST_F(QtMainLoop, ReArmedTimersCoalesceIntoOneFiring) {
  constexpr u64 kDelayMs = 100;
  bool bJudged = false;
  for (int iRound = 0; iRound < 50 && !bJudged; ++iRound) {
    RecordingOwner owner;
    u64 iLastSet = 0;
    bool bSetsInTime = true;
    for (int i = 0; i < 5; ++i) {
      const u64 iBefore = LMonotonicMs();
      if (i > 0 && iBefore - iLastSet >= kDelayMs - 10) bSetsInTime = false;
      owner.SetTimer(12, kDelayMs);
      iLastSet = LMonotonicMs();
      (void)RunLoopUntil([] { return false; }, 20);
    }
    if (!bSetsInTime) continue;
    bJudged = true;
    ASSERT_TRUE(RunLoopUntil([&] { return !owner.arrFired.empty(); }));
    (void)RunLoopUntil([] { return false; }, 150);  // room for a wrong second firing
    EXPECT_EQ(owner.arrFired, std::vector<int>{12});
    EXPECT_GE(owner.arrFiredAt[0] - iLastSet, kDelayMs - 1) << "fires a full delay after the last set";

    owner.SetTimer(12, 10);
    ASSERT_TRUE(RunLoopUntil([&] { return owner.arrFired.size() == 2; })) << "a fired timer can be set again";
  }
  EXPECT_TRUE(bJudged) << "in 50 rounds the loop was never free enough to set the timer again within its delay";
}

TEST_F(QtMainLoop, RemovedAndOrphanedTimersNeverFire) {
  {
    RecordingOwner gone;
    gone.SetTimer(1, 10);
  }
  RecordingOwner owner;
  owner.SetTimer(2, 10);
  owner.Remove(2);
  owner.SetTimer(3, 60);
  ASSERT_TRUE(RunLoopUntil([&] { return !owner.arrFired.empty(); }));
  EXPECT_EQ(owner.arrFired, std::vector<int>{3});
}

}  // namespace
