/*
 * Runs TLS sessions through OpenSSL on a non-blocking descriptor that stays the caller's: freeing
 * a session does not close it. A shared SSL_CTX, guarded by ContextLock, is built on first use and
 * replaced when the extra trust file changes; LTlsSessionCreate builds an SSL on it, with a custom
 * BIO that calls send and recv. The caller repeats LTlsSessionHandshake until it gives 0, waiting
 * on the descriptor after kLTlsWouldBlock, and then reads and writes. Calls that do not succeed go
 * through StatusOf, which picks the status and clears bConnected when the session is over.
 */
#include "net/LTlsClient.h"

#include <errno.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>

#include <cstring>

#include "foundation/LLockObject.h"
#include "foundation/LTextRoutines.h"
#include "net/LIPv4.h"
#include "net/LTlsSessionParts.h"

namespace {

// The descriptor travels in the BIO's data pointer.
int DescriptorOf(BIO* pBio) {
  return static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(pBio)));
}

// The retry flag is what tells a full socket buffer from a broken connection: without it
// SSL_get_error would not report a want-write, and StatusOf would end the session. It is cleared
// first so that a flag from an earlier call cannot disguise a real error.
int BioWrite(BIO* pBio, const char* pData, int iLength) {
  BIO_clear_retry_flags(pBio);
  for (;;) {
    const ssize_t iSent = send(DescriptorOf(pBio), pData, static_cast<size_t>(iLength), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (iSent >= 0) return static_cast<int>(iSent);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) BIO_set_retry_write(pBio);
    return -1;
  }
}

// Works like BioWrite. An orderly close comes back as 0 without the retry flag, so OpenSSL takes
// it as the end of input and not as a call to repeat.
int BioRead(BIO* pBio, char* pBuffer, int iSize) {
  BIO_clear_retry_flags(pBio);
  for (;;) {
    const ssize_t iGot = recv(DescriptorOf(pBio), pBuffer, static_cast<size_t>(iSize), MSG_DONTWAIT);
    if (iGot >= 0) return static_cast<int>(iGot);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) BIO_set_retry_read(pBio);
    return -1;
  }
}

// The handshake flushes its BIO and could not finish if that gave 0. Other commands are answered
// as unsupported.
long BioControl(BIO*, int iCommand, long, void*) {
  // Writes go straight to the socket, so there is never anything to flush.
  return iCommand == BIO_CTRL_FLUSH ? 1 : 0;
}

int BioCreate(BIO* pBio) {
  // OpenSSL refuses to read or write through a BIO that is not marked as initialised.
  BIO_set_init(pBio, 1);
  return 1;
}

}  // namespace

BIO* LTlsNewSocketBio(int fd) {
  // Built once, even with several threads arriving together, and kept for the life of the process
  // because the BIOs point to it.
  static BIO_METHOD* pMethod = [] {
    BIO_METHOD* p = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "kestrova socket");
    BIO_meth_set_write(p, BioWrite);
    BIO_meth_set_read(p, BioRead);
    BIO_meth_set_ctrl(p, BioControl);
    BIO_meth_set_create(p, BioCreate);
    return p;
  }();
  BIO* pBio = BIO_new(pMethod);
  if (pBio != nullptr) BIO_set_data(pBio, reinterpret_cast<void*>(static_cast<intptr_t>(fd)));
  return pBio;
}

LTlsSession* LTlsNewSession(SSL_CTX* pContext, int fd, bool bServer) {
  SSL* pSsl = SSL_new(pContext);
  if (pSsl == nullptr) return nullptr;
  BIO* pBio = LTlsNewSocketBio(fd);
  if (pBio == nullptr) {
    SSL_free(pSsl);
    return nullptr;
  }
  // The one BIO serves both directions and now belongs to the SSL, so SSL_free releases it too.
  SSL_set_bio(pSsl, pBio, pBio);
  if (bServer) {
    SSL_set_accept_state(pSsl);
  } else {
    SSL_set_connect_state(pSsl);
  }
  LTlsSession* pSession = new LTlsSession;
  pSession->pSsl = pSsl;
  return pSession;
}

