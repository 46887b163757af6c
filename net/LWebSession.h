#pragma once

#include "foundation/LStringMap.h"
#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// The browser session of one request: the values of the session file named by
// the session cookie. The request loop loads it before a page handler runs and
// saves it when the request ends, through the session hooks
// (LWebSessionHooks.h); an empty path means the request is not logged on.
struct LWebSession {
  LStringMap values;
  char szId[kLTextSize] = {};    // the cookie value
  char szPath[kLTextSize] = {};  // the session file; empty: not logged on
  LUniqueFd fd;                  // the file while it is open for writing in this request

  LWebSession() = default;
  LWebSession(const LWebSession&) = delete;
  LWebSession& operator=(const LWebSession&) = delete;

  bool IsLoggedOn() const { return szPath[0] != 0; }

  // The session store (LWebSessionStore.cpp): see there for the rules.
  bool Load(const char* szSessionId);
  [[nodiscard]] bool Create(bool bRemember);
  void Open();
  void Set(const char* szKey, const char* szValue);
  void Remove(const char* szKey);
  void Save();
  void End();
};

// The name of the cookie that carries the session id.
inline constexpr char kLWebSessionCookie[] = "kestrova_sess";
