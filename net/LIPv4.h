#pragma once

#include <netinet/in.h>

#include "foundation/LTypes.h"

// Small IPv4 helpers shared by the web server, the network clients and the
// router set-up. An address as u32 holds the four octets in network order
// (the first octet, a of a.b.c.d, is the lowest-addressed byte).

// Up to four resolved addresses and the port to connect to.
struct LIPv4AddressList {
  u16 iPort = 0;  // host order
  u64 iCount = 0;
  u32 arrAddresses[4] = {};
};

// The octets of an address, first octet first.
inline void LIPv4Octets(u32 iAddress, u8 out[4]) {
  const u8* pBytes = reinterpret_cast<const u8*>(&iAddress);
  for (int i = 0; i < 4; ++i) out[i] = pBytes[i];
}
inline u8 LIPv4FirstOctet(u32 iAddress) {
  return *reinterpret_cast<const u8*>(&iAddress);
}
// The address of four octets, first octet first.
u32 LIPv4FromOctets(u8 a, u8 b, u8 c, u8 d);
// "%d.%d.%d.%d" of the address into a buffer of at least 16 bytes.
void LIPv4ToText(u32 iAddress, char* out, u64 size);

// True for 10.x.x.x, 172.16.x.x to 172.31.x.x, 192.168.x.x, 169.254.x.x and 127.0.x.x.
[[nodiscard]] bool IsPrivateIPv4(const u8 octets[4]);
// The host's address by its name: the last public address, else the first
// one; false (out 0) when the name or its address cannot be had.
[[nodiscard]] bool GetHostIPv4(u32* pOut);
// The first private IPv4 address of an interface that is up and running and
// neither loopback nor point-to-point; false (out 0) when there is none.
[[nodiscard]] bool GetLocalPrivateIPv4(u32* pOut);
// Checks the shape "a.b.c.d" or "a.b.c.d:port" (decimal runs) and fills the
// octets (set to 0 first) and, only when a ":" is present, the port (an empty
// port reads as 0). Octet values above 255 and ports above 65535 are refused.
[[nodiscard]] bool ParseIPv4WithPort(const char* szText, u8 out[4], u16* pPort);
// Copies the text (cut to 259 bytes) into host up to a ":"; the port is the
// decimal value after it (low 16 bits), else the default port.
u16 SplitHostPort(const char* szText, char szHost[kLTextSize], u16 iDefaultPort);
// A dotted address gives itself; a name gives up to four addresses; count 0
// when it does not resolve. The port is left as it is.
void ResolveIPv4(LIPv4AddressList* pOut, const char* szName);
