/*
 * Sends queued e-mail from one background thread. QueueMessage copies a message onto the pending
 * list and wakes the thread; Run takes one message at a time, sends it without holding the lock,
 * and then frees it or moves it to the retry list. The mutex guards both lists and the test
 * timing, and a message taken off a list belongs to Run alone.
 */
#include "net/LEmailQueueThread.h"

#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "foundation/LCsvLine.h"
#include "foundation/LEmailMessage.h"
#include "foundation/LLog.h"
#include "foundation/LTextRoutines.h"

namespace {

constexpr u32 kRetryStepMs = 600000;  // ten minutes per failure so far
constexpr u32 kRetryPauseMs = 120000;
constexpr u32 kIdleWaitMs = 86400000;
// The sixteenth failure drops the message: with 15 failures behind it, 15 + 1 is no longer below
// 16.
constexpr u32 kMaxFailures = 16;

// Cut to 32 bits, the value wraps about every 49.7 days, so only differences between two readings
// mean anything.
u32 SystemClockMs() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return static_cast<u32>(static_cast<u64>(now.tv_sec) * 1000 + static_cast<u64>(now.tv_usec) / 1000);
}

// The first comma-separated field of a reply-to text, or the text itself
// when it holds nothing but blanks.
void FirstAddress(const char* szText, char out[kLTextSize]) {
  const char* p = szText != nullptr ? szText : "";
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == 0) {
    LStrCopyN(out, szText != nullptr ? szText : "", kLTextSize);
    return;
  }
  LCsvLine line;
  line.Begin(p);
  line.GetField(out);
}

}  // namespace

void LFreeQueuedEmail(LQueuedEmail* pMessage) {
  for (u64 i = 0; i < pMessage->iAttachmentCount; ++i) {
    // The file is removed first, while its path is still allocated.
    if (pMessage->bDeleteAttachments) unlink(pMessage->ppszAttachments[i]);
    free(pMessage->ppszAttachments[i]);
  }
  free(pMessage->ppszAttachments);
  delete pMessage;
}

LEmailQueueThread::LEmailQueueThread() : iRetryPauseMs(kRetryPauseMs) {
  (void)wake.Create();
}

LEmailQueueThread::~LEmailQueueThread() {
  // The thread must have ended before the lists are freed. Messages still waiting are dropped
  // unsent, along with their attachment files if those were to be deleted.
  SignalStop();
  Stop();
  for (LQueuedEmail* pList : {pPending, pRetry}) {
    while (pList != nullptr) {
      LQueuedEmail* pNext = pList->pNext;
      LFreeQueuedEmail(pList);
      pList = pNext;
    }
  }
}

void LEmailQueueThread::QueueMessage(const char* szTo, const char* szSubject, const char* szReplyTo, const char* szBody,
                                     const char* const* ppszAttachments, u64 iCount, bool bDeleteAttachments) {
  LQueuedEmail* pMessage = new LQueuedEmail;
  LStrCopyN(pMessage->szTo, szTo != nullptr ? szTo : "", sizeof pMessage->szTo);
  pMessage->strSubject.Assign(szSubject != nullptr ? szSubject : "");
  pMessage->strBody.Assign(szBody != nullptr ? szBody : "");
  FirstAddress(szReplyTo, pMessage->szReplyTo);
  if (ppszAttachments != nullptr && iCount > 0) {
    pMessage->ppszAttachments = static_cast<char**>(calloc(iCount, sizeof(char*)));
    for (u64 i = 0; i < iCount; ++i) {
      pMessage->ppszAttachments[i] = static_cast<char*>(malloc(kLTextSize));
      LStrCopyN(pMessage->ppszAttachments[i], ppszAttachments[i], kLTextSize);
    }
    pMessage->iAttachmentCount = iCount;
  }
  pMessage->bDeleteAttachments = bDeleteAttachments ? 1 : 0;
  {
    LLockHolder holder(mutex);
    LQueuedEmail** ppEnd = &pPending;
    while (*ppEnd != nullptr) ppEnd = &(*ppEnd)->pNext;
    *ppEnd = pMessage;
  }
  iQueued.fetch_add(1);
  wake.Set();
  // The thread starts with the first message; one queued before that is already on the list when
  // Run begins.
  if (!IsRunning()) (void)Start(kLThreadPriorityBackground);
}

bool LEmailQueueThread::IsRetryDue(u32 iAttempts, u32 iLastAttemptMs, u32 iNowMs) {
  // Unsigned subtraction survives a clock wrap: a last attempt at 4294967000 and a present time of
  // 700000 differ by 700296, so one failure, which waits 600000, is due.
  return static_cast<u32>(iNowMs - iLastAttemptMs) > iAttempts * kRetryStepMs;
}

