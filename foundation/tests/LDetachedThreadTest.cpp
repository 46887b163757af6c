#include "foundation/LDetachedThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "foundation/LPoll.h"
#include "testsupport/TestPatience.h"

namespace {

constexpr u64 kPromptMs = 2000;

std::atomic<int> giDestroyed{0};

// A connection-like thread: its body is given by the test; its destructor
// counts, so a double delete or a leak shows in the count (and to sanitizers).
class CountedThread : public LDetachedThread {
 public:
  explicit CountedThread(std::function<void(CountedThread*)> body) : fnBody(std::move(body)) {}
  ~CountedThread() override { ++giDestroyed; }

 protected:
  void Run() override { fnBody(this); }

 private:
  std::function<void(CountedThread*)> fnBody;
};

// Waits (bounded) until the list is empty; false when it never empties.
bool WaitUntilEmpty(LDetachedThreadList& list) {
  const u64 iStart = LMonotonicMs();
  while (list.Count() != 0) {
    if (LMonotonicMs() - iStart > static_cast<u64>(KTest::PatienceMs())) return false;
    LSleepMs(1);
  }
  return true;
}

TEST(LDetachedThread, ABodyThatReturnsRemovesAndFreesItsThread) {
  giDestroyed = 0;
  LDetachedThreadList list;
  std::atomic<bool> bRan{false};
  auto* pThread = new CountedThread([&](CountedThread*) { bRan = true; });
  list.Add(pThread);
  EXPECT_EQ(pThread->Start(&list, kLThreadPriorityNormal), 0);
  ASSERT_TRUE(WaitUntilEmpty(list));
  // Unlinking and deleting happen under the list lock, so an empty list means
  // the object is already gone.
  EXPECT_EQ(giDestroyed.load(), 1);
  EXPECT_TRUE(bRan.load());
  list.StopAll();
}

TEST(LDetachedThread, StopAllStopsBlockedThreadsAndDeletesEachOnce) {
  giDestroyed = 0;
  LDetachedThreadList list;
  constexpr int kThreads = 8;
  for (int i = 0; i < kThreads; ++i) {
    auto* pThread = new CountedThread([](CountedThread* t) { t->WaitForStop(); });
    list.Add(pThread);
    ASSERT_EQ(pThread->Start(&list, kLThreadPriorityNormal), 0);
  }
  EXPECT_EQ(list.Count(), static_cast<u64>(kThreads));
  const u64 iStart = LMonotonicMs();
  list.StopAll();
  EXPECT_LT(LMonotonicMs() - iStart, kPromptMs);
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(giDestroyed.load(), kThreads);
}

TEST(LDetachedThread, StopAllWhileBodiesEndOnTheirOwnNeitherHangsNorDeletesTwice) {
  // Bodies end after a few (varied) milliseconds, so some remove themselves
  // while StopAll is taking others off the list.
  for (int iRound = 0; iRound < 20; ++iRound) {
    giDestroyed = 0;
    LDetachedThreadList list;
    constexpr int kThreads = 6;
    for (int i = 0; i < kThreads; ++i) {
      const u32 iDelay = static_cast<u32>((i + iRound) % 3);
      auto* pThread = new CountedThread([iDelay](CountedThread* t) { (void)t->Sleep(iDelay); });
      list.Add(pThread);
      ASSERT_EQ(pThread->Start(&list, kLThreadPriorityNormal), 0);
    }
    LSleepMs(static_cast<u32>(iRound % 3));
    list.StopAll();
    EXPECT_EQ(list.Count(), 0u);
    // Threads that removed themselves are deleted by the time they leave the
    // list; the rest StopAll deleted.
    EXPECT_EQ(giDestroyed.load(), kThreads) << "round " << iRound;
  }
}

TEST(LDetachedThread, ThreadLinkedAfterItsBodyEndedIsStillDeletedByStopAll) {
  giDestroyed = 0;
  LDetachedThreadList list;
  auto* pThread = new CountedThread([](CountedThread*) {});
  ASSERT_EQ(pThread->Start(&list, kLThreadPriorityNormal), 0);
  // The body may end before the link: it then only sets finished and leaves
  // the object to the list.
  pThread->WaitUntilFinished();
  list.Add(pThread);
  list.StopAll();
  EXPECT_EQ(giDestroyed.load(), 1);
}

TEST(LDetachedThread, RemoveStopsAndDeletesOnlyThreadsOfTheList) {
  giDestroyed = 0;
  LDetachedThreadList list;
  LDetachedThreadList other;
  auto* pThread = new CountedThread([](CountedThread* t) { t->WaitForStop(); });
  list.Add(pThread);
  ASSERT_EQ(pThread->Start(&list, kLThreadPriorityNormal), 0);
  other.Remove(pThread);
  EXPECT_EQ(giDestroyed.load(), 0) << "a thread of another list is left alone";
  EXPECT_EQ(list.Count(), 1u);
  list.Remove(pThread);
  EXPECT_EQ(giDestroyed.load(), 1);
  EXPECT_EQ(list.Count(), 0u);
}

TEST(LDetachedThread, SignalStopAllReachesEveryThreadWithoutWaiting) {
  giDestroyed = 0;
  LDetachedThreadList list;
  for (int i = 0; i < 3; ++i) {
    auto* pThread = new CountedThread([](CountedThread* t) { t->WaitForStop(); });
    list.Add(pThread);
    ASSERT_EQ(pThread->Start(&list, kLThreadPriorityNormal), 0);
  }
  list.SignalStopAll();
  ASSERT_TRUE(WaitUntilEmpty(list)) << "each stopped body returns and removes itself";
  EXPECT_EQ(giDestroyed.load(), 3);
}

// Set by the thread-local clean-up of a thread, after its body returned.
std::atomic<int> giCleanedUp{0};

// A thread-local object whose clean-up takes a while, as a library's
// per-thread data may: it runs after the body, once the object is deleted.
struct SlowThreadCleanUp {
  ~SlowThreadCleanUp() {
    LSleepMs(300);
    ++giCleanedUp;
  }
};
thread_local std::unique_ptr<SlowThreadCleanUp> gpSlowCleanUp;

TEST(LDetachedThread, StopAllReturnsOnlyAfterTheThreadsOwnCleanUpOfThreadsThatEnded) {
  // Bodies that ended on their own (the list already empty) and one still
  // running when StopAll comes: the process may exit once StopAll returns,
  // so no thread may still be cleaning up then.
  giCleanedUp = 0;
  LDetachedThreadList list;
  constexpr int kEnded = 3;
  for (int i = 0; i < kEnded; ++i) {
    auto* pThread = new CountedThread([](CountedThread*) { gpSlowCleanUp = std::make_unique<SlowThreadCleanUp>(); });
    list.Add(pThread);
    ASSERT_EQ(pThread->Start(&list, kLThreadPriorityNormal), 0);
  }
  ASSERT_TRUE(WaitUntilEmpty(list));
  auto* pRunning = new CountedThread([](CountedThread* t) {
    gpSlowCleanUp = std::make_unique<SlowThreadCleanUp>();
    t->WaitForStop();
  });
  list.Add(pRunning);
  ASSERT_EQ(pRunning->Start(&list, kLThreadPriorityNormal), 0);
  list.StopAll();
  EXPECT_EQ(giCleanedUp.load(), kEnded + 1);
}

}  // namespace
