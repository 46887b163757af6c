#pragma once

#include <condition_variable>
#include <functional>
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
// minute stay bounded whatever the number of addresses.
//
// Who goes first among the waiting checks:
// 1. an address whose check was right before (CountSuccess, remembered for
//    kKnownMs): a till that synchronised or a browser that logged on from
//    there is answered at the next turn however many addresses guess, since a
//    crowd of fresh addresses must not hold up the clients the service knows;
// 2. then the address that has had the fewest turns since the budget was last
//    full, so a client that has not been guessing overtakes every address that
//    has, and waits at most one interval per other such address;
// 3. then the check that came first.
//
// Each address has one place in the queue. A further check of an address that
// waits takes over that place (a client that gave up waiting and asks again is
// not guessing again): the earlier request is refused unchecked
// (kBusyAddress), and the new one keeps the place it had. A check whose
// client has gone (pClientGone) leaves the queue, but its place is kept for
// kHeldPlaceMs, so that a client retrying after its own time-out does not
// start again at the end. While kMaxWaiters checks wait, a check of an
// address that already had turns, that the service does not know and that
// holds no place comes in only in place of the waiting check that goes last,
// when it goes before that one (it had fewer turns); the check it replaces,
// or else the newcomer, is refused unchecked (kBusyAddress). The waiting
// checks (and the connections they hold) thus stay bounded by the number of
// addresses, and an address that has guessed little still waits only for its
// turn.
//
// kBusyAddress is never a wrong guess: the caller refuses the request without
// checking and without counting it against the address.
//
// A turn is also handed out only when fewer than kMaxChecking checks are
// still being made (a check ends with CountFailure, CountSuccess or EndCheck,
// or is taken as ended kCheckHoldMs after its turn): checks that cost more
// than an interval (a password's hashing) never pile up, neither the budget's
// burst nor the paced ones, so guessing takes no more of the processor than
// two checks at a time, and the next client's check runs about as fast as
// without it. Further checks wait in the queue in the order above.
//
// Only failures spend the budget (CountFailure after a wrong guess): right
// passwords and codes cost nothing, so busy offices and tills are never slowed
// while no one is guessing. Spending is bounded below (at most iBurst in
// debt), so the slow pace ends at most iBurst intervals after the guessing.
class LGuessPacer {
 public:
  enum class Turn { kCheck, kBusyAddress, kStopped };
  static constexpr u64 kMaxWaiters = 256;
  // How long a right check marks its address as known.
  static constexpr u64 kKnownMs = 12ull * 3600 * 1000;
  // Known addresses remembered; beyond, the longest unseen is forgotten.
  static constexpr u64 kMaxKnown = 4096;
  // How long the place of a check whose client went away is kept for it.
  static constexpr u64 kHeldPlaceMs = 30000;
  // Checks being made at once.
  static constexpr u64 kMaxChecking = 2;
  // A check that never said it ended counts as ended this long after its turn.
  static constexpr u64 kCheckHoldMs = 5000;

  LGuessPacer(u32 iBurst, u32 iIntervalMs) : iBurst(iBurst), iIntervalMs(iIntervalMs), iBudget(iBurst) {}
  LGuessPacer(const LGuessPacer&) = delete;
  LGuessPacer& operator=(const LGuessPacer&) = delete;

  // Waits until the caller may check its guess: kCheck. kBusyAddress: refuse
  // it unchecked and uncounted (see above). kStopped: the job was asked to
  // stop, or pClientGone (asked now and then while the check waits; may be
  // empty) said the client has gone.
  [[nodiscard]] Turn AwaitTurn(LJobContext* pJob, u32 iAddress, const std::function<bool()>& pClientGone = {});
  // One wrong guess spends one from the budget; the check has ended.
  void CountFailure();
  // A right guess: the address goes first from now on; the check has ended.
  void CountSuccess(u32 iAddress);
  // A check ended without a verdict on the guess (a locked account).
  void EndCheck();

  // Whether the budget is spent now (checks wait their turn).
  [[nodiscard]] bool IsPacing();
  // A fresh budget, nothing known; and other sizes (0, 0 restores those of
  // the construction), for tests.
  void ResetForTesting(u32 iNewBurst = 0, u32 iNewIntervalMs = 0);
  // How many checks wait now; and the next paced turn brought to now, so
  // that a test orders its waiters without racing the clock.
  [[nodiscard]] size_t WaitingForTesting();
  void TurnNowForTesting();

 private:
  struct Waiter {
    u64 iTicket;  // the place in the queue (kept by a check that takes it over)
    u64 iCaller;  // the AwaitTurn call that holds the place now
    u32 iAddress;
    bool bKnown;  // the order's keys, fixed when the place was taken
    u32 iTurns;
  };
  struct HeldPlace {
    u64 iTicket;
    u64 iSinceMs;
  };
  // Brings the budget up to date (under the lock).
  void Refill(u64 iNow);
  // True when a goes before b in the order above.
  static bool GoesBefore(const Waiter& a, const Waiter& b);
  // True when the waiter goes next (under the lock).
  bool IsFirst(const Waiter& waiter) const;
  // Takes the waiter that goes last out of the queue when the newcomer goes
  // before it (its caller is answered kBusyAddress); false, and nothing
  // changed, otherwise.
  bool MakeRoomFor(const Waiter& newcomer);
  // The place held by the call, or null when another call took it over.
  Waiter* FindCaller(u64 iCaller);
  void Forget(u64 iTicket);
  bool IsKnown(u32 iAddress, u64 iNow) const;
  // The ticket kept for the address, or a new one.
  u64 TakeTicket(u32 iAddress, u64 iNow);
  void HoldPlace(u32 iAddress, u64 iTicket, u64 iNow);
  // The checks still being made (those past kCheckHoldMs forgotten).
  u64 Checking(u64 iNow);
  // A turn is had: the check starts.
  void StartCheck(u32 iAddress, u64 iNow);
  // One check has ended (under the lock).
  void CheckEnded();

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
  u64 iNextCaller = 0;
  std::vector<Waiter> waiters;
  std::unordered_map<u32, u32> turnsTaken;  // per address, since the budget was last full
  std::unordered_map<u32, u64> known;       // address -> when its check was last right
  std::unordered_map<u32, HeldPlace> held;  // places of clients that went away
  std::vector<u64> checking;                // when the checks being made had their turns, oldest first
};
