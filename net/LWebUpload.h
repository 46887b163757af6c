#pragma once

#include "foundation/LTypes.h"
#include "net/LWebPage.h"

struct LWebRequest;

// A file received from a multipart form: the form field name (the decimal
// control id), the browser's file name without folders, and the temporary
// file that holds its bytes. The receiving form owns the list; the
// application moves or deletes the temporary files after use.
struct LWebUploadedFile {
  LWebUploadedFile* pNext = nullptr;
  char szControl[kLTextSize] = {};
  char szFileName[kLTextSize] = {};
  char szTempPath[kLTextSize] = {};
};

// Frees the nodes (not the files) and sets *ppList to null.
void LWebFreeUploadedFiles(LWebUploadedFile** ppList);

// The largest body an upload takes, whatever the caller asks for.
inline constexpr u64 kLWebUploadCap = 20ull * 1024 * 1024;
// The text fields of one multipart form together, as for a plain form body.
inline constexpr u64 kLWebFormTextCap = 3000000;

// Reads a multipart/form-data body from the request's socket: file parts go
// to temporary files in the caches folder ("upl<n>_<thread id>.<extension>"),
// text parts into the request's parameters. Progress is recorded under the
// request's "uBrowserID" while the body arrives.
//
// A body without boundary, without Content-Length, or above the maximum (0
// and anything above kLWebUploadCap mean that cap; *pTooBig set) is refused
// before a byte is read. Text parts together may hold kLWebFormTextCap bytes;
// more fails the receive. The body is never read past its Content-Length.
// False on any failure; the temporary file of a failed part is deleted, files
// of completed parts stay in the list.
[[nodiscard]] bool LWebReceiveMultipartUpload(LWebRequest* pRequest, LWebUploadedFile** ppList, u64 iMaxBytes,
                                              bool* pTooBig);

// Adds bytes to the upload's count and stores the total, under one
// process-wide lock.
void LWebSetUploadProgress(i64 iBytesAdded, i64 iTotal, i64 iUploadId);
// The recorded bytes and total of an upload; zeros for an unknown id.
void LWebGetUploadProgress(i64 iUploadId, i64* pBytes, i64* pTotal);

// The page "uploadProgress": the progress of the request's uBrowserID as
// "<Upload><bytesRead>..</bytesRead><totalBytes>..</totalBytes></Upload>".
class LWebUploadProgressPage : public LWebPage {
 public:
  explicit LWebUploadProgressPage(LWebRequest* pRequest) : LWebPage(pRequest) {}
  void Render() override;
  void WriteBody() override;
};

// The handler of the page "uploadProgress".
void LWebUploadProgressHandler(LWebRequest* pRequest);
