// The upload side of LWebDialog: receiving a multipart submit and looking up
// its files.
#include <unistd.h>

#include <cstring>

#include "net/LWebDialog.h"
#include "net/LWebFormBody.h"
#include "net/LWebFormGuard.h"
#include "net/LWebPageWriters.h"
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
  // A plain form body (a button that only opens the form, or a form sent
  // without files) is read like any form's; a submit in it is checked for
  // its token by Run.
  if (!LWebIsMultipartBody(pRequest)) {
    switch (LWebReadFormBody(pRequest)) {
      case LWebFormBody::kRead:
        return true;
      case LWebFormBody::kTooLong:
        (void)LWebSendText(pRequest, kLWebReplyBodyTooLong);
        return false;
      case LWebFormBody::kChunked:
        (void)LWebSendText(pRequest, kLWebReplyBodyChunked);
        return false;
      case LWebFormBody::kBusy:
        (void)LWebSendText(pRequest, kLWebReplyBodyBusy);
        return false;
      case LWebFormBody::kTooSlow:
      case LWebFormBody::kBroken:
        return false;
    }
  }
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
  // A broken submit is never handled: files of its completed parts go too.
  for (const LWebUploadedFile* pFile = pUploads; pFile != nullptr; pFile = pFile->pNext) {
    (void)unlink(pFile->szTempPath);
  }
  LWebFreeUploadedFiles(&pUploads);
  bAnswering = true;
  bInSubmit = true;
  SetError(bTooBig ? "The file is too large to upload." : "The upload did not complete. Please try again.");
  AppendAnswer("DisableSubmits(false);\n");
  SendAnswer();
  return false;
}
