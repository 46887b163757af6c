/*
 * Turns a mail domain into a socket address and supplies the machine's own name for greeting a
 * server. LResolveMx queries DNS, lets LParseMxAnswer pick the exchanger out of the raw answer,
 * falls back to the domain itself, and then resolves the chosen host to IPv4. The own name is kept
 * in a static buffer that is filled once and copied out on each call.
 */
#include "net/LMailExchanger.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <resolv.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "foundation/LTextRoutines.h"
#include "net/LIPv4.h"

namespace {

constexpr int kAnswerSize = 512;

}  // namespace

bool LParseMxAnswer(const u8* pAnswer, int iLength, char* out, int outSize) {
  if (iLength < HFIXEDSZ) return false;
  const u8* pEnd = pAnswer + iLength;
  // Counts in the header are big-endian: bytes 4 and 5 hold the questions, 6 and 7 the answers.
  // For example, 0x00 0x02 gives 2.
  const int iQuestions = (pAnswer[4] << 8) | pAnswer[5];
  const int iAnswers = (pAnswer[6] << 8) | pAnswer[7];
  const u8* p = pAnswer + HFIXEDSZ;
  for (int i = 0; i < iQuestions; ++i) {
    const int iSkip = dn_skipname(p, pEnd);
    if (iSkip < 0 || p + iSkip + QFIXEDSZ > pEnd) return false;
    p += iSkip + QFIXEDSZ;
  }
  for (int i = 0; i < iAnswers; ++i) {
    const int iSkip = dn_skipname(p, pEnd);
    // After its name a record has ten fixed bytes: type at 0, class at 2, time to live at 4 and
    // data length at 8. They must lie inside the answer before p[0] to p[9] are read.
    if (iSkip < 0 || p + iSkip + RRFIXEDSZ > pEnd) return false;
    p += iSkip;
    const int iType = (p[0] << 8) | p[1];
    const int iDataLength = (p[8] << 8) | p[9];
    p += RRFIXEDSZ;
    if (p + iDataLength > pEnd) return false;
    if (iType == T_MX && iDataLength > 2) {
      // The data starts with a two-byte preference, so the name begins at p + 2. dn_expand needs
      // the start of the whole answer because compressed names point back into it. An empty name
      // counts as no exchanger.
      return dn_expand(pAnswer, pEnd, p + 2, out, outSize) >= 0 && out[0] != 0;
    }
    p += iDataLength;
  }
  return false;
}

namespace {

bool FirstAddress(const char* szHost, u32* pAddress) {
  LIPv4AddressList list;
  ResolveIPv4(&list, szHost);
  if (list.iCount == 0) return false;
  *pAddress = list.arrAddresses[0];
  return true;
}

}  // namespace

bool LResolveMx(sockaddr_in* pOut, const char* szDomain, char* szExchanger) {
  std::memset(pOut, 0, sizeof *pOut);
  pOut->sin_family = AF_INET;
  // Set before any lookup, so that a failed one leaves an address that cannot be mistaken for a
  // host.
  pOut->sin_addr.s_addr = INADDR_NONE;
  char szHost[kLTextSize] = {};
  u16 iPort = 25;
  if (std::strchr(szDomain, ':') != nullptr) {
    iPort = SplitHostPort(szDomain, szHost, 25);
  } else {
    u8 answer[kAnswerSize];
    const int iLength = res_query(szDomain, C_IN, T_MX, answer, sizeof answer);
    // res_query may return the full length of an answer that did not fit, so the length is clamped
    // to the buffer before parsing.
    if (iLength <= 0 || !LParseMxAnswer(answer, iLength < kAnswerSize ? iLength : kAnswerSize, szHost, kLTextSize)) {
      LStrCopyN(szHost, szDomain, sizeof szHost);
    }
  }
  // Copied before the address lookup, so the caller can name the host even when the result is
  // false.
  if (szExchanger != nullptr) LStrCopyN(szExchanger, szHost, kLTextSize);
  pOut->sin_port = htons(iPort);
  u32 iAddress = 0;
  if (!FirstAddress(szHost, &iAddress)) return false;
  pOut->sin_addr.s_addr = iAddress;
  return true;
}

void LGetLocalHostName(char out[kLTextSize]) {
  static std::once_flag once;
  static char szName[kLTextSize] = {};
  std::call_once(once, [] {
    u32 iPrivate = 0;
    if (GetLocalPrivateIPv4(&iPrivate)) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = iPrivate;
      // NI_NAMEREQD makes the call fail when there is no name, instead of returning the address as
      // text, so the host name is tried next.
      if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, szName, sizeof szName, nullptr, 0,
                      NI_NAMEREQD) == 0) {
        return;
      }
      szName[0] = 0;
    }
    char szHostName[kLTextSize] = {};
    if (gethostname(szHostName, sizeof szHostName - 1) == 0) {
      addrinfo hints{};
      hints.ai_family = AF_INET;
      hints.ai_flags = AI_CANONNAME;
      addrinfo* pInfo = nullptr;
      if (getaddrinfo(szHostName, nullptr, &hints, &pInfo) == 0) {
        if (pInfo != nullptr && pInfo->ai_canonname != nullptr) LStrCopyN(szName, pInfo->ai_canonname, sizeof szName);
        freeaddrinfo(pInfo);
      }
    }
    if (szName[0] == 0) LStrCopyN(szName, "127.0.0.1", sizeof szName);
  });
  LStrCopyN(out, szName, kLTextSize);
}
