#pragma once

#include "foundation/LTypes.h"

struct LWebRequest;

// Two guards every form relies on.
//
// The form token: each logged-on session has a secret token that every form
// carries as the hidden field kLWebFormTokenField and sends back with its
// submit; a submit that changes data without the session's token is refused
// (a page of another site can make the browser post, but cannot read the
// token). A request that is not logged on has no token: the forms it can see
// (log on, reset password) change no session data.
//
// Redirect targets: a target taken from a request (onok, oncancel, redirect,
// download, the Referer) is used only when it names a registered page,
// relative, with a query of URL-safe characters; anything else becomes "main".
//
// Both have built-in implementations; the session layer may install its own
// through LWebSetFormGuardHooks before the server starts (null members keep
// the built-in ones).

inline constexpr char kLWebFormTokenField[] = "csrftoken";
// Room for a token and its zero.
inline constexpr u64 kLWebFormTokenSize = 65;

struct LWebFormGuardHooks {
  // Fills the session's token; false when the request has none.
  bool (*pGetToken)(LWebRequest* pRequest, char out[kLWebFormTokenSize]) = nullptr;
  // Writes the target to use for szTarget (a relative page name and query).
  void (*pSafeTarget)(const char* szTarget, char out[kLTextSize]) = nullptr;
};
void LWebSetFormGuardHooks(const LWebFormGuardHooks& hooks);

// The token of the request's session; false (and "") when not logged on.
bool LWebGetFormToken(LWebRequest* pRequest, char out[kLWebFormTokenSize]);
// True when the request carries its session's token in kLWebFormTokenField,
// or when the request is not logged on (it has no token to carry) and comes
// from a page of this server (LWebIsSameOriginRequest).
[[nodiscard]] bool LWebCheckFormToken(LWebRequest* pRequest);
// False when the request's Origin (or, without one, its Referer) names
// another site than the Host it was sent to, over this connection's scheme;
// true when it names this server or carries neither.
[[nodiscard]] bool LWebIsSameOriginRequest(LWebRequest* pRequest);

// The safe form of a redirect target: szTarget itself when it is a registered
// page name with an optional query of safe characters, else "main".
void LWebSafeRedirectTarget(const char* szTarget, char out[kLTextSize]);
// The page of the request's Referer header as a safe target: only a Referer
// of this server (its host equals the Host header) gives its page and query;
// a missing one gives def (copied unchecked: a caller's own text), any other
// "main".
void LWebRefererTarget(LWebRequest* pRequest, const char* def, char out[kLTextSize]);
