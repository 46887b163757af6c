#include "net/LWebletConnection.h"

#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string_view>

#include "foundation/LLog.h"
#include "foundation/LLogRepeatFilter.h"
#include "foundation/LPath.h"
#include "foundation/LPoll.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LThreadNames.h"
#include "foundation/LUrlDecode.h"
#include "net/LIPRateLimiter.h"
#include "net/LIPv4.h"
#include "net/LSocketIO.h"
#include "net/LSocketLines.h"
#include "net/LWebCookies.h"
#include "net/LWebFormBody.h"
#include "net/LWebGreyList.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebRequest.h"
#include "net/LWebServeFile.h"
#include "net/LWebSessionCookie.h"
#include "net/LWebSessionHooks.h"
#include "net/LWebSessionStore.h"

namespace {

constexpr u32 kRequestLineTimeoutMs = 30000;
constexpr u32 kHandshakeTimeoutMs = 20000;
constexpr u32 kHeaderLineTimeoutMs = 20000;
constexpr u32 kReplyTimeoutMs = 20000;
constexpr unsigned char kTlsHandshakeRecord = 0x16;
constexpr char kStrictTransportSecurity[] = "Strict-Transport-Security: max-age=31536000\r\n";
constexpr u32 kLimitedSessionDelayMs = 550;
constexpr u32 kDrainTimeoutMs = 500;
constexpr u64 kMaxDrainBytes = 65536;

constexpr char kReplyNotImplemented[] = "HTTP/1.1 501 Not Implemented\r\nConnection: close\r\n\r\n";
constexpr char kReplyNotFound[] = "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n";
constexpr char kReplyUriTooLong[] = "HTTP/1.1 414 URI Too Long\r\nConnection: close\r\n\r\n";
constexpr char kReplyHeadersTooLarge[] = "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\n\r\n";
constexpr char kReplyBadRequest[] = "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Skips the token that starts at p (bytes above blank) and the blanks after it.
const char* SkipToken(const char* p) {
  while (static_cast<unsigned char>(*p) > ' ') ++p;
  while (*p && static_cast<unsigned char>(*p) <= ' ') ++p;
  return p;
}

// The HTTP version after the first "/" that follows the target, as major x 10
// + minor ("HTTP/1.1" gives 11); 0 without one.
int ParseVersion(const char* szAfterTarget) {
  const char* pSlash = std::strchr(szAfterTarget, '/');
  if (pSlash == nullptr) return 0;
  const char* p = pSlash + 1;
  int iMajor = 0;
  while (*p >= '0' && *p <= '9' && iMajor < 100) iMajor = iMajor * 10 + (*p++ - '0');
  int iMinor = 0;
  if (*p == '.' && p[1] >= '0' && p[1] <= '9') iMinor = p[1] - '0';
  return iMajor * 10 + iMinor;
}

// A Content-Length value: decimal digits (blanks around allowed); false for
// anything else. Values beyond any body we take saturate.
bool ParseContentLength(const char* szValue, u64* pLength) {
  const char* p = szValue;
  while (IsBlank(*p)) ++p;
  if (*p < '0' || *p > '9') return false;
  u64 iLength = 0;
  while (*p >= '0' && *p <= '9') {
    if (iLength < 1000000000000ull) iLength = iLength * 10 + static_cast<u64>(*p - '0');
    ++p;
  }
  while (IsBlank(*p)) ++p;
  *pLength = iLength;
  return *p == 0;
}

}  // namespace

void LWebletConnection::Run() {
  LRegisterThreadName("WEBC");
  LIPv4ToText(iClientAddress, szClient, sizeof szClient);
  if (!pTls || StartTlsOrPlain()) {
    // Request heads are read through the socket's buffer: one receive per
    // head rather than a peek and a receive per piece of each line.
    socket.readAhead.SwitchOn();
    while (ServeOneRequest()) {
    }
    EndGently(/*bAlways=*/false);
  }
  socket.Close();
  if (pRoster != nullptr) pRoster->Leave(this);
  LUnregisterThreadName();
}

bool LWebletConnection::StartTlsOrPlain() {
  // A TLS client speaks first with a handshake record; a browser that was
  // given an http address sends its request line.
  if (socket.WaitReadable(this, kHandshakeTimeoutMs) != kLJobDone) return false;
  unsigned char first = 0;
  if (recv(socket.fd.Get(), &first, 1, MSG_PEEK) != 1) return false;
  if (first != kTlsHandshakeRecord) {
    bRedirectPlain = !bPlainServed;
    return true;
  }
  if (socket.AcceptTls(*pTls, kHandshakeTimeoutMs, this)) return true;
  LogErrorThrottled(30, "Weblet: No TLS handshake with %s", szClient);
  return false;
}

