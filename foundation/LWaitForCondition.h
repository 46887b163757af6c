#pragma once

#include "foundation/LTypes.h"

// The condition a main-thread wait runs the event loop for.
class LWaitCondition {
 public:
  virtual ~LWaitCondition() = default;
  // True when the wait is over.
  virtual bool IsMet() = 0;
};

// Handles every pending event of the main loop without waiting, so a long
// operation on the main thread keeps the application responsive. While a
// modal window is up, the toolkit keeps input away from the other windows.
void LPumpEvents();

// Runs the main loop until the condition holds (1) or, with bWithTimeout,
// until iTimeoutMs have passed (2). The condition is asked first, then after
// every round of events. Main thread only; while no main loop is registered
// it only sleeps between the questions.
[[nodiscard]] int LWaitForCondition(LWaitCondition* pCondition, bool bWithTimeout, u32 iTimeoutMs);
