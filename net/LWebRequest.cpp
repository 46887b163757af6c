/*
 * Carries a page handler's output to the browser and answers its questions about the request.
 * Printf text is formatted into one reused buffer and passes through Send to the reply stream,
 * which sends or collects it. LWebSendDownload stands apart and writes straight to the socket, so
 * bytes still collected in a request's reply do not go out ahead of it.
 */
#include "net/LWebRequest.h"

#include <strings.h>

#include <cstring>

#include "foundation/LStringLongTemplate.h"
#include "net/LIPv4.h"
#include "net/LSocketIO.h"
#include "net/LWebHeaderValue.h"

namespace {

constexpr u64 kPrintfStartSize = 8192;

// One millisecond per byte plus the extra: 1000000 bytes with 60000 extra give 1060000 ms. The sum
// is capped just below kLWaitForever, so a huge length never turns into an endless wait.
u32 TimeoutFor(u64 iLength, u32 iExtraMs) {
  const u64 iTotal = iLength + iExtraMs;
  return iTotal >= kLWaitForever ? kLWaitForever - 1 : static_cast<u32>(iTotal);
}

}  // namespace

int LWebRequest::PrintfList(const char* szFormat, LFormatArgList args, u32 iExtraTimeoutMs) {
  printed_.Reserve(kPrintfStartSize);
  printed_.FormatList(szFormat, args, /*bAppend=*/false);
  return Send(printed_.c_str(), printed_.length, TimeoutFor(printed_.length, iExtraTimeoutMs));
}

int LWebRequest::Send(const void* pData, u64 length, u32 timeoutMs) {
  // While the reply is collecting, 0 may only mean that the bytes were stored; a failed send can
  // show up at a later call.
  return reply.Write(pJob, pSocket, pData, length, timeoutMs);
}

bool LWebRequest::AddReplyHeader(const char* szName, const char* szValue) {
  // Both parts are checked before anything is appended. A colon inside the name would move the
  // point where the browser splits name from value.
  if (szName[0] == 0 || std::strchr(szName, ':') != nullptr || !LWebIsCleanHeaderValue(szName) ||
      !LWebIsCleanHeaderValue(szValue)) {
    return false;
  }
  replyHeaders.AppendFormat("%s: %s\r\n", szName, szValue);
  return true;
}

const char* LWebRequest::GetHeader(const char* szName, const char* def) const {
  if (const char* szValue = headers.Get(szName, nullptr)) return szValue;
  // Header names ignore case, so "cookie" is found when "Cookie" is asked for.
  for (const LStringMap::Entry entry : headers) {
    if (strcasecmp(entry.key, szName) == 0) return entry.value;
  }
  return def;
}

void LWebRequest::ClientAddressText(char* out, u64 size) const {
  LIPv4ToText(iClientAddress, out, size);
}

bool LWebSendDownload(LJobContext* pJob, LSSLSocket* pSocket, const void* pData, u64 length, const char* szContentType,
                      const char* szFileName, bool bInline) {
  char szType[kLTextSize];
  char szName[kLTextSize];
  LWebCleanHeaderValue(szType, szContentType, sizeof szType);
  LWebCleanHeaderValue(szName, szFileName, sizeof szName);
  LStringLong head;
  head.Format(
      "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nContent-Type: %s\r\nContent-Disposition: %s; "
      "filename=\"%s\"\r\nCache-Control: private\r\nExpires: Sun, 01 Jan 2012 00:00:01 GMT\r\n\r\n",
      length, szType, bInline ? "inline" : "attachment", szName);
  if (LSocketSendAll(pJob, pSocket, head.c_str(), head.length, LWebRequest::kTextTimeoutMs) != kLJobDone) {
    return false;
  }
  return LSocketSendAll(pJob, pSocket, pData, length, TimeoutFor(length, LWebRequest::kHtmlTimeoutMs)) == kLJobDone;
}
