/*
 * Ends a thread's poll early by pairing a stop flag with a signal that gets through only while
 * ppoll waits. The handler must be installed before a wake is sent, since an unhandled real-time
 * signal ends the process. The waiting thread blocks the signal first, and the stopper sets the
 * flag before sending the wake.
 */
#include "foundation/LThreadWake.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>

#include "foundation/LPoll.h"

namespace {

int WakeSignal() {
  // Above the real-time signals the C library keeps for itself.
  return SIGRTMIN + 4;
}

void OnWake(int) {
  // Nothing to do: the interrupted poll rereads the stop flag.
}

}  // namespace

void LThreadWakeInstall() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = &OnWake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the poll must return
    (void)sigaction(WakeSignal(), &action, nullptr);
  });
}

void LThreadWakeBlockHere() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, WakeSignal());
  (void)pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void LThreadWake(pthread_t hThread) {
  (void)pthread_kill(hThread, WakeSignal());
}

int LThreadWakeablePoll(pollfd* pFds, u64 iCount, u32 ms, const std::atomic<bool>* pStop) {
  sigset_t waitMask;
  (void)pthread_sigmask(SIG_SETMASK, nullptr, &waitMask);
  // ppoll swaps this mask in and out atomically, leaving no gap between unblocking and waiting.
  sigdelset(&waitMask, WakeSignal());
  const u64 iStart = LMonotonicMs();
  for (;;) {
    if (pStop->load(std::memory_order_acquire)) return kLWaitStopped;
    timespec timeout{};
    timespec* pTimeout = nullptr;
    if (ms != kLWaitForever) {
      const u64 iElapsed = LMonotonicMs() - iStart;
      // An interrupted wait resumes with the remainder only: 500 ms with 200 elapsed leaves 300.
      // The clamp keeps the unsigned subtraction from wrapping.
      const u64 iLeft = iElapsed >= ms ? 0 : ms - iElapsed;
      timeout.tv_sec = static_cast<time_t>(iLeft / 1000);
      timeout.tv_nsec = static_cast<long>((iLeft % 1000) * 1000000);
      pTimeout = &timeout;
    }
    const int iReady = ppoll(pFds, static_cast<nfds_t>(iCount), pTimeout, &waitMask);
    if (iReady < 0 && errno == EINTR) continue;
    if (pStop->load(std::memory_order_acquire)) return kLWaitStopped;
    if (iReady > 0) return kLWaitReady;
    return kLWaitTimedOut;
  }
}
