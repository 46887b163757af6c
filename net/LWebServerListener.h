#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "foundation/LDetachedThread.h"
#include "foundation/LTypes.h"
#include "net/LTCPListener.h"
#include "net/LTlsServer.h"
#include "net/LWebConnectionRoster.h"
#include "net/LWebRoot.h"

// The web server's listener: every accepted connection becomes one
// LWebletConnection thread in the connection list, unless its address has
// made too many connections (the connection rate table), in which case the
// socket is closed without a reply. When the connection cap is reached, a
// connection that is still reading its request, or whose client takes none of
// its answer, is told to stop to make room (LWebConnectionRoster: one of the
// address holding the most connections), so slow clients cannot keep a fresh
// one out, and else one of an account that is served more than a quarter of
// the places; only when every connection is answering a page that its client
// takes for an account within its share (or a few more than the cap are
// already ending) does a new connection get "503 Service Unavailable" and is
// closed.
//
// Destroying the listener stops the accept loop first, so no connection is
// added any more, then stops and deletes every connection thread.
class LWebServerListener : public LTCPListener {
 public:
  LDetachedThreadList connections;
  // The folder of static files (<Shared>/Web), set before the start; each
  // start resolves it once for the connections it accepts.
  char szWebRoot[kLTextSize] = {};
  // The dotted form of the last accepted address.
  char szPeer[kLTextSize] = {};
  LWebServerListener() = default;
  ~LWebServerListener() override;

  // Stops the accept loop, then every connection thread; returns when all
  // have ended.
  void StopAll();
  // How many connections may be open at once (default: LWebConnectionCap at
  // the start of the listener); a further one is answered 503 and closed.
  void SetConnectionCap(u64 iCap) { iConnectionCap = iCap; }
  u64 ConnectionCap() const { return iConnectionCap; }
  // Connections whose client takes none of their answer now, for tests.
  [[nodiscard]] u64 StalledForTesting() { return roster.StalledForTesting(); }

  // Set before the start for a listener that speaks TLS only: each
  // connection's thread runs the handshake before anything else, and a
  // client that does not complete it is closed without a reply. May be
  // replaced while running (a new certificate): connections accepted from
  // then on use the new one, open ones keep theirs.
  void SetTls(std::shared_ptr<const LTlsServerContext> pContext);
  [[nodiscard]] std::shared_ptr<const LTlsServerContext> Tls() const;
  // With TLS: plain HTTP is served on the same port as well, to clients of
  // the local network (private addresses); others are redirected to https.
  // Without it every plain request is redirected.
  void SetPlainServed(bool bServed) { bPlainServed.store(bServed); }
  [[nodiscard]] bool PlainServed() const { return bPlainServed.load(); }

  // Connections beyond the cap that may exist while those told to make room
  // are ending.
  static constexpr u64 kEndingSlack = 64;

 protected:
  void OnConnection(int* pSlot) override;
  void OnBindFailed() override;
  void OnListening() override;

 private:
  u64 iConnectionCap = 0;  // 0 until the first start or a set
  std::atomic<bool> bPlainServed{false};
  LWebConnectionRoster roster;
  mutable std::mutex tlsLock;
  std::shared_ptr<const LTlsServerContext> pTls;  // under tlsLock
  std::shared_ptr<const LWebRoot> pWebRoot;       // resolved at the first connection after a start
};
