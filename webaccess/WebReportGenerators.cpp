#include "webaccess/WebReportPages.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "documents/LReportChoice.h"
#include "foundation/LHeapPolicy.h"
#include "foundation/LStringMap.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebReportDownload.h"
#include "webaccess/WebRequestJob.h"

namespace {

// What every generating handler starts with: the checked session, its
// business and the stored choice. The business is always the session's own,
// whatever the stored choice names, so no request reaches another business.
struct ReportRequest {
  LStringMap choice;
  WebSessionBusiness business;
};

[[nodiscard]] bool BeginReport(LWebRequest* pRequest, const char* szSessionValue, ReportRequest* pOut) {
  if (!CheckWebHandlerAccess(pRequest)) return false;
  if (!GetWebSessionBusiness(pRequest, &pOut->business) || pOut->business.bDeleted) {
    WriteWebSessionExpiredPage(pRequest);
    return false;
  }
  if (szSessionValue != nullptr) pOut->choice.ParseUrlEncoded(pRequest->session.values.Get(szSessionValue, ""));
  return true;
}

void CopyChoice(const ReportRequest& request, const char* szName, char out[kLTextSize]) {
  LStrCopyN(out, request.choice.Get(szName, ""), kLTextSize);
}

// Builds the report of the choice for the session's business and sends it.
// The memory its rows and document took (a large business's, hundreds of
// megabytes, read on several threads into heaps of their own) goes back to
// the system as they are freed: the service runs on for weeks, and heaps
// that kept the room of the largest report would keep it all that time.
void SendReport(LWebRequest* pRequest, const ReportRequest& request, const LReportChoice& choice) {
  const WebSessionJobTurn turn(pRequest);
  if (!turn.IsHeld()) return;
  LProfile profile(request.business.szFolder);
  auto built = std::make_unique<LBuiltReport>();
  LRefusal refusal;
  if (!BuildReport(&profile, choice, LReportAsker::kBrowser, built.get(), &refusal)) return;
  ReportJob job;
  job.profile = &profile;
  job.report = built->report.get();
  job.landscape = built->bLandscape ? 1 : 0;
  ReportToPdfResponse(pRequest, &job, built->szBaseName);
  // A service that is stopping gives its memory back by ending: going
  // through its heaps first would only hold the stop up.
  if (pRequest->pJob != nullptr && pRequest->pJob->IsStopRequested()) return;
  const LHeapGivingBack givingBack;
  built.reset();
}

// Reads the stored choice of the session value and sends its report.
void SendStoredChoice(LWebRequest* pRequest, const char* szSessionValue, LReportKind kind) {
  ReportRequest request;
  if (!BeginReport(pRequest, szSessionValue, &request)) return;
  LReportChoice choice;
  choice.kind = kind;
  CopyChoice(request, "loc", choice.szLocation);
  CopyChoice(request, "cat", choice.szCategory);
  CopyChoice(request, "subcat", choice.szSubCategory);
  CopyChoice(request, "supplier", choice.szSupplier);
  CopyChoice(request, "start", choice.szStart);
  CopyChoice(request, "end", choice.szEnd);
  SendReport(pRequest, request, choice);
}

}  // namespace

void WebGenerateLocationCategoryHandler(LWebRequest* pRequest) {
  SendStoredChoice(pRequest, "locCatReport", LReportKind::kLocationCategory);
}

void WebGenerateImageCategoryHandler(LWebRequest* pRequest) {
  SendStoredChoice(pRequest, "imageCatReport", LReportKind::kImageCategory);
}

void WebGenerateSupplierHandler(LWebRequest* pRequest) {
  SendStoredChoice(pRequest, "suppReport", LReportKind::kSupplier);
}

void WebGenerateSalesHandler(LWebRequest* pRequest) {
  SendStoredChoice(pRequest, "salesReport", LReportKind::kSales);
}

void WebGenerateReportHandler(LWebRequest* pRequest) {
  ReportRequest request;
  if (!BeginReport(pRequest, nullptr, &request)) return;
  // The menu's report numbers of the reports that need no choice.
  const long iReport = std::strtol(pRequest->params.Get("report", "-1"), nullptr, 10);
  LReportChoice choice;
  if (iReport == 1) {
    choice.kind = LReportKind::kInventory;
  } else if (iReport == 3) {
    choice.kind = LReportKind::kLowLevelStock;
  } else if (iReport == 6) {
    choice.kind = LReportKind::kBackorder;
  } else {
    LWebRedirect(pRequest, "reports");
    return;
  }
  SendReport(pRequest, request, choice);
}
