#include "net/LGuessPacer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The budget spent: every check from here on waits for its turn.
void Spend(LGuessPacer& pacer, int n) {
  for (int i = 0; i < n; ++i) pacer.CountFailure();
}

TEST(LGuessPacer, ChecksRunAtOnceUntilFailuresSpendTheBudget) {
  LGuessPacer pacer(3, 60000);
  EXPECT_FALSE(pacer.IsPacing());
  // Right guesses cost nothing.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(pacer.AwaitTurn(nullptr, 1), LGuessPacer::Turn::kCheck);
    pacer.CountSuccess(1);
  }
  Spend(pacer, 3);
  EXPECT_TRUE(pacer.IsPacing());
  // The first paced turn is free; the next one would wait a minute.
  EXPECT_EQ(pacer.AwaitTurn(nullptr, 2), LGuessPacer::Turn::kCheck);
}

// Runs waiting checks on threads and records the order of their turns.
class Waiters {
 public:
  explicit Waiters(LGuessPacer& pacer) : pacer(pacer) {}
  ~Waiters() {
    for (std::thread& thread : threads) thread.join();
  }
  // A check of the address on its own thread, labelled; it waits until the
  // pacer holds one more waiting check than before.
  void Add(const std::string& label, u32 iAddress, std::function<bool()> gone = {}) {
    const size_t iBefore = pacer.WaitingForTesting();
    threads.emplace_back([this, label, iAddress, gone] {
      const LGuessPacer::Turn turn = pacer.AwaitTurn(nullptr, iAddress, gone);
      // The check is made at once and ends, as a caller's does.
      if (turn == LGuessPacer::Turn::kCheck) pacer.EndCheck();
      std::lock_guard hold(lock);
      results.push_back(label + (turn == LGuessPacer::Turn::kCheck         ? ""
                                 : turn == LGuessPacer::Turn::kBusyAddress ? " busy"
                                                                           : " stopped"));
    });
    EXPECT_TRUE(WaitFor([&] { return pacer.WaitingForTesting() == iBefore + 1; })) << label;
  }
  // Waits until n results came.
  bool WaitForResults(size_t n) {
    return WaitFor([&] {
      std::lock_guard hold(lock);
      return results.size() >= n;
    });
  }
  std::vector<std::string> Results() {
    std::lock_guard hold(lock);
    return results;
  }
  static bool WaitFor(const std::function<bool()>& cond) {
    for (int i = 0; i < 6000; ++i) {
      if (cond()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return cond();
  }

 private:
  LGuessPacer& pacer;
  std::mutex lock;
  std::vector<std::string> results;
  std::vector<std::thread> threads;
};

// Turns a minute apart: each test brings a turn on when its waiters are all
// waiting, whatever the machine's load.
constexpr u32 kMinute = 60000;

TEST(LGuessPacer, AnAddressThatWasNotGuessingGoesFirstAndEachAddressWaitsOnce) {
  LGuessPacer pacer(2, kMinute);
  Spend(pacer, 2);
  const u32 guesser = 1;
  const u32 fresh = 2;
  // The guesser takes the turn that is free now.
  ASSERT_EQ(pacer.AwaitTurn(nullptr, guesser), LGuessPacer::Turn::kCheck);
  pacer.EndCheck();
  Waiters waiters(pacer);
  waiters.Add("guesser", guesser);
  waiters.Add("fresh", fresh);
  // The next turn: the address that was not guessing takes it; the guesser
  // waits for the one after.
  pacer.TurnNowForTesting();
  ASSERT_TRUE(waiters.WaitForResults(1));
  EXPECT_EQ(waiters.Results(), (std::vector<std::string>{"fresh"}));
  EXPECT_EQ(pacer.WaitingForTesting(), 1u);
  pacer.TurnNowForTesting();
  ASSERT_TRUE(waiters.WaitForResults(2));
  EXPECT_EQ(waiters.Results(), (std::vector<std::string>{"fresh", "guesser"}));
}

// A client that asks again while its first request waits (it gave up
// waiting) is not guessing twice: the new request takes the waiting one's
// place, the old one is answered unchecked, and nobody who came later
// overtakes it.
TEST(LGuessPacer, AFurtherCheckOfAWaitingAddressTakesItsPlace) {
  LGuessPacer pacer(1, kMinute);
  Spend(pacer, 1);
  ASSERT_EQ(pacer.AwaitTurn(nullptr, 9), LGuessPacer::Turn::kCheck);
  pacer.EndCheck();
  Waiters waiters(pacer);
  waiters.Add("till first", 1);
  waiters.Add("other", 2);
  // The same address again: still two waiting, the first answered at once.
  const LGuessPacer::Turn again = [&] {
    LGuessPacer::Turn turn = LGuessPacer::Turn::kStopped;
    std::thread retry([&] {
      turn = pacer.AwaitTurn(nullptr, 1);
      pacer.EndCheck();
    });
    EXPECT_TRUE(waiters.WaitForResults(1));
    EXPECT_EQ(pacer.WaitingForTesting(), 2u);
    pacer.TurnNowForTesting();
    retry.join();
    return turn;
  }();
  EXPECT_EQ(again, LGuessPacer::Turn::kCheck) << "the retry is checked at the place of the first";
  EXPECT_EQ(waiters.Results(), (std::vector<std::string>{"till first busy"}));
  pacer.TurnNowForTesting();
  ASSERT_TRUE(waiters.WaitForResults(2));
  EXPECT_EQ(waiters.Results(), (std::vector<std::string>{"till first busy", "other"}));
}

// Addresses whose check was right before go first, however many fresh
// addresses wait; among them, the one with the fewest turns.
TEST(LGuessPacer, AnAddressWithARightCheckBeforeGoesFirst) {
  LGuessPacer pacer(1, kMinute);
  const u32 till = 7;
  pacer.CountSuccess(till);
  Spend(pacer, 1);
  ASSERT_EQ(pacer.AwaitTurn(nullptr, 100), LGuessPacer::Turn::kCheck);
  pacer.CountFailure();
  Waiters waiters(pacer);
  waiters.Add("fresh 1", 101);
  waiters.Add("fresh 2", 102);
  waiters.Add("till", till);
  for (size_t n = 1; n <= 3; ++n) {
    pacer.TurnNowForTesting();
    ASSERT_TRUE(waiters.WaitForResults(n));
  }
  EXPECT_EQ(waiters.Results(), (std::vector<std::string>{"till", "fresh 1", "fresh 2"}));
}

// A check whose client has gone leaves the queue, so it takes no turn; the
// client asking again gets its place back before those that came after it.
TEST(LGuessPacer, AClientThatWentAwayLeavesAndFindsItsPlaceKept) {
  LGuessPacer pacer(1, kMinute);
  Spend(pacer, 1);
  ASSERT_EQ(pacer.AwaitTurn(nullptr, 9), LGuessPacer::Turn::kCheck);
  pacer.EndCheck();
  Waiters waiters(pacer);
  std::atomic<bool> bGone{false};
  waiters.Add("till", 1, [&] { return bGone.load(); });
  waiters.Add("other", 2);
  bGone = true;
  ASSERT_TRUE(waiters.WaitForResults(1));
  EXPECT_EQ(pacer.WaitingForTesting(), 1u);
  waiters.Add("till again", 1);
  pacer.TurnNowForTesting();
  ASSERT_TRUE(waiters.WaitForResults(2));
  pacer.TurnNowForTesting();
  ASSERT_TRUE(waiters.WaitForResults(3));
  EXPECT_EQ(waiters.Results(), (std::vector<std::string>{"till stopped", "till again", "other"}));
}

// With the queue full, an address that has guessed less than the crowd (a
// person who mistyped once) still comes in and goes first: the crowd's check
// that would go last is answered unchecked instead. An address that guessed
// as much as the crowd is the one refused.
TEST(LGuessPacer, AFullQueueLetsInAnAddressWithFewerTurnsInPlaceOfTheLast) {
  LGuessPacer pacer(1000, kMinute);
  const u32 person = 1;
  const auto turn = [&](u32 iAddress) {
    ASSERT_EQ(pacer.AwaitTurn(nullptr, iAddress), LGuessPacer::Turn::kCheck);
    pacer.EndCheck();
  };
  // The person's typo: one turn. The crowd (and one more like it): two each.
  turn(person);
  for (u32 i = 0; i <= LGuessPacer::kMaxWaiters; ++i) {
    turn(1000 + i);
    turn(1000 + i);
  }
  Spend(pacer, 1000);
  turn(9);  // the free paced turn
  Waiters waiters(pacer);
  for (u32 i = 0; i < LGuessPacer::kMaxWaiters; ++i) waiters.Add("crowd " + std::to_string(i), 1000 + i);
  ASSERT_EQ(pacer.WaitingForTesting(), LGuessPacer::kMaxWaiters);
  // One more of the crowd's kind: nobody waiting goes after it.
  EXPECT_EQ(pacer.AwaitTurn(nullptr, 1000 + LGuessPacer::kMaxWaiters), LGuessPacer::Turn::kBusyAddress);
  // The person comes in; the crowd's last is answered unchecked.
  std::atomic<int> iPerson{-1};
  std::thread personThread([&] {
    const LGuessPacer::Turn mine = pacer.AwaitTurn(nullptr, person);
    if (mine == LGuessPacer::Turn::kCheck) pacer.EndCheck();
    iPerson = static_cast<int>(mine);
  });
  EXPECT_TRUE(Waiters::WaitFor([&] { return !waiters.Results().empty() || iPerson.load() != -1; }));
  EXPECT_EQ(iPerson.load(), -1) << "the person was answered before any turn: "
                                << (iPerson.load() == static_cast<int>(LGuessPacer::Turn::kBusyAddress) ? "busy" : "");
  const std::string last = "crowd " + std::to_string(LGuessPacer::kMaxWaiters - 1) + " busy";
  EXPECT_EQ(waiters.Results(), (std::vector<std::string>{last}));
  EXPECT_TRUE(Waiters::WaitFor([&] { return pacer.WaitingForTesting() == LGuessPacer::kMaxWaiters; }));
  pacer.TurnNowForTesting();
  personThread.join();
  EXPECT_EQ(iPerson.load(), static_cast<int>(LGuessPacer::Turn::kCheck)) << "the person's turn came first";
  EXPECT_EQ(waiters.Results(), (std::vector<std::string>{last}));
  // The crowd then has its turns in the order it came.
  while (pacer.WaitingForTesting() > 0) {
    const size_t iBefore = waiters.Results().size();
    pacer.TurnNowForTesting();
    ASSERT_TRUE(waiters.WaitForResults(iBefore + 1));
  }
  const std::vector<std::string> results = waiters.Results();
  ASSERT_EQ(results.size(), LGuessPacer::kMaxWaiters);
  EXPECT_EQ(results[1], "crowd 0");
  EXPECT_EQ(results.back(), "crowd " + std::to_string(LGuessPacer::kMaxWaiters - 2));
}

// Checks that cost more than an interval (a password's hashing) do not pile
// up: with two being made, the next turn waits until one of them has ended,
// while the budget still has room as well as once it is spent.
TEST(LGuessPacer, ATurnWaitsWhileTwoChecksAreBeingMade) {
  LGuessPacer pacer(5, kMinute);
  ASSERT_EQ(pacer.AwaitTurn(nullptr, 8), LGuessPacer::Turn::kCheck);
  ASSERT_EQ(pacer.AwaitTurn(nullptr, 9), LGuessPacer::Turn::kCheck);
  Waiters waiters(pacer);
  waiters.Add("next", 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(pacer.WaitingForTesting(), 1u);
  EXPECT_TRUE(waiters.Results().empty());
  pacer.CountFailure();
  ASSERT_TRUE(waiters.WaitForResults(1));
  EXPECT_EQ(waiters.Results(), (std::vector<std::string>{"next"}));
}

}  // namespace
