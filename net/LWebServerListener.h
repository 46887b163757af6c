#pragma once

#include "foundation/LDetachedThread.h"
#include "foundation/LTypes.h"
#include "net/LTCPListener.h"

// The web server's listener: every accepted connection becomes one
// LWebletConnection thread in the connection list, unless its address has
// made too many connections (the connection rate table), in which case the
// socket is closed without a reply.
//
// Destroying the listener stops the accept loop first, so no connection is
// added any more, then stops and deletes every connection thread.
class LWebServerListener : public LTCPListener {
 public:
  LDetachedThreadList connections;
  // The folder of static files (<Shared>/Web), set before the start.
  char szWebRoot[kLTextSize] = {};
  // The dotted form of the last accepted address.
  char szPeer[kLTextSize] = {};

  LWebServerListener() = default;
  ~LWebServerListener() override;

  // Stops the accept loop, then every connection thread; returns when all
  // have ended.
  void StopAll();

 protected:
  void OnConnection(int* pSlot) override;
  void OnBindFailed() override;
  void OnListening() override;
};
