#include "net/LWebFormBody.h"

#include <strings.h>

#include <cstdlib>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LStringMap.h"
#include "net/LSocketIO.h"
#include "net/LWebRequest.h"

LWebFormBody LWebReadFormBody(LWebRequest* pRequest, u32 iExtraMs) {
  if (pRequest->GetHeader("Transfer-Encoding", nullptr) != nullptr) return LWebFormBody::kChunked;
  // The request loop has checked the value's digits with the headers.
  const u64 iLength = std::strtoull(pRequest->GetHeader("Content-Length", "0"), nullptr, 10);
  if (iLength == 0) return LWebFormBody::kRead;
  if (iLength > kLWebMaxFormBody) return LWebFormBody::kTooLong;
  LStringLong body;
  body.Reserve(iLength + 1);
  if (LSocketReceiveAll(pRequest->pJob, pRequest->pSocket, body.data, iLength, static_cast<u32>(iLength + iExtraMs)) !=
      kLJobDone) {
    return LWebFormBody::kBroken;
  }
  body.SetLength(iLength);
  LStringMap bodyParams;
  bodyParams.ParseUrlEncoded(body.c_str());
  for (const LStringMap::Entry entry : bodyParams) pRequest->params.Set(entry.key, entry.value);
  return LWebFormBody::kRead;
}

bool LWebIsMultipartBody(const LWebRequest* pRequest) {
  return strncasecmp(pRequest->GetHeader("Content-Type", ""), "multipart/", 10) == 0;
}
