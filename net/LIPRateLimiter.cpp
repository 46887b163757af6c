/*
 * Counts events per IPv4 address in a short and a long window and tells when an address is over
 * its limits. The public calls without a time read the clock and forward to their At versions,
 * which take the lock and work in the one bucket the address maps to. No timer runs: counts age
 * when an entry is next counted, tested or compared. Limit tests leave their limits in the entry,
 * and the replacement code later reads them to decide which entries must stay. CountAndCheckAt
 * calls CountAt with the lock held, so the lock has to let its own thread in again.
 */
#include "net/LIPRateLimiter.h"

#include <sys/time.h>

#include <atomic>
#include <iterator>

namespace {

// Null selects the system clock. Atomic because it may be set while other threads are reading the
// time.
std::atomic<LRateLimiterClockFunction> gClock{nullptr};

u32 SystemNowMs() {
  timeval now{};
  gettimeofday(&now, nullptr);
  // Worked out in 64 bits first, then cut to the low 32, which wrap about every 49.7 days.
  const u64 iMs = static_cast<u64>(now.tv_sec) * 1000u + static_cast<u64>(now.tv_usec) / 1000u;
  return static_cast<u32>(iMs);
}

// A window's count as the next event would find it: kept within the window,
// halved in the two after it, gone later.
u32 Decayed(u32 iCount, u32 iStart, u32 iWindowMs, u32 iNow) {
  // The unsigned difference holds across the wrap: start 4294967290 and now 10 give an age of 16.
  // With the 30-second window a count of 9 reads as 9 up to age 29999, as 4 up to 89999 and as 0
  // after that. Nothing is written back.
  const u32 iAge = iNow - iStart;
  if (iAge < iWindowMs) return iCount;
  if (iAge < 3 * iWindowMs) return iCount >> 1;
  return 0;
}

// Four times the count, saturated: repeated penalties never wrap to zero.
u32 Quadruple(u32 iCount) {
  // 0x3FFFFFFF is the largest count whose fourfold still fits in 32 bits.
  return iCount > 0x3FFFFFFFu ? 0xFFFFFFFFu : iCount * 4;
}

}  // namespace

void LIPRateLimiterSetClockForTesting(LRateLimiterClockFunction clock) {
  gClock.store(clock);
}

u32 LIPRateLimiter::NowMs() {
  // Loaded once, so that the pointer tested is the pointer called even if the clock is changed in
  // between.
  const LRateLimiterClockFunction clock = gClock.load();
  return clock != nullptr ? clock() : SystemNowMs();
}

// The pointer is good only while the lock is held and until the overflow vector grows, which may
// move its entries.
LIPRateLimiter::Entry* LIPRateLimiter::Find(u32 iAddress) {
  Bucket& bucket = BucketOf(iAddress);
  for (Entry& entry : bucket.arrEntries) {
    if (entry.iAddress == iAddress) return &entry;
  }
  for (Entry& entry : bucket.overflow) {
    if (entry.iAddress == iAddress) return &entry;
  }
  return nullptr;
}

// Compares counts as decayed to now, so an address that has long been quiet loses its place
// despite a high stored count. The long count decides first: 2 long and 2 short events go before 3
// long and none short. An empty range gives null.
LIPRateLimiter::Entry* LIPRateLimiter::LeastCounted(Entry* pBegin, Entry* pEnd, u32 iNow, bool bHeldToo) {
  Entry* pLeast = nullptr;
  u32 iLeastLong = 0;
  u32 iLeastShort = 0;
  for (Entry* pEntry = pBegin; pEntry != pEnd; ++pEntry) {
    if (!bHeldToo && IsHeld(*pEntry, iNow)) continue;
    const u32 iLong = Decayed(pEntry->iLongCount, pEntry->iLongStart, kLongWindowMs, iNow);
    const u32 iShort = Decayed(pEntry->iShortCount, pEntry->iShortStart, kShortWindowMs, iNow);
    // Fewest events first; on equal counts the newest, so that fresh
    // addresses replace each other and not those counted before them.
    const bool bLess =
        pLeast == nullptr || iLong < iLeastLong || (iLong == iLeastLong && iShort < iLeastShort) ||
        (iLong == iLeastLong && iShort == iLeastShort && iNow - pEntry->iShortStart < iNow - pLeast->iShortStart);
    if (bLess) {
      pLeast = pEntry;
      iLeastLong = iLong;
      iLeastShort = iShort;
    }
  }
  return pLeast;
}

bool LIPRateLimiter::IsHeld(const Entry& entry, u32 iNow) {
  const u32 iShort = Decayed(entry.iShortCount, entry.iShortStart, kShortWindowMs, iNow);
  const u32 iLong = Decayed(entry.iLongCount, entry.iLongStart, kLongWindowMs, iNow);
  // Doubled in 64 bits, since a penalised count may be close to the 32-bit maximum. With a limit
  // of 5, a count of 3 is held (6 > 5) and 2 is not. A limit of 0 means no test yet and holds
  // nothing.
  return (entry.iShortLimit != 0 && u64{iShort} * 2 > entry.iShortLimit) ||
         (entry.iLongLimit != 0 && u64{iLong} * 2 > entry.iLongLimit);
}