namespace {

LLockObject& ContextLock() {
  static LLockObject lock;
  return lock;
}
// Holds one reference of its own; read and replaced only under ContextLock.
SSL_CTX* gContext = nullptr;
char gExtraTrustFile[kLTextSize] = {};

SSL_CTX* BuildContext(const char* szExtraTrustFile) {
  SSL_CTX* pContext = SSL_CTX_new(TLS_client_method());
  if (pContext == nullptr) return nullptr;
  SSL_CTX_set_min_proto_version(pContext, TLS1_2_VERSION);
  SSL_CTX_set_verify(pContext, SSL_VERIFY_PEER, nullptr);
  // A write may return after part of the data, and a repeated write may pass the same bytes from
  // another address; OpenSSL would otherwise reject the moved buffer.
  SSL_CTX_set_mode(pContext, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  (void)SSL_CTX_set_default_verify_paths(pContext);
  if (szExtraTrustFile[0] != 0 && SSL_CTX_load_verify_locations(pContext, szExtraTrustFile, nullptr) != 1) {
    SSL_CTX_free(pContext);
    return nullptr;
  }
  return pContext;
}

// A reference to the current context (the caller frees it).
SSL_CTX* AcquireContext() {
  LLockHolder holder(ContextLock());
  if (gContext == nullptr) gContext = BuildContext(gExtraTrustFile);
  // Taken under the lock, since LTlsSetExtraTrustFile could otherwise free the context before the
  // caller has its reference. After a failed build gContext stays null and the next call tries
  // again.
  if (gContext != nullptr) SSL_CTX_up_ref(gContext);
  return gContext;
}

i64 StatusOf(LTlsSession* pSession, int iReturn) {
  // Must come before the queue is cleared, because SSL_get_error looks at it. Clearing it
  // afterwards keeps old entries from distorting the result of the next TLS call on this thread.
  const int iError = SSL_get_error(pSession->pSsl, iReturn);
  ERR_clear_error();
  switch (iError) {
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
      return kLTlsWouldBlock;
    case SSL_ERROR_ZERO_RETURN:
      pSession->bConnected = false;
      return kLTlsClosedGraceful;
    case SSL_ERROR_SYSCALL:
      pSession->bConnected = false;
      return errno == ECONNRESET || errno == EPIPE ? kLTlsClosedAbort : kLTlsIoError;
    // A refused certificate or a protocol error ends here.
    default:
      pSession->bConnected = false;
      return kLTlsClosedAbort;
  }
}

}  // namespace

bool LTlsSetExtraTrustFile(const char* szPemPath) {
  LLockHolder holder(ContextLock());
  char szPath[kLTextSize] = {};
  if (szPemPath != nullptr) LStrCopyN(szPath, szPemPath, sizeof szPath);
  // The new context is complete before the old one is released, so a bad file changes nothing.
  // Sessions already running keep the old context through their own references.
  SSL_CTX* pNew = BuildContext(szPath);
  if (pNew == nullptr) return false;
  if (gContext != nullptr) SSL_CTX_free(gContext);
  gContext = pNew;
  LStrCopyN(gExtraTrustFile, szPath, sizeof gExtraTrustFile);
  return true;
}

LTlsSession* LTlsSessionCreate(int fd, const char* szHost) {
  SSL_CTX* pContext = AcquireContext();
  if (pContext == nullptr) return nullptr;
  LTlsSession* pSession = LTlsNewSession(pContext, fd, /*bServer=*/false);
  SSL_CTX_free(pContext);  // the session holds its own reference
  if (pSession == nullptr) return nullptr;
  SSL* pSsl = pSession->pSsl;
  if (szHost != nullptr && szHost[0] != 0) {
    u8 octets[4];
    u16 iPort = 0;
    // Only whether the text parses matters; octets and iPort are not used further.
    const bool bAddress = ParseIPv4WithPort(szHost, octets, &iPort);
    // Server name indication carries names only; the check covers both.
    if ((!bAddress && SSL_set_tlsext_host_name(pSsl, szHost) != 1) || SSL_set1_host(pSsl, szHost) != 1) {
      LTlsSessionFree(pSession);
      return nullptr;
    }
  }
  return pSession;
}

void LTlsSessionFree(LTlsSession* pSession) {
  if (pSession == nullptr) return;
  SSL_free(pSession->pSsl);
  delete pSession;
}

i64 LTlsSessionHandshake(LTlsSession* pSession, bool* pWantWrite) {
  *pWantWrite = false;
  const int iReturn = SSL_do_handshake(pSession->pSsl);
  if (iReturn == 1) {
    pSession->bConnected = true;
    return 0;
  }
  *pWantWrite = SSL_get_error(pSession->pSsl, iReturn) == SSL_ERROR_WANT_WRITE;
  // *pWantWrite is worked out before this call because StatusOf empties the error queue.
  return StatusOf(pSession, iReturn);
}

// A result of 0 means only that size was 0; a peer that closed the session gives
// kLTlsClosedGraceful.
i64 LTlsSessionRead(LTlsSession* pSession, void* pBuffer, u64 size) {
  if (size == 0) return 0;
  size_t iGot = 0;
  const int iReturn = SSL_read_ex(pSession->pSsl, pBuffer, size, &iGot);
  if (iReturn == 1) return static_cast<i64>(iGot);
  return StatusOf(pSession, iReturn);
}

// The count can be below size: a TLS record carries at most 16384 bytes, so a write of 40000 may
// return 16384 and leave 23616 for the caller to send. After kLTlsWouldBlock the same bytes must
// be offered again.
i64 LTlsSessionWrite(LTlsSession* pSession, const void* pData, u64 size) {
  if (size == 0) return 0;
  size_t iDone = 0;
  const int iReturn = SSL_write_ex(pSession->pSsl, pData, size, &iDone);
  if (iReturn == 1) return static_cast<i64>(iDone);
  return StatusOf(pSession, iReturn);
}

// Polling the descriptor does not show these bytes, so a caller has to ask here before it waits
// for input.
u64 LTlsSessionBuffered(LTlsSession* pSession) {
  if (!pSession->bConnected) return 0;
  const int iPending = SSL_pending(pSession->pSsl);
  return iPending > 0 ? static_cast<u64>(iPending) : 0;
}

bool LTlsSessionWantsRead(const LTlsSession* pSession) {
  return SSL_want_read(pSession->pSsl) != 0;
}

bool LTlsSessionIsConnected(const LTlsSession* pSession) {
  return pSession->bConnected;
}

void LTlsSessionShutdown(LTlsSession* pSession) {
  // Skipped before the handshake is done and after a fatal error, when OpenSSL forbids
  // SSL_shutdown. Clearing the flag below makes a second call send nothing.
  if (pSession->bConnected) (void)SSL_shutdown(pSession->pSsl);
  ERR_clear_error();
  pSession->bConnected = false;
}
