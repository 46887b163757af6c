#pragma once

#include "foundation/LJobContext.h"

// The context for work on the calling thread when the caller has none: it is
// never asked to stop, sleeps the full time and waits only on the descriptors.
// Built on the stack wherever a library function needs a context.
class LSyncJobContext : public LJobContext {
 public:
  bool IsStopRequested() override { return false; }
  bool Sleep(u32 ms) override;
  int WaitReadable(int iFd, u32 ms) override;
  int WaitReadableAny(LPollSet* pSet, u32 ms) override;
};
