/*
 * Takes password-reset requests from callers and works them off one by one on a background thread.
 * LWebQueuePasswordReset only appends the address and wakes the thread, so the caller waits for no
 * record or mail and learns nothing about the account. The thread looks the account up, counts the
 * mail against the account's limit and then has the link issued. One mutex guards the requests,
 * the counts and the busy flag.
 */
#include "net/LWebPasswordResetQueue.h"

#include <ctime>
#include <deque>
#include <map>
#include <string>

#include "foundation/LLockObject.h"
#include "foundation/LLog.h"
#include "foundation/LPoll.h"
#include "foundation/LRecordTable.h"
#include "foundation/LSignalObject.h"
#include "foundation/LThread.h"
#include "net/LWebAccount.h"
#include "net/LWebPasswordLink.h"

namespace {

constexpr u32 kIdleWaitMs = 60000;
// Requests waiting beyond this many are dropped (a flood gains nothing).
constexpr u64 kMaxQueued = 1000;

class LPasswordResetQueue : public LThread {
 public:
  LPasswordResetQueue() { (void)wake.Create(); }
  // Stops the thread here, while the members that Run uses still exist.
  ~LPasswordResetQueue() override { Stop(); }

  void Queue(const char* szEmail) {
    {
      LLockHolder hold(mutex);
      if (requests.size() >= kMaxQueued) return;
      requests.emplace_back(szEmail);
    }
    wake.Set();
    // The thread starts with the first request, which is already in the list by then.
    if (!IsRunning()) (void)Start(kLThreadPriorityBackground);
  }

  bool WaitIdle(u32 ms) {
    const u64 iStart = LMonotonicMs();
    for (;;) {
      {
        LLockHolder hold(mutex);
        // Both conditions are needed: the last request leaves the list before it is handled.
        if (requests.empty() && !bBusy) return true;
      }
      if (LMonotonicMs() - iStart >= ms) return false;
      LSleepMs(5);
    }
  }

  void ClearCounts() {
    LLockHolder hold(mutex);
    sent.clear();
  }

 protected:
  void Run() override {
    while (!IsStopRequested()) {
      // Reset comes before the look at the list. A request added after it sets the signal again
      // and ends the wait at once; with a reset after the look, that request could lie until the
      // idle wait runs out.
      wake.Reset();
      std::string email;
      {
        LLockHolder hold(mutex);
        if (!requests.empty()) {
          email = requests.front();
          requests.pop_front();
          // Set under the same lock as the removal, so WaitIdle cannot see an empty list while a
          // request is still in hand.
          bBusy = true;
        }
      }
      if (email.empty()) {
        (void)WaitReadable(wake.ReadFd(), kIdleWaitMs);
        continue;
      }
      // Runs without the mutex, so callers can go on queueing during the record access; TakeMail
      // takes the lock for itself.
      Handle(email.c_str());
      LLockHolder hold(mutex);
      bBusy = false;
    }
  }

 private:
  struct Window {
    i64 iStart = 0;
    u32 iCount = 0;
  };

  // True when the account may have one more mail now (and counts it).
  bool TakeMail(const char* szKey) {
    const i64 iNow = static_cast<i64>(std::time(nullptr));
    LLockHolder hold(mutex);
    Window& window = sent[szKey];
    // A new entry starts at 0, so its first request opens a window at the present time. Later
    // requests do not move the start, and refused ones are not counted.
    if (iNow - window.iStart >= kLWebResetMailWindowSeconds) window = Window{iNow, 0};
    if (window.iCount >= kLWebResetMailsPerAccount) return false;
    ++window.iCount;
    return true;
  }

  void Handle(const char* szEmail) {
    char szKey[kLTextSize];
    char szFolder[kLTextSize];
    LWebAccount::MakeKey(szEmail, szKey);
    LWebAccount::GetFolder(szFolder);
    // Only accounts that exist are counted, so the table stays as small as
    // the list of accounts.
    if (szKey[0] == 0 || !LRecordTable::Exists(szFolder, szKey)) return;
    if (!TakeMail(szKey)) {
      LogWarning("Password reset for %s refused: too many requests", szKey);
      return;
    }
    (void)ResetWebAccountPassword(szKey);
  }

  LSignalObject wake;
  LLockObject mutex;
  std::deque<std::string> requests;
  std::map<std::string, Window> sent;
  bool bBusy = false;
};

LPasswordResetQueue& Queue() {
  static LPasswordResetQueue queue;
  return queue;
}

}  // namespace

void LWebQueuePasswordReset(const char* szEmail) {
  // An empty address must not get into the list, because Run takes an empty string to mean that
  // nothing was waiting.
  if (szEmail == nullptr || szEmail[0] == 0) return;
  Queue().Queue(szEmail);
}

bool LWebWaitPasswordResetsForTesting(u32 ms) {
  return Queue().WaitIdle(ms);
}

void LWebClearPasswordResetCountsForTesting() {
  Queue().ClearCounts();
}
