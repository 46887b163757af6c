#include "webaccess/WebReportDownload.h"

#include <poll.h>
#include <unistd.h>

#include "documents/Report.h"
#include "foundation/LFormat.h"
#include "foundation/LLog.h"
#include "foundation/LPoll.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextFile.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "net/LWebRequest.h"
#include "render/RenderStop.h"
#include "render/ReportDocument.h"

void MakeReportDownloadName(const char* szBaseName, char out[kLTextSize]) {
  char szBase[kLTextSize];
  LStrCopyN(szBase, szBaseName != nullptr ? szBaseName : "", sizeof szBase);
  LFormatToBuffer(out, kLTextSize, "%s.pdf", szBase);
  for (char* p = out; *p != 0; ++p) {
    if (static_cast<unsigned char>(*p) < 32 || *p == '"') *p = '_';
  }
}

void EncodeReportSelection(const char* szValue, char out[kLTextSize]) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  u64 used = 0;
  for (const char* p = szValue != nullptr ? szValue : ""; *p != 0; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (LIsUrlSafeByte(*p)) {
      if (used + 1 > kLTextSize - 1) break;
      out[used++] = *p;
    } else {
      if (used + 3 > kLTextSize - 1) break;
      out[used++] = '%';
      out[used++] = kHex[byte >> 4];
      out[used++] = kHex[byte & 15];
    }
  }
  out[used] = 0;
}

namespace {

// What ends a report's layout early: the browser has gone (or the server
// stops), or the time is up.
struct ReportWatch {
  LWebRequest* pRequest = nullptr;
  u64 iStartMs = 0;
  u64 iLastPollMs = 0;
  bool bClientGone = false;
  bool bTimedOut = false;
};

bool ShouldStopReport(void* pContext) {
  auto* pWatch = static_cast<ReportWatch*>(pContext);
  const u64 iNow = LMonotonicMs();
  if (iNow - pWatch->iStartMs > ReportTimeLimitMs()) {
    pWatch->bTimedOut = true;
    return true;
  }
  if (iNow - pWatch->iLastPollMs < 50) return false;
  pWatch->iLastPollMs = iNow;
  LWebRequest* pRequest = pWatch->pRequest;
  if (pRequest->pJob != nullptr && pRequest->pJob->IsStopRequested()) {
    pWatch->bClientGone = true;
    return true;
  }
  // A browser that has gone closes its side: the socket reads as hung up.
  pollfd entry{pRequest->pSocket->fd.Get(), POLLRDHUP, 0};
  if (poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
    pWatch->bClientGone = true;
    return true;
  }
  return false;
}

u32 gReportTimeLimitMs = kReportTimeLimitMs;

}  // namespace

u32 ReportTimeLimitMs() {
  return gReportTimeLimitMs;
}

void SetReportTimeLimitForTesting(u32 ms) {
  gReportTimeLimitMs = ms != 0 ? ms : kReportTimeLimitMs;
}

void ReportToPdfResponse(LWebRequest* pRequest, const ReportJob* job, const char* szBaseName) {
  // A connection told to stop (the service is stopping) wants no document:
  // drawing one takes a while, a process's first longer (its fonts are
  // found then), and its rows were left unread anyway.
  if (pRequest->pJob != nullptr && pRequest->pJob->IsStopRequested()) {
    LogInfo("Report %s stopped: the service is stopping", szBaseName != nullptr ? szBaseName : "");
    return;
  }
  // A unique file per download keeps simultaneous downloads apart.
  char szPath[kLTextSize];
  LUniqueFd(LCreateTempFile(szPath)).Reset();
  LStringLong document;
  ReportWatch watch;
  watch.pRequest = pRequest;
  watch.iStartMs = LMonotonicMs();
  if (szPath[0] != 0) {
    const ScopedRenderStop stop(&ShouldStopReport, &watch);
    if (SaveReportPdf(job, szPath)) {
      if (!LReadFileToString(szPath, &document)) document.Clear();
    }
  }
  if (watch.bClientGone) {
    LogInfo("Report %s stopped: the browser has gone", szBaseName != nullptr ? szBaseName : "");
    if (szPath[0] != 0) unlink(szPath);
    return;
  }
  // A report cut by the time limit is sent with the pages made so far.
  if (watch.bTimedOut)
    LogWarning("Report %s cut after %u ms", szBaseName != nullptr ? szBaseName : "", ReportTimeLimitMs());
  char szFileName[kLTextSize];
  MakeReportDownloadName(szBaseName, szFileName);
  (void)LWebSendDownload(pRequest->pJob, pRequest->pSocket, document.c_str(), document.length, "application/pdf",
                         szFileName, /*bInline=*/false);
  if (szPath[0] != 0) unlink(szPath);
}