void LWebletConnection::SetReading(bool bReading) {
  if (pRoster != nullptr) pRoster->SetReading(this, bReading);
}

bool LWebletConnection::RedirectToTls(LWebRequest* pRequest, const char* szTarget) {
  // The host the browser asked for, with this port: only name and address
  // characters, so nothing of the header can reach the reply but a host.
  char szHost[kLTextSize];
  u64 iLength = 0;
  for (const char* p = pRequest->GetHeader("Host", ""); *p != 0 && *p != ':' && iLength + 1 < 200; ++p) {
    const char c = *p;
    const bool bHostChar =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!bHostChar) return Refuse(kReplyBadRequest);
    szHost[iLength++] = c;
  }
  szHost[iLength] = 0;
  if (iLength == 0) return Refuse(kReplyBadRequest);
  LStringLong reply;
  reply.Format("HTTP/1.1 301 Moved Permanently\r\nLocation: https://%s", szHost);
  if (iListenerPort != 443) reply.AppendFormat(":%u", static_cast<unsigned>(iListenerPort));
  reply.AppendFormat("%s\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", szTarget);
  LogInfo("Weblet: Plain request on the secure port redirected to https: %s", szClient);
  return Refuse(reply.c_str());
}

bool LWebletConnection::Refuse(const char* szReply) {
  if (LSocketSendText(this, &socket, szReply, kReplyTimeoutMs) == kLJobDone) EndGently(/*bAlways=*/true);
  return false;
}

void LWebletConnection::EndGently(bool bAlways) {
  if (!socket.fd.IsValid() || (!bAlways && socket.BytesAvailable() == 0)) return;
  // Closing with unread request bytes would reset the connection and could
  // destroy the reply before the client read it: end our side first and take
  // what still comes for a short while.
  (void)shutdown(socket.fd.Get(), SHUT_WR);
  const u64 iStart = LMonotonicMs();
  u64 iDrained = 0;
  while (iDrained < kMaxDrainBytes) {
    char buffer[4096];
    u64 iGot = 0;
    if (LSocketRecv(this, socket.fd.Slot(), buffer, sizeof buffer, &iGot, LRemainingMs(iStart, kDrainTimeoutMs)) !=
        kLJobDone) {
      break;
    }
    iDrained += iGot;
  }
}

