#include "webaccess/WebReportDownload.h"

#include <unistd.h>

#include "documents/Report.h"
#include "documents/render/ReportDocument.h"
#include "foundation/LFormat.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextFile.h"
#include "foundation/LTextRoutines.h"
#include "net/LWebRequest.h"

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

void ReportToPdfResponse(LWebRequest* pRequest, const ReportJob* job, const char* szBaseName) {
  // A unique file per download keeps simultaneous downloads apart.
  char szPath[kLTextSize];
  const i32 fd = LCreateTempFile(szPath);
  if (fd >= 0) close(fd);
  LStringLong document;
  if (szPath[0] != 0) {
    if (SaveReportPdf(job, szPath)) {
      if (!LReadFileToString(szPath, &document)) document.Clear();
    }
  }
  char szFileName[kLTextSize];
  MakeReportDownloadName(szBaseName, szFileName);
  (void)LWebSendDownload(pRequest->pJob, pRequest->pSocket, document.c_str(), document.length, "application/pdf",
                         szFileName, /*bInline=*/false);
  if (szPath[0] != 0) unlink(szPath);
}
