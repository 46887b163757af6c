#pragma once

#include <netinet/in.h>

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// Port forwarding through a UPnP Internet Gateway Device: an SSDP search from
// a bound UDP socket (at most 10 searches, 1 s apart), the router's
// description over HTTP, and SOAP calls to its WANIPConnection:1 or
// WANPPPConnection:1 service. Results: 0, 1 stopped, 2 failed.

// Maps externalPort on the router to internalClient:internalPort (TCP, or
// UDP). *pbRefused is set when the router answered the mapping with a SOAP
// fault; externalIP receives the router's external address.
[[nodiscard]] int LUpnpMapPort(LJobContext* pJob, const int* pUdpSocket, const char* szInternalClient,
                               u16 iInternalPort, char szExternalIp[kLTextSize], u16 iExternalPort, bool* pbRefused,
                               bool bUdp);

// Removes the mapping of externalPort again (when public access is turned
// off): 0 removed, 1 stopped, 2 no router answered or it refused.
[[nodiscard]] int LUpnpUnmapPort(LJobContext* pJob, const int* pUdpSocket, u16 iExternalPort, bool bUdp);

// A UDP socket for the search (close-on-exec), bound to any local port; empty
// when it cannot be made.
[[nodiscard]] LUniqueFd LUpnpOpenSearchSocket();

// Tests: where the search goes (null restores 239.255.255.250:1900) and how
// long each wait for an answer lasts (0 restores 1000 ms).
void LUpnpSetDiscoveryForTesting(const sockaddr_in* pAddress, u32 iWaitMs);