// Does not return null: a full overflow list is searched once more with held entries included. A
// new entry starts both windows now with counts of 0; adding the event is left to the caller.
LIPRateLimiter::Entry* LIPRateLimiter::FindOrAdd(u32 iAddress, u32 iNow) {
  if (Entry* pFound = Find(iAddress)) return pFound;
  Bucket& bucket = BucketOf(iAddress);
  Entry* pVictim = LeastCounted(std::begin(bucket.arrEntries), std::end(bucket.arrEntries), iNow, false);
  if (pVictim == nullptr) {
    // Every entry is over or near a limit: grow. Overflow entries that are
    // no longer held are reused first; when it is full, the least counted
    // goes.
    Entry* pBegin = bucket.overflow.data();
    pVictim = LeastCounted(pBegin, pBegin + bucket.overflow.size(), iNow, false);
    if (pVictim == nullptr && bucket.overflow.size() < kMaxOverflow) pVictim = &bucket.overflow.emplace_back();
    // pBegin is still valid when it is used here: if emplace_back ran and moved the vector,
    // pVictim is already set.
    if (pVictim == nullptr) pVictim = LeastCounted(pBegin, pBegin + bucket.overflow.size(), iNow, true);
  }
  *pVictim = Entry{iAddress, 0, iNow, 0, iNow, 0, 0};
  return pVictim;
}

// Does not look at the time: trust lasts until TrustAt gives the slot to another address.
bool LIPRateLimiter::IsTrusted(u32 iAddress) {
  for (const TrustedEntry& trusted : BucketOf(iAddress).arrTrusted) {
    if (trusted.iAddress == iAddress) return true;
  }
  return false;
}

// Moves the start by one window per halving, not to now. With a 30-second window, a count of 8
// started at 0 and an event at 70000 give 4 + 1 = 5 and a start of 30000; a further event at that
// moment halves again, to 2 + 1 = 3.
void LIPRateLimiter::UpdateWindow(u32* pCount, u32* pStart, u32 iWindowMs, u32 iNow) {
  const u32 iAge = iNow - *pStart;
  if (iAge < iWindowMs) {
    // within the window: keep
  } else if (iAge < 3 * iWindowMs) {
    *pCount >>= 1;
    *pStart += iWindowMs;
  } else {
    *pCount = 0;
    *pStart = iNow;
  }
  ++*pCount;
}

// A count equal to the limit still passes. With a limit of 5, a count of 100 is cut to 40, which
// three halvings (20, 10, 5) bring back to the limit.
bool LIPRateLimiter::CapIfAbove(u32* pCount, u32 iLimit) {
  if (*pCount <= iLimit) return false;
  if (*pCount > kCapFactor * iLimit) *pCount = kCapFactor * iLimit;
  return true;
}

// Returns a copy because the entry may be changed or replaced as soon as the lock is released.
LIPRateLimiter::Entry LIPRateLimiter::CountAt(u32 iAddress, u32 iNow) {
  LLockHolder hold(lock);
  Entry* pEntry = FindOrAdd(iAddress, iNow);
  UpdateWindow(&pEntry->iShortCount, &pEntry->iShortStart, kShortWindowMs, iNow);
  UpdateWindow(&pEntry->iLongCount, &pEntry->iLongStart, kLongWindowMs, iNow);
  return *pEntry;
}

bool LIPRateLimiter::CountAndCheckAt(u32 iAddress, u32 iShortLimit, u32 iLongLimit, u32 iNow) {
  LLockHolder hold(lock);
  (void)CountAt(iAddress, iNow);
  // Cannot be null: the lock has been held since CountAt found or made the entry.
  Entry* pEntry = Find(iAddress);
  if (IsTrusted(iAddress)) {
    iShortLimit *= kTrustFactor;
    iLongLimit *= kTrustFactor;
  }
  // Stored after scaling, so that IsHeld judges a trusted address by its raised limits, 25 and 125
  // instead of 5 and 25 for logons.
  pEntry->iShortLimit = iShortLimit;
  pEntry->iLongLimit = iLongLimit;
  return CapIfAbove(&pEntry->iShortCount, iShortLimit) || CapIfAbove(&pEntry->iLongCount, iLongLimit);
}

