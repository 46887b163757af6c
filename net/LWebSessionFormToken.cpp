/*
 * Serves the session's form token, creating it on first use; Set opens the session file, so the
 * save at the request's end keeps it.
 */
#include "net/LWebSessionFormToken.h"

#include "foundation/LTextRoutines.h"
#include "net/LWebRandom.h"
#include "net/LWebRequest.h"

bool LWebGetSessionFormToken(LWebRequest* pRequest, char out[kLWebFormTokenSize]) {
  out[0] = 0;
  LWebSession& session = pRequest->session;
  if (!session.IsLoggedOn()) return false;
  LStrCopyN(out, session.values.Get(kLWebFormTokenSessionValue, ""), kLWebFormTokenSize);
  if (out[0] != 0) return true;
  // Two digits per byte plus the terminator: 33 characters.
  char szToken[2 * kLWebFormTokenBytes + 1];
  if (!LWebRandomHex(szToken, kLWebFormTokenBytes)) return false;
  session.Set(kLWebFormTokenSessionValue, szToken);
  LStrCopyN(out, szToken, kLWebFormTokenSize);
  return true;
}
