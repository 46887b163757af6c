#include "net/LWebSessionCookie.h"

#include "net/LWebRequest.h"
#include "net/LWebSessionStore.h"

void LWebAppendSessionCookieHeader(LStringLong* pHeaders, const LWebSession& session, bool bSecure) {
  // Ids are made here and checked on every load, so the value needs no
  // quoting; an id of any other shape is never sent.
  if (!LWebIsWellFormedSessionId(session.szId)) return;
  const bool bRemember = session.szId[0] == 'l';
  pHeaders->AppendFormat("Set-Cookie: %s=%s; Path=/%s%s; HttpOnly; SameSite=Lax%s\r\n", kLWebSessionCookie,
                         session.szId, bRemember ? "; Expires=" : "", bRemember ? kLWebRememberedCookieExpiry : "",
                         bSecure ? "; Secure" : "");
}

void LWebAppendClearSessionCookieHeader(LStringLong* pHeaders, bool bSecure) {
  pHeaders->AppendFormat("Set-Cookie: %s=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax%s\r\n", kLWebSessionCookie,
                         bSecure ? "; Secure" : "");
}

bool LWebIsSecureRequest(const LWebRequest* pRequest) {
  return pRequest->pSocket != nullptr && pRequest->pSocket->IsTls();
}
