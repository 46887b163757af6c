#pragma once

#include "foundation/LStringLongTemplate.h"
#include "net/LWebSession.h"

struct LWebRequest;

// The session cookie travels only in a Set-Cookie header: HttpOnly (no script
// of a page can read it), SameSite=Lax (a cross-site form post does not carry
// it), Secure when the connection is TLS, for the whole site. A remembered
// session ("l" ids) keeps its cookie across browser restarts for
// kLWebRememberedSessionMaxAge (30 days, as long as the store keeps its file);
// any other ends with the browser.
//
// A session is bound to the scheme it was made over: one made over TLS
// carries the value kLWebSessionValueScheme "https" and is logged on only over
// TLS, one made over plain HTTP only over plain HTTP. A cookie that leaked
// from one side thus opens nothing on the other.

inline constexpr char kLWebSessionValueScheme[] = "scheme";

// The value of the Set-Cookie header that hands the session to the browser;
// false (out empty) for an id this store did not make. A remembered one
// expires kLWebRememberedSessionMaxAge after iNow (seconds since 1970).
[[nodiscard]] bool LWebMakeSessionCookie(const LWebSession& session, bool bSecure, LStringLong* pOut);
[[nodiscard]] bool LWebMakeSessionCookieAt(const LWebSession& session, bool bSecure, i64 iNow, LStringLong* pOut);
// The value of the Set-Cookie header that ends the browser's copy of the
// session cookie (empty, expired long ago), as a log-off answers.
void LWebMakeEndedSessionCookie(bool bSecure, LStringLong* pOut);
// Marks a new session as made over TLS when it is.
void LWebBindSessionScheme(LWebSession* pSession, bool bSecure);
// True when the loaded session may be used over this connection's scheme.
[[nodiscard]] bool LWebSessionFitsScheme(const LWebSession& session, bool bSecure);
// True when the request came over TLS.
[[nodiscard]] bool LWebIsSecureRequest(const LWebRequest* pRequest);
