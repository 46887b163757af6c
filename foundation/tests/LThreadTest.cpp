/*
 * Exercises LThread's life cycle and its stoppable waits with real threads and real pipes. Most
 * cases hand a lambda to FunctionThread, start it and watch it through atomics that the body
 * writes; the wait-result cases call the waits on a thread object that is never started, so the
 * test thread itself is the waiter. Pipes supply descriptors that stay silent until a test writes
 * to them. Locals captured by a body are declared before the thread object, so that its
 * destructor, which stops the thread, runs while they still exist.
 */
#include "foundation/LThread.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <atomic>
#include <functional>
#include <thread>

#include "foundation/LPoll.h"
#include "testsupport/TestPatience.h"

namespace {

// Generous bound for "returns promptly": far above the expected few
// milliseconds, far below "hangs".
constexpr u64 kPromptMs = 2000;

// Waits (bounded) until the condition holds; started is set just before the
// body runs, so what the body does first may still be on its way.
template <class F>
bool Eventually(F condition) {
  // The condition is tested before the clock, so one that already holds succeeds without a sleep,
  // whatever the patience is.
  const u64 iStart = LMonotonicMs();
  while (!condition()) {
    if (LMonotonicMs() - iStart > static_cast<u64>(KTest::PatienceMs())) return false;
    LSleepMs(1);
  }
  return true;
}

// A thread whose body is given by the test.
class FunctionThread : public LThread {
 public:
  explicit FunctionThread(std::function<void(FunctionThread*)> body) : fnBody(std::move(body)) {}
  // Stop has to run here, while fnBody is still alive; after this destructor a running body would
  // be using a destroyed function object.
  ~FunctionThread() override { Stop(); }

  // Counts entries into Run, not finished bodies. Atomic because the test thread polls it while
  // the started thread counts.
  std::atomic<int> iRuns{0};

 protected:
  void Run() override {
    ++iRuns;
    fnBody(this);
  }

