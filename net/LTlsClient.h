#pragma once

#include "foundation/LTypes.h"

// The client TLS layer under LSSLSocket (OpenSSL).
//
// Every session verifies the server's certificate chain against the system's
// trust store and the peer's host name (a dotted address is matched against
// the certificate's IP entries), requires TLS 1.2 or newer and offers no
// client certificate. The bytes go through our own I/O routines on the
// non-blocking descriptor, which send with MSG_NOSIGNAL, so a peer that went
// away never raises SIGPIPE.

// Results of TlsRead and TlsWrite below zero (the TLS status of a call that
// processed nothing).
inline constexpr i64 kLTlsWouldBlock = -9803;
inline constexpr i64 kLTlsClosedGraceful = -9805;
inline constexpr i64 kLTlsClosedAbort = -9806;
inline constexpr i64 kLTlsIoError = -36;

// Adds the certificates of a PEM file to the trust store of later sessions
// (beside the system's store), for a private certificate authority; null or
// "" removes it. False when the file cannot be read as certificates.
[[nodiscard]] bool LTlsSetExtraTrustFile(const char* szPemPath);

// One client session; opaque outside the TLS layer.
struct LTlsSession;

// Creates a session on the connected descriptor for the peer name (may be
// ""); null when the TLS library refused.
LTlsSession* LTlsSessionCreate(int fd, const char* szHost);
void LTlsSessionFree(LTlsSession* pSession);
// One step of the handshake: 0 done, kLTlsWouldBlock (then *pWantWrite says
// whether the descriptor must become writable rather than readable), or
// another negative status for a failure (certificate refused, protocol error).
i64 LTlsSessionHandshake(LTlsSession* pSession, bool* pWantWrite);
// Reads or writes at most size bytes: the count, or a negative status.
i64 LTlsSessionRead(LTlsSession* pSession, void* pBuffer, u64 size);
i64 LTlsSessionWrite(LTlsSession* pSession, const void* pData, u64 size);
// After a would-block: true when the session waits for input (a key update
// in the middle of a write), false when it waits to send.
bool LTlsSessionWantsRead(const LTlsSession* pSession);
// Decrypted bytes that a read can take without touching the descriptor.
u64 LTlsSessionBuffered(LTlsSession* pSession);
// False once the peer closed the session or it failed.
bool LTlsSessionIsConnected(const LTlsSession* pSession);
// Sends the closing alert without waiting for the peer's.
void LTlsSessionShutdown(LTlsSession* pSession);
