#pragma once

#include "foundation/LTypes.h"
#include "net/LWebFormGuard.h"

struct LWebRequest;

// The form token of a session is kept in the session itself (the value
// "csrf", 32 random hexadecimal digits made at the logon), so forms shown
// before a restart of the service still submit afterwards, and ending the
// session ends its token. The session store installs this as the forms'
// token source (LWebFormGuard.h).

inline constexpr char kLWebFormTokenSessionValue[] = "csrf";
inline constexpr u64 kLWebFormTokenBytes = 16;

// The token of the request's session into out; a session that has none yet
// gets one (which marks the session changed). False ("") when the request is
// not logged on or no token could be made.
bool LWebGetSessionFormToken(LWebRequest* pRequest, char out[kLWebFormTokenSize]);