 private:
  std::function<void(FunctionThread*)> fnBody;
};

// A pipe nobody writes to: waiting on it blocks until something else ends the wait.
struct QuietPipe {
  int fds[2] = {-1, -1};
  // ASSERT_* cannot be used in a constructor, so a failing pipe() only records a failure and the
  // test goes on.
  QuietPipe() { EXPECT_EQ(pipe(fds), 0); }
  ~QuietPipe() {
    close(fds[0]);
    close(fds[1]);
  }
  void Write() { EXPECT_EQ(write(fds[1], "x", 1), 1); }
};

TEST(LThread, StopEndsEveryKindOfBlockedWaitPromptly) {
  QuietPipe quiet;
  // Each wait is reduced to an int so that one table covers both kinds: the bool waits give 1 for
  // a stop, the descriptor waits give kLWaitStopped.
  struct Case {
    const char* label;
    std::function<int(LThread*)> wait;
    int iExpected;
  };
  const Case cases[] = {
      {"Sleep for ever", [](LThread* t) { return t->Sleep(kLWaitForever) ? 1 : 0; }, 1},
      {"WaitForStop", [](LThread* t) { return t->WaitForStop() ? 1 : 0; }, 1},
      {"WaitReadable for ever", [&](LThread* t) { return t->WaitReadableNoTimeout(quiet.fds[0]); }, kLWaitStopped},
      {"WaitReadable long time-out", [&](LThread* t) { return t->WaitReadable(quiet.fds[0], 600000); }, kLWaitStopped},
      {"WaitReadableAny for ever",
       [&](LThread* t) {
         LPollSet set;
         set.Add(quiet.fds[0]);
         return t->WaitReadableAnyNoTimeout(&set);
       },
       kLWaitStopped},
  };
  for (const Case& c : cases) {
    std::atomic<int> iResult{-1};
    FunctionThread thread([&](FunctionThread* t) { iResult = c.wait(t); });
    ASSERT_TRUE(thread.Start(kLThreadPriorityNormal)) << c.label;
    EXPECT_TRUE(thread.IsRunning()) << c.label;
    // Stop returns after the body has ended, so its duration shows how fast the wait gave way. The
    // 600000 ms case would overshoot the 2000 ms bound if it ran to its own time-out.
    const u64 iStart = LMonotonicMs();
    thread.Stop();
    EXPECT_LT(LMonotonicMs() - iStart, kPromptMs) << c.label;
    // The body has ended by now, so its result is stored; -1 would mean that it never got past the
    // wait.
    EXPECT_EQ(iResult.load(), c.iExpected) << c.label;
    EXPECT_FALSE(thread.IsRunning()) << c.label;
    EXPECT_TRUE(thread.FinishedSignal().IsSet()) << c.label;
    EXPECT_EQ(thread.GetThreadId(), -1) << c.label;
  }
}

TEST(LThread, StartWhileRunningDoesNothingAndRestartAfterTheBodyReturned) {
  std::atomic<bool> bRelease{false};
  // Sleep returns true on a stop, so the body ends on the release flag or on a stop. An ASSERT
  // that leaves the test early therefore still lets the destructor's Stop finish.
  FunctionThread thread([&](FunctionThread* t) {
    while (!bRelease && !t->Sleep(1)) {
    }
  });
  ASSERT_TRUE(thread.Start(kLThreadPriorityNormal));
  EXPECT_TRUE(thread.Start(kLThreadPriorityNormal));
  ASSERT_TRUE(Eventually([&] { return thread.iRuns.load() > 0; }));
  // Gives a second body, if one was started, 5 ms to show up in the count.
  LSleepMs(5);
  EXPECT_EQ(thread.iRuns.load(), 1) << "a second Start on a running thread starts nothing";

  bRelease = true;
  EXPECT_TRUE(thread.FinishedSignal().Wait(kLWaitForever));
  while (thread.IsRunning()) LSleepMs(1);  // finished comes after running is cleared

  // bRelease is still true, so the second body returns at once; the run count, not the running
  // state, shows that it started.
  ASSERT_TRUE(thread.Start(kLThreadPriorityNormal));
  EXPECT_TRUE(Eventually([&] { return thread.iRuns.load() == 2; })) << "a finished thread object starts a new body";
  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
}

TEST(LThread, AStopRequestBeforeStartIsCleared) {
  // -1 means that the body has not looked yet, which keeps that state apart from the expected 0.
  std::atomic<int> iSawStopAtBegin{-1};
  FunctionThread thread([&](FunctionThread* t) {
    iSawStopAtBegin = t->IsStopRequested() ? 1 : 0;
    t->WaitForStop();
  });
  thread.SignalStop();
  EXPECT_TRUE(thread.IsStopRequested());
  ASSERT_TRUE(thread.Start(kLThreadPriorityNormal));
  ASSERT_TRUE(Eventually([&] { return iSawStopAtBegin.load() != -1; }));
  EXPECT_EQ(iSawStopAtBegin.load(), 0);
  thread.Stop();
}

TEST(LThread, DestroyingARunningThreadObjectStopsIt) {
  std::atomic<bool> bEnded{false};
  {
    FunctionThread thread([&](FunctionThread* t) {
      t->WaitForStop();
      bEnded = true;
    });
    ASSERT_TRUE(thread.Start(kLThreadPriorityNormal));
  }
  // The flag is read right after the destructor, so it is set only if the destructor waited for
  // the body to end and did not merely request the stop.
  EXPECT_TRUE(bEnded.load());
}

TEST(LThread, EveryConcurrentStopReturnsOnlyAfterTheBodyEnded) {
  std::atomic<bool> bEnded{false};
  FunctionThread thread([&](FunctionThread* t) {
    t->WaitForStop();
    LSleepMs(30);  // ends a little after the stop request
    bEnded = true;
  });
  ASSERT_TRUE(thread.Start(kLThreadPriorityNormal));
  // Each stopper adds 1 only if bEnded was already set when its own Stop returned, so 2 means that
  // both callers waited. The 30 ms tail of the body makes an early return visible.
  std::atomic<int> iSawEnded{0};
  std::thread a([&] {
    thread.Stop();
    iSawEnded += bEnded.load() ? 1 : 0;
  });
  std::thread b([&] {
    thread.Stop();
    iSawEnded += bEnded.load() ? 1 : 0;
  });
  a.join();
  b.join();
  EXPECT_EQ(iSawEnded.load(), 2);
}

TEST(LThread, StopOfAThreadThatNeverStartedReturns) {
  FunctionThread thread([](FunctionThread*) {});
  // No thread exists for either call, nor for the third one made by the destructor.
  thread.Stop();
  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.iRuns.load(), 0);
}

// The job-context waits over the stop pipe, asked from the test thread.
class IdleThread : public LThread {
 protected:
  void Run() override {}
};

TEST(LThread, WaitReadableResults) {
  IdleThread context;
  QuietPipe pipe;
  EXPECT_EQ(context.WaitReadable(pipe.fds[0], 0), kLWaitTimedOut);
  EXPECT_EQ(context.WaitReadable(pipe.fds[0], 20), kLWaitTimedOut);
  // The byte is never read, so the pipe stays readable and the check after SignalStop finds both
  // descriptors ready at once.
  pipe.Write();
  EXPECT_EQ(context.WaitReadable(pipe.fds[0], kLWaitForever), kLWaitReady);
  context.SignalStop();
  EXPECT_EQ(context.WaitReadable(pipe.fds[0], 0), kLWaitStopped) << "stop wins when both are readable";
  // The wait that reported the stop has not used it up: an endless Sleep still returns true at
  // once.
  EXPECT_TRUE(context.Sleep(kLWaitForever));
  EXPECT_TRUE(context.IsStopRequested());
}

