/*
 * Derives the web server's connection cap from the process's descriptor limit.
 */
#include "net/LConnectionLimits.h"

#include <sys/resource.h>

namespace {

constexpr u64 kFileReserve = 128;
constexpr u64 kMaxConnections = 1000;
constexpr u64 kMinConnections = 16;

}  // namespace

u64 LRaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  // A failed raise keeps the old soft limit, which is then returned.
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? ~0ull : static_cast<u64>(limit.rlim_cur);
}

// A limit of 1024 gives (1024 - 128) / 2 = 448; 100 leaves no spare and gives 16; an unlimited one
// gives 1000.
u64 LConnectionCapForDescriptors(u64 iDescriptorLimit) {
  const u64 iSpare = iDescriptorLimit > kFileReserve ? iDescriptorLimit - kFileReserve : 0;
  const u64 iCap = iSpare / 2;
  if (iCap > kMaxConnections) return kMaxConnections;
  return iCap < kMinConnections ? kMinConnections : iCap;
}

u64 LWebConnectionCap() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return kMinConnections;
  return LConnectionCapForDescriptors(limit.rlim_cur == RLIM_INFINITY ? ~0ull : static_cast<u64>(limit.rlim_cur));
}
