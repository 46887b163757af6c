/*
 * Checks that LWaitForCondition keeps the main loop going while it waits, giving 1 when the
 * condition holds and 2 when the time runs out. FlagCondition counts how often it is asked, which
 * tells an immediate answer from one found by waiting. Functions posted to the loop run on the
 * thread that waits or pumps.
 */
#include "foundation/LWaitForCondition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "foundation/LPoll.h"
#include "foundation/tests/FakeMainLoop.h"

namespace {

class FlagCondition : public LWaitCondition {
 public:
  // Atomic because one case sets it from a worker while the main thread is waiting.
  std::atomic<bool> bSet{false};
  int iAsked = 0;
  bool IsMet() override {
    ++iAsked;
    return bSet.load();
  }
};

TEST(LWaitForCondition, AConditionThatHoldsIsAnsweredWithoutRunningTheLoop) {
  FakeMainLoop loop;
  FlagCondition condition;
  condition.bSet = true;
  bool bRan = false;
  // Would run on the first turn of the loop, so bRan staying false shows that the loop was not
  // entered.
  loop.Post([&] { bRan = true; });
  EXPECT_EQ(LWaitForCondition(&condition, /*bWithTimeout=*/true, 1000), 1);
  EXPECT_EQ(condition.iAsked, 1);
  EXPECT_FALSE(bRan);
}

TEST(LWaitForCondition, EventsFromAWorkerAreHandledWhileWaiting) {
  FakeMainLoop loop;
  FlagCondition condition;
  std::thread worker([&] {
    LSleepMs(20);
    loop.Post([&] { condition.bSet = true; });  // runs on the waiting main thread
  });
  // With bWithTimeout false the 0 is no limit: the flag comes about 20 ms later and the result is
  // still 1.
  EXPECT_EQ(LWaitForCondition(&condition, /*bWithTimeout=*/false, 0), 1);
  worker.join();
}

TEST(LWaitForCondition, ANeverHoldingConditionTimesOut) {
  FakeMainLoop loop;
  FlagCondition condition;
  const u64 iStart = LMonotonicMs();
  EXPECT_EQ(LWaitForCondition(&condition, /*bWithTimeout=*/true, 60), 2);
  EXPECT_GE(LMonotonicMs() - iStart, 59u);
  EXPECT_GE(condition.iAsked, 2) << "asked first and again after the loop ran";
}

TEST(LWaitForCondition, WithoutAMainLoopItStillWaitsAndTimesOut) {
  FlagCondition condition;
  std::thread worker([&] {
    LSleepMs(15);
    condition.bSet = true;
  });
  // No loop event can announce the change here, so the wait has to ask the condition again by
  // itself.
  EXPECT_EQ(LWaitForCondition(&condition, /*bWithTimeout=*/true, 60000), 1);
  worker.join();
  condition.bSet = false;
  EXPECT_EQ(LWaitForCondition(&condition, /*bWithTimeout=*/true, 20), 2);
  LPumpEvents();  // without a loop there is nothing to pump
}

TEST(LPumpEvents, RunsWhatIsPendingWithoutWaiting) {
  FakeMainLoop loop;
  int iRuns = 0;
  loop.Post([&] { ++iRuns; });
  loop.Post([&] { ++iRuns; });
  LPumpEvents();
  EXPECT_EQ(iRuns, 2);
  LPumpEvents();
  EXPECT_EQ(iRuns, 2);
}

}  // namespace
