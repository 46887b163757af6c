/*
 * Paces guess checks by a budget that refills with time and a queue of waiting callers, all
 * guarded by one mutex. AwaitTurn grants a turn at once or queues the caller and loops until it is
 * first, a checking slot is free, and either the budget or the next paced turn allows it. Each
 * kCheck is to be followed by one CountFailure, CountSuccess or EndCheck, which frees the slot and
 * wakes the waiters. There is no timer for the budget: it is brought up to date when a call needs
 * it.
 */
#include "net/LGuessPacer.h"

#include <algorithm>
#include <chrono>

#include "foundation/LJobContext.h"
#include "foundation/LPoll.h"

namespace {

// A waiting check looks at its job's stop request and at its client this often.
constexpr u64 kStopSliceMs = 100;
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
  // Only whole intervals are consumed, so the remainder counts later: with an interval of 1000,
  // from 5000 to 7300 two are gained and the time moves to 7000.
  iLastRefillMs += iGained * iIntervalMs;
  iBudget = std::min<i64>(static_cast<i64>(iBurst), iBudget + static_cast<i64>(iGained));
  if (iBudget < static_cast<i64>(iBurst)) return;
  // Time spent with a full budget is not saved up for later.
  iLastRefillMs = iNow;
  if (turnsTaken.size() >= kMaxRemembered) turnsTaken.clear();
  // A full budget: the guessing is over, every address starts afresh.
  if (waiters.empty()) turnsTaken.clear();
}

// A known address with ticket 9 beats an unknown one with ticket 1; among equals in bKnown, 0
// turns beat 3, and the lower ticket settles a tie.
bool LGuessPacer::GoesBefore(const Waiter& a, const Waiter& b) {
  if (a.bKnown != b.bKnown) return a.bKnown;
  return a.iTurns < b.iTurns || (a.iTurns == b.iTurns && a.iTicket < b.iTicket);
}

bool LGuessPacer::IsFirst(const Waiter& waiter) const {
  for (const Waiter& other : waiters) {
    if (other.iTicket != waiter.iTicket && GoesBefore(other, waiter)) return false;
  }
  return true;
}

bool LGuessPacer::MakeRoomFor(const Waiter& newcomer) {
  auto last = waiters.end();
  for (auto it = waiters.begin(); it != waiters.end(); ++it) {
    if (last == waiters.end() || GoesBefore(*last, *it)) last = it;
  }
  if (last == waiters.end() || !GoesBefore(newcomer, *last)) return false;
  // Its caller finds its place gone and is answered unchecked.
  waiters.erase(last);
  turns.notify_all();
  return true;
}

// Searches by call, not ticket, because a takeover keeps the ticket and changes iCaller. The
// pointer holds only until the queue changes or the lock is released.
LGuessPacer::Waiter* LGuessPacer::FindCaller(u64 iCaller) {
  for (Waiter& waiter : waiters) {
    if (waiter.iCaller == iCaller) return &waiter;
  }
  return nullptr;
}

void LGuessPacer::Forget(u64 iTicket) {
  const auto it = std::find_if(waiters.begin(), waiters.end(),
                               [iTicket](const Waiter& waiter) { return waiter.iTicket == iTicket; });
  if (it != waiters.end()) waiters.erase(it);
  turns.notify_all();
}

bool LGuessPacer::IsKnown(u32 iAddress, u64 iNow) const {
  const auto it = known.find(iAddress);
  return it != known.end() && iNow - it->second < kKnownMs;
}

u64 LGuessPacer::TakeTicket(u32 iAddress, u64 iNow) {
  const auto it = held.find(iAddress);
  if (it == held.end()) return iNextTicket++;
  const HeldPlace place = it->second;
  // A held place serves once, and is dropped here even when it has expired.
  held.erase(it);
  return iNow - place.iSinceMs < kHeldPlaceMs ? place.iTicket : iNextTicket++;
}

void LGuessPacer::HoldPlace(u32 iAddress, u64 iTicket, u64 iNow) {
  if (held.size() >= kMaxRemembered) {
    std::erase_if(held, [iNow](const auto& entry) { return iNow - entry.second.iSinceMs >= kHeldPlaceMs; });
    if (held.size() >= kMaxRemembered) held.clear();
  }
  held[iAddress] = HeldPlace{iTicket, iNow};
}

u64 LGuessPacer::Checking(u64 iNow) {
  const auto firstLive =
      std::find_if(checking.begin(), checking.end(), [iNow](u64 iSince) { return iNow - iSince < kCheckHoldMs; });
  // Entries are in time order, so the expired ones all stand in front of the first live one.
  checking.erase(checking.begin(), firstLive);
  return checking.size();
}

void LGuessPacer::StartCheck(u32 iAddress, u64 iNow) {
  ++turnsTaken[iAddress];
  if (checking.size() >= kMaxRemembered) checking.erase(checking.begin());
  checking.push_back(iNow);
}

void LGuessPacer::CheckEnded() {
  // Entries name no address, so the oldest stands for whichever check ended; the list may be empty
  // if that check outlasted kCheckHoldMs.
  if (!checking.empty()) checking.erase(checking.begin());
  turns.notify_all();
}

