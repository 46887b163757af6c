#include "net/LGuessPacer.h"

#include <gtest/gtest.h>

#include <chrono>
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
  for (int i = 0; i < 10; ++i) EXPECT_EQ(pacer.AwaitTurn(nullptr, 1), LGuessPacer::Turn::kCheck);
  Spend(pacer, 3);
  EXPECT_TRUE(pacer.IsPacing());
  // The first paced turn is free; the next one would wait a minute.
  EXPECT_EQ(pacer.AwaitTurn(nullptr, 2), LGuessPacer::Turn::kCheck);
}

TEST(LGuessPacer, AnAddressThatWasNotGuessingGoesFirstAndEachAddressWaitsOnce) {
  // Turns a minute apart: the test brings each one on when its waiters are
  // all waiting, whatever the machine's load.
  LGuessPacer pacer(2, 60000);
  Spend(pacer, 2);
  const u32 guesser = 1;
  const u32 fresh = 2;
  const auto waitForWaiting = [&](size_t n) {
    for (int i = 0; i < 3000 && pacer.WaitingForTesting() != n; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pacer.WaitingForTesting();
  };
  // The guesser takes the turn that is free now.
  ASSERT_EQ(pacer.AwaitTurn(nullptr, guesser), LGuessPacer::Turn::kCheck);
  std::mutex lock;
  std::vector<std::string> order;
  std::thread second([&] {
    EXPECT_EQ(pacer.AwaitTurn(nullptr, guesser), LGuessPacer::Turn::kCheck);
    std::lock_guard hold(lock);
    order.push_back("guesser");
  });
  EXPECT_EQ(waitForWaiting(1), 1u);
  // A further guess of the same address while one waits: refused at once.
  EXPECT_EQ(pacer.AwaitTurn(nullptr, guesser), LGuessPacer::Turn::kBusyAddress);
  std::thread third([&] {
    EXPECT_EQ(pacer.AwaitTurn(nullptr, fresh), LGuessPacer::Turn::kCheck);
    std::lock_guard hold(lock);
    order.push_back("fresh");
  });
  EXPECT_EQ(waitForWaiting(2), 2u);
  // The next turn: the address that was not guessing takes it; the guesser
  // waits for the one after.
  pacer.TurnNowForTesting();
  third.join();
  EXPECT_EQ(order, (std::vector<std::string>{"fresh"}));
  EXPECT_EQ(pacer.WaitingForTesting(), 1u);
  pacer.TurnNowForTesting();
  second.join();
  EXPECT_EQ(order, (std::vector<std::string>{"fresh", "guesser"}));
}

}  // namespace
