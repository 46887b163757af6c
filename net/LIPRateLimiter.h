#pragma once

#include <vector>

#include "foundation/LLockObject.h"
#include "foundation/LTypes.h"

// Per-address event counters with two decaying windows (30 seconds and 12
// hours), kept in a fixed table: 64 buckets chosen by a mix of all four
// octets of the address, each with 64 counter entries and 96 trusted
// addresses (clients that presented a valid session; their limits are five
// times higher).
//
// The table must hold every address that is guessing, or a client rotating
// through more addresses than it holds pushes each one out before it reaches
// its limit and is never limited at all. So the bucket is chosen by the whole
// address (the addresses of one network, which share their first octets,
// spread over all buckets), and 64 entries a bucket hold 1,000 rotating
// addresses with room to spare: about 16 of them land in each bucket, and the
// chance that any bucket gets more than 64 is below 10^-18 (a client that
// picks its addresses to share a bucket needs some 4,000 to pick 65 from).
//
// An address absent from its bucket replaces the entry with the fewest events
// (long window, then short window, both as decayed by now; on equal counts
// the newest, so that a crowd of fresh addresses makes room among its own
// last arrivals and the addresses counted before it stay). An entry over or
// near a limit (more than half of it, as its last limit test found) is never
// replaced: when a bucket holds nothing else, it grows (up to kMaxOverflow
// further entries).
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
    // The limits of the address's last limit test (trust included); 0 before
    // any test.
    u32 iShortLimit = 0;
    u32 iLongLimit = 0;
  };
  struct TrustedEntry {
    u32 iAddress = 0;
    u32 iLastTime = 0;
  };
  static constexpr u32 kBuckets = 64;
  static constexpr u32 kBucketEntries = 64;
  static constexpr u32 kBucketTrusted = 96;
  struct Bucket {
    Entry arrEntries[kBucketEntries];
    TrustedEntry arrTrusted[kBucketTrusted];
    std::vector<Entry> overflow;  // held addresses beyond the fixed entries
  };

  static constexpr u32 kShortWindowMs = 30000;
  static constexpr u32 kLongWindowMs = 43200000;
  // The end of a long window's halving period: counts older than this are gone.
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
  // The bucket an address belongs to.
  static u32 BucketIndex(u32 iAddress);

  // The limiter's clock: milliseconds since 1970 modulo 2^32.
  static u32 NowMs();

 private:
  Bucket& BucketOf(u32 iAddress) { return arrBuckets[BucketIndex(iAddress)]; }
  // The address's entry, or a fresh one in place of the victim.
  Entry* FindOrAdd(u32 iAddress, u32 iNow);
  Entry* Find(u32 iAddress);
  bool IsTrusted(u32 iAddress);
  // Applies the window update and adds one event.
  static void UpdateWindow(u32* pCount, u32* pStart, u32 iWindowMs, u32 iNow);
  static bool CapIfAbove(u32* pCount, u32 iLimit);
  // The limit test of IsLimited on one entry (limits already scaled).
  static bool TestEntry(Entry* pEntry, u32 iShortLimit, u32 iLongLimit, u32 iNow);
  // Over or near a limit of its last test, with its counts decayed to now:
  // such an entry is never replaced by another address.
  static bool IsHeld(const Entry& entry, u32 iNow);
  // The entry of [pBegin, pEnd) with the fewest events, held ones left out
  // unless bHeldToo; null when there is none.
  static Entry* LeastCounted(Entry* pBegin, Entry* pEnd, u32 iNow, bool bHeldToo);

  Bucket arrBuckets[kBuckets];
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
