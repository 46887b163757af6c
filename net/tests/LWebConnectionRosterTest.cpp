// Which reading connection makes room at the cap: one of the address with the
// most connections, the one reading longest, however late the connections'
// threads got to run.

#include "net/LWebConnectionRoster.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>

#include "foundation/LPoll.h"
#include "foundation/LThread.h"

namespace {

// A connection that is never started: only its stop request is looked at.
class IdleConnection : public LThread {
 protected:
  void Run() override {}
};

// Waits until the monotonic clock has moved on, so the next step happens in
// a later millisecond than the one before.
void NextMillisecond() {
  const u64 now = LMonotonicMs();
  while (LMonotonicMs() == now) {
  }
}

constexpr u32 kCrowd = 0x0200007f;  // 127.0.0.2
constexpr u32 kOther = 0x0300007f;  // 127.0.0.3

TEST(LWebConnectionRoster, TheConnectionAcceptedFirstMakesRoomWhicheverThreadSaidItReadsFirst) {
  // Accepted in the order a, b, c (the crowd's) and d (another address);
  // each phase in a millisecond of its own.
  std::array<IdleConnection, 4> connections;
  IdleConnection& a = connections[0];
  IdleConnection& b = connections[1];
  IdleConnection& c = connections[2];
  IdleConnection& d = connections[3];
  LWebConnectionRoster roster;
  roster.Join(&a, kCrowd);
  NextMillisecond();
  roster.Join(&b, kCrowd);
  NextMillisecond();
  roster.Join(&c, kCrowd);
  NextMillisecond();
  roster.Join(&d, kOther);
  NextMillisecond();
  // Their threads begin reading late and out of order: the oldest last.
  for (IdleConnection* connection : {&d, &c, &b, &a}) {
    roster.SetReading(connection, true);
    NextMillisecond();
  }

  ASSERT_TRUE(roster.MakeRoom());
  EXPECT_TRUE(a.IsStopRequested()) << "the first accepted of the crowd's address makes room";
  EXPECT_FALSE(b.IsStopRequested());
  EXPECT_FALSE(c.IsStopRequested());
  EXPECT_FALSE(d.IsStopRequested());

  // A connection that served a page and reads again starts a new phase: b,
  // which read the longest without a break now, goes next, before c.
  roster.SetReading(&c, false);
  NextMillisecond();
  roster.SetReading(&c, true);
  ASSERT_TRUE(roster.MakeRoom());
  EXPECT_TRUE(b.IsStopRequested());
  EXPECT_FALSE(c.IsStopRequested());

  // A connection serving a page is never cut off: c reads, d serves.
  roster.SetReading(&d, false);
  ASSERT_TRUE(roster.MakeRoom());
  EXPECT_TRUE(c.IsStopRequested());
  EXPECT_FALSE(d.IsStopRequested());
  EXPECT_FALSE(roster.MakeRoom()) << "only a serving connection is left";

  for (IdleConnection& connection : connections) roster.Leave(&connection);
}

// A serving connection whose client has taken none of its answer for a while
// makes room too: after the reading ones of its address, before anything of
// an address with fewer connections. One whose answer moves, or stalled only
// a moment ago, is never cut off.
TEST(LWebConnectionRoster, AServingConnectionWhoseClientTakesNothingMakesRoom) {
  std::array<IdleConnection, 7> connections;
  std::array<std::atomic<u64>, 7> marks{};
  LWebConnectionRoster roster;
  // The crowd: a, b, c, d and g; another address: e, f.
  const u32 arrAddresses[7] = {kCrowd, kCrowd, kCrowd, kCrowd, kOther, kOther, kCrowd};
  for (size_t i = 0; i < connections.size(); ++i) {
    roster.Join(&connections[i], arrAddresses[i], &marks[i]);
    roster.SetReading(&connections[i], false);
  }
  const u64 iNow = LMonotonicMs();
  const u64 iLongAgo = iNow - 10 * LWebConnectionRoster::kStalledMs;
  marks[0] = 0;                              // a: its bytes move
  marks[1] = iLongAgo + 5;                   // b: stalled long
  marks[2] = iLongAgo;                       // c: stalled longer
  marks[3] = iNow + 60000;                   // d: stalled only after the clock was read
  marks[4] = iLongAgo + 50;                  // e: stalled long, of the smaller address
  marks[5] = 0;                              // f: its bytes move
  roster.SetReading(&connections[6], true);  // g reads its next request
  EXPECT_EQ(roster.StalledForTesting(), 3u);

  const auto stopped = [&] {
    std::string names;
    for (size_t i = 0; i < connections.size(); ++i) {
      if (connections[i].IsStopRequested()) names += static_cast<char>('a' + i);
    }
    return names;
  };
  ASSERT_TRUE(roster.MakeRoom());
  EXPECT_EQ(stopped(), "g") << "a reading connection of the crowd first";
  ASSERT_TRUE(roster.MakeRoom());
  EXPECT_EQ(stopped(), "cg") << "then the crowd's longest stalled";
  ASSERT_TRUE(roster.MakeRoom());
  EXPECT_EQ(stopped(), "bcg");
  // Both addresses now hold two connections that are not stopping: the
  // stalled one of the other address goes, d has not stalled long enough.
  ASSERT_TRUE(roster.MakeRoom());
  EXPECT_EQ(stopped(), "bceg");
  EXPECT_FALSE(roster.MakeRoom()) << "a and f answer clients that take their bytes, d stalled a moment ago";
  EXPECT_EQ(roster.StalledForTesting(), 0u);
  for (IdleConnection& connection : connections) roster.Leave(&connection);
}

// The pages of the account served the most, once it holds more than a
// quarter of the places, make room as well: the one served longest, ranked by
// its address's connections like the others. An account within its share,
// and pages of no account, are never cut off.
TEST(LWebConnectionRoster, AnAccountOverItsShareOfPlacesGivesUpItsLongestServedPage) {
  constexpr u64 kCap = 8;  // a share of 2
  std::array<IdleConnection, 7> connections;
  LWebConnectionRoster roster;
  // Of one address: a, b, c serve one account's pages (a first); d, e
  // another's; f pages of no account. g, of another address, reads.
  const u64 arrAccounts[7] = {7, 7, 7, 9, 9, 0, 0};
  for (size_t i = 0; i < connections.size(); ++i) {
    roster.Join(&connections[i], i < 6 ? kOther : kCrowd);
    if (i < 6) roster.SetReading(&connections[i], false);
    roster.SetAccount(&connections[i], arrAccounts[i]);
    NextMillisecond();
  }
  const auto stopped = [&] {
    std::string names;
    for (size_t i = 0; i < connections.size(); ++i) {
      if (connections[i].IsStopRequested()) names += static_cast<char>('a' + i);
    }
    return names;
  };
  ASSERT_TRUE(roster.MakeRoom(kCap));
  EXPECT_EQ(stopped(), "a") << "the address with six connections first";
  ASSERT_TRUE(roster.MakeRoom(kCap));
  EXPECT_EQ(stopped(), "ag") << "every account within its share: the reading one";
  EXPECT_FALSE(roster.MakeRoom(kCap));
  // A page that ended and a new request that reads.
  roster.SetReading(&connections[1], true);
  ASSERT_TRUE(roster.MakeRoom(kCap));
  EXPECT_EQ(stopped(), "abg");
  for (IdleConnection& connection : connections) roster.Leave(&connection);
}

}  // namespace
