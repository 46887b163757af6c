/*
 * Estimates how many more bytes the process can take, reading the system's figures afresh on each
 * call. The system's available memory is the starting figure, and a finite soft data limit can
 * only lower it, to the room left above the current virtual size.
 */
#include "foundation/LAvailableMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// The largest u64 compares above every real figure, so a known limit replaces it in the minimum
// without a special case.
constexpr u64 kUnknown = ~static_cast<u64>(0);

u64 PageSize() {
  const long size = sysconf(_SC_PAGESIZE);
  return size > 0 ? static_cast<u64>(size) : 4096;
}

// The process's virtual size in bytes, 0 when unknown.
u64 VirtualSize() {
  FILE* file = fopen("/proc/self/statm", "re");
  if (file == nullptr) return 0;
  unsigned long long pages = 0;
  const int read = fscanf(file, "%llu", &pages);
  fclose(file);
  return read == 1 ? pages * PageSize() : 0;
}

// Memory the system can hand out without swapping: MemAvailable counts the
// reclaimable caches that "free" memory leaves out.
u64 SystemAvailable() {
  FILE* file = fopen("/proc/meminfo", "re");
  if (file) {
    char line[256];
    while (fgets(line, sizeof line, file)) {
      unsigned long long kib = 0;
      if (sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
        fclose(file);
        return kib * 1024;
      }
    }
    fclose(file);
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  return pages > 0 ? static_cast<u64>(pages) * PageSize() : kUnknown;
}

}  // namespace

u64 LGetAvailableMemory() {
  u64 available = SystemAvailable();
  struct rlimit limit;
  if (getrlimit(RLIMIT_DATA, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const u64 used = VirtualSize();
    // Unsigned subtraction would wrap to a huge number once usage passes the limit, so that case
    // gives 0. A limit of 1000 with 300 used leaves 700.
    const u64 room = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
    if (room < available) available = room;
  }
  return available;
}
