#include "foundation/LThread.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "foundation/LThreadWake.h"

namespace {

// Finished signals of pipeless threads: one lock and condition for all, so a
// body that has marked itself finished touches nothing of its own object
// again (its waiter may delete it at once).
std::mutex& FinishedMutex() {
  static auto* pMutex = new std::mutex;
  return *pMutex;
}
std::condition_variable& FinishedCondition() {
  static auto* pCondition = new std::condition_variable;
  return *pCondition;
}

// The thread object whose body runs on the calling thread, if any.
thread_local LThread* gpCurrentThread = nullptr;

// Applies a priority to a thread: the real-time policy for the time-critical
// value when the system allows it, else the time-sharing policy with the
// mapped nice value. Refusals are ignored.
void ApplyPriority(pthread_t hThread, i32 iTid, int iPriority) {
  if (iPriority == kLThreadPriorityTimeCritical) {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    if (pthread_setschedparam(hThread, SCHED_RR, &param) == 0) return;
  }
  sched_param param{};
  param.sched_priority = 0;
  (void)pthread_setschedparam(hThread, SCHED_OTHER, &param);
  if (iTid > 0) (void)setpriority(PRIO_PROCESS, static_cast<id_t>(iTid), LThreadPriorityToNice(iPriority));
}

}  // namespace

int LThreadPriorityToNice(int iPriority) {
  const long iNice = std::lround((31.0 - iPriority) * 20.0 / 31.0);
  return static_cast<int>(iNice < -20 ? -20 : iNice > 19 ? 19 : iNice);
}

int LThreadNiceToPriority(int iNice) {
  return 31 - static_cast<int>(std::ceil(iNice * 31.0 / 20.0));
}

int LGetThreadPriority(pthread_t hThread) {
  int iPolicy = 0;
  sched_param param{};
  if (pthread_getschedparam(hThread, &iPolicy, &param) != 0) return kLThreadPriorityNormal;
  if (iPolicy == SCHED_RR || iPolicy == SCHED_FIFO) return kLThreadPriorityTimeCritical;
  if (!pthread_equal(hThread, pthread_self())) return kLThreadPriorityNormal;
  errno = 0;
  const int iNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  if (iNice == -1 && errno != 0) return kLThreadPriorityNormal;
  return LThreadNiceToPriority(iNice);
}

LThread::LThread() {
  (void)stop.Create();
  (void)finished.Create();
  (void)started.Create();
}

LThread::LThread(LWithoutPipes) : bPipes(false) {
  LThreadWakeInstall();
}

LThread::~LThread() {
  // A detached object whose body has ended has nothing to stop, and setting
  // its stop pipe now would read as a stop request to its creator's wait.
  if (bDetached && bBodyDone.load(std::memory_order_acquire)) return;
  Stop();
  // The signals close themselves; the lock is destroyed with the object.
}

void LThread::ResetSignals() {
  stop.Reset();
  finished.Reset();
  started.Reset();
  bStopFlag.store(false, std::memory_order_relaxed);
  bBodyDone.store(false, std::memory_order_relaxed);
}

bool LThread::Start(int iNewPriority) {
  {
    LLockHolder hold(lock);
    if (bHasThread) {
      if (bRunning) return true;
      // The old body has returned; reap it before the signals are reused.
      pthread_join(hThread, nullptr);
      bHasThread = false;
    }
    if (!stop.IsCreated() || !finished.IsCreated() || !started.IsCreated()) return false;
    ResetSignals();
    bRunning = true;
    iPriority = iNewPriority;
    bLaunched.store(true, std::memory_order_release);
    if (pthread_create(&hThread, nullptr, &LThread::ThreadEntry, this) != 0) {
      bRunning = false;
      bLaunched.store(false, std::memory_order_release);
      return false;
    }
    bHasThread = true;
    // Ends when the body has begun, or early on a stop request.
    (void)WaitReadableNoTimeout(started.ReadFd());
  }
  SetPriority(iNewPriority);
  return true;
}

void* LThread::ThreadEntry(void* pArg) {
  auto* pThread = static_cast<LThread*>(pArg);
  pThread->RunBody();
  pThread->MarkFinished();
  return nullptr;
}

void LThread::RunBody() {
  gpCurrentThread = this;
  iThreadId.store(static_cast<i32>(gettid()), std::memory_order_release);
  if (bDetached) {
    // A detached object may be gone as soon as started is set, so its
    // creator cannot touch it afterwards: the thread applies its own priority.
    LLockHolder hold(lock);
    hThread = pthread_self();
    ApplyPriority(hThread, iThreadId.load(std::memory_order_relaxed), iPriority);
    if (!bPipes) {
      LThreadWakeBlockHere();
      bWakeable = true;
    }
  }
  MarkStarted();
  Run();
  {
    LLockHolder hold(lock);
    bRunning = false;
    bWakeable = false;
    iThreadId.store(-1, std::memory_order_release);
  }
  gpCurrentThread = nullptr;
}

