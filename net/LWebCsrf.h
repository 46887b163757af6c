#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

struct LWebRequest;
struct LWebSession;

// Requests that change data must prove they come from one of our own pages:
// each session holds a random token (made when the session is created), every
// form writes it into a hidden field (and so into its AJAX submit), and every
// confirmation link carries it as a parameter. A request without the right
// token changes nothing: a page of another site can make the browser send a
// request, but it cannot read the token.

// The request parameter and the session value that carry the token.
inline constexpr char kLWebCsrfParam[] = "csrftoken";
inline constexpr char kLWebCsrfSessionValue[] = "csrf";
inline constexpr u64 kLWebCsrfTokenBytes = 16;

// The session's token into out (empty when not logged on); a session that
// has none yet gets one (which marks the session changed).
void LWebGetCsrfToken(LWebSession* pSession, char out[kLTextSize]);
// True when the request is logged on and its "csrftoken" parameter equals the
// session's token.
[[nodiscard]] bool LWebCheckCsrfToken(const LWebRequest* pRequest);
// Appends "<input type=hidden name=csrftoken value='...'>" for the session
// (nothing when not logged on).
void LWebAppendCsrfField(LStringLong* pHtml, LWebSession* pSession);
// Appends "csrftoken=..." for a link's query (nothing when not logged on).
void LWebAppendCsrfQuery(LStringLong* pUrl, LWebSession* pSession);
