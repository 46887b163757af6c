/*
 * Provides waits that keep their full length when signals interrupt them, measured on the
 * monotonic clock.
 */
#include "foundation/LPoll.h"

#include <cerrno>
#include <climits>
#include <ctime>

u64 LMonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<u64>(now.tv_sec) * 1000u + static_cast<u64>(now.tv_nsec) / 1000000u;
}

int LPollRetry(pollfd* pFds, u64 iCount, u32 ms) {
  const bool bForever = ms == kLWaitForever;
  // The end is fixed once, so repeated interruptions cannot stretch the wait.
  const u64 iEnd = LMonotonicMs() + ms;
  for (;;) {
    int iTimeout = -1;
    if (!bForever) {
      const u64 iNow = LMonotonicMs();
      const u64 iLeft = iNow >= iEnd ? 0 : iEnd - iNow;
      iTimeout = iLeft > static_cast<u64>(INT_MAX) ? INT_MAX : static_cast<int>(iLeft);
    }
    const int iResult = poll(pFds, static_cast<nfds_t>(iCount), iTimeout);
    if (iResult >= 0 || errno != EINTR) return iResult;
  }
}

void LSleepMs(u32 ms) {
  timespec left{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
  // nanosleep stores the unslept time in left, so each further round sleeps only the remainder.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}
