/*
 * Splits a Cookie header into pairs in one forward pass and URL-decodes each value before storing
 * it.
 */
#include "net/LWebCookies.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LUrlDecode.h"

namespace {

// Copies from text up to the first stop byte, keeping at most 259 bytes;
// returns the bytes scanned.
u64 CopyUntil(const char* szText, const char* szStops, char out[kLTextSize]) {
  u64 iScanned = 0;
  u64 iKept = 0;
  while (szText[iScanned] && std::strchr(szStops, szText[iScanned]) == nullptr) {
    // Bytes past the limit are dropped but still scanned, so the caller lands on the stop byte.
    if (iKept + 1 < kLTextSize) out[iKept++] = szText[iScanned];
    ++iScanned;
  }
  out[iKept] = 0;
  return iScanned;
}

}  // namespace

void ParseCookieHeader(LStringMap* pOut, const char* szHeader) {
  const char* p = szHeader;
  while (*p) {
    char szName[kLTextSize];
    char szRaw[kLTextSize] = {};
    p += CopyUntil(p, "=;", szName);
    if (*p == '=') {
      ++p;
      p += CopyUntil(p, ";", szRaw);
    }
    if (*p == ';') ++p;
    while (*p == ' ' || *p == '\t') ++p;
    // Tested after the separator is skipped, so "=x;" or ";;" still moves p forward.
    if (szName[0] == 0) continue;
    char szValue[kLTextSize];
    LBoundedAppender value(szValue, sizeof szValue - 1);
    (void)LUrlDecode(&value, szRaw);
    value.Terminate();
    pOut->Set(szName, szValue);
  }
}
