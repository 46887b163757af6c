#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"
#include "net/LTlsClient.h"

// One stream connection, owned by its user (usually on the stack). Every byte
// that the web server and the network clients send or receive goes through
// the operations of this socket (LSocketIO.h).
//
// States: unconnected (fd -1), connected plain (fd set, no TLS session) and
// connected TLS (both set, after StartTls). The read, send and wait operations
// branch on IsTls(); the TLS session is the client layer of LTlsClient.h.
//
// A socket belongs to one thread at a time; nothing here locks.
class LSSLSocket {
 public:
  i32 fd = -1;
  LTlsSession* pTlsSession = nullptr;
  // The peer's host name without a port (the name a TLS peer is checked
  // against); "" after Close.
  char szHost[kLTextSize] = {};

  LSSLSocket() = default;
  LSSLSocket(const LSSLSocket&) = delete;
  LSSLSocket& operator=(const LSSLSocket&) = delete;
  ~LSSLSocket() { Close(); }

  bool IsTls() const { return pTlsSession != nullptr; }

  // Ends a TLS session (sending its closing alert), closes the descriptor
  // (fd -1) and forgets the host.
  void Close();
  // Close, then takes over *pFd (an accepted connection) and sets *pFd to -1.
  void Attach(i32* pFd);

  // Waits until a read can take bytes: 0 readable, 1 stop requested, 2 time-out
  // or no connection. Waits in slices of at most 200 ms that check the job.
  [[nodiscard]] int WaitReadable(LJobContext* pJob, u32 timeoutMs);
  // Bytes a read can take now: a TLS session's decrypted bytes when it holds
  // some, 0 for a TLS session that is closed, else the descriptor's pending
  // count.
  u64 BytesAvailable() const;

  // Turns the connected plain socket into a verified TLS client session for
  // szHost; false when there is no connection, the handshake failed or the
  // time ran out (kLWaitForever is bounded at 60 s, since a peer that stops
  // answering in the middle of a handshake would otherwise hold the caller
  // forever). pJob, when given, can stop the handshake.
  [[nodiscard]] bool StartTls(u32 timeoutMs, LJobContext* pJob = nullptr);
  // Bytes processed (>= 0) or the negative TLS status (LTlsClient.h).
  i64 TlsRead(void* pBuffer, u64 size);
  i64 TlsWrite(const void* pData, u64 size);
  // Reads byte by byte up to and including the first byte (not NUL) that is
  // a delimiter, or size bytes; stops early when no decrypted byte is left.
  // The count stored when above 0; with nothing stored 0 for a closed session
  // and the negative status otherwise.
  i64 TlsReadUntil(void* pBuffer, u64 size, const char* szDelimiters);
};
