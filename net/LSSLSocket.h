#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

// One stream connection, owned by its user (usually on the stack). Every byte
// that the web server and the network clients send or receive goes through
// the operations of this socket (LSocketIO.h).
//
// States: unconnected (fd -1), connected plain (fd set, no TLS session) and,
// once the client TLS layer is built on top, connected TLS. This build carries
// plain connections only: pTlsSession stays null and every operation takes
// the plain path; the TLS layer plugs its session in here and branches on
// IsTls() in the read, send and wait operations.
//
// A socket belongs to one thread at a time; nothing here locks.
class LSSLSocket {
 public:
  i32 fd = -1;
  void* pTlsSession = nullptr;
  // The peer's host name without a port (the name a TLS peer is checked
  // against); "" after Close.
  char szHost[kLTextSize] = {};

  LSSLSocket() = default;
  LSSLSocket(const LSSLSocket&) = delete;
  LSSLSocket& operator=(const LSSLSocket&) = delete;
  ~LSSLSocket() { Close(); }

  bool IsTls() const { return pTlsSession != nullptr; }

  // Closes the descriptor (fd -1) and forgets the host.
  void Close();
  // Close, then takes over *pFd (an accepted connection) and sets *pFd to -1.
  void Attach(i32* pFd);

  // Waits until a read can take bytes: 0 readable, 1 stop requested, 2 time-out
  // or no connection. Waits in slices of at most 200 ms that check the job.
  [[nodiscard]] int WaitReadable(LJobContext* pJob, u32 timeoutMs);
  // Bytes a read can take now (the descriptor's pending count).
  u64 BytesAvailable() const;
};
