#include "net/LGuessPacer.h"

#include <algorithm>
#include <chrono>

#include "foundation/LJobContext.h"
#include "foundation/LPoll.h"

namespace {

// A waiting check looks at its job's stop request this often.
constexpr u64 kStopSliceMs = 200;
// Addresses remembered while pacing; beyond, they start again from none.
constexpr u64 kMaxRemembered = 65536;

}  // namespace

void LGuessPacer::Refill(u64 iNow) {
  if (iLastRefillMs == 0 || iNow < iLastRefillMs) {
    iLastRefillMs = iNow;
    return;
  }
  const u64 iGained = (iNow - iLastRefillMs) / iIntervalMs;
  if (iGained == 0) return;
  iLastRefillMs += iGained * iIntervalMs;
  iBudget = std::min<i64>(static_cast<i64>(iBurst), iBudget + static_cast<i64>(iGained));
  if (iBudget < static_cast<i64>(iBurst)) return;
  iLastRefillMs = iNow;
  if (turnsTaken.size() >= kMaxRemembered) turnsTaken.clear();
  // A full budget: the guessing is over, every address starts afresh.
  if (waiters.empty()) turnsTaken.clear();
}

bool LGuessPacer::IsFirst(const Waiter& waiter) {
  const u32 iTurns = turnsTaken[waiter.iAddress];
  for (const Waiter& other : waiters) {
    if (other.iTicket == waiter.iTicket) continue;
    const u32 iOther = turnsTaken[other.iAddress];
    if (iOther < iTurns || (iOther == iTurns && other.iTicket < waiter.iTicket)) return false;
  }
  return true;
}

void LGuessPacer::Forget(u64 iTicket) {
  const auto it = std::find_if(waiters.begin(), waiters.end(),
                               [iTicket](const Waiter& waiter) { return waiter.iTicket == iTicket; });
  if (it != waiters.end()) waiters.erase(it);
  turns.notify_all();
}

LGuessPacer::Turn LGuessPacer::AwaitTurn(LJobContext* pJob, u32 iAddress) {
  std::unique_lock<std::mutex> hold(lock);
  Refill(LMonotonicMs());
  if (iBudget > 0 && waiters.empty()) {
    ++turnsTaken[iAddress];
    return Turn::kCheck;
  }
  for (const Waiter& other : waiters) {
    if (other.iAddress == iAddress) return Turn::kBusyAddress;
  }
  if (waiters.size() >= kMaxWaiters && turnsTaken.count(iAddress) != 0) return Turn::kBusyAddress;
  const Waiter me{iNextTicket++, iAddress};
  waiters.push_back(me);
  for (;;) {
    const u64 iNow = LMonotonicMs();
    Refill(iNow);
    if (IsFirst(me) && (iBudget > 0 || iNow >= iNextTurnMs)) {
      if (iBudget <= 0) iNextTurnMs = iNow + iIntervalMs;
      ++turnsTaken[iAddress];
      Forget(me.iTicket);
      return Turn::kCheck;
    }
    if (pJob != nullptr && pJob->IsStopRequested()) {
      Forget(me.iTicket);
      return Turn::kStopped;
    }
    const u64 iUntil = iNextTurnMs > iNow ? iNextTurnMs : iNow + iIntervalMs;
    const u64 iWait = std::min<u64>(iUntil - iNow, kStopSliceMs);
    turns.wait_for(hold, std::chrono::milliseconds(iWait == 0 ? 1 : iWait));
  }
}

void LGuessPacer::CountFailure() {
  std::lock_guard<std::mutex> hold(lock);
  Refill(LMonotonicMs());
  if (iBudget > -static_cast<i64>(iBurst)) --iBudget;
}

bool LGuessPacer::IsPacing() {
  std::lock_guard<std::mutex> hold(lock);
  Refill(LMonotonicMs());
  return iBudget <= 0;
}

void LGuessPacer::ResetForTesting(u32 iNewBurst, u32 iNewIntervalMs) {
  std::lock_guard<std::mutex> hold(lock);
  iBurst = iNewBurst != 0 ? iNewBurst : iInitialBurst;
  iIntervalMs = iNewIntervalMs != 0 ? iNewIntervalMs : iInitialIntervalMs;
  iBudget = iBurst;
  iLastRefillMs = 0;
  iNextTurnMs = 0;
  turnsTaken.clear();
}

size_t LGuessPacer::WaitingForTesting() {
  std::lock_guard<std::mutex> hold(lock);
  return waiters.size();
}

void LGuessPacer::TurnNowForTesting() {
  std::lock_guard<std::mutex> hold(lock);
  iNextTurnMs = 0;
  turns.notify_all();
}
