#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"
#include "net/LSSLSocket.h"

// Downloads of one URL to a file over HTTP/1.0, with one level of redirects.
// The file is written under an exclusive lock; a download that fails or is
// stopped after the file was opened deletes it. Results: 0 done, 1 stopped,
// 2 failed (not HTTP, a code outside 2xx after redirects, a missing or
// unresolvable Location, a short body).
//
// A download that began over HTTPS never continues over plain HTTP: such a
// redirect fails.

// GET of the URL on the open connection (plain descriptor or TLS socket).
[[nodiscard]] int LHttpGetToFile(LJobContext* pJob, int* pFd, const char* szUrl, const char* szFilePath,
                                 bool bFollowRedirects);
[[nodiscard]] int LHttpsGetToFile(LJobContext* pJob, LSSLSocket* pSocket, const char* szUrl, const char* szFilePath,
                                  bool bFollowRedirects);
// Connect (60 s), GET to the file, close.
[[nodiscard]] int LHttpGetUrlToFile(LJobContext* pJob, const char* szUrl, const char* szFilePath,
                                    bool bFollowRedirects);
[[nodiscard]] int LHttpsGetUrlToFile(LJobContext* pJob, const char* szUrl, const char* szFilePath,
                                     bool bFollowRedirects);
