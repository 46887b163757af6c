#include "foundation/LErrorMailer.h"

#include "foundation/LEmailMessage.h"
#include "foundation/LFormat.h"
#include "foundation/LLog.h"
#include "foundation/LPreferencesStore.h"

namespace {

constexpr i32 kDefaultDelay = 20;  // seconds of countdown, then minutes of quiet
constexpr i32 kMaxDelay = 24 * 60 * 60;
// A flood of errors during a long countdown must not grow the message without bound.
constexpr u64 kMaxPendingBytes = 256 * 1024;

// A flag is on when it is set and does not begin with "0".
bool MailsOn() {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString("EmailErrors", "On", "", value);
  return value[0] && value[0] != '0';
}

i32 DelayAfterError() {
  const i32 delay = LPreferencesStore::ReadUserInt("EmailErrors", "DelayAfterError", kDefaultDelay);
  // A day at most: the countdown is a sleep in milliseconds.
  if (delay > kMaxDelay) return kMaxDelay;
  return delay < 0 ? 0 : delay;
}

i64 NowSeconds() {
  return LLogNowMs() / 1000;
}

}  // namespace

LErrorMailer::~LErrorMailer() {
  SignalStop();
  Stop();
}

void LErrorMailer::QueueError(const char* text) {
  if (!text || !*text || IsStopRequested()) return;
  if (!MailsOn()) return;
  LLockHolder holder(lock);
  if (NowSeconds() < iNextAllowedTime) return;
  if (strPending.length < kMaxPendingBytes) strPending.AppendFormat("%s\r\n", text);
  if (!IsRunning()) Start(kLThreadPriorityBackground);
}

void LErrorMailer::Run() {
  const i32 delay = DelayAfterError();
  if (delay > 0 && Sleep(static_cast<u32>(delay) * 1000)) return;
  {
    LLockHolder holder(lock);
    iNextAllowedTime = NowSeconds() + static_cast<i64>(DelayAfterError()) * 60;
  }

  LEmailMessage message;
  {
    LLockHolder holder(lock);
    message.strBody.Format(
        "Kestrova Stock Manager logged the following error message:\r\n\r\n%s\r\n"
        "To adjust when and to whom these messages are sent, open Service Settings from the Options dialog of "
        "Kestrova Stock Manager.",
        strPending);
    strPending.Clear();
  }
  LEnsureEmailDefaults();
  char value[kLTextSize];
  LPreferencesStore::ReadUserString("EmailErrors", "Email", "", value);
  message.strRecipients.Assign(value);
  message.strSubject.Assign("Kestrova Stock Manager Error");
  message.iFlags = kLEmailUnattended;
  LPreferencesStore::ReadUserString("Email", "ReplyToEmail", "", message.szReplyTo);
  (void)SendEmailBySettings(this, &message);
}

LErrorMailer& LGetErrorMailer() {
  static LErrorMailer mailer;
  return mailer;
}

void LErrorMailerShutdown() {
  LErrorMailer& mailer = LGetErrorMailer();
  mailer.SignalStop();
  mailer.Stop();
}
