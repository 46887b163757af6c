#pragma once

#include <netinet/in.h>

#include <atomic>

#include "foundation/LThread.h"
#include "foundation/LTypes.h"

// A thread that owns one listening IPv4 TCP socket on a port and hands every
// accepted connection to OnConnection. The loop rebuilds the socket after a
// failure (a port in use, for instance) every 30 seconds until a stop is
// requested; only a stop ends it.
//
// Set the port (and, for tests, the bind address) before Start. A concrete
// listener must call Stop() in its own destructor, before its overrides go.
class LTCPListener : public LThread {
 public:
  // The TCP port to bind (0: the system picks one; see BoundPort).
  u16 port = 0;
  // The address of the connection being handed on; zeros otherwise.
  sockaddr_in peer{};

  LTCPListener() = default;
  ~LTCPListener() override;

  // Binds this address (network order) instead of every interface.
  void SetBindAddressForTesting(u32 iAddress) { iBindAddress = iAddress; }
  // Waits this long before rebuilding a failed socket (default 30000 ms).
  void SetRetryDelayForTesting(u32 ms) { iRetryDelayMs = ms; }
  // The port actually bound while listening; 0 before that.
  u16 BoundPort() const { return iBoundPort.load(std::memory_order_acquire); }

 protected:
  void Run() override;
  // Runs until a stop is requested; see the class comment.
  void AcceptLoop();
  // Makes the accepted socket non-blocking, closes what the slot held and
  // stores fd in the slot.
  virtual void TakeSocket(int* pSlot, int fd);
  // Receives the accepted descriptor in the slot. An implementation that
  // keeps it sets the slot to -1; a descriptor left there is closed.
  virtual void OnConnection(int* pSlot) = 0;
  // The port is in use by another socket.
  virtual void OnBindFailed() {}
  // The socket listens.
  virtual void OnListening() {}

 private:
  // One life of the listening socket: create, bind, listen, accept until a
  // failure or a stop.
  void ListenOnce();

  u32 iBindAddress = INADDR_ANY;
  u32 iRetryDelayMs = 30000;
  std::atomic<u16> iBoundPort{0};
};
