#pragma once

#include "foundation/LTypes.h"

// The memory that request bodies of all connections may hold at once. A body
// takes its share as its bytes arrive (never for the length it announces);
// a request whose next piece finds the budget spent is answered "503 Service
// Unavailable" instead of growing the process.
inline constexpr u64 kLWebBodyMemoryLimit = u64{64} << 20;

// Takes iBytes from the budget; false (nothing taken) when they do not fit.
[[nodiscard]] bool LWebTakeBodyMemory(u64 iBytes);
void LWebReturnBodyMemory(u64 iBytes);
// What bodies hold now.
[[nodiscard]] u64 LWebBodyMemoryInUse();
// Another limit (0 restores kLWebBodyMemoryLimit), for tests.
void LWebSetBodyMemoryLimitForTesting(u64 iBytes);

// A body's share, returned when it goes.
class LWebBodyMemoryShare {
 public:
  LWebBodyMemoryShare() = default;
  ~LWebBodyMemoryShare() { LWebReturnBodyMemory(iHeld); }
  LWebBodyMemoryShare(const LWebBodyMemoryShare&) = delete;
  LWebBodyMemoryShare& operator=(const LWebBodyMemoryShare&) = delete;
  // Raises the share to iBytes; false when the budget has no room for it.
  [[nodiscard]] bool GrowTo(u64 iBytes);

 private:
  u64 iHeld = 0;
};
