// Start and stop costs of library threads blocked in their waits: how long an
// owner waits when it stops a worker.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include "foundation/LDetachedThread.h"
#include "foundation/LPoll.h"
#include "foundation/LThread.h"
#include "foundation/LUniqueFd.h"

namespace {

// Blocks on a pipe nobody writes to, until stopped.
class BlockedThread : public LThread {
 public:
  explicit BlockedThread(int iQuietFd) : iFd(iQuietFd) {}
  // Stops here and not in the base class, because Run uses iFd and this part of the object is gone
  // by the time the base destructor runs.
  ~BlockedThread() override { Stop(); }

 protected:
  void Run() override { (void)WaitReadableNoTimeout(iFd); }

 private:
  int iFd;
};

// Has no Stop in a destructor, unlike BlockedThread: its LDetachedThreadList does the stopping.
class BlockedDetachedThread : public LDetachedThread {
 public:
  explicit BlockedDetachedThread(int iQuietFd) : iFd(iQuietFd) {}

 protected:
  void Run() override { (void)WaitReadableNoTimeout(iFd); }

 private:
  int iFd;
};

void BM_StopOfABlockedThread(benchmark::State& state) {
  LUniqueFd readEnd;
  LUniqueFd writeEnd;
  if (!LMakePipe(&readEnd, &writeEnd, O_CLOEXEC)) return;
  // Declared after the pipe ends and so destroyed before them: the thread has stopped by the time
  // its descriptor closes.
  BlockedThread thread(readEnd.Get());
  for (auto _ : state) {
    state.PauseTiming();
    (void)thread.Start(kLThreadPriorityNormal);
    state.ResumeTiming();
    thread.Stop();
  }
}
BENCHMARK(BM_StopOfABlockedThread)->Unit(benchmark::kMicrosecond);

// Counts the start as well. The same object is started again in each iteration.
void BM_StartAndStopOfAThread(benchmark::State& state) {
  LUniqueFd readEnd;
  LUniqueFd writeEnd;
  if (!LMakePipe(&readEnd, &writeEnd, O_CLOEXEC)) return;
  BlockedThread thread(readEnd.Get());
  for (auto _ : state) {
    (void)thread.Start(kLThreadPriorityNormal);
    thread.Stop();
  }
}
BENCHMARK(BM_StartAndStopOfAThread)->Unit(benchmark::kMicrosecond);

void BM_StopAllOfBlockedDetachedThreads(benchmark::State& state) {
  LUniqueFd readEnd;
  LUniqueFd writeEnd;
  if (!LMakePipe(&readEnd, &writeEnd, O_CLOEXEC)) return;
  for (auto _ : state) {
    state.PauseTiming();
    // A new list for each iteration, filled while the clock is paused; its destructor runs after
    // ResumeTiming and is therefore timed.
    LDetachedThreadList list;
    for (int64_t i = 0; i < state.range(0); ++i) {
      auto* pThread = new BlockedDetachedThread(readEnd.Get());
      list.Add(pThread);
      (void)pThread->Start(&list, kLThreadPriorityNormal);
    }
    state.ResumeTiming();
    list.StopAll();
  }
}
// The time is for the whole list: with Arg(16), divide by 16 for one thread.
BENCHMARK(BM_StopAllOfBlockedDetachedThreads)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
