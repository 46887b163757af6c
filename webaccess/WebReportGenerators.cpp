#include "webaccess/WebReportPages.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "documents/BackorderReport.h"
#include "documents/CategoryReport.h"
#include "documents/ImageCategoryReport.h"
#include "documents/InventoryReport.h"
#include "documents/LocationCategoryReport.h"
#include "documents/LocationReport.h"
#include "documents/LowLevelStockReport.h"
#include "documents/SalesReport.h"
#include "documents/SupplierReport.h"
#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringMap.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebReportDownload.h"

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

// Landscape: 1 or 0, or kReportsOwn for the report's own choice.
constexpr int kReportsOwn = -1;

void SendReport(LWebRequest* pRequest, LProfile* pProfile, Report* pReport, int iLandscape, const char* szBaseName) {
  pReport->Generate();
  ReportJob job;
  job.profile = pProfile;
  job.report = pReport;
  job.landscape = static_cast<u8>(iLandscape == kReportsOwn ? pReport->bLandscape : iLandscape);
  ReportToPdfResponse(pRequest, &job, szBaseName);
}

// The number of records in a table, counted up to two.
int CountUpToTwo(const char* szTablePath) {
  LRecord record;
  auto pEnum = LRecordTable::Enumerate(szTablePath, &record);
  int count = 0;
  while (record.IsBound() && count < 2) {
    ++count;
    pEnum->Next(&record);
  }
  record.Release();
  return count;
}

}  // namespace

void WebGenerateLocationCategoryHandler(LWebRequest* pRequest) {
  ReportRequest request;
  if (!BeginReport(pRequest, "locCatReport", &request)) return;
  const char* szLoc = request.choice.Get("loc", "");
  const char* szCat = request.choice.Get("cat", "");
  const char* szSub = request.choice.Get("subcat", "");
  LProfile profile(request.business.szFolder);
  std::unique_ptr<Report> pReport;
  if (!IsReportAll(szLoc) && IsReportAll(szCat)) {
    pReport = std::make_unique<LocationReport>(&profile, szLoc);
  } else if (!IsReportAll(szCat) && IsReportAll(szLoc)) {
    pReport = std::make_unique<CategoryReport>(&profile, szCat, szSub);
  } else {
    pReport = std::make_unique<LocationCategoryReport>(&profile, szLoc, szCat, szSub);
  }
  char szBase[kLTextSize];
  LFormatToBuffer(szBase, sizeof szBase, "Cat_%s_Loc_%s", szCat, szLoc);
  SendReport(pRequest, &profile, pReport.get(), 1, szBase);
}

void WebGenerateImageCategoryHandler(LWebRequest* pRequest) {
  ReportRequest request;
  if (!BeginReport(pRequest, "imageCatReport", &request)) return;
  const char* szCat = request.choice.Get("cat", "");
  LProfile profile(request.business.szFolder);
  ImageCategoryReport report(&profile, szCat, request.choice.Get("subcat", ""));
  char szBase[kLTextSize];
  LFormatToBuffer(szBase, sizeof szBase, "ImagesByCategory_%s", szCat);
  SendReport(pRequest, &profile, &report, 0, szBase);
}

void WebGenerateSupplierHandler(LWebRequest* pRequest) {
  ReportRequest request;
  if (!BeginReport(pRequest, "suppReport", &request)) return;
  const char* szSupplier = request.choice.Get("supplier", "");
  LProfile profile(request.business.szFolder);
  std::unique_ptr<Report> pReport;
  if (!IsReportAll(szSupplier)) {
    pReport = std::make_unique<SupplierReport>(&profile, szSupplier);
  } else {
    const bool bSingleLocation = CountUpToTwo(profile.TablePath(kTableLocations)) == 1;
    const bool bSingleCategory = CountUpToTwo(profile.TablePath(kTableCategories)) == 1;
    pReport = std::make_unique<InventoryReport>(&profile, bSingleLocation, bSingleCategory);
  }
  char szBase[kLTextSize];
  LFormatToBuffer(szBase, sizeof szBase, "Supplier_%s", szSupplier);
  SendReport(pRequest, &profile, pReport.get(), kReportsOwn, szBase);
}

void WebGenerateSalesHandler(LWebRequest* pRequest) {
  ReportRequest request;
  if (!BeginReport(pRequest, "salesReport", &request)) return;
  const char* szStart = request.choice.Get("start", "");
  const char* szEnd = request.choice.Get("end", "");
  SalesReportPeriod period;
  LDateTime start, end;
  start.ParseDateTime(szStart, "00:00:00");
  end.ParseDateTime(szEnd, "23:59:59");
  period.start = start.iTime;
  period.end = end.iTime;
  LProfile profile(request.business.szFolder);
  SalesReport report(&profile, &period);
  char szBase[kLTextSize];
  LFormatToBuffer(szBase, sizeof szBase, "Start_%s_End_%s", szStart, szEnd);
  SendReport(pRequest, &profile, &report, 1, szBase);
}

void WebGenerateReportHandler(LWebRequest* pRequest) {
  ReportRequest request;
  if (!BeginReport(pRequest, nullptr, &request)) return;
  const long iReport = std::strtol(pRequest->params.Get("report", "-1"), nullptr, 10);
  if (iReport != 1 && iReport != 3 && iReport != 6) {
    LWebRedirect(pRequest, "reports");
    return;
  }
  LProfile profile(request.business.szFolder);
  std::unique_ptr<Report> pReport;
  const char* szName = "";
  int iLandscape = kReportsOwn;
  if (iReport == 1) {
    pReport = std::make_unique<InventoryReport>(&profile, false, false);
    iLandscape = 1;
    szName = "inventory";
  } else if (iReport == 3) {
    pReport = std::make_unique<LowLevelStockReport>(&profile);
    szName = "lowLevel";
  } else {
    pReport = std::make_unique<BackorderReport>(&profile);
    iLandscape = 1;
    szName = "backOrder";
  }
  SendReport(pRequest, &profile, pReport.get(), iLandscape, szName);
}
