#pragma once

#include "foundation/LStringLongTemplate.h"
#include "net/LWebSession.h"

struct LWebRequest;

// The session cookie travels only in a Set-Cookie header: HttpOnly (no script
// of a page can read it), SameSite=Lax (a cross-site form post does not carry
// it), Secure when the connection is TLS, for the whole site. A remembered
// session ("l" ids) keeps its cookie across browser restarts until 2038; any
// other ends with the browser.

inline constexpr char kLWebRememberedCookieExpiry[] = "Sunday, 17-Jan-2038 19:14:07 GMT";

// The value of the Set-Cookie header that hands the session to the browser;
// false (out empty) for an id this store did not make.
[[nodiscard]] bool LWebMakeSessionCookie(const LWebSession& session, bool bSecure, LStringLong* pOut);
// True when the request came over TLS.
[[nodiscard]] bool LWebIsSecureRequest(const LWebRequest* pRequest);
