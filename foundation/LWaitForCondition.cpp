#include "foundation/LWaitForCondition.h"

#include "foundation/LMainLoop.h"
#include "foundation/LPoll.h"

namespace {
// How long a wait without a main loop sleeps between questions.
constexpr u32 kPollSliceMs = 10;
// The longest one round of the loop waits: a condition may also change
// without an event (a worker sets a flag), and is then still noticed.
constexpr u32 kLoopSliceMs = 100;
}  // namespace

void LPumpEvents() {
  if (LMainLoop* pLoop = LGetMainLoop()) pLoop->PumpEvents();
}

int LWaitForCondition(LWaitCondition* pCondition, bool bWithTimeout, u32 iTimeoutMs) {
  if (pCondition->IsMet()) return 1;
  const u64 iStart = LMonotonicMs();
  for (;;) {
    u32 iLeft = kLWaitForever;
    if (bWithTimeout) {
      const u64 iElapsed = LMonotonicMs() - iStart;
      if (iElapsed >= iTimeoutMs) return 2;
      iLeft = static_cast<u32>(iTimeoutMs - iElapsed);
    }
    LMainLoop* pLoop = LGetMainLoop();
    if (pLoop != nullptr) {
      pLoop->RunOnce(iLeft < kLoopSliceMs ? iLeft : kLoopSliceMs);
      pLoop->PumpEvents();
    } else {
      LSleepMs(iLeft < kPollSliceMs ? iLeft : kPollSliceMs);
    }
    if (pCondition->IsMet()) return 1;
  }
}
