#pragma once

#include <vector>

#include "foundation/LTypes.h"

// Per-feature usage counts kept between runs in "KestrovaCounts.txt" in the
// caches folder: a little-endian u32 n, then n entries {u32 code; u32 count}.
// In memory one process-wide array that starts as 64 zeroed entries. The main
// window loads it when it is made and saves it when the program quits; the
// help addresses report one entry of it.
struct LUsageCounter {
  u32 code = 0;
  u32 count = 0;
};

class LUsageCounters {
 public:
  // Reads at most 256 entries over the first ones of the array (growing it
  // when the file holds more than it has); a missing file or n = 0 changes
  // nothing. A file held by a writer is waited for up to a second and read
  // in any case.
  static void Load();
  // Writes the array; gives up when another process holds the file.
  static void Save();
  // The array (main thread).
  static std::vector<LUsageCounter>& Entries();
  static void GetPath(char out[kLTextSize]);
  // Back to 64 zeroed entries.
  static void ResetForTesting();
};