void LThread::MarkStarted() {
  if (bPipes) {
    started.Set();
    return;
  }
  LStartGate* pGate = pStartGate;
  pStartGate = nullptr;
  if (pGate == nullptr) return;
  // Notified under the gate's lock: the creator cannot leave its wait (and
  // drop the gate) before the lock is released.
  std::lock_guard<std::mutex> hold(pGate->mutex);
  pGate->bBegun = true;
  pGate->begun.notify_all();
}

void LThread::MarkFinished() {
  if (bPipes) {
    finished.Set();
    // The last touch of the object: a waiter that has seen this flag may
    // destroy the object (the pipe alone would not order the memory accesses
    // for every tool that checks them).
    bBodyDone.store(true, std::memory_order_release);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(FinishedMutex());
    bBodyDone.store(true, std::memory_order_release);
  }
  FinishedCondition().notify_all();
}

void LThread::SignalStop() {
  if (bPipes) {
    stop.Set();
    return;
  }
  bStopFlag.store(true, std::memory_order_release);
  // Under the lock, so the thread is still running when it gets the signal.
  LLockHolder hold(lock);
  if (bWakeable) LThreadWake(hThread);
}

void LThread::Stop() {
  SignalStop();
  if (IsCurrentThread()) {
    // Only a detached thread ends its own object (after its body returned);
    // anything else would wait for itself.
    assert(bDetached && "a thread object is not stopped from its own thread");
    return;
  }
  if (bDetached) {
    if (bLaunched.load(std::memory_order_acquire)) WaitFinished();
    return;
  }
  pthread_t hJoin{};
  bool bJoin = false;
  {
    LLockHolder hold(lock);
    bJoin = bHasThread;
    hJoin = hThread;
    bHasThread = false;
  }
  // Joined outside the lock: the body takes the lock once its Run returns.
  if (bJoin) {
    pthread_join(hJoin, nullptr);
    return;
  }
  // Another caller is joining it (or did): wait for the end all the same.
  if (bLaunched.load(std::memory_order_acquire)) WaitFinished();
}

void LThread::WaitFinished() {
  if (!bPipes) {
    std::unique_lock<std::mutex> hold(FinishedMutex());
    FinishedCondition().wait(hold, [this] { return bBodyDone.load(std::memory_order_acquire); });
    return;
  }
  (void)finished.Wait(kLWaitForever);
  // Pairs with MarkFinished's release, so everything the body wrote is visible.
  while (!bBodyDone.load(std::memory_order_acquire)) sched_yield();
}

void LThread::SetPriority(int iNewPriority) {
  LLockHolder hold(lock);
  iPriority = iNewPriority;
  if (!bRunning || (!bHasThread && !bDetached)) return;
  ApplyPriority(hThread, iThreadId.load(std::memory_order_acquire), iNewPriority);
}

bool LThread::IsRunning() {
  LLockHolder hold(lock);
  return bRunning;
}

int LThread::GetPriority() {
  LLockHolder hold(lock);
  return iPriority;
}

bool LThread::IsCurrentThread() const {
  return gpCurrentThread == this;
}

LThread* LThread::Current() {
  return gpCurrentThread;
}

bool LThread::IsStopRequested() {
  return bPipes ? stop.IsSet() : bStopFlag.load(std::memory_order_acquire);
}

bool LThread::Sleep(u32 ms) {
  if (!bPipes) return PollWithoutPipes(nullptr, 0, ms) == kLWaitStopped;
  return stop.Wait(ms);
}

int LThread::PollWithoutPipes(pollfd* pFds, u64 iCount, u32 ms) {
  return LThreadWakeablePoll(pFds, iCount, ms, &bStopFlag);
}

int LThread::WaitReadable(int iFd, u32 ms) {
  if (!bPipes) {
    pollfd entry{iFd, POLLIN, 0};
    return PollWithoutPipes(&entry, 1, ms);
  }
  pollfd entries[2] = {{stop.ReadFd(), POLLIN, 0}, {iFd, POLLIN, 0}};
  if (LPollRetry(entries, 2, ms) <= 0) return kLWaitTimedOut;
  if (entries[0].revents != 0) return kLWaitStopped;
  return entries[1].revents != 0 ? kLWaitReady : kLWaitTimedOut;
}

int LThread::WaitReadableAny(LPollSet* pSet, u32 ms) {
  if (!bPipes) {
    for (u64 i = 0; i < pSet->iCount; ++i) pSet->arrFds[i].revents = 0;
    return PollWithoutPipes(pSet->arrFds, pSet->iCount, ms);
  }
  // The stop descriptor rides as a further entry; a set that already ends
  // with it (an earlier wait put it there) is not extended again.
  const int iStopFd = stop.ReadFd();
  bool bWithStop = pSet->iCount > 0 && pSet->arrFds[pSet->iCount - 1].fd == iStopFd;
  if (!bWithStop && pSet->iCount < kLPollSetSize) bWithStop = pSet->Add(iStopFd);
  for (u64 i = 0; i < pSet->iCount; ++i) pSet->arrFds[i].revents = 0;
  if (LPollRetry(pSet->arrFds, pSet->iCount, ms) <= 0) return kLWaitTimedOut;
  if (bWithStop && pSet->arrFds[pSet->iCount - 1].revents != 0) return kLWaitStopped;
  return kLWaitReady;
}
