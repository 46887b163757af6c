/*
 * Keeps one process-wide count of the bytes held by request bodies, changed atomically and without
 * a lock.
 */
#include "net/LWebBodyMemory.h"

#include <atomic>

namespace {

std::atomic<u64> gInUse{0};
std::atomic<u64> gLimit{kLWebBodyMemoryLimit};

}  // namespace

bool LWebTakeBodyMemory(u64 iBytes) {
  u64 iNow = gInUse.load();
  do {
    // Subtracting from the limit avoids an overflow in iNow + iBytes. A failed exchange reloads
    // iNow, and the test runs again.
    if (iBytes > gLimit.load() || iNow > gLimit.load() - iBytes) return false;
  } while (!gInUse.compare_exchange_weak(iNow, iNow + iBytes));
  return true;
}

void LWebReturnBodyMemory(u64 iBytes) {
  gInUse.fetch_sub(iBytes);
}

u64 LWebBodyMemoryInUse() {
  return gInUse.load();
}

void LWebSetBodyMemoryLimitForTesting(u64 iBytes) {
  gLimit.store(iBytes != 0 ? iBytes : kLWebBodyMemoryLimit);
}

bool LWebBodyMemoryShare::GrowTo(u64 iBytes) {
  // A share never shrinks here; growing from 4096 to 10240 takes only the missing 6144.
  if (iBytes <= iHeld) return true;
  if (!LWebTakeBodyMemory(iBytes - iHeld)) return false;
  iHeld = iBytes;
  return true;
}
