#pragma once

#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "foundation/LTypes.h"

class LJobContext;

// A server-wide budget for guesses (passwords, sync codes) that slows
// guessing down but never refuses a check because of what other addresses
// did: clients rotating through many addresses gain no more than the budget's
// pace, and the right password or code still gets through.
//
// The budget holds up to iBurst failures and regains one every iIntervalMs.
// While it has room, a check runs at once. Once it is spent, every check waits
// for its turn, and turns are handed out one every iIntervalMs: guesses per
// minute stay bounded whatever the number of addresses. Turns go round the
// addresses: the waiting check whose address has had the fewest turns since
// the budget was last full goes first (then the one that came first), so a
// client that has not been guessing overtakes every address that has, and
// waits at most one interval per other such address.
//
// Each address has at most one check waiting; a further one of the same
// address is refused at once (kBusyAddress), as is a check of an address that
// already had turns while kMaxWaiters checks wait: the caller refuses it
// without checking, as a per-address limit. So the waiting checks (and the
// connections they hold) stay bounded by the number of addresses.
//
// Only failures spend the budget (CountFailure after a wrong guess): right
// passwords and codes cost nothing, so busy offices and tills are never slowed
// while no one is guessing. Spending is bounded below (at most iBurst in
// debt), so the slow pace ends at most iBurst intervals after the guessing.
class LGuessPacer {
 public:
  enum class Turn { kCheck, kBusyAddress, kStopped };
  static constexpr u64 kMaxWaiters = 256;

  LGuessPacer(u32 iBurst, u32 iIntervalMs) : iBurst(iBurst), iIntervalMs(iIntervalMs), iBudget(iBurst) {}
  LGuessPacer(const LGuessPacer&) = delete;
  LGuessPacer& operator=(const LGuessPacer&) = delete;

  // Waits until the caller may check its guess: kCheck. kBusyAddress: refuse
  // it unchecked (see above). kStopped: the job was asked to stop meanwhile.
  [[nodiscard]] Turn AwaitTurn(LJobContext* pJob, u32 iAddress);
  // One wrong guess spends one from the budget.
  void CountFailure();

  // Whether the budget is spent now (checks wait their turn).
  [[nodiscard]] bool IsPacing();
  // A fresh budget; and other sizes (0, 0 restores those of the
  // construction), for tests.
  void ResetForTesting(u32 iNewBurst = 0, u32 iNewIntervalMs = 0);
  // How many checks wait now; and the next paced turn brought to now, so
  // that a test orders its waiters without racing the clock.
  [[nodiscard]] size_t WaitingForTesting();
  void TurnNowForTesting();

 private:
  struct Waiter {
    u64 iTicket;
    u32 iAddress;
  };
  // Brings the budget up to date (under the lock).
  void Refill(u64 iNow);
  // True when the waiter goes next (under the lock).
  bool IsFirst(const Waiter& waiter);
  void Forget(u64 iTicket);

  u32 iBurst;
  u32 iIntervalMs;
  const u32 iInitialBurst = iBurst;
  const u32 iInitialIntervalMs = iIntervalMs;
  std::mutex lock;
  std::condition_variable turns;
  i64 iBudget;            // failures still allowed at once; negative: in debt
  u64 iLastRefillMs = 0;  // monotonic time up to which the budget was refilled
  u64 iNextTurnMs = 0;    // the earliest time of the next paced turn
  u64 iNextTicket = 0;
  std::vector<Waiter> waiters;
  std::unordered_map<u32, u32> turnsTaken;  // per address, since the budget was last full
};
