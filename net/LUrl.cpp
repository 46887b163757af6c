/*
 * Splits, resolves and checks URLs as plain text, without decoding them. LResolveRedirectUrl
 * builds on ToParent, which takes one level off a URL per call until only the scheme and host are
 * left, and then nothing.
 */
#include "net/LUrl.h"

#include <cstring>

#include "foundation/LTextRoutines.h"

namespace {

// The parent of a URL in place: false when there is none.
bool ToParent(LStringLong* pUrl) {
  u64 iLength = pUrl->length;
  if (iLength > 0 && pUrl->data[iLength - 1] == '/') {
    if (iLength > 1 && pUrl->data[iLength - 2] == '/') return false;
    --iLength;
  }
  u64 iSlash = iLength;
  while (iSlash > 0 && pUrl->data[iSlash - 1] != '/') --iSlash;
  if (iSlash == 0) return false;
  // A '/' of "//" belongs to the scheme: above the host there is nothing.
  if (iSlash >= 2 && pUrl->data[iSlash - 2] == '/') {
    pUrl->SetLength(0);
    return true;
  }
  pUrl->SetLength(iSlash - 1);
  return true;
}

}  // namespace

void LHttpSplitUrl(const char* szUrl, char szHost[kLTextSize], char* szPath, u64 pathSize) {
  u64 iHost = 0;
  const char* p = szUrl;
  if (pathSize > 0) szPath[0] = 0;
  while (*p != 0) {
    if (p[0] == '/' && p[1] == '/') {
      iHost = 0;
      p += 2;
      continue;
    }
    if (*p == '/') {
      if (pathSize > 0) LStrCopyN(szPath, p, pathSize);
      break;
    }
    // A host that is too long is cut: further characters are skipped, leaving room for the
    // terminator.
    if (iHost < kLTextSize - 2) szHost[iHost++] = *p;
    ++p;
  }
  szHost[iHost] = 0;
}

bool LResolveRedirectUrl(LStringLong* pOut, const char* szRequestUrl, const char* szLocation) {
  if (std::strstr(szLocation, "://") != nullptr) {
    pOut->Assign(szLocation);
    return true;
  }
  LStringLong base(szRequestUrl);
  if (szLocation[0] == '/') {
    for (;;) {
      LStringLong parent(base.c_str());
      if (!ToParent(&parent) || parent.IsEmpty()) break;
      base.CopyFrom(parent);
    }
    pOut->Format("%s%s", base, szLocation);
    return true;
  }
  const char* p = szLocation;
  for (;;) {
    if (std::strncmp(p, "../", 3) == 0) {
      if (!ToParent(&base) || base.IsEmpty()) return false;
      p += 3;
      continue;
    }
    if (std::strncmp(p, "./", 2) == 0) {
      p += 2;
      continue;
    }
    break;
  }
  pOut->Format("%s/%s", base, p);
  return true;
}

bool IsValidUrl(const char* szText) {
  const char* pScheme = std::strstr(szText, "://");
  if (pScheme == nullptr || pScheme == szText) return false;
  const char* p = pScheme + 3;
  const char* pHost = p;
  while (*p != 0 && *p != ':' && *p != '/') ++p;
  if (p == pHost) return false;
  if (*p == ':') {
    ++p;
    const char* pDigits = p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == pDigits || (*p != 0 && *p != '/')) return false;
  }
  if (*p == 0) return true;
  for (++p; *p != 0; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 33 || c > 126) return false;
    if (std::strchr("\"#'<>[\\]^`{|}~", c) != nullptr) return false;
  }
  return true;
}
