// The upload side of LWebDialog: receiving a multipart submit and looking up
// its files.
#include <cstring>

#include "net/LWebDialog.h"
#include "net/LWebFormGuard.h"
#include "net/LWebRequest.h"
#include "net/LWebUpload.h"

bool LWebDialog::GetUploadedFile(i32 iId, char szPath[kLTextSize], char szName[kLTextSize]) const {
  char szControl[16];
  LFormatToBuffer(szControl, sizeof szControl, "%d", iId);
  szPath[0] = 0;
  szName[0] = 0;
  for (const LWebUploadedFile* pFile = pUploads; pFile != nullptr; pFile = pFile->pNext) {
    if (std::strcmp(pFile->szControl, szControl) != 0) continue;
    std::memcpy(szPath, pFile->szTempPath, kLTextSize);
    std::memcpy(szName, pFile->szFileName, kLTextSize);
    return true;
  }
  return false;
}

bool LWebDialog::ReceiveUploads(u64 iMaxBytes) {
  if (!CheckAccess()) return false;
  // The token travels in the query, so that a post of another site is
  // refused before its body is read.
  if (!LWebCheckFormToken(pRequest)) {
    bAnswering = true;
    RefuseSubmit();
    SendAnswer();
    return false;
  }
  bool bTooBig = false;
  if (LWebReceiveMultipartUpload(pRequest, &pUploads, iMaxBytes != 0 ? iMaxBytes : kMaxUploadBytes, &bTooBig)) {
    return true;
  }
  bAnswering = true;
  bInSubmit = true;
  SetError(bTooBig ? "The file is too large to upload." : "The upload did not complete. Please try again.");
  AppendAnswer("DisableSubmits(false);\n");
  SendAnswer();
  return false;
}
