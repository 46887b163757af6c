#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"
#include "net/LSSLSocket.h"
#include "net/LWebRequest.h"

class LWebRoot;

// The static-file server of the request loop: sends one file from the Web
// folder with its content type, cache control and validators (ETag,
// Last-Modified), answers 304 when the browser's copy is current, serves one
// byte range (206, or 416 when it cannot be satisfied) and, when the browser
// accepts gzip and a pre-compressed "<file>.gz" lies beside the file, that
// file instead.
//
// Only regular files inside the root folder are served: a path whose real
// location (after symbolic links) lies outside the root is refused with 403,
// and anything that is no regular file counts as missing. Files are read
// without a lock: the Web folder's files are only ever replaced whole.

// Content type, cache control and disposition of a file by its extension.
struct LWebMimeType {
  const char* szContentType;
  bool bCacheable;  // "max-age=3600" instead of "max-age=0"
  bool bInline;     // no "Content-Disposition: attachment"
};
LWebMimeType LWebMimeTypeForPath(const char* szPath);

// The validators of a file: ETag text "%x%zx" of (modification time modulo
// 10000000, size) and the Last-Modified date in GMT.
void LWebMakeETag(char out[kLTextSize], i64 iModified, u64 iSize);
void LWebMakeLastModified(char out[kLTextSize], i64 iModified);

// One byte range of a file of iSize bytes from a Range header value (only the
// first range of a list); false when it cannot be satisfied.
[[nodiscard]] bool LWebParseRange(const char* szRange, i64 iSize, i64* pStart, i64* pEnd);

// What the static-file server works with.
struct LWebStaticTarget {
  LJobContext* pJob = nullptr;
  LSSLSocket* pSocket = nullptr;
  const LWebRoot* pRoot = nullptr;  // the Web folder; null serves any path (no containment check)
  u32 iClientAddress = 0;           // for log lines
  bool bHasClient = false;          // false: the client reads "unknown"
};

// Sends the file at szPath. pRequest (may be null) supplies "Range" and
// "Accept-Encoding". True when a complete reply went out (200, 206, 304 or
// 416); false after a 404 (a complete reply: the connection may go on), after
// the 403 refusal (sent with "Connection: close", then the socket is closed)
// and when the body could not be sent (the socket is closed too, since its
// byte stream no longer matches the announced length).
bool LWebServeFile(const LWebStaticTarget& target, const char* szPath, const char* szIfNoneMatch,
                   const char* szIfModifiedSince, const LWebRequest* pRequest);
