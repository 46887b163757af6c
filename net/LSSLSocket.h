#pragma once

#include <atomic>
#include <memory>

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"
#include "net/LTlsClient.h"
#include "net/LTlsServer.h"

// Bytes received from a plain connection ahead of what its reader asked for.
// A server that reads request heads switches it on: one receive then brings a
// whole head (and whatever followed it) instead of a peek and a receive per
// piece of a line. Every read of the socket takes these bytes first, so a
// body or the next request that arrived with a head is never lost.
class LReadAhead {
 public:
  static constexpr u64 kCapacity = 16384;

  bool IsOn() const { return bOn; }
  void SwitchOn() { bOn = true; }
  u64 Count() const { return iEnd - iStart; }
  // Forgets the buffered bytes (the switch stays).
  void Clear() { iStart = iEnd = 0; }
  // Moves up to size buffered bytes into pBuffer, stopping after the first
  // byte (not NUL) that is one of szDelimiters (may be null); the count.
  u64 Take(void* pBuffer, u64 size, const char* szDelimiters);
  // True when the buffered bytes, up to size of them, hold a delimiter.
  bool HoldsDelimiter(u64 size, const char* szDelimiters) const;
  // One receive without waiting into the free room: the byte count, 0 for a
  // peer that closed, -1 with errno (EAGAIN when nothing was there).
  i64 Fill(int fd);

 private:
  std::unique_ptr<char[]> pBytes;
  u64 iStart = 0;
  u64 iEnd = 0;
  bool bOn = false;
};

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
  LUniqueFd fd;
  LTlsSession* pTlsSession = nullptr;
  // The peer's host name without a port (the name a TLS peer is checked
  // against); "" after Close.
  char szHost[kLTextSize] = {};
  // Off unless the owner switches it on (plain connections only).
  LReadAhead readAhead;
  // Bytes the reads of LSocketIO.h have delivered from this connection so
  // far: a server tells from it whether a request's body was read whole.
  u64 iBytesTaken = 0;
  // A server's header line (with its CR LF) that the next reply carries: a
  // TLS send puts it after the first line break it sends (the end of the
  // status line) and forgets it. Static text only.
  const char* szHeaderAfterStatusLine = nullptr;
  // While a send waits because the peer takes no more bytes: when it began
  // to wait (LMonotonicMs); 0 while bytes move or nothing is sent. Read by
  // other threads (a server deciding which connection makes room).
  std::atomic<u64> iSendStalledSinceMs{0};

  LSSLSocket() = default;
  LSSLSocket(const LSSLSocket&) = delete;
  LSSLSocket& operator=(const LSSLSocket&) = delete;
  ~LSSLSocket() { Close(); }

  bool IsTls() const { return pTlsSession != nullptr; }

  // Ends a TLS session (sending its closing alert), closes the descriptor
  // (fd -1) and forgets the host and the read-ahead bytes.
  void Close();
  // Close, then takes over *pFd (an accepted connection) and sets *pFd to -1.
  void Attach(i32* pFd);

  // Waits until a read can take bytes (at once with read-ahead bytes): 0 readable, 1 stop requested, 2 time-out
  // or no connection. Waits in slices of at most 200 ms that check the job.
  [[nodiscard]] int WaitReadable(LJobContext* pJob, u32 timeoutMs);
  // Bytes a read can take now: a TLS session's decrypted bytes when it holds
  // some, 0 for a TLS session that is closed, else the read-ahead bytes and
  // the descriptor's pending count.
  u64 BytesAvailable() const;

  // Turns the connected plain socket into a verified TLS client session for
  // szHost; false when there is no connection, the handshake failed or the
  // time ran out (kLWaitForever is bounded at 60 s, since a peer that stops
  // answering in the middle of a handshake would otherwise hold the caller
  // forever). pJob, when given, can stop the handshake.
  [[nodiscard]] bool StartTls(u32 timeoutMs, LJobContext* pJob = nullptr);
  // The server side: the handshake of an accepted plain connection with the
  // context's certificate, bounded like StartTls. False (the socket stays
  // plain, nothing sent but what the handshake itself sends) when the peer
  // spoke no TLS, offered less than TLS 1.2, stopped answering or pJob asked
  // to stop.
  [[nodiscard]] bool AcceptTls(const LTlsServerContext& context, u32 timeoutMs, LJobContext* pJob = nullptr);
  // Bytes processed (>= 0) or the negative TLS status (LTlsClient.h).
  i64 TlsRead(void* pBuffer, u64 size);
  i64 TlsWrite(const void* pData, u64 size);
  // Reads byte by byte up to and including the first byte (not NUL) that is
  // a delimiter, or size bytes; stops early when no decrypted byte is left.
  // The count stored when above 0; with nothing stored 0 for a closed session
  // and the negative status otherwise.
  i64 TlsReadUntil(void* pBuffer, u64 size, const char* szDelimiters);

 private:
  // Runs the handshake of a new session to its end; takes the session (kept
  // on success, freed otherwise).
  bool Handshake(LTlsSession* pSession, u32 timeoutMs, LJobContext* pJob);
};
