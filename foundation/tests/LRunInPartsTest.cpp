#include "foundation/LRunInParts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Every part is done exactly once whatever the number of threads, none when
// there are no parts, and the calling thread takes its share.
TEST(LRunInPartsTest, DoesEveryPartOnceOnAsManyThreadsAsAsked) {
  struct Case {
    u64 parts;
    u64 threads;
  };
  for (const Case c : {Case{0, 4}, Case{1, 8}, Case{7, 1}, Case{1000, 8}, Case{3, 16}}) {
    std::vector<std::atomic<int>> done(c.parts);
    std::mutex lock;
    std::set<std::thread::id> workers;
    const bool bAll = LRunInParts(c.parts, c.threads, [&](u64 part) {
      done[part].fetch_add(1);
      std::lock_guard hold(lock);
      workers.insert(std::this_thread::get_id());
    });
    EXPECT_TRUE(bAll) << c.parts << " parts";
    for (u64 i = 0; i < c.parts; ++i) EXPECT_EQ(done[i].load(), 1) << "part " << i << " of " << c.parts;
    EXPECT_LE(workers.size(), std::max<u64>(1, std::min(c.parts, c.threads)));
    if (c.threads == 1 && c.parts > 0) {
      EXPECT_EQ(workers, (std::set<std::thread::id>{std::this_thread::get_id()}));
    }
  }
}

// Once stop says so, the parts not yet begun are left undone and the
// answer is false; stop is only ever asked on the calling thread. The
// helpers' parts wait until stop has said so, so each helper holds at most
// one part when it does, however the threads are scheduled.
TEST(LRunInPartsTest, StopLeavesThePartsNotBegunUndone) {
  for (const u64 threads : {u64{1}, u64{4}}) {
    const auto caller = std::this_thread::get_id();
    std::atomic<u64> doneCount{0};
    std::atomic<int> asked{0};
    std::atomic<bool> bSaid{false};
    bool bAskedElsewhere = false;
    const bool bAll = LRunInParts(
        100000, threads,
        [&](u64) {
          while (std::this_thread::get_id() != caller && !bSaid.load()) std::this_thread::yield();
          doneCount.fetch_add(1);
        },
        [&] {
          if (std::this_thread::get_id() != caller) bAskedElsewhere = true;
          const bool bStop = asked.fetch_add(1) + 1 == 3;
          if (bStop) bSaid.store(true);
          return bStop;
        });
    EXPECT_FALSE(bAll);
    EXPECT_FALSE(bAskedElsewhere);
    EXPECT_EQ(asked.load(), 3);
    // The caller's three, and one at most for each helper.
    EXPECT_GE(doneCount.load(), 3u) << threads << " threads";
    EXPECT_LE(doneCount.load(), 3u + (threads - 1)) << threads << " threads";
  }
}

}  // namespace