LGuessPacer::Turn LGuessPacer::AwaitTurn(LJobContext* pJob, u32 iAddress, const std::function<bool()>& pClientGone) {
  std::unique_lock<std::mutex> hold(lock);
  const u64 iStart = LMonotonicMs();
  Refill(iStart);
  // The queue must be empty too, or a newcomer would overtake checks already waiting.
  if (iBudget > 0 && waiters.empty() && Checking(iStart) < kMaxChecking) {
    StartCheck(iAddress, iStart);
    held.erase(iAddress);
    return Turn::kCheck;
  }
  const u64 iMe = iNextCaller++;
  const auto same = std::find_if(waiters.begin(), waiters.end(),
                                 [iAddress](const Waiter& waiter) { return waiter.iAddress == iAddress; });
  if (same != waiters.end()) {
    // The address asks again while its earlier check waits: this request
    // takes the place over, the earlier one is answered unchecked.
    same->iCaller = iMe;
    turns.notify_all();
  } else {
    const bool bKnown = IsKnown(iAddress, iStart);
    const auto turnsIt = turnsTaken.find(iAddress);
    const bool bHadTurns = turnsIt != turnsTaken.end();
    // Read before TakeTicket, which removes the held entry.
    const bool bHeld = held.count(iAddress) != 0;
    const Waiter newcomer{TakeTicket(iAddress, iStart), iMe, iAddress, bKnown, bHadTurns ? turnsIt->second : 0};
    // A full queue lets in an address that had turns only in place of the
    // check that would go last: one that had more turns than it. An address
    // that typed one wrong password is thus not turned away while a crowd
    // that has guessed more waits.
    if (waiters.size() >= kMaxWaiters && bHadTurns && !bKnown && !bHeld && !MakeRoomFor(newcomer)) {
      return Turn::kBusyAddress;
    }
    // Addresses that are known, had no turns or hold a place get here even with a full queue, so
    // kMaxWaiters is no hard limit.
    waiters.push_back(newcomer);
  }
  for (;;) {
    Waiter* pMine = FindCaller(iMe);
    if (pMine == nullptr) return Turn::kBusyAddress;
    // Copied because pMine may dangle once the lock is released below.
    const u64 iTicket = pMine->iTicket;
    const u64 iNow = LMonotonicMs();
    Refill(iNow);
    if (IsFirst(*pMine) && Checking(iNow) < kMaxChecking && (iBudget > 0 || iNow >= iNextTurnMs)) {
      // Only a paced turn moves the next one: granted at 8000 with an interval of 1000, it allows
      // another from 9000. A turn within the budget leaves the time alone.
      if (iBudget <= 0) iNextTurnMs = iNow + iIntervalMs;
      StartCheck(iAddress, iNow);
      Forget(iTicket);
      return Turn::kCheck;
    }
    if (pJob != nullptr && pJob->IsStopRequested()) {
      Forget(iTicket);
      return Turn::kStopped;
    }
    if (pClientGone) {
      // Asked without the lock: it may look at the socket.
      hold.unlock();
      const bool bGone = pClientGone();
      hold.lock();
      if (bGone) {
        // Another request may have taken the place over while the lock was free; the ticket is
        // then its own, and must be neither held nor forgotten here.
        if (FindCaller(iMe) == nullptr) return Turn::kBusyAddress;
        HoldPlace(iAddress, iTicket, LMonotonicMs());
        Forget(iTicket);
        return Turn::kStopped;
      }
      if (FindCaller(iMe) == nullptr) return Turn::kBusyAddress;
    }
    const u64 iUntil = iNextTurnMs > iNow ? iNextTurnMs : iNow + iIntervalMs;
    // Sleeps at most one slice: a turn 40 ms away waits 40, one 900 ms away waits 100 and looks
    // again.
    const u64 iWait = std::min<u64>(iUntil - iNow, kStopSliceMs);
    turns.wait_for(hold, std::chrono::milliseconds(iWait == 0 ? 1 : iWait));
  }
}

void LGuessPacer::CountFailure() {
  std::lock_guard<std::mutex> hold(lock);
  // Refilling first settles the time already passed; otherwise a long idle spell would be credited
  // after this failure and cancel it.
  Refill(LMonotonicMs());
  if (iBudget > -static_cast<i64>(iBurst)) --iBudget;
  CheckEnded();
}

void LGuessPacer::EndCheck() {
  std::lock_guard<std::mutex> hold(lock);
  CheckEnded();
}

void LGuessPacer::CountSuccess(u32 iAddress) {
  std::lock_guard<std::mutex> hold(lock);
  CheckEnded();
  const u64 iNow = LMonotonicMs();
  // An address already remembered only gets its time renewed, so it pushes no other out.
  if (known.size() >= kMaxKnown && known.count(iAddress) == 0) {
    const auto oldest =
        std::min_element(known.begin(), known.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    known.erase(oldest);
  }
  known[iAddress] = iNow;
}

bool LGuessPacer::IsPacing() {
  std::lock_guard<std::mutex> hold(lock);
  Refill(LMonotonicMs());
  // Zero counts as spent, matching AwaitTurn, which needs a budget above zero to skip the pacing.
  return iBudget <= 0;
}

// Checks that wait stay queued and the ticket and caller numbers run on, so places remain unique.
void LGuessPacer::ResetForTesting(u32 iNewBurst, u32 iNewIntervalMs) {
  std::lock_guard<std::mutex> hold(lock);
  iBurst = iNewBurst != 0 ? iNewBurst : iInitialBurst;
  iIntervalMs = iNewIntervalMs != 0 ? iNewIntervalMs : iInitialIntervalMs;
  iBudget = iBurst;
  iLastRefillMs = 0;
  iNextTurnMs = 0;
  turnsTaken.clear();
  known.clear();
  held.clear();
  checking.clear();
}

size_t LGuessPacer::WaitingForTesting() {
  std::lock_guard<std::mutex> hold(lock);
  return waiters.size();
}

void LGuessPacer::TurnNowForTesting() {
  std::lock_guard<std::mutex> hold(lock);
  // The waiter must still be first and find a free checking slot.
  iNextTurnMs = 0;
  turns.notify_all();
}
