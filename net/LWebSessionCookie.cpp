#include "net/LWebSessionCookie.h"

#include "net/LWebRequest.h"
#include "net/LWebSessionStore.h"

bool LWebMakeSessionCookie(const LWebSession& session, bool bSecure, LStringLong* pOut) {
  pOut->Clear();
  // Ids are made here and checked on every load, so the value needs no
  // quoting; an id of any other shape is never sent.
  if (!LWebIsWellFormedSessionId(session.szId)) return false;
  const bool bRemember = session.szId[0] == 'l';
  pOut->Format("%s=%s; Path=/%s%s; HttpOnly; SameSite=Lax%s", kLWebSessionCookie, session.szId,
               bRemember ? "; Expires=" : "", bRemember ? kLWebRememberedCookieExpiry : "", bSecure ? "; Secure" : "");
  return true;
}

bool LWebIsSecureRequest(const LWebRequest* pRequest) {
  return pRequest->pSocket != nullptr && pRequest->pSocket->IsTls();
}
