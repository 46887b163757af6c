/*
 * Builds a MIME message and feeds it to a local sendmail process over a socket pair, then lets the
 * exit status of that process decide the outcome. SendMailBySendmail refuses unusable input,
 * starts the tool and owns both ends of the pair; WriteMessage composes the text and pushes it
 * through ToolSink. The end of input is what tells the tool that the message is complete, so the
 * order of closing, killing and waiting matters.
 */
#include "net/LSendmail.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "foundation/LChildProcess.h"
#include "foundation/LFormat.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LUniqueFd.h"
#include "net/LEmailAddress.h"
#include "net/LMailMime.h"
#include "net/LMailTools.h"
#include "net/LSocketIO.h"

namespace {

constexpr u32 kWriteMs = 30000;
// The tool queues the message and ends; one that hangs is given up on.
constexpr u32 kExitWaitMs = 120000;

const char kCannotRun[] =
    "Unable to run the unix \"sendmail\" tool to send the email. We suggest you try selecting the SMTP email option "
    "using Email Settings.";

// The tool's input is one end of a socket pair rather than a pipe, so a tool
// that ends early gives a failed write and never SIGPIPE.
class ToolSink : public LMailSink {
 public:
  LJobContext* pJob;
  // Borrowed from the LUniqueFd in SendMailBySendmail, which has to stay open for as long as the
  // sink writes.
  int fd;
  ToolSink(LJobContext* job, int iFd) : pJob(job), fd(iFd) {}
  int Write(const char* pData, u64 length) override { return LSocketSendAllPoll(pJob, &fd, pData, length, kWriteMs); }
};

int WriteMessage(LJobContext* pJob, ToolSink* pSink, const LSendmailRequest* pRequest) {
  LStringLong text;
  text.Assign("Mime-Version: 1.0\n");
  if (pRequest->from != nullptr && pRequest->from[0] != 0) text.AppendFormat("From: %s\n", pRequest->from);
  text.AppendFormat("To: %s\nSubject: %s\n", pRequest->to, pRequest->subject);
  const char* szBody = pRequest->body != nullptr ? pRequest->body : "";
  const u64 iCount = pRequest->attachments != nullptr ? pRequest->attachmentCount : 0;
  char szBoundary[64] = {};
  // Without attachments the text/plain line below belongs to the message's own header; with them
  // the blank line written here ends that header and text/plain opens the first part.
  if (iCount > 0) {
    LMimeChooseBoundary(szBoundary, szBody);
    text.AppendFormat("Content-Type: multipart/mixed; boundary=%s\n\n--%s\n", szBoundary, szBoundary);
  }
  text.AppendFormat("Content-Type: text/plain; charset=\"utf-8\"\n\n%s", szBody);
  int iResult = pSink->Write(text.data, text.length);
  for (u64 i = 0; i < iCount && iResult == kLJobDone; ++i) {
    char szName[kLTextSize];
    LMimeFileName(szName, pRequest->attachments[i], kLTextSize - 1);
    text.Format(
        "\n--%s\nContent-Type: application/octet-stream; name=\"%s\"\nContent-Transfer-Encoding: base64\n"
        "Content-Disposition: attachment; filename=\"%s\"\n\n",
        szBoundary, szName, szName);
    iResult = pSink->Write(text.data, text.length);
    if (iResult == kLJobDone) {
      iResult = LMimeStreamAttachment(pJob, pSink, pRequest->attachments[i], i, iCount, /*bThrottle=*/false);
    }
  }
  // The closing boundary, with its trailing dashes, marks the end of the last part; it is sent
  // only once every attachment went through.
  if (iResult == kLJobDone && iCount > 0) {
    text.Format("\n--%s--\n", szBoundary);
    iResult = pSink->Write(text.data, text.length);
  }
  return iResult;
}

}  // namespace

int SendMailBySendmail(LJobContext* pJob, const LSendmailRequest* pRequest) {
  pJob->SetStatusText("Sending Email", 0);
  pJob->SetStatusText(pRequest->to, 1);
  // The tool reads its recipients from the header text ("-t"), so a line break inside a field
  // would begin a header line of its own.
  if (LHasLineBreak(pRequest->to) || LHasLineBreak(pRequest->from) || LHasLineBreak(pRequest->subject)) {
    pJob->ShowMessage("The recipients, the sender or the subject of the email contain a line break; nothing was sent.");
    return kLJobFailed;
  }
  static const char* const kFallbacks[] = {"/usr/sbin/sendmail", "/usr/lib/sendmail", nullptr};
  char szTool[kLTextSize];
  int pair[2] = {-1, -1};
  // Close-on-exec keeps our end out of the tool; with a copy of it the tool would never see the
  // end of its input.
  if (!LFindProgram("sendmail", kFallbacks, szTool) || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    pJob->ShowMessage(kCannotRun);
    return kLJobFailed;
  }
  LUniqueFd ours(pair[0]);
  LUniqueFd tools(pair[1]);
  LStringList argv;
  // Without a sender the tool uses the user's own address; "-f" with an empty
  // value would make the message look like a bounce.
  const bool bFrom = pRequest->from != nullptr && pRequest->from[0] != 0;
  if (bFrom) {
    LMakeArgs(&argv, {szTool, "-f", pRequest->from, "-oi", "-t"});
  } else {
    LMakeArgs(&argv, {szTool, "-oi", "-t"});
  }
  LSpawnOptions options;
  options.in = LChildStream::Fd(tools.Get());
  pid_t pid = -1;
  const bool bStarted = LSpawnProcess(&pid, argv, options);
  // Only the tool may hold its end from now on: with a copy left open here, writes after the
  // tool's exit would fill a buffer nobody reads instead of failing.
  tools.Reset();
  if (!bStarted) {
    pJob->ShowMessage(kCannotRun);
    return kLJobFailed;
  }
  ToolSink sink(pJob, ours.Get());
  const int iResult = WriteMessage(pJob, &sink, pRequest);
  if (iResult != kLJobDone) {
    // End the tool before it reads the end of its input: nothing half-written goes out.
    kill(pid, SIGKILL);
    ours.Reset();
    // Waiting collects the killed child, so no zombie process is left.
    i32 iIgnored = 0;
    (void)LWaitChildExit(pid, &iIgnored);
    if (iResult == kLJobCancelled || pJob->IsStopRequested()) return kLJobCancelled;
    pJob->ShowMessage("The \"sendmail\" tool did not take the whole email; nothing was sent.");
    return kLJobFailed;
  }
  // Closing our end is the end of the message for the tool. It has to come before the wait, or
  // both sides would wait for each other until the time runs out.
  ours.Reset();
  i32 iExit = -1;
  if (!LWaitChildBounded(pJob, pid, kExitWaitMs, &iExit)) {
    if (pJob->IsStopRequested()) return kLJobCancelled;
    pJob->ShowMessage("The \"sendmail\" tool did not finish; the email may not have been sent.");
    return kLJobFailed;
  }
  if (iExit != 0) {
    LJobContextShowMessageF(pJob, "The \"sendmail\" tool could not send the email (exit status %d).", iExit);
    return kLJobFailed;
  }
  return kLJobDone;
}
