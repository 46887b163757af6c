/*
 * Builds the Set-Cookie values that start and end a browser session, and ties a session to TLS or
 * plain HTTP. Binding stores a value in the session; the later fit check compares it with the
 * scheme of the current connection.
 */
#include "net/LWebSessionCookie.h"

#include <cstring>
#include <ctime>

#include "foundation/LFormat.h"
#include "net/LWebRequest.h"
#include "net/LWebSessionStore.h"

bool LWebMakeSessionCookieAt(const LWebSession& session, bool bSecure, i64 iNow, LStringLong* pOut) {
  pOut->Clear();
  // Ids are made here and checked on every load, so the value needs no
  // quoting; an id of any other shape is never sent.
  if (!LWebIsWellFormedSessionId(session.szId)) return false;
  // The first letter of the id decides, so the cookie lives as long as the kind the store's purge
  // reads from the same letter.
  const bool bRemember = session.szId[0] == 'l';
  char szExpires[64] = {};
  if (bRemember) {
    // The date in the fixed form of HTTP, with English names whatever the locale.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // With iNow 0 the end is 2592000 seconds later, which prints as Sat, 31 Jan 1970 00:00:00 GMT.
    const time_t iEnd = static_cast<time_t>(iNow + kLWebRememberedSessionMaxAge);
    tm parts{};
    if (gmtime_r(&iEnd, &parts) == nullptr) return false;
    LFormatToBuffer(szExpires, sizeof szExpires, "; Expires=%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[parts.tm_wday],
                    parts.tm_mday, kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min,
                    parts.tm_sec);
  }
  pOut->Format("%s=%s; Path=/%s; HttpOnly; SameSite=Lax%s", kLWebSessionCookie, session.szId, szExpires,
               bSecure ? "; Secure" : "");
  return true;
}

bool LWebMakeSessionCookie(const LWebSession& session, bool bSecure, LStringLong* pOut) {
  return LWebMakeSessionCookieAt(session, bSecure, static_cast<i64>(std::time(nullptr)), pOut);
}

void LWebMakeEndedSessionCookie(bool bSecure, LStringLong* pOut) {
  pOut->Format("%s=; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT; Max-Age=0; HttpOnly; SameSite=Lax%s",
               kLWebSessionCookie, bSecure ? "; Secure" : "");
}

void LWebBindSessionScheme(LWebSession* pSession, bool bSecure) {
  // A plain session gets no value; the fit check reads a missing one as plain HTTP.
  if (bSecure) pSession->Set(kLWebSessionValueScheme, "https");
}

bool LWebSessionFitsScheme(const LWebSession& session, bool bSecure) {
  const bool bMadeSecure = std::strcmp(session.values.Get(kLWebSessionValueScheme, ""), "https") == 0;
  // Equality refuses both mismatches, a TLS session over plain HTTP and the reverse.
  return bMadeSecure == bSecure;
}

bool LWebIsSecureRequest(const LWebRequest* pRequest) {
  // A request without a socket counts as plain.
  return pRequest->pSocket != nullptr && pRequest->pSocket->IsTls();
}
