/*
 * Creates, checks and writes out a session's token. Both writers fetch it through
 * LWebGetCsrfToken, which makes a missing one, while the check just reads, so a session without a
 * token fails.
 */
#include "net/LWebCsrf.h"

#include "foundation/LFormat.h"
#include "net/LWebRandom.h"
#include "net/LWebRequest.h"
#include "net/LWebSession.h"

void LWebGetCsrfToken(LWebSession* pSession, char out[kLTextSize]) {
  out[0] = 0;
  if (!pSession->IsLoggedOn()) return;
  pSession->values.GetInto(kLWebCsrfSessionValue, "", out);
  if (out[0] != 0) return;
  if (!LWebRandomHex(out, kLWebCsrfTokenBytes)) return;
  pSession->Set(kLWebCsrfSessionValue, out);
}

bool LWebCheckCsrfToken(const LWebRequest* pRequest) {
  if (!pRequest->session.IsLoggedOn()) return false;
  const char* szExpected = pRequest->session.values.Get(kLWebCsrfSessionValue, "");
  // An absent parameter also reads as "", so without this test it would match a session that has
  // no token.
  if (szExpected[0] == 0) return false;
  return LWebTextEqualsConstantTime(pRequest->params.Get(kLWebCsrfParam, ""), szExpected);
}

void LWebAppendCsrfField(LStringLong* pHtml, LWebSession* pSession) {
  char szToken[kLTextSize];
  LWebGetCsrfToken(pSession, szToken);
  if (szToken[0] == 0) return;
  pHtml->AppendFormat("<input type=hidden name=%s value='%H'>", kLWebCsrfParam, szToken);
}

void LWebAppendCsrfQuery(LStringLong* pUrl, LWebSession* pSession) {
  char szToken[kLTextSize];
  LWebGetCsrfToken(pSession, szToken);
  if (szToken[0] == 0) return;
  pUrl->AppendFormat("%s=%U", kLWebCsrfParam, szToken);
}
