/*
 * Checks e-mail addresses and walks recipient lists, working directly on the caller's text without
 * allocating. The validators are strict and reject a whole list for one bad entry, while the
 * recipient walk checks no address and just stops where the list form ends. Both split tokens with
 * the same blank and comma tests.
 */
#include "net/LEmailAddress.h"

#include <cstring>

namespace {

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsLocalPartChar(char c) {
  // strchr also finds the terminating null, so a null character has to be excluded first.
  return IsAsciiAlnum(c) || (c != 0 && std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool EndsToken(char c) {
  return c == 0 || IsBlank(c) || c == ',';
}

bool ValidLocalPart(const char* p, u64 iLength) {
  if (iLength < 1 || iLength > 64) return false;
  if (p[0] == '.' || p[iLength - 1] == '.') return false;
  for (u64 i = 0; i < iLength; ++i) {
    if (p[i] == '.') {
      // Reading one ahead stays inside the part, because its last character is known not to be a
      // dot.
      if (p[i + 1] == '.') return false;
      continue;
    }
    if (!IsLocalPartChar(p[i])) return false;
  }
  return true;
}

bool ValidDomain(const char* p, u64 iLength) {
  if (iLength < 1 || iLength > 255) return false;
  if (!IsAsciiAlnum(p[0]) || !IsAsciiAlnum(p[iLength - 1])) return false;
  bool bDot = false;
  for (u64 i = 0; i < iLength; ++i) {
    if (p[i] == '.') {
      if (p[i + 1] == '.') return false;
      bDot = true;
      continue;
    }
    if (!IsAsciiAlnum(p[i]) && p[i] != '-') return false;
  }
  return bDot;
}

bool ValidAddress(const char* p, u64 iLength) {
  if (iLength > 320) return false;
  const void* pAt = std::memchr(p, '@', iLength);
  if (pAt == nullptr) return false;
  // The split is at the first '@'; a second one lands in the domain, where it is not an allowed
  // character.
  const u64 iLocal = static_cast<u64>(static_cast<const char*>(pAt) - p);
  return ValidLocalPart(p, iLocal) && ValidDomain(p + iLocal + 1, iLength - iLocal - 1);
}

}  // namespace

bool LValidateEmailAddress(const char* szAddress) {
  if (szAddress == nullptr) return false;
  return ValidAddress(szAddress, std::strlen(szAddress));
}

bool LValidateEmailList(const char* szList) {
  if (szList == nullptr) return false;
  const char* p = szList;
  for (;;) {
    const char* pStart = p;
    while (!EndsToken(*p)) ++p;
    // After a trailing comma the token is empty and has no '@', so such a list is invalid.
    if (!ValidAddress(pStart, static_cast<u64>(p - pStart))) return false;
    if (*p == 0) return true;
    while (IsBlank(*p)) ++p;
    if (*p != ',') return false;
    ++p;
    while (IsBlank(*p)) ++p;
  }
}

bool LHasLineBreak(const char* szText) {
  return szText != nullptr && (std::strchr(szText, '\r') != nullptr || std::strchr(szText, '\n') != nullptr);
}

void LSmtpSplitRecipients(LSmtpRecipientIterator* pIterator, const char* szList) {
  pIterator->pNext = szList != nullptr ? szList : "";
  pIterator->bFirst = true;
  pIterator->szAddress[0] = 0;
}

bool LSmtpNextRecipient(LSmtpRecipientIterator* pIterator) {
  const char* p = pIterator->pNext;
  pIterator->szAddress[0] = 0;
  // Only tokens after the first need a comma before them.
  if (!pIterator->bFirst) {
    while (IsBlank(*p)) ++p;
    if (*p != ',') return false;
    ++p;
  }
  while (IsBlank(*p)) ++p;
  pIterator->bFirst = false;
  u64 iLength = 0;
  while (!EndsToken(*p)) {
    // An overlong token is cut but still read to its end, so the next call starts at its
    // separator.
    if (iLength < kLTextSize - 1) pIterator->szAddress[iLength++] = *p;
    ++p;
  }
  pIterator->szAddress[iLength] = 0;
  pIterator->pNext = p;
  return iLength > 0;
}

u64 LSmtpCountRecipients(const char* szList) {
  LSmtpRecipientIterator iterator;
  LSmtpSplitRecipients(&iterator, szList);
  u64 iCount = 0;
  while (LSmtpNextRecipient(&iterator)) ++iCount;
  return iCount;
}
