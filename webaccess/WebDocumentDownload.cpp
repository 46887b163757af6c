#include "webaccess/WebDocumentDownload.h"

#include <unistd.h>

#include "foundation/LFormat.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LStringMap.h"
#include "foundation/LTextFile.h"
#include "foundation/LUniqueFd.h"
#include "inventory/LProfile.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "render/OrderDocument.h"
#include "render/PageGeometry.h"
#include "render/TransferDocument.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebReportDownload.h"

namespace {

// What distinguishes the two downloads: the session value and its number's
// name, the file name's start, and the document written for the number.
struct StoredDocument {
  const char* szSessionValue;
  const char* szNumberName;
  const char* szFilePrefix;
  bool (*write)(const LProfile* pProfile, const char* szNumber, const char* szPath, u32 paperCode);
};

bool WriteOrder(const LProfile* pProfile, const char* szNumber, const char* szPath, u32 paperCode) {
  OrderDocumentJob job;
  job.profile = pProfile;
  job.key = szNumber;
  return WriteOrderPdf(&job, szPath, paperCode);
}

bool WriteTransfer(const LProfile* pProfile, const char* szNumber, const char* szPath, u32 paperCode) {
  TransferDocumentJob job;
  job.profile = pProfile;
  job.number = szNumber;
  return WriteTransferPdf(&job, szPath, paperCode);
}

constexpr StoredDocument kOrder = {"orderCreatePDF", "orderPrimaryKey", "order", &WriteOrder};
constexpr StoredDocument kTransfer = {"transferCreatePDF", "primaryKey", "transfer", &WriteTransfer};

// The checked session's business and the number its session value names;
// the document is rendered into a unique temporary file, sent and the file
// removed. A document that could not be written goes out empty.
void SendStoredDocument(LWebRequest* pRequest, const StoredDocument& document) {
  if (!CheckWebHandlerAccess(pRequest)) return;
  WebSessionBusiness business;
  if (!GetWebSessionBusiness(pRequest, &business) || business.bDeleted) {
    WriteWebSessionExpiredPage(pRequest);
    return;
  }
  LStringMap stored;
  stored.ParseUrlEncoded(pRequest->session.values.Get(document.szSessionValue, ""));
  char szNumber[kLTextSize];
  LFormatToBuffer(szNumber, sizeof szNumber, "%s", stored.Get(document.szNumberName, ""));
  LProfile profile(business.szFolder);
  char szPath[kLTextSize];
  LUniqueFd(LCreateTempFile(szPath)).Reset();
  LStringLong pdf;
  if (szPath[0] != 0 &&
      document.write(&profile, szNumber, szPath, PaperCodeFromOptions(&profile, /*bLandscape=*/false))) {
    if (!LReadFileToString(szPath, &pdf)) pdf.Clear();
  }
  char szBase[kLTextSize];
  LFormatToBuffer(szBase, sizeof szBase, "%s-%s", document.szFilePrefix, szNumber);
  char szFileName[kLTextSize];
  MakeReportDownloadName(szBase, szFileName);
  (void)LWebSendDownload(pRequest->pJob, pRequest->pSocket, pdf.c_str(), pdf.length, "application/pdf", szFileName,
                         /*bInline=*/false);
  if (szPath[0] != 0) unlink(szPath);
}

}  // namespace

void WebGenerateOrderPdfHandler(LWebRequest* pRequest) {
  SendStoredDocument(pRequest, kOrder);
}

void WebGenerateTransferPdfHandler(LWebRequest* pRequest) {
  SendStoredDocument(pRequest, kTransfer);
}
