#include "net/LIPRateLimiter.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/LIPv4.h"

namespace {

const u32 kStart = 4000000000u;  // near the wrap of the 32-bit clock
const u32 kClient = LIPv4FromOctets(203, 0, 113, 7);

// Counts n events at the time and reports whether the last one was limited.
// The first n addresses from 10.0.0.0 on that share one bucket.
std::vector<u32> AddressesOfOneBucket(u32 n) {
  std::vector<u32> addresses;
  const u32 iBucket = LIPRateLimiter::BucketIndex(LIPv4FromOctets(10, 0, 0, 0));
  for (u32 i = 0; addresses.size() < n; ++i) {
    const u32 address = LIPv4FromOctets(10, static_cast<u8>(i >> 16), static_cast<u8>(i >> 8), static_cast<u8>(i));
    if (LIPRateLimiter::BucketIndex(address) == iBucket) addresses.push_back(address);
  }
  return addresses;
}

bool CountTimes(LIPRateLimiter& table, u32 address, int n, u32 now, u32 shortLimit = 75, u32 longLimit = 3000) {
  bool bLimited = false;
  for (int i = 0; i < n; ++i) bLimited = table.CountAndCheckAt(address, shortLimit, longLimit, now);
  return bLimited;
}

TEST(LIPRateLimiter, SeventySixthEventInTheShortWindowIsLimited) {
  LIPRateLimiter table;
  EXPECT_FALSE(CountTimes(table, kClient, 75, kStart));
  EXPECT_TRUE(table.CountAndCheckAt(kClient, 75, 3000, kStart + 29999));
  EXPECT_TRUE(table.IsLimitedAt(kClient, 75, 3000, kStart + 29999));
  // Another address of the same bucket is not affected.
  EXPECT_FALSE(table.CountAndCheckAt(LIPv4FromOctets(203, 0, 113, 8), 75, 3000, kStart));
}

TEST(LIPRateLimiter, ShortWindowHalvesOrRestartsWithItsAge) {
  struct Case {
    u32 age;
    u32 count;  // after the next event
    u32 start;
  };
  const Case cases[] = {
      {29999, 41, kStart},          // same window: kept
      {30000, 21, kStart + 30000},  // halved once, window moves on by 30 s
      {89999, 21, kStart + 30000},
      {90000, 1, kStart + 90000},  // quiet long enough: starts again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    LIPRateLimiter table;
    CountTimes(table, kClient, 40, kStart);
    const LIPRateLimiter::Entry entry = table.CountAt(kClient, kStart + c.age);
    EXPECT_EQ(entry.iShortCount, c.count);
    EXPECT_EQ(entry.iShortStart, c.start);
  }
}

TEST(LIPRateLimiter, LongWindowHalvesAfterTwelveHours) {
  LIPRateLimiter table;
  CountTimes(table, kClient, 10, kStart);
  LIPRateLimiter::Entry entry = table.CountAt(kClient, kStart + 43200000u);
  EXPECT_EQ(entry.iLongCount, 6u);
  EXPECT_EQ(entry.iLongStart, kStart + 43200000u);
  entry = table.CountAt(kClient, kStart + 43200000u + 129600000u);
  EXPECT_EQ(entry.iLongCount, 1u);
}

TEST(LIPRateLimiter, LongLimitAppliesAcrossShortWindows) {
  LIPRateLimiter table;
  u32 now = kStart;
  // 25 logon attempts spread so that no short window sees more than 5.
  for (int i = 0; i < 25; ++i) {
    EXPECT_FALSE(table.CountAndCheckAt(kClient, 5, 25, now)) << i;
    now += 100000;
  }
  EXPECT_TRUE(table.CountAndCheckAt(kClient, 5, 25, now));
}

TEST(LIPRateLimiter, TrustedAddressHasFiveTimesTheLimits) {
  LIPRateLimiter table;
  table.TrustAt(kClient, kStart);
  EXPECT_FALSE(CountTimes(table, kClient, 375, kStart));
  EXPECT_TRUE(table.CountAndCheckAt(kClient, 75, 3000, kStart));

  LIPRateLimiter longTable;
  longTable.TrustAt(kClient, kStart);
  u32 now = kStart;
  for (int i = 0; i < 15000; i += 300) {
    EXPECT_FALSE(CountTimes(longTable, kClient, 300, now)) << i;
    now += 100000;
  }
  EXPECT_TRUE(longTable.CountAndCheckAt(kClient, 75, 3000, now));
}

TEST(LIPRateLimiter, CountsAboveTheLimitAreCappedAtEightTimes) {
  LIPRateLimiter table;
  CountTimes(table, kClient, 1000, kStart);
  LIPRateLimiter::Entry entry;
  ASSERT_TRUE(table.FindEntryForTesting(kClient, &entry));
  EXPECT_EQ(entry.iShortCount, 600u);
  // Quiet windows halve it back under the limit: 600 -> 300 -> 150 -> 75.
  EXPECT_TRUE(table.CountAndCheckAt(kClient, 75, 3000, kStart + 30000));
  EXPECT_FALSE(table.IsLimitedAt(kClient, 75, 3000, kStart + 150000));
}

TEST(LIPRateLimiter, IsLimitedWithoutCountingResetsStaleCounts) {
  LIPRateLimiter table;
  EXPECT_FALSE(table.IsLimitedAt(kClient, 35, 2000, kStart));  // no entry
  CountTimes(table, kClient, 36, kStart, 35, 2000);
  EXPECT_TRUE(table.IsLimitedAt(kClient, 35, 2000, kStart + 89999));
  LIPRateLimiter::Entry entry;
  ASSERT_TRUE(table.FindEntryForTesting(kClient, &entry));
  EXPECT_EQ(entry.iShortCount, 36u);  // not counted
  EXPECT_FALSE(table.IsLimitedAt(kClient, 35, 2000, kStart + 90000));
  ASSERT_TRUE(table.FindEntryForTesting(kClient, &entry));
  EXPECT_EQ(entry.iShortCount, 0u);
  EXPECT_EQ(entry.iShortStart, kStart + 90000);
}

TEST(LIPRateLimiter, AnAddressNewToAFullBucketReplacesTheLeastCountedNewestEntry) {
  LIPRateLimiter table;
  const std::vector<u32> addresses = AddressesOfOneBucket(LIPRateLimiter::kBucketEntries + 1);
  // The bucket's 64 entries: the first 60 counted twice, the last four once.
  for (u32 i = 0; i < LIPRateLimiter::kBucketEntries; ++i) {
    (void)table.CountAt(addresses[i], kStart + i * 10);
    if (i < 60) (void)table.CountAt(addresses[i], kStart + 1000);
  }
  const u32 newcomer = addresses[LIPRateLimiter::kBucketEntries];
  (void)table.CountAt(newcomer, kStart + 2000);
  LIPRateLimiter::Entry entry;
  EXPECT_TRUE(table.FindEntryForTesting(newcomer, &entry));
  // Of the four counted once, the newest (the 64th) made room.
  for (u32 i = 0; i < LIPRateLimiter::kBucketEntries; ++i) {
    EXPECT_EQ(table.FindEntryForTesting(addresses[i], &entry), i != 63) << i;
  }
}

TEST(LIPRateLimiter, AnAddressNearItsLimitIsKeptThoughOthersCountMore) {
  LIPRateLimiter table;
  const std::vector<u32> addresses = AddressesOfOneBucket(LIPRateLimiter::kBucketEntries + 1);
  // Three failures against a limit of four: more than half way.
  const u32 guesser = addresses[0];
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(table.CountAndCheckAt(guesser, 4, 24, kStart));
  // The other 63 entries have more events, but no limit test found them near one.
  for (u32 i = 1; i < LIPRateLimiter::kBucketEntries; ++i) {
    for (int n = 0; n < 5; ++n) (void)table.CountAt(addresses[i], kStart + 100);
  }
  (void)table.CountAt(addresses[LIPRateLimiter::kBucketEntries], kStart + 200);
  LIPRateLimiter::Entry entry;
  ASSERT_TRUE(table.FindEntryForTesting(guesser, &entry)) << "its counts would start again";
  EXPECT_EQ(entry.iShortCount, 3u);
  EXPECT_TRUE(table.FindEntryForTesting(addresses[LIPRateLimiter::kBucketEntries], &entry));
  // Its next two failures reach the limit.
  EXPECT_FALSE(table.CountAndCheckAt(guesser, 4, 24, kStart + 300));
  EXPECT_TRUE(table.CountAndCheckAt(guesser, 4, 24, kStart + 300));
}

TEST(LIPRateLimiter, AddressesOverTheirLimitStayWhenEveryEntryIsHeld) {
  LIPRateLimiter table;
  const u32 iCount = LIPRateLimiter::kBucketEntries + 20;
  const std::vector<u32> addresses = AddressesOfOneBucket(iCount);
  // 84 addresses of one bucket, each over its limit of ten.
  for (const u32 address : addresses) EXPECT_TRUE(CountTimes(table, address, 11, kStart, 10, 100));
  // A crowd of fresh addresses of other networks passes.
  for (u32 i = 0; i < 5000; ++i)
    (void)table.CountAt(LIPv4FromOctets(172, 16, static_cast<u8>(i >> 8), static_cast<u8>(i)), kStart + 10);
  for (const u32 address : addresses) EXPECT_TRUE(table.IsLimitedAt(address, 10, 100, kStart + 20));
}

// Addresses of one network that rotate, one failure each in turn: with the
// bucket chosen by the first octet and sixteen entries, seventeen of them
// pushed each other out for ever. Every one reaches its limit now.
TEST(LIPRateLimiter, RotatingAddressesOfOneNetworkEachReachTheirLimit) {
  for (const u32 iAddresses : {17u, 100u, 1000u}) {
    SCOPED_TRACE(iAddresses);
    LIPRateLimiter table;
    u32 iNow = kStart;
    u32 iLimitedChecks = 0;
    for (u32 iRound = 0; iRound < 11; ++iRound) {
      for (u32 i = 0; i < iAddresses; ++i) {
        const u32 address = LIPv4FromOctets(10, 20, static_cast<u8>(i >> 8), static_cast<u8>(i));
        if (table.IsLimitedAt(address, 10, 100, iNow)) ++iLimitedChecks;
        (void)table.CountAndCheckAt(address, 10, 100, iNow);
        ++iNow;
      }
    }
    // Eleven failures in one short window: over the limit of ten, each one.
    EXPECT_EQ(iLimitedChecks, 0u);
    for (u32 i = 0; i < iAddresses; ++i) {
      EXPECT_TRUE(
          table.IsLimitedAt(LIPv4FromOctets(10, 20, static_cast<u8>(i >> 8), static_cast<u8>(i)), 10, 100, iNow))
          << i;
    }
  }
}

TEST(LIPRateLimiter, PenaltiesReachTheConnectionLimitAfterThreeBotRequests) {
  LIPRateLimiter table;
  table.PenalizeAt(kClient, kStart);
  LIPRateLimiter::Entry entry;
  ASSERT_TRUE(table.FindEntryForTesting(kClient, &entry));
  EXPECT_EQ(entry.iShortCount, 16u);
  EXPECT_EQ(entry.iLongCount, 64u);
  table.PenalizeAt(kClient, kStart);
  EXPECT_FALSE(table.CountAndCheckAt(kClient, 75, 3000, kStart));  // 65
  table.PenalizeAt(kClient, kStart);
  EXPECT_TRUE(table.CountAndCheckAt(kClient, 75, 3000, kStart));
  // Many penalties in a row never wrap the counts back to small values.
  for (int i = 0; i < 40; ++i) table.PenalizeAt(kClient, kStart);
  EXPECT_TRUE(table.IsLimitedAt(kClient, 75, 3000, kStart));
}

TEST(LIPRateLimiter, TrustReplacesTheLeastRecentlySeenAddress) {
  LIPRateLimiter table;
  const std::vector<u32> addresses = AddressesOfOneBucket(LIPRateLimiter::kBucketTrusted + 1);
  for (u32 i = 0; i < LIPRateLimiter::kBucketTrusted; ++i) table.TrustAt(addresses[i], kStart + 10 + i);
  table.TrustAt(addresses[0], kStart + 500);  // seen again: refreshed
  const u32 newcomer = addresses[LIPRateLimiter::kBucketTrusted];
  table.TrustAt(newcomer, kStart + 600);  // same bucket, new
  EXPECT_TRUE(table.IsTrustedForTesting(addresses[0]));
  EXPECT_FALSE(table.IsTrustedForTesting(addresses[1]));
  EXPECT_TRUE(table.IsTrustedForTesting(newcomer));
}

TEST(LIPRateLimiter, GlobalTablesAreDistinct) {
  EXPECT_NE(&LGetConnectionRateTable(), &LGetLoginRateTable());
  EXPECT_NE(&LGetLoginRateTable(), &LGetSessionRateTable());
}

}  // namespace

