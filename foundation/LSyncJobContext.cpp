/*
 * Blocks the calling thread in LSleepMs or LPollRetry; a poll result of zero or below reads as a
 * timeout, and an empty set returns at once.
 */
#include "foundation/LSyncJobContext.h"

bool LSyncJobContext::Sleep(u32 ms) {
  LSleepMs(ms);
  return false;
}

int LSyncJobContext::WaitReadable(int iFd, u32 ms) {
  pollfd entry{iFd, POLLIN, 0};
  return LPollRetry(&entry, 1, ms) > 0 ? kLWaitReady : kLWaitTimedOut;
}

int LSyncJobContext::WaitReadableAny(LPollSet* pSet, u32 ms) {
  if (pSet->iCount == 0) return kLWaitTimedOut;
  return LPollRetry(pSet->arrFds, pSet->iCount, ms) > 0 ? kLWaitReady : kLWaitTimedOut;
}
