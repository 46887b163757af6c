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
  // The turns are far enough apart for the threads below to be waiting
  // well before the next one, even on a loaded machine.
  LGuessPacer pacer(2, 1500);
  Spend(pacer, 2);
  const u32 guesser = 1;
  const u32 fresh = 2;
  // The guesser takes the turn that is free now.
  ASSERT_EQ(pacer.AwaitTurn(nullptr, guesser), LGuessPacer::Turn::kCheck);
  std::mutex lock;
  std::vector<std::string> order;
  std::thread second([&] {
    EXPECT_EQ(pacer.AwaitTurn(nullptr, guesser), LGuessPacer::Turn::kCheck);
    std::lock_guard hold(lock);
    order.push_back("guesser");
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A further guess of the same address while one waits: refused at once.
  EXPECT_EQ(pacer.AwaitTurn(nullptr, guesser), LGuessPacer::Turn::kBusyAddress);
  std::thread third([&] {
    EXPECT_EQ(pacer.AwaitTurn(nullptr, fresh), LGuessPacer::Turn::kCheck);
    std::lock_guard hold(lock);
    order.push_back("fresh");
  });
  second.join();
  third.join();
  EXPECT_EQ(order, (std::vector<std::string>{"fresh", "guesser"}));
}

}  // namespace