namespace {

TEST(LIPRateLimiter, FreshAddressesMakeRoomForEachOtherBeforeAnAddressCountedOften) {
  LIPRateLimiter table;
  const std::vector<u32> addresses = AddressesOfOneBucket(201);
  // An address with four failures, one short of its limit, counted first.
  const u32 guesser = addresses[0];
  for (int i = 0; i < 4; ++i) (void)table.CountAt(guesser, kStart);
  // Two hundred fresh addresses of its bucket, one event each, later on.
  for (u32 i = 1; i <= 200; ++i) (void)table.CountAt(addresses[i], kStart + 1000 + i);
  LIPRateLimiter::Entry entry;
  ASSERT_TRUE(table.FindEntryForTesting(guesser, &entry)) << "its counts would start again";
  EXPECT_EQ(entry.iShortCount, 4u);
  // Its next failure finds it over the limit.
  EXPECT_TRUE(table.CountAndCheckAt(guesser, 4, 24, kStart + 2000));
}

// Neighbouring addresses spread over the buckets instead of filling one.
TEST(LIPRateLimiter, TheAddressesOfOneNetworkSpreadOverTheBuckets) {
  std::vector<u32> perBucket(LIPRateLimiter::kBuckets, 0);
  for (u32 i = 0; i < 1000; ++i)
    ++perBucket[LIPRateLimiter::BucketIndex(LIPv4FromOctets(127, 0, static_cast<u8>(i >> 8), static_cast<u8>(i)))];
  for (u32 i = 0; i < LIPRateLimiter::kBuckets; ++i) EXPECT_LE(perBucket[i], LIPRateLimiter::kBucketEntries / 2) << i;
}

}  // namespace
