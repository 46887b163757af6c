#pragma once

#include "foundation/LStringLongTemplate.h"
#include "net/LWebSession.h"

struct LWebRequest;

// The session cookie travels only in Set-Cookie headers: HttpOnly (no script
// of a page can read it), SameSite=Lax (a cross-site form post does not carry
// it), Secure when the connection is TLS, for the whole site. A remembered
// session ("l" ids) keeps its cookie across browser restarts until 2038;
// any other ends with the browser.

inline constexpr char kLWebRememberedCookieExpiry[] = "Sunday, 17-Jan-2038 19:14:07 GMT";

// Appends the header line "Set-Cookie: ...\r\n" that hands the session to the
// browser.
void LWebAppendSessionCookieHeader(LStringLong* pHeaders, const LWebSession& session, bool bSecure);
// Appends the header line that makes the browser forget the session cookie.
void LWebAppendClearSessionCookieHeader(LStringLong* pHeaders, bool bSecure);
// True when the request came over TLS.
[[nodiscard]] bool LWebIsSecureRequest(const LWebRequest* pRequest);
