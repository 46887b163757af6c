#include "net/LIPRateLimiter.h"

#include <gtest/gtest.h>

#include "net/LIPv4.h"

namespace {

const u32 kStart = 4000000000u;  // near the wrap of the 32-bit clock
const u32 kClient = LIPv4FromOctets(203, 0, 113, 7);

// Counts n events at the time and reports whether the last one was limited.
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

TEST(LIPRateLimiter, SeventeenthAddressOfABucketEvictsTheOldestWindow) {
  LIPRateLimiter table;
  // 10.x and 74.x share a bucket (10 = 74 mod 64).
  auto address = [](u32 i) { return LIPv4FromOctets(i % 2 == 0 ? 10 : 74, 0, 0, static_cast<u8>(i)); };
  for (u32 i = 0; i < 16; ++i) table.CountAt(address(i), kStart + i * 10);
  // The first entry's window moves on, so the second one is now the oldest.
  table.CountAt(address(0), kStart + 30000);
  LIPRateLimiter::Entry entry;
  table.CountAt(LIPv4FromOctets(138, 1, 1, 1), kStart + 30100);  // 138 mod 64 = 10
  EXPECT_TRUE(table.FindEntryForTesting(LIPv4FromOctets(138, 1, 1, 1), &entry));
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ(table.FindEntryForTesting(address(i), &entry), i != 1) << i;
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
  for (u32 i = 0; i < 96; ++i) table.TrustAt(LIPv4FromOctets(20, 0, 0, static_cast<u8>(i)), kStart + 10 + i);
  table.TrustAt(LIPv4FromOctets(20, 0, 0, 0), kStart + 500);  // seen again: refreshed
  table.TrustAt(LIPv4FromOctets(84, 9, 9, 9), kStart + 600);  // same bucket, new
  EXPECT_TRUE(table.IsTrustedForTesting(LIPv4FromOctets(20, 0, 0, 0)));
  EXPECT_FALSE(table.IsTrustedForTesting(LIPv4FromOctets(20, 0, 0, 1)));
  EXPECT_TRUE(table.IsTrustedForTesting(LIPv4FromOctets(84, 9, 9, 9)));
}

TEST(LIPRateLimiter, GlobalTablesAreDistinct) {
  EXPECT_NE(&LGetConnectionRateTable(), &LGetLoginRateTable());
  EXPECT_NE(&LGetLoginRateTable(), &LGetSessionRateTable());
}

}  // namespace

namespace {

TEST(LIPRateLimiter, FreshAddressesMakeRoomForEachOtherBeforeAnAddressCountedOften) {
  LIPRateLimiter table;
  // An address with four failures, one short of its limit, counted first.
  const u32 guesser = LIPv4FromOctets(10, 9, 9, 9);
  for (int i = 0; i < 4; ++i) (void)table.CountAt(guesser, kStart);
  // Two hundred fresh addresses of its bucket, one event each, later on.
  for (u32 i = 0; i < 200; ++i)
    (void)table.CountAt(LIPv4FromOctets(74, 1, static_cast<u8>(i / 250), static_cast<u8>(i)), kStart + 1000 + i);
  LIPRateLimiter::Entry entry;
  ASSERT_TRUE(table.FindEntryForTesting(guesser, &entry)) << "its counts would start again";
  EXPECT_EQ(entry.iShortCount, 4u);
  // Its next failure finds it over the limit.
  EXPECT_TRUE(table.CountAndCheckAt(guesser, 4, 24, kStart + 2000));
}

}  // namespace