TEST(LThread, SleepRunsTheFullTimeWithoutStop) {
  IdleThread context;
  const u64 iStart = LMonotonicMs();
  EXPECT_FALSE(context.Sleep(30));
  EXPECT_GE(LMonotonicMs() - iStart, 29u);
}

TEST(LThread, WaitReadableAnyAppendsTheStopDescriptorOnce) {
  IdleThread context;
  QuietPipe a;
  QuietPipe b;
  LPollSet set;
  set.Add(a.fds[0]);
  set.Add(b.fds[0]);
  EXPECT_EQ(context.WaitReadableAny(&set, 0), kLWaitTimedOut);
  ASSERT_EQ(set.iCount, 3u) << "the stop descriptor rides as a further entry";
  EXPECT_EQ(set.arrFds[2].fd, context.StopSignal().ReadFd());
  EXPECT_EQ(context.WaitReadableAny(&set, 0), kLWaitTimedOut);
  EXPECT_EQ(set.iCount, 3u) << "a second wait reuses the entry";

  b.Write();
  EXPECT_EQ(context.WaitReadableAny(&set, kLWaitForever), kLWaitReady);
  // b went in second, so index 1 is its entry; the caller's entries keep their places in front of
  // the stop descriptor.
  EXPECT_NE(set.arrFds[1].revents, 0);
  context.SignalStop();
  EXPECT_EQ(context.WaitReadableAny(&set, kLWaitForever), kLWaitStopped);
}

TEST(LThread, AFullPollSetIsWaitedOnWithoutTheStopDescriptor) {
  IdleThread context;
  QuietPipe pipe;
  LPollSet set;
  // Add returns false once the set is full, so one descriptor can fill all the entries.
  while (set.Add(pipe.fds[0])) {
  }
  ASSERT_EQ(set.iCount, kLPollSetSize);
  context.SignalStop();
  // The stop is pending but not polled, so the wait runs out its time. A body that must be
  // stoppable in this wait has to leave one entry free.
  EXPECT_EQ(context.WaitReadableAny(&set, 10), kLWaitTimedOut) << "no room for the stop descriptor";
  EXPECT_EQ(set.iCount, kLPollSetSize);
  pipe.Write();
  EXPECT_EQ(context.WaitReadableAny(&set, 10), kLWaitReady) << "a ready last entry is not mistaken for stop";
}

TEST(LThread, PriorityMapsToTheNiceValueOfTheThread) {
  EXPECT_EQ(LThreadPriorityToNice(31), 0);
  EXPECT_EQ(LThreadPriorityToNice(kLThreadPriorityNormal), 7);
  EXPECT_EQ(LThreadPriorityToNice(kLThreadPriorityBackground), 17);
  for (int iPriority : {kLThreadPriorityBackground, kLThreadPriorityNormal, 31}) {
    EXPECT_EQ(LThreadNiceToPriority(LThreadPriorityToNice(iPriority)), iPriority) << iPriority;
  }

  // The body waits on this pipe before it reads its own priority, so that read comes after the
  // checks from outside. Any result but ready ends the body, which the polling loop below notices
  // through the finished signal.
  QuietPipe go;
  std::atomic<int> iSeenInside{-1};
  FunctionThread thread([&](FunctionThread* t) {
    if (t->WaitReadableNoTimeout(go.fds[0]) != kLWaitReady) return;
    iSeenInside = LGetThreadPriority(pthread_self());
    t->WaitForStop();
  });
  ASSERT_TRUE(thread.Start(kLThreadPriorityBackground));
  // Making a thread nicer is always allowed, so the mapped value must hold.
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(thread.GetThreadId())), 17);
  EXPECT_EQ(thread.GetPriority(), kLThreadPriorityBackground);
  go.Write();
  while (iSeenInside.load() == -1 && !thread.FinishedSignal().IsSet()) LSleepMs(1);
  EXPECT_EQ(iSeenInside.load(), kLThreadPriorityBackground) << "a thread reads its own priority back";
  thread.Stop();
}

TEST(LThread, TimeCriticalPriorityIsAppliedOrIgnored) {
  FunctionThread thread([](FunctionThread* t) { t->WaitForStop(); });
  // Start has to succeed whether or not the system grants the policy, so the priority that results
  // is not checked.
  ASSERT_TRUE(thread.Start(kLThreadPriorityTimeCritical));
  EXPECT_TRUE(thread.IsRunning()) << "a refused real-time policy does not keep the thread from running";
  thread.Stop();
}

}  // namespace
