#pragma once

#include "foundation/LTypes.h"
#include "net/LWebSession.h"

// Browser sessions kept as files: each session is the file <id>.sess in the
// Shared folder's "SessionData" folder, holding its values URL-encoded. There
// is no session table in memory, so every connection thread and both
// processes see the same sessions, and they survive a restart.
//
// A request reads its session under a shared lock and never rewrites it
// unless a value changed: the first change takes the exclusive lock (held to
// the end of the request, so two changing requests of one browser run one
// after the other), and the end of the request writes the whole map.
//
// Session ids are "s" (ends with the browser) or "l" (remembered), then 28
// random letters a-z (more than 128 bits), then a process-wide counter. The id
// is the only secret of a session; the cookie that carries it is never put
// into a URL (LWebSessionCookie.h). Anything presented as an id that does not
// have that shape is refused without touching the disk.
//
// Expiry is by file age: a session file unchanged for 7 days is deleted, a
// remembered one after 30 days (its cookie expires then too); every load
// purges the folder.

inline constexpr u64 kLWebSessionIdLetters = 28;
inline constexpr i64 kLWebSessionMaxAge = 604800;
inline constexpr i64 kLWebRememberedSessionMaxAge = 2592000;  // 30 days
inline constexpr char kLWebSessionValueUser[] = "user";

// <Shared>/SessionData, created when missing.
void LWebGetSessionFolder(char out[kLTextSize]);
// Deletes the session files that are older than their kind allows.
void LWebPurgeSessions();
// True for the shape of an id this store makes: "s" or "l", letters a-z,
// decimal digits, at most 259 bytes.
[[nodiscard]] bool LWebIsWellFormedSessionId(const char* szId);

// Installs the store as the request loop's session hooks and the sessions'
// own tokens as the forms' token source.
void LWebInstallSessionStore();
// Removes both again: no session hooks, and the built-in form tokens. The two
// go together: the store's tokens live in its sessions, so under another
// session layer (one that keeps no values) they would never match.
void LWebRemoveSessionStore();