bool LWebletConnection::ServeOneRequest() {
  SetReading(true);
  // Every reply over TLS tells the browser to keep to https.
  if (socket.IsTls()) socket.szHeaderAfterStatusLine = kStrictTransportSecurity;
  LStringLong line;
  const int iLineResult = LSocketReadLineLong(this, &socket, &line, kRequestLineTimeoutMs, kMaxLineLength);
  if (line.length > kMaxLineLength) {
    LogError("Weblet: Request line too long: %s", szClient);
    return Refuse(kReplyUriTooLong);
  }
  if (iLineResult != kLJobDone) return false;
  iRequestStartMs = LMonotonicMs();

  // Method and target: tokens of bytes above blank.
  char szMethod[kLTextSize];
  char szTarget[kLTextSize];
  const char* pLine = line.c_str();
  LGetToken(pLine, szMethod);
  const char* pRawTarget = SkipToken(pLine);
  LGetToken(pRawTarget, szTarget);
  const int iVersion = ParseVersion(SkipToken(pRawTarget));

  const bool bGet = std::strcmp(szMethod, "GET") == 0;
  const bool bPost = std::strcmp(szMethod, "POST") == 0;
  if (!bGet && !bPost) {
    if (std::strcmp(szMethod, "OPTIONS") == 0) {
      LogInfo("Weblet: OPTIONS requested: %s (return error 501 Not Implemented)", szClient);
    } else if (std::strcmp(szMethod, "HEAD") == 0) {
      LogInfo("Weblet: HEAD requested: %s (return error 501 Not Implemented)", szClient);
    } else if (std::strcmp(szMethod, "PROPFIND") != 0 && szMethod[0] != 0) {
      LogError("Weblet: Bad request method: %s %s", szClient, szMethod);
    }
    return Refuse(kReplyNotImplemented);
  }

  LWebRequest request;
  request.pJob = this;
  request.pSocket = &socket;
  request.iStartMs = iRequestStartMs;
  request.iClientAddress = iClientAddress;
  request.bPost = bPost ? 1 : 0;

  // The query is read from the raw line, so it is not limited to 259 bytes;
  // the path part must fit its 260-byte text whole, since a cut path would
  // name another file.
  u64 iRawTargetLength = 0;
  while (static_cast<unsigned char>(pRawTarget[iRawTargetLength]) > ' ') ++iRawTargetLength;
  const char* pQuery = static_cast<const char*>(std::memchr(pRawTarget, '?', iRawTargetLength));
  const u64 iPathLength = pQuery != nullptr ? static_cast<u64>(pQuery - pRawTarget) : iRawTargetLength;
  if (iPathLength >= kLTextSize) {
    LogError("Weblet: Request URI too long: %s", szClient);
    return Refuse(kReplyUriTooLong);
  }
  if (pQuery != nullptr) {
    LStringLong query;
    query.Append(pQuery + 1, iRawTargetLength - iPathLength - 1);
    request.params.ParseUrlEncoded(query.c_str());
    szTarget[iPathLength] = 0;
  }

  // The line's buffer takes the headers next.
  LStringLong rawTarget;
  if (bRedirectPlain) rawTarget.Append(pRawTarget, iRawTargetLength);

  char szPath[kLTextSize];
  LBoundedAppender path(szPath, sizeof szPath - 1);
  (void)LUrlDecode(&path, szTarget);
  path.Terminate();
  if (szPath[0] != '/') {
    LogError("Weblet: Invalid Request URI: %s %s", szClient, szPath);
    return Refuse(kReplyNotFound);
  }
  if (LWebIsBotPath(szPath)) {
    LGetConnectionRateTable().Penalize(iClientAddress);
    LogInfo("Weblet: Bot access request URI: %s %s", szClient, szPath);
    return Refuse(kReplyNotFound);
  }
  LStrCopyN(request.szPage, szPath + 1, sizeof request.szPage);

  // Headers, until the empty line; each line within 20 s and all of them
  // within the request's deadline, so a client that trickles headers cannot
  // hold the thread.
  for (u64 iCount = 0;; ++iCount) {
    const u32 iLeft = LRemainingMs(iRequestStartMs, kRequestDeadlineMs);
    const int iResult = LSocketReadLineLong(
        this, &socket, &line, iLeft < kHeaderLineTimeoutMs ? iLeft : kHeaderLineTimeoutMs, kMaxLineLength);
    if (line.length > kMaxLineLength) {
      LogError("Weblet: Request header too long: %s", szClient);
      return Refuse(kReplyHeadersTooLarge);
    }
    if (iResult != kLJobDone) return false;
    if (line.length == 0) break;
    if (iCount >= kMaxHeaderCount) {
      LogError("Weblet: Too many request headers: %s", szClient);
      return Refuse(kReplyHeadersTooLarge);
    }
    char szName[kLTextSize];
    const char* pValue = line.c_str() + LCopyUntilAny(line.c_str(), ":", szName);
    if (*pValue == ':') ++pValue;
    while (IsBlank(*pValue)) ++pValue;
    request.headers.Set(szName, pValue);
  }

  // A request whose body is not read whole would leave its bytes to be taken
  // for the next request (a request hidden in a body would be answered):
  // such a connection ends after the reply, whichever road answered it.
  const char* szContentLength = request.GetHeader("Content-Length", nullptr);
  const bool bChunked = request.GetHeader("Transfer-Encoding", nullptr) != nullptr;
  u64 iContentLength = 0;
  if (szContentLength != nullptr && !ParseContentLength(szContentLength, &iContentLength)) {
    LogError("Weblet: Bad Content-Length: %s %s", szClient, request.szPage);
    return Refuse(kReplyBadRequest);
  }
  if (bRedirectPlain) return RedirectToTls(&request, rawTarget.c_str());
  const bool bUnreadBody = bGet && (iContentLength > 0 || bChunked);
  const bool bStaticKeepAlive =
      iVersion >= 11 && bGet && !bUnreadBody && strcasestr(request.GetHeader("Connection", ""), "close") == nullptr;

  const u64 iHeadEnd = socket.iBytesTaken;
  const bool bAnswerKeeps = Dispatch(&request, bPost, bStaticKeepAlive);
  const bool bBodyWhole = !bChunked && socket.iBytesTaken - iHeadEnd == iContentLength;
  const bool bGoOn = bAnswerKeeps && bBodyWhole;

  // The end of every request: write back what the page changed in the
  // session and close its file.
  if (const LWebSessionHooks hooks = LWebGetSessionHooks(); hooks.pSave != nullptr) hooks.pSave(&request.session);
  request.session.fd.Reset();
  return bGoOn;
}