// Does not halve; that is left to UpdateWindow. A count over its limit stands until three windows
// have passed since its start, and is then set to 0. CapIfAbove returns true in both places, as
// the count is already known to be above the limit.
bool LIPRateLimiter::TestEntry(Entry* pEntry, u32 iShortLimit, u32 iLongLimit, u32 iNow) {
  if (pEntry->iLongCount > iLongLimit) {
    if (iNow - pEntry->iLongStart < kStaleMs) return CapIfAbove(&pEntry->iLongCount, iLongLimit);
    pEntry->iLongCount = 0;
    pEntry->iLongStart = iNow;
  }
  if (pEntry->iShortCount <= iShortLimit) return false;
  if (iNow - pEntry->iShortStart < 3 * kShortWindowMs) return CapIfAbove(&pEntry->iShortCount, iShortLimit);
  pEntry->iShortCount = 0;
  pEntry->iShortStart = iNow;
  return false;
}

bool LIPRateLimiter::IsLimitedAt(u32 iAddress, u32 iShortLimit, u32 iLongLimit, u32 iNow) {
  LLockHolder hold(lock);
  Entry* pEntry = Find(iAddress);
  // No entry is made for an unknown address, so mere look-ups push nobody out.
  if (pEntry == nullptr) return false;
  if (IsTrusted(iAddress)) {
    iShortLimit *= kTrustFactor;
    iLongLimit *= kTrustFactor;
  }
  pEntry->iShortLimit = iShortLimit;
  pEntry->iLongLimit = iLongLimit;
  return TestEntry(pEntry, iShortLimit, iLongLimit, iNow);
}

void LIPRateLimiter::TrustAt(u32 iAddress, u32 iNow) {
  LLockHolder hold(lock);
  Bucket& bucket = BucketOf(iAddress);
  TrustedEntry* pOldest = &bucket.arrTrusted[0];
  for (TrustedEntry& trusted : bucket.arrTrusted) {
    if (trusted.iAddress == iAddress) {
      trusted.iLastTime = iNow;
      return;
    }
    // Compares ages instead of times, which stays right after the clock wraps. The whole array is
    // searched before a slot is replaced, so an address is not entered twice.
    if (iNow - trusted.iLastTime > iNow - pOldest->iLastTime) pOldest = &trusted;
  }
  *pOldest = TrustedEntry{iAddress, iNow};
}

void LIPRateLimiter::PenalizeAt(u32 iAddress, u32 iNow) {
  LLockHolder hold(lock);
  Entry* pEntry = FindOrAdd(iAddress, iNow);
  // The floors give a fresh address 4 x 4 = 16 short and 4 x 16 = 64 long events, above the logon
  // limits of 5 and 25 at once. A second penalty makes that 64 and 256.
  pEntry->iShortCount = Quadruple(pEntry->iShortCount > 4 ? pEntry->iShortCount : 4);
  pEntry->iLongCount = Quadruple(pEntry->iLongCount > 16 ? pEntry->iLongCount : 16);
}

LIPRateLimiter::Entry LIPRateLimiter::Count(u32 iAddress) {
  return CountAt(iAddress, NowMs());
}

bool LIPRateLimiter::CountAndCheck(u32 iAddress, u32 iShortLimit, u32 iLongLimit) {
  return CountAndCheckAt(iAddress, iShortLimit, iLongLimit, NowMs());
}

bool LIPRateLimiter::IsLimited(u32 iAddress, u32 iShortLimit, u32 iLongLimit) {
  return IsLimitedAt(iAddress, iShortLimit, iLongLimit, NowMs());
}

void LIPRateLimiter::Trust(u32 iAddress) {
  TrustAt(iAddress, NowMs());
}

void LIPRateLimiter::Penalize(u32 iAddress) {
  PenalizeAt(iAddress, NowMs());
}

bool LIPRateLimiter::FindEntryForTesting(u32 iAddress, Entry* pOut) {
  LLockHolder hold(lock);
  const Entry* pEntry = Find(iAddress);
  if (pEntry == nullptr) return false;
  *pOut = *pEntry;
  return true;
}

bool LIPRateLimiter::IsTrustedForTesting(u32 iAddress) {
  LLockHolder hold(lock);
  return IsTrusted(iAddress);
}

void LIPRateLimiter::ClearForTesting() {
  LLockHolder hold(lock);
  for (Bucket& bucket : arrBuckets) bucket = Bucket{};
}

u32 LIPRateLimiter::BucketIndex(u32 iAddress) {
  // Every bit of the address moves the bucket (a 32-bit finalising mix).
  u32 x = iAddress;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  // The mixing steps are reversible, so different addresses meet only through this remainder,
  // which keeps the low six bits.
  return x % kBuckets;
}

// Built on the first call, which C++ makes safe between threads. Each use has its own table, so
// events counted in one do not use up the limits of another.
LIPRateLimiter& LGetConnectionRateTable() {
  static LIPRateLimiter table;
  return table;
}

LIPRateLimiter& LGetLoginRateTable() {
  static LIPRateLimiter table;
  return table;
}

LIPRateLimiter& LGetSessionRateTable() {
  static LIPRateLimiter table;
  return table;
}
