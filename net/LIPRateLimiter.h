#pragma once

#include <vector>

#include "foundation/LLockObject.h"
#include "foundation/LTypes.h"

// Per-address event counters with two decaying windows (30 seconds and 12
// hours), kept in a fixed table that never allocates: 64 buckets chosen by the
// first octet of the address (modulo 64), each with 16 counter entries and 96
// trusted addresses (clients that presented a valid session; their limits are
// five times higher). An address absent from its bucket replaces, among the
// entries not over a limit, the one with the fewest events in its long window
// (then the oldest): an address that is blocked is never forgotten to make
// room, and a crowd of fresh addresses pushes out each other before an address
// that has been counted often. When every entry of a bucket is blocked, the
// bucket grows (up to kMaxOverflow further entries).
//
// What many addresses together may do is not limited here: refusing every
// address once all of them had made enough failures would refuse the right
// user as well. LGuessPacer slows such guessing down instead.
//
// Times are milliseconds since 1970 kept modulo 2^32; every age is the
// unsigned difference now - start, so the wrap does no harm. A count above its
// limit is capped at 8 x the limit: halving per quiet window brings a blocked
// address back under the limit after a few windows.
//
// Every operation takes the table's own lock; the tables are used by the
// listener thread and every connection thread at once.
class LIPRateLimiter {
 public:
  struct Entry {
    u32 iAddress = 0;
    u32 iShortCount = 0;
    u32 iShortStart = 0;
    u32 iLongCount = 0;
    u32 iLongStart = 0;
    u32 bBlocked = 0;  // the last limit test found it over a limit
  };
  struct TrustedEntry {
    u32 iAddress = 0;
    u32 iLastTime = 0;
  };
  struct Bucket {
    Entry arrEntries[16];
    TrustedEntry arrTrusted[96];
    std::vector<Entry> overflow;  // blocked addresses beyond the 16
  };

  static constexpr u32 kShortWindowMs = 30000;
  static constexpr u32 kLongWindowMs = 43200000;
  // A victim older than this is taken before the oldest one; also the end of
  // a long window's halving period.
  static constexpr u32 kStaleMs = 129600000;
  static constexpr u32 kTrustFactor = 5;
  static constexpr u32 kCapFactor = 8;
  static constexpr u64 kMaxOverflow = 4096;

  LIPRateLimiter() = default;
  LIPRateLimiter(const LIPRateLimiter&) = delete;
  LIPRateLimiter& operator=(const LIPRateLimiter&) = delete;

  // Records one event for the address and returns a copy of its entry.
  Entry Count(u32 iAddress);
  // Count, then the limit test; true when the address is limited.
  [[nodiscard]] bool CountAndCheck(u32 iAddress, u32 iShortLimit, u32 iLongLimit);
  // The limit test of an existing entry without counting; false when the
  // address has no entry.
  [[nodiscard]] bool IsLimited(u32 iAddress, u32 iShortLimit, u32 iLongLimit);
  // Records the address as trusted (or refreshes its time).
  void Trust(u32 iAddress);
  // Raises the counts so that the address soon reaches its limits.
  void Penalize(u32 iAddress);

  // The same at a given time (milliseconds since 1970 modulo 2^32).
  Entry CountAt(u32 iAddress, u32 iNow);
  [[nodiscard]] bool CountAndCheckAt(u32 iAddress, u32 iShortLimit, u32 iLongLimit, u32 iNow);
  [[nodiscard]] bool IsLimitedAt(u32 iAddress, u32 iShortLimit, u32 iLongLimit, u32 iNow);
  void TrustAt(u32 iAddress, u32 iNow);
  void PenalizeAt(u32 iAddress, u32 iNow);

  // Inspection and reset, for tests.
  bool FindEntryForTesting(u32 iAddress, Entry* pOut);
  bool IsTrustedForTesting(u32 iAddress);
  void ClearForTesting();

  // The limiter's clock: milliseconds since 1970 modulo 2^32.
  static u32 NowMs();

 private:
  Bucket& BucketOf(u32 iAddress) { return arrBuckets[(iAddress & 0xFF) % 64]; }
  // The address's entry, or a fresh one in place of the victim.
  Entry* FindOrAdd(u32 iAddress, u32 iNow);
  Entry* Find(u32 iAddress);
  bool IsTrusted(u32 iAddress);
  // Applies the window update and adds one event.
  static void UpdateWindow(u32* pCount, u32* pStart, u32 iWindowMs, u32 iNow);
  static bool CapIfAbove(u32* pCount, u32 iLimit);
  // The limit test of IsLimited on one entry (limits already scaled).
  static bool TestEntry(Entry* pEntry, u32 iShortLimit, u32 iLongLimit, u32 iNow);

  Bucket arrBuckets[64];
  LLockObject lock;
};

// The web kit's three tables.
LIPRateLimiter& LGetConnectionRateTable();  // accepted connections, bot requests, trust: 75 / 3000
LIPRateLimiter& LGetLoginRateTable();       // logon attempts: 5 / 25
LIPRateLimiter& LGetSessionRateTable();     // session cookie look-ups: 35 / 2000

inline constexpr u32 kLConnectionShortLimit = 75;
inline constexpr u32 kLConnectionLongLimit = 3000;
inline constexpr u32 kLLoginShortLimit = 5;
inline constexpr u32 kLLoginLongLimit = 25;
inline constexpr u32 kLSessionShortLimit = 35;
inline constexpr u32 kLSessionLongLimit = 2000;

// Replaces the limiter's clock (null restores the system clock), for tests.
using LRateLimiterClockFunction = u32 (*)();
void LIPRateLimiterSetClockForTesting(LRateLimiterClockFunction clock);
