/*
 * Checks a message and hands it to xdg-email as an argument vector. The checks come first, and the
 * first one that fails ends the call with a message through the job; only then is the program
 * looked up, the argument list built, and the child started and waited for. bSend is not passed
 * on: it only decides whether a recipient is required.
 */
#include "net/LMailApp.h"

#include <cstring>

#include "foundation/LChildProcess.h"
#include "foundation/LFileSystem.h"
#include "foundation/LFormat.h"
#include "foundation/LStringListTemplate.h"
#include "net/LEmailAddress.h"
#include "net/LMailTools.h"

namespace {

// xdg-email hands over to the mail program and ends; a hanging one is given up on.
constexpr u32 kToolWaitMs = 60000;

bool HasText(const char* szText) {
  return szText != nullptr && szText[0] != 0;
}

}  // namespace

int SendMailThroughMailApp(LJobContext* pJob, const char* szTo, const char* szSubject, const char* szBody,
                           const char* const* ppszAttachments, u64 iCount, bool bSend) {
  if (!HasText(szSubject)) {
    pJob->ShowMessage("Subject must not be empty");
    return kLJobFailed;
  }
  if (!HasText(szBody)) szBody = " ";
  // A null array counts as no attachments whatever iCount says, so the loops below never index it.
  if (ppszAttachments == nullptr) iCount = 0;
  for (u64 i = 0; i < iCount; ++i) {
    if (!LFileExists(ppszAttachments[i])) {
      LJobContextShowMessageF(pJob, "The attachment \"%s\" does not exist", ppszAttachments[i]);
      return kLJobFailed;
    }
  }
  // Attachments require a recipient even when bSend is false. Without them only bSend requires
  // one, so a new message may open with no address.
  if (iCount > 0 && !HasText(szTo)) {
    pJob->ShowMessage("Email address must not be empty");
    return kLJobFailed;
  }
  if (iCount == 0 && bSend && !HasText(szTo)) {
    pJob->ShowMessage("Email address must not be empty when we are using the send action");
    return kLJobFailed;
  }
  char szTool[kLTextSize];
  if (!LFindProgram("xdg-email", nullptr, szTool)) {
    pJob->ShowMessage("Sending through the mail application is unavailable: xdg-email was not found.");
    return kLJobFailed;
  }
  LStringList argv;
  LMakeArgs(&argv, {szTool, "--utf8", "--subject", szSubject, "--body", szBody});
  for (u64 i = 0; i < iCount; ++i) {
    argv.AddString("--attach");
    argv.AddString(ppszAttachments[i]);
  }
  // Recipients are plain arguments: one that looks like an option, or would
  // break a header line, is refused rather than passed on.
  LSmtpRecipientIterator iterator;
  LSmtpSplitRecipients(&iterator, szTo);
  while (LSmtpNextRecipient(&iterator)) {
    if (iterator.szAddress[0] == '-' || LHasLineBreak(iterator.szAddress)) {
      LJobContextShowMessageF(pJob, "Invalid email address to send to: %s", iterator.szAddress);
      return kLJobFailed;
    }
    argv.AddString(iterator.szAddress);
  }
  pid_t pid = -1;
  i32 iExit = -1;
  // The pid is usable only after the spawn, and iExit only after the wait. A timeout, a stop
  // request and a nonzero exit all end here as kLJobFailed.
  if (!LSpawnProcess(&pid, argv, LSpawnOptions{}) || !LWaitChildBounded(pJob, pid, kToolWaitMs, &iExit) || iExit != 0) {
    pJob->ShowMessage("There was a problem running the script");
    return kLJobFailed;
  }
  return kLJobDone;
}
