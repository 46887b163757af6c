#pragma once

#include "foundation/LByteBuffer.h"
#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"
#include "net/LSSLSocket.h"

// A small HTTP/1.0 client: one request per connection, closed afterwards; no
// keep-alive, no chunked transfer. Results: 0 done, 1 stopped, 2 failed.
// HTTPS connections verify the server's certificate and name (LTlsClient.h).

// Connects a plain descriptor to "host[:port]" (port 80 by default).
[[nodiscard]] int LHttpConnect(LJobContext* pJob, int* pFd, const char* szHostText, u32 timeoutMs);
// GET into memory: the raw answer (status line, headers, body) cut at
// size - 1 bytes and zero-terminated ("" when the connect failed).
[[nodiscard]] int LHttpGet(LJobContext* pJob, const char* szUrl, char* pBuffer, u64 size, u32 timeoutMs);
// POST of a URL-encoded form; the answer is not read.
[[nodiscard]] int LHttpPostForm(LJobContext* pJob, const char* szUrl, const char* szBody, u32 timeoutMs);

// Connects to "host[:port]" (443 by default) and starts TLS.
[[nodiscard]] int LHttpsConnect(LJobContext* pJob, LSSLSocket* pSocket, const char* szHostText, u32 timeoutMs);
// A request with a method, extra header lines (without a final CR LF) and a
// body over HTTPS; the status code and the body of the answer. Bodies above
// 256 MiB are refused.
[[nodiscard]] int LHttpsRequest(LJobContext* pJob, const char* szMethod, const char* szUrl, const char* szExtraHeaders,
                                const void* pBody, u64 bodyLength, u32* pStatus, LByteBuffer* pResponse,
                                u32 sendTimeoutMs, u32 receiveTimeoutMs);
