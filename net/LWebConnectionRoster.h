#pragma once

#include <mutex>
#include <vector>

#include "foundation/LTypes.h"

class LThread;

// The open connections of one listener, with what each is doing, so that a
// crowd of slow clients cannot keep a fresh one out.
//
// A connection is "reading" while it waits for or reads a request (handshake,
// request line, headers, body) and "serving" while a page answers it. When the
// listener's cap is reached, MakeRoom tells one reading connection to stop:
// one of the address that holds the most connections, the one that has been
// reading longest. A client with few connections is thus not the one pushed
// out, and a page that is answering is never cut off.
//
// Every member takes the roster's lock. A connection leaves the roster before
// its thread ends, so a thread found here is alive while the lock is held.
class LWebConnectionRoster {
 public:
  LWebConnectionRoster() = default;
  LWebConnectionRoster(const LWebConnectionRoster&) = delete;
  LWebConnectionRoster& operator=(const LWebConnectionRoster&) = delete;

  // Adds a connection of the address (reading from now on).
  void Join(LThread* pConnection, u32 iAddress);
  void Leave(LThread* pConnection);
  // Marks the connection reading (a new request may come) or serving; the
  // phase's time starts again only when the phase changes.
  void SetReading(LThread* pConnection, bool bReading);
  // Tells one reading connection to stop (see above); false when every
  // connection is serving or already told.
  [[nodiscard]] bool MakeRoom();

 private:
  struct Member {
    LThread* pConnection;
    u32 iAddress;
    u64 iSinceMs;  // when the present phase began (monotonic)
    bool bReading;
    bool bStopping;
  };
  std::mutex lock;
  std::vector<Member> members;
};
