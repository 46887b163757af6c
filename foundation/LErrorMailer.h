#pragma once

#include "foundation/LLockObject.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LThread.h"
#include "foundation/LTypes.h"

// Sends logged errors by e-mail, in batches, when the user's settings ask for
// it (EmailErrors/On). The first error starts a countdown of
// EmailErrors/DelayAfterError seconds (default 20) on the mailer's thread;
// errors arriving meanwhile join the same message. When the countdown ends,
// one message goes to EmailErrors/Email (sender Email/ReplyToEmail) through
// SendEmailBySettings, and errors are then ignored for DelayAfterError
// minutes. A failed send is not retried; the sender reports it through the
// job context.
class LErrorMailer : public LThread {
 public:
  LStringLong strPending;
  LLockObject lock;
  i64 iNextAllowedTime = 0;  // seconds since 1970

  LErrorMailer() = default;
  // Stops a countdown in progress: nothing is sent.
  ~LErrorMailer() override;

  // Adds the text to the pending message and starts the countdown when none
  // runs. Does nothing while shutting down, while mails are off, or during
  // the quiet time after a message.
  void QueueError(const char* text);

 protected:
  void Run() override;
};

// The one error mailer of the process.
LErrorMailer& LGetErrorMailer();
// Clean-up at process exit: a countdown in progress ends without sending, and
// errors logged afterwards are no longer queued.
void LErrorMailerShutdown();
