#pragma once

#include <atomic>

#include "foundation/LLockObject.h"
#include "foundation/LSignalObject.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LThread.h"
#include "foundation/LTypes.h"

// One queued message, owned by the queue.
struct LQueuedEmail {
  LQueuedEmail* pNext = nullptr;
  char szTo[kLTextSize] = {};
  LStringLong strSubject;
  LStringLong strBody;
  char szReplyTo[kLTextSize] = {};
  char** ppszAttachments = nullptr;  // each at most 259 characters
  u64 iAttachmentCount = 0;
  u8 bDeleteAttachments = 0;
  u32 iAttempts = 0;       // sends that failed so far
  u32 iLastAttemptMs = 0;  // wall-clock milliseconds (32-bit) of the last failure
};

// The background sender "BGEmail": messages are queued from any thread and
// sent one after the other through SendEmailBySettings with this thread as
// the job. A send that fails (2) is retried after at least 10, 20, ... 150
// minutes (its count of failures times ten minutes since the last, plus a
// two-minute pause), 16 sends in all; a stopped send (1) is final. Messages
// live in memory only: what is still queued at exit is lost. A message's
// attachment files are deleted when it is freed if it was queued so.
//
// As a job context it logs: messages at error level and status lines at
// information level, each as "Sending Email: %s".
class LEmailQueueThread : public LThread {
 public:
  LEmailQueueThread();
  ~LEmailQueueThread() override;

  // Queues a copy and returns at once; starts the thread when needed.
  void QueueMessage(const char* szTo, const char* szSubject, const char* szReplyTo, const char* szBody,
                    const char* const* ppszAttachments, u64 iCount, bool bDeleteAttachments);

  // A message that failed iAttempts times, last at iLastAttemptMs, is due
  // when more than iAttempts x 10 minutes have passed (32-bit arithmetic, so
  // the clock may wrap).
  static bool IsRetryDue(u32 iAttempts, u32 iLastAttemptMs, u32 iNowMs);

  void ShowMessage(const char* szText) override;
  void SetStatusText(const char* szText, int iLine) override;

  // Tests: the 32-bit millisecond wall clock (null restores the system's),
  // the pause before a retry, and a nudge that makes the thread look at its
  // lists again.
  using ClockFunction = u32 (*)();
  void SetTimingForTesting(ClockFunction clock, u32 iRetryPauseMs);
  void WakeForTesting() { wake.Set(); }
  // Messages waiting for a retry.
  u64 RetryCountForTesting();
  // Waits (up to ms) until every message queued so far has been tried once
  // (sent, put on the retry list or given up); false when time ran out.
  [[nodiscard]] bool WaitIdleForTesting(u32 ms);

 protected:
  void Run() override;

 private:
  u32 NowMs() const;
  // Takes the first pending message, else the first retry that is due; null
  // with *pbRetriesWaiting when retries wait but none is due.
  LQueuedEmail* TakeNext(bool* pbRetriesWaiting);

  LSignalObject wake;
  LLockObject mutex;
  LQueuedEmail* pPending = nullptr;
  LQueuedEmail* pRetry = nullptr;
  ClockFunction clock = nullptr;
  u32 iRetryPauseMs;
  std::atomic<u64> iQueued{0};   // messages queued
  std::atomic<u64> iHandled{0};  // first tries ended
};

// Frees a queued message (deleting its attachment files when it says so).
void LFreeQueuedEmail(LQueuedEmail* pMessage);

// The queue of the process.
LEmailQueueThread& LGetEmailQueue();
