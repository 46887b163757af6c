/*
 * Converts IPv4 addresses between u32, octets and text, and finds those of this host, its
 * interfaces and other names. Addresses stay in network order throughout, so values from the
 * system calls are used without swapping, and octets are reached by their position in memory.
 * GetHostIPv4 and ResolveIPv4 share one resolver look-up that yields at most four different
 * addresses.
 */
#include "net/LIPv4.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <unistd.h>

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"

namespace {

// Needed beside IsPrivateIPv4, which knows only 127.0.x.x: the rest of 127.x.x.x would otherwise
// pass as public.
bool IsUsablePublicCandidate(u32 iAddress) {
  u8 octets[4];
  LIPv4Octets(iAddress, octets);
  return octets[0] != 0 && octets[0] != 127;
}

// Up to four addresses of a name through the resolver (IPv4 only).
u64 LookUpName(const char* szName, u32 out[4]) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Without a socket type the resolver may list each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* pList = nullptr;
  if (getaddrinfo(szName, nullptr, &hints, &pList) != 0) return 0;
  u64 iCount = 0;
  for (addrinfo* p = pList; p != nullptr && iCount < 4; p = p->ai_next) {
    if (p->ai_family != AF_INET || p->ai_addr == nullptr) continue;
    const u32 iAddress = reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
    bool bSeen = false;
    // Repeats are dropped so that the four places go to different addresses.
    for (u64 i = 0; i < iCount; ++i) bSeen = bSeen || out[i] == iAddress;
    if (!bSeen) out[iCount++] = iAddress;
  }
  freeaddrinfo(pList);
  return iCount;
}

}  // namespace

u32 LIPv4FromOctets(u8 a, u8 b, u8 c, u8 d) {
  u32 iAddress = 0;
  u8* pBytes = reinterpret_cast<u8*>(&iAddress);
  pBytes[0] = a;
  pBytes[1] = b;
  pBytes[2] = c;
  pBytes[3] = d;
  return iAddress;
}

void LIPv4ToText(u32 iAddress, char* out, u64 size) {
  u8 octets[4];
  LIPv4Octets(iAddress, octets);
  LFormatToBuffer(out, size, "%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
}

bool IsPrivateIPv4(const u8 octets[4]) {
  if (octets[0] == 10) return true;
  if (octets[0] == 172 && octets[1] >= 16 && octets[1] <= 31) return true;
  if (octets[0] == 192 && octets[1] == 168) return true;
  if (octets[0] == 169 && octets[1] == 254) return true;
  return octets[0] == 127 && octets[1] == 0;
}

bool GetHostIPv4(u32* pOut) {
  *pOut = 0;
  char szName[kLTextSize] = {};
  // The last byte is kept back and stays zero, because a name that is cut may come without a
  // terminator.
  if (gethostname(szName, sizeof szName - 1) != 0) return false;
  u32 arrAddresses[4];
  const u64 iCount = LookUpName(szName, arrAddresses);
  if (iCount == 0) return false;
  u32 iChosen = arrAddresses[0];
  for (u64 i = 1; i < iCount; ++i) {
    u8 octets[4];
    LIPv4Octets(arrAddresses[i], octets);
    // Each later public address replaces the choice, so a list of private, public, private gives
    // the second. The first address is merely the fallback.
    if (!IsPrivateIPv4(octets) && IsUsablePublicCandidate(arrAddresses[i])) iChosen = arrAddresses[i];
  }
  *pOut = iChosen;
  return true;
}

bool GetLocalPrivateIPv4(u32* pOut) {
  *pOut = 0;
  ifaddrs* pList = nullptr;
  if (getifaddrs(&pList) != 0) return false;
  for (ifaddrs* p = pList; p != nullptr; p = p->ifa_next) {
    if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_INET) continue;
    const unsigned iFlags = p->ifa_flags;
    if ((iFlags & IFF_UP) == 0 || (iFlags & IFF_RUNNING) == 0) continue;
    if ((iFlags & IFF_LOOPBACK) != 0 || (iFlags & IFF_POINTOPOINT) != 0) continue;
    const u32 iAddress = reinterpret_cast<const sockaddr_in*>(p->ifa_addr)->sin_addr.s_addr;
    u8 octets[4];
    LIPv4Octets(iAddress, octets);
    // The second test takes out 127.0.x.x, which counts as private but is of no use to other
    // machines.
    if (!IsPrivateIPv4(octets) || !IsUsablePublicCandidate(iAddress)) continue;
    *pOut = iAddress;
    // Leaves the loop instead of returning, so that the interface list is still freed.
    break;
  }
  freeifaddrs(pList);
  return *pOut != 0;
}

// An octet is stored when the separator after it is read; the fourth, if no port follows, after
// the loop. On a refusal the octets read so far remain in out.
bool ParseIPv4WithPort(const char* szText, u8 out[4], u16* pPort) {
  for (int i = 0; i < 4; ++i) out[i] = 0;
  int iField = 0;   // octet being read
  int iDigits = 0;  // digits of the current run
  u32 iValue = 0;
  bool bInPort = false;
  for (const char* p = szText; *p; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      // Five digits at most keep iValue far from overflowing. Leading zeros count as well: "00001"
      // passes as an octet, "000001" does not.
      if (++iDigits > 5) return false;
      iValue = iValue * 10 + static_cast<u32>(c - '0');
      if (!bInPort && iValue > 255) return false;
      if (bInPort && iValue > 65535) return false;
      continue;
    }
    if (bInPort) return false;  // only digits after the ":"
    if (c == '.') {
      if (iDigits == 0 || iField >= 3) return false;  // empty octet, or a fifth field
      out[iField++] = static_cast<u8>(iValue);
    } else if (c == ':') {
      if (iDigits == 0 || iField != 3) return false;  // ":" before the fourth octet or after a "."
      out[iField++] = static_cast<u8>(iValue);
      bInPort = true;
    } else {
      return false;
    }
    iDigits = 0;
    iValue = 0;
  }
  if (bInPort) {
    *pPort = static_cast<u16>(iValue);  // an empty port reads as 0
    return true;
  }
  if (iField != 3 || iDigits == 0) return false;  // too few fields, or a trailing "."
  out[3] = static_cast<u8>(iValue);
  return true;
}

u16 SplitHostPort(const char* szText, char szHost[kLTextSize], u16 iDefaultPort) {
  LStrCopyN(szHost, szText, kLTextSize);
  char* pColon = std::strchr(szHost, ':');
  if (pColon == nullptr) return iDefaultPort;
  *pColon = 0;
  u32 iPort = 0;
  // Stops at the first character that is not a digit, so ":80x" gives 80 and a bare ":" gives 0,
  // not the default. Overflow leaves the low 16 bits right: 65616 gives 80.
  for (const char* p = pColon + 1; *p >= '0' && *p <= '9'; ++p) iPort = iPort * 10 + static_cast<u32>(*p - '0');
  return static_cast<u16>(iPort & 0xFFFF);
}

void ResolveIPv4(LIPv4AddressList* pOut, const char* szName) {
  pOut->iCount = 0;
  in_addr dotted{};
  // Tried first, so a dotted address needs no resolver.
  if (inet_pton(AF_INET, szName, &dotted) == 1) {
    pOut->arrAddresses[0] = dotted.s_addr;
    pOut->iCount = 1;
    return;
  }
  pOut->iCount = LookUpName(szName, pOut->arrAddresses);
}