void LEmailQueueThread::ShowMessage(const char* szText) {
  LogError("Sending Email: %s", szText);
}

void LEmailQueueThread::SetStatusText(const char* szText, int) {
  LogInfo("Sending Email: %s", szText);
}

void LEmailQueueThread::SetTimingForTesting(ClockFunction clockFunction, u32 iPauseMs) {
  LLockHolder holder(mutex);
  clock = clockFunction;
  iRetryPauseMs = clockFunction != nullptr ? iPauseMs : kRetryPauseMs;
}

u64 LEmailQueueThread::RetryCountForTesting() {
  LLockHolder holder(mutex);
  u64 iCount = 0;
  for (LQueuedEmail* p = pRetry; p != nullptr; p = p->pNext) ++iCount;
  return iCount;
}

u32 LEmailQueueThread::NowMs() const {
  return clock != nullptr ? clock() : SystemClockMs();
}

LQueuedEmail* LEmailQueueThread::TakeNext(bool* pbRetriesWaiting) {
  LLockHolder holder(mutex);
  *pbRetriesWaiting = pRetry != nullptr;
  // New messages go before retries. Among the retries, the first one due is taken, even if others
  // ahead of it must still wait.
  if (pPending != nullptr) {
    LQueuedEmail* pMessage = pPending;
    pPending = pMessage->pNext;
    pMessage->pNext = nullptr;
    return pMessage;
  }
  const u32 iNow = NowMs();
  for (LQueuedEmail** pp = &pRetry; *pp != nullptr; pp = &(*pp)->pNext) {
    if (!IsRetryDue((*pp)->iAttempts, (*pp)->iLastAttemptMs, iNow)) continue;
    LQueuedEmail* pMessage = *pp;
    *pp = pMessage->pNext;
    pMessage->pNext = nullptr;
    return pMessage;
  }
  return nullptr;
}

void LEmailQueueThread::Run() {
  while (!IsStopRequested()) {
    // Reset comes before the lists are read: a message queued after TakeNext sets the event again
    // and ends the wait at once. In the other order its wake-up could be lost.
    wake.Reset();
    bool bRetriesWaiting = false;
    LQueuedEmail* pMessage = TakeNext(&bRetriesWaiting);
    if (pMessage == nullptr) {
      (void)WaitReadable(wake.ReadFd(), bRetriesWaiting ? kRetryStepMs : kIdleWaitMs);
      continue;
    }
    LEnsureEmailDefaults();
    if (pMessage->iAttempts > 0) {
      u32 iPause;
      {
        // The lock is held just for the copy, so callers can queue messages during the pause.
        LLockHolder holder(mutex);
        iPause = iRetryPauseMs;
      }
      if (iPause > 0) (void)WaitReadable(wake.ReadFd(), iPause);
    }
    LEmailMessage message;
    message.iFlags = kLEmailUnattended;
    message.strRecipients.Assign(pMessage->szTo);
    message.strSubject.CopyFrom(pMessage->strSubject);
    message.strBody.CopyFrom(pMessage->strBody);
    message.ppszAttachments = pMessage->ppszAttachments;
    message.iAttachmentCount = pMessage->iAttachmentCount;
    LStrCopyN(message.szReplyTo, pMessage->szReplyTo, sizeof message.szReplyTo);
    // A stop request gives 1, which is not retried, so the message is freed below and the loop
    // ends.
    const i32 iResult = IsStopRequested() ? 1 : SendEmailBySettings(this, &message);
    // Read before the attempt count changes or the message is freed. It counts each message as
    // handled once, however often it is retried.
    const u64 iFirstTry = pMessage->iAttempts == 0 ? 1 : 0;
    if (iResult == 2 && pMessage->iAttempts + 1 < kMaxFailures) {
      LLockHolder holder(mutex);
      ++pMessage->iAttempts;
      pMessage->iLastAttemptMs = NowMs();
      LQueuedEmail** ppEnd = &pRetry;
      while (*ppEnd != nullptr) ppEnd = &(*ppEnd)->pNext;
      *ppEnd = pMessage;
      iHandled.fetch_add(iFirstTry);
      continue;
    }
    LFreeQueuedEmail(pMessage);
    iHandled.fetch_add(iFirstTry);
  }
}

// Waits for the first try of every queued message; one on the retry list already counts as
// handled.
bool LEmailQueueThread::WaitIdleForTesting(u32 ms) {
  for (u32 waited = 0; iHandled.load() < iQueued.load(); waited += 10) {
    if (waited >= ms) return false;
    usleep(10000);
  }
  return true;
}

LEmailQueueThread& LGetEmailQueue() {
  static LEmailQueueThread queue;
  return queue;
}
