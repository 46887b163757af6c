#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LJobContext;

// One e-mail as the runtime library hands it to the mail layer.
struct LEmailMessage {
  LStringLong strRecipients;  // addresses separated by commas or blanks
  LStringLong strSubject;
  LStringLong strBody;                           // UTF-8, lines separated by CR LF
  const char* const* ppszAttachments = nullptr;  // full file paths
  u64 iAttachmentCount = 0;
  char szReplyTo[kLTextSize] = {};  // the sender address
  u32 iFlags = 0;                   // kLEmail... bits
};

// A message that the program sends by itself (queued mails, stock warnings,
// error reports): nobody is there to finish and send a message that a mail
// application only opens, so that method cannot deliver it.
inline constexpr u32 kLEmailUnattended = 1;

// The mail layer sits above the runtime library, so the library reaches it
// through functions that the mail layer installs at start-up.

// Sends through the method the user's e-mail settings choose; 0 sent, 1
// stopped, 2 failed. The method reports its own failures through the job.
using LSendEmailFunction = i32 (*)(LJobContext* pJob, LEmailMessage* pMessage);
// Makes sure the default e-mail settings exist (a one-time set-up).
using LEnsureEmailDefaultsFunction = void (*)();

// Installs the sender (null removes it); returns the previous one.
LSendEmailFunction LSetEmailSender(LSendEmailFunction sender);
LEnsureEmailDefaultsFunction LSetEnsureEmailDefaults(LEnsureEmailDefaultsFunction setup);

// Sends through the installed sender; 2 (failed) while none is installed.
i32 SendEmailBySettings(LJobContext* pJob, LEmailMessage* pMessage);
// Runs the installed set-up, if any.
void LEnsureEmailDefaults();