bool LWebletConnection::Dispatch(LWebRequest* pRequest, bool bPost, bool bStaticKeepAlive) {
  bool bRaw = false;
  const LWebPageHandler handler = LWebFindPage(pRequest->szPage, bPost, &bRaw);
  if (handler != nullptr) {
    char szThreadName[kLTextSize];
    LFormatPath(szThreadName, "WEB-%s", pRequest->szPage);
    LSetThreadName(szThreadName);
    ParseCookieHeader(&pRequest->cookies, pRequest->GetHeader("Cookie", ""));
    LoadSession(pRequest);
    if (!bRaw && bPost && !ReadFormBody(pRequest)) {
      LSetThreadName("WEBC");
      return false;
    }
    pRequest->bKeepAlive = 0;
    SetReading(false);
    pRequest->reply.Allow(this, &socket);
    handler(pRequest);
    // What the page left collected (and the end of a gzip member) goes now.
    (void)pRequest->reply.Finish();
    LSetThreadName("WEBC");
    return pRequest->bKeepAlive != 0 && socket.fd.IsValid();
  }

  if (std::strstr(pRequest->szPage, "..") != nullptr) {
    LogError("Weblet: Bad request: %s %s. If this is a bot, please add the filepath to gszaWebletURLPathGreyList.",
             szClient, pRequest->szPage);
    return Refuse(kReplyNotFound);
  }
  if (bPost) {
    // A form POST to no page: its body is never read, so the connection ends.
    bStaticKeepAlive = false;
  }
  char szFile[kLTextSize];
  LPathJoin(szFile, pWebRoot->Folder(), pRequest->szPage, "");
  LWebStaticTarget target;
  target.pJob = this;
  target.pSocket = &socket;
  target.pRoot = pWebRoot.get();
  target.iClientAddress = iClientAddress;
  target.bHasClient = true;
  SetReading(false);
  (void)LWebServeFile(target, szFile, pRequest->GetHeader("If-None-Match", ""),
                      pRequest->GetHeader("If-Modified-Since", ""), pRequest);
  return bStaticKeepAlive && socket.fd.IsValid();
}

void LWebletConnection::LoadSession(LWebRequest* pRequest) {
  const char* szId = pRequest->cookies.Get(kLWebSessionCookie, "");
  LIPRateLimiter& sessions = LGetSessionRateTable();
  if (sessions.IsLimited(iClientAddress, kLSessionShortLimit, kLSessionLongLimit)) {
    (void)sessions.Count(iClientAddress);
    LogErrorThrottled(30, "IPRateLimit: Session login attempts exceeded the limit. Block IP  %s", szClient);
    // Slows down guessing; the request runs as not logged on.
    if (szId[0] != 0) (void)Sleep(kLimitedSessionDelayMs);
    return;
  }
  const LWebSessionHooks hooks = LWebGetSessionHooks();
  if (hooks.pLoad != nullptr && hooks.pLoad(&pRequest->session, szId)) {
    if (!LWebSessionFitsScheme(pRequest->session, socket.IsTls())) {
      // Made over the other scheme: this request is not logged on.
      pRequest->session.fd.Reset();
      pRequest->session.values.Clear();
      pRequest->session.szPath[0] = 0;
      (void)sessions.Count(iClientAddress);
      return;
    }
    LGetConnectionRateTable().Trust(iClientAddress);
    sessions.Trust(iClientAddress);
    if (pRoster != nullptr) {
      const char* szUser = pRequest->session.values.Get(kLWebSessionValueUser, "");
      // Any key that tells accounts apart; 0 is none.
      if (szUser[0] != 0) pRoster->SetAccount(this, std::hash<std::string_view>{}(szUser) | 1);
    }
    return;
  }
  (void)sessions.Count(iClientAddress);
}

bool LWebletConnection::ReadFormBody(LWebRequest* pRequest) {
  switch (LWebReadFormBody(pRequest)) {
    case LWebFormBody::kRead:
      return true;
    case LWebFormBody::kChunked:
      LogError("Weblet: Unsupported body encoding: %s %s", szClient, pRequest->szPage);
      return Refuse(kReplyNotImplemented);
    case LWebFormBody::kTooLong:
      LogError("Weblet: Content too long: %s %s", szClient, pRequest->szPage);
      return Refuse(kLWebReplyBodyTooLong);
    case LWebFormBody::kBusy:
      LogErrorThrottled(30, "Weblet: Request bodies hold all their memory; refused %s %s", szClient, pRequest->szPage);
      return Refuse(kLWebReplyBodyBusy);
    case LWebFormBody::kTooSlow:
      LogErrorThrottled(30, "Weblet: Request body too slow: %s %s", szClient, pRequest->szPage);
      break;
    case LWebFormBody::kBroken:
      break;
  }
  return false;
}
