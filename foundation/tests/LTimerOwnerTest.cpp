/*
 * Checks LTimerOwner against a fake clock, so no test really waits: time moves through AdvanceMs.
 * RecordingOwner notes the id and fake time of each OnTimer call, and the tests compare that
 * history, order included, with a literal list. LiveTimers gives a second view, the platform
 * timers still held; a timer that has fired stays in that count until it is removed.
 */
#include "foundation/LTimerOwner.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "foundation/tests/FakeMainLoop.h"

namespace {

// Records (id, time) of every firing on the fake clock.
class RecordingOwner : public LTimerOwner {
 public:
  explicit RecordingOwner(FakeMainLoop& fakeLoop) : loop(fakeLoop) {}
  // The timers go before arrFired and fnOnFire do, so no firing can reach members already
  // destroyed.
  ~RecordingOwner() override { RemoveAll(); }
  std::vector<std::pair<int, u64>> arrFired;
  std::function<void(int)> fnOnFire;
  void OnTimer(int iId) override {
    arrFired.emplace_back(iId, loop.NowMs());
    if (fnOnFire) fnOnFire(iId);
  }

 private:
  FakeMainLoop& loop;
};

using Firings = std::vector<std::pair<int, u64>>;

TEST(LTimerOwner, ABurstOfSetsFiresOnceAfterTheLastOne) {
  FakeMainLoop loop;
  RecordingOwner owner(loop);
  // The sets fall at 0, 20, 40, 60 and 80 ms, each before the previous 100 ms ran out, so only the
  // last counts: 80 + 100 = 180.
  for (int i = 0; i < 5; ++i) {
    owner.SetTimer(12, 100);
    loop.AdvanceMs(20);
  }
  // The last set was at 80 ms.
  loop.AdvanceMs(1000);
  EXPECT_EQ(owner.arrFired, (Firings{{12, 180}}));
  EXPECT_EQ(loop.LiveTimers(), 1u) << "one platform timer serves the id";
}

TEST(LTimerOwner, AFiredTimerFiresAgainWhenSetAgain) {
  FakeMainLoop loop;
  RecordingOwner owner(loop);
  owner.SetTimer(3, 50);
  loop.AdvanceMs(100);
  loop.AdvanceMs(1000);
  EXPECT_EQ(owner.arrFired, (Firings{{3, 50}})) << "one-shot: idle after it fired";
  // The clock stands at 100 + 1000 = 1100, so 30 ms more gives 1130.
  owner.SetTimer(3, 30);
  loop.AdvanceMs(100);
  EXPECT_EQ(owner.arrFired, (Firings{{3, 50}, {3, 1130}}));
}

TEST(LTimerOwner, TimersOfDifferentIdsAreIndependent) {
  FakeMainLoop loop;
  RecordingOwner owner(loop);
  owner.SetTimer(1, 300);
  owner.SetTimer(2, 100);
  owner.SetTimer(-5, 10);  // negative ids are ignored
  loop.AdvanceMs(1000);
  EXPECT_EQ(owner.arrFired, (Firings{{2, 100}, {1, 300}}));
}

TEST(LTimerOwner, RemoveDisarmsAndIgnoresUnknownIds) {
  FakeMainLoop loop;
  RecordingOwner owner(loop);
  owner.Remove(99);
  owner.Remove(-1);
  owner.SetTimer(4, 100);
  owner.SetTimer(5, 100);
  owner.Remove(4);
  loop.AdvanceMs(1000);
  EXPECT_EQ(owner.arrFired, (Firings{{5, 100}}));
  // Id 5 keeps its platform timer after firing; the one of id 4 was freed by Remove.
  EXPECT_EQ(loop.LiveTimers(), 1u);
}

TEST(LTimerOwner, DestroyingTheOwnerRemovesItsArmedTimers) {
  FakeMainLoop loop;
  {
    RecordingOwner owner(loop);
    owner.SetTimer(1, 100);
    owner.SetTimer(2, 200);
  }
  EXPECT_EQ(loop.LiveTimers(), 0u);
  loop.AdvanceMs(1000);  // nothing left that could reach the gone owner
}

TEST(LTimerOwner, OnTimerMayRemoveOrReArmTimersOfItsOwner) {
  FakeMainLoop loop;
  RecordingOwner owner(loop);
  // Timer 2 fires at 10 and 20 and re-arms itself each time; at 30 the count reaches 3 and it
  // stays idle.
  int iRepeats = 0;
  owner.fnOnFire = [&](int iId) {
    if (iId == 1) owner.Remove(1);                          // removes its own, firing timer
    if (iId == 2 && ++iRepeats < 3) owner.SetTimer(2, 10);  // re-arms itself
  };
  owner.SetTimer(1, 5);
  owner.SetTimer(2, 10);
  loop.AdvanceMs(1000);
  EXPECT_EQ(owner.arrFired, (Firings{{1, 5}, {2, 10}, {2, 20}, {2, 30}}));
  EXPECT_EQ(loop.LiveTimers(), 1u) << "the removed timer is freed after its callback";
  owner.StopTimers();
  EXPECT_EQ(loop.LiveTimers(), 0u);
}

}  // namespace
