#pragma once

#include <netinet/in.h>

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"
#include "net/LIPv4.h"
#include "net/LSSLSocket.h"

// Non-blocking IPv4 connects with a time-out, waiting in slices of 200 ms
// that check the job. Results: 0 connected, 1 stop requested, 2 failed
// (refused, unreachable, an unresolved address, time-out); on 1 and 2 the
// descriptor is closed and -1. Connected sockets are non-blocking and
// close-on-exec, with a 256 KB send buffer (and a 512 KB receive buffer for
// bare descriptors).

// Closes *pFd if open, then connects a new socket to the address.
[[nodiscard]] int LTcpConnectAddress(LJobContext* pJob, int* pFd, const sockaddr_in* pAddress, u32 timeoutMs);
// Tries the list's addresses (with its port) in order; the first result
// other than 2 is returned; an empty list gives 2.
[[nodiscard]] int LTcpConnectAny(LJobContext* pJob, int* pFd, const LIPv4AddressList* pList, u32 timeoutMs);
// The same connect for an LSSLSocket: an open socket is closed first and the
// host becomes the part of szHostText before the first ':'.
[[nodiscard]] int LTcpConnectTimeout(LJobContext* pJob, LSSLSocket* pSocket, const char* szHostText,
                                     const sockaddr_in* pAddress, u32 timeoutMs);
// Connects the socket to the first address of the list that answers.
[[nodiscard]] int LSocketConnectHost(LJobContext* pJob, LSSLSocket* pSocket, const char* szHostText,
                                     const LIPv4AddressList* pList, u32 timeoutMs);
