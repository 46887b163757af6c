#pragma once

#include <openssl/bio.h>
#include <openssl/ssl.h>

// What the client and the server side of the TLS layer share (OpenSSL types,
// so only the TLS sources include this).

struct LTlsSession {
  SSL* pSsl = nullptr;
  bool bConnected = false;  // handshake done and not closed since
};

// A session of the context on the descriptor, in the client's or the
// server's role (the handshake still to do); null when OpenSSL refused.
LTlsSession* LTlsNewSession(SSL_CTX* pContext, int fd, bool bServer);

// A BIO that moves the session's bytes over the non-blocking descriptor with
// our own sends (MSG_NOSIGNAL) and receives; null when OpenSSL refused.
BIO* LTlsNewSocketBio(int fd);
