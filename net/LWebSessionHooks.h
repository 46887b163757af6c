#pragma once

#include "net/LWebSession.h"

// How the request loop reaches the session store: the session layer installs
// its load and save operations here before the server starts. Without them no
// request is logged on and nothing is saved.
//
// Load: fills the session from the file named by the id (the cookie value,
// empty when there is none); true when the session exists and was read.
// Save: writes the values back when the request changed them and closes the
// session file.
struct LWebSessionHooks {
  bool (*pLoad)(LWebSession* pSession, const char* szId) = nullptr;
  void (*pSave)(LWebSession* pSession) = nullptr;
};

// Installs the hooks (all null removes them).
void LWebSetSessionHooks(const LWebSessionHooks& hooks);
LWebSessionHooks LWebGetSessionHooks();
