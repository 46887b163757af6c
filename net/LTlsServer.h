#pragma once

#include <memory>

#include "foundation/LTypes.h"
#include "net/LTlsClient.h"

struct ssl_ctx_st;

// The server side of the TLS layer: a certificate chain with its private key,
// TLS 1.2 or newer, no client certificates asked for. Sessions made from it
// run through the same reads, writes and handshake steps as client sessions
// (LTlsClient.h) and live in an LSSLSocket (AcceptTls).
class LTlsServerContext {
 public:
  LTlsServerContext(const LTlsServerContext&) = delete;
  LTlsServerContext& operator=(const LTlsServerContext&) = delete;
  ~LTlsServerContext();

  // The PEM certificate chain (the server's certificate first) and the PEM
  // private key that belongs to it; null, with the reason in szError, when a
  // file cannot be read or the key does not match the certificate.
  [[nodiscard]] static std::shared_ptr<const LTlsServerContext> Load(const char* szCertificatePath,
                                                                     const char* szKeyPath, char szError[kLTextSize]);

  // A server session on the accepted descriptor (the handshake still to do);
  // null when OpenSSL refused.
  [[nodiscard]] LTlsSession* NewSession(int fd) const;

 private:
  explicit LTlsServerContext(ssl_ctx_st* pContext) : pContext(pContext) {}
  ssl_ctx_st* pContext;
};

// Makes a new self-signed certificate (valid from an hour ago for ten years,
// for the server names in szNames: comma-separated host names and IPv4
// addresses, the first one also the subject) with a fresh P-256 key. The key
// file is created readable by its owner only (0600) and both files replace
// what was at their paths only once both are complete. False, with the
// reason, when anything failed.
[[nodiscard]] bool LTlsMakeSelfSignedPair(const char* szCertificatePath, const char* szKeyPath, const char* szNames,
                                          char szError[kLTextSize]);

// True when the certificate file holds a certificate made for exactly the
// server names in szNames (as LTlsMakeSelfSignedPair writes them: its
// alternative names, host names compared without regard to case); false when
// the names differ or the file is not a readable certificate.
[[nodiscard]] bool LTlsCertificateHasNames(const char* szCertificatePath, const char* szNames);
