/*
 * Decides whether a redirect target from a request may be used, and puts the default page in place
 * of one that may not. The part before "?" must be a registered page; the query is only checked
 * byte by byte.
 */
#include "net/LWebRedirectTarget.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"
#include "net/LWebPageRegistry.h"

namespace {

bool IsSafeQueryByte(char c) {
  return LIsUrlSafeByte(c) || c == '%' || c == '=' || c == '&' || c == '+';
}

}  // namespace

bool LWebIsSafeRedirectTarget(const char* szTarget) {
  const u64 iLength = std::strlen(szTarget);
  // The length limit also guarantees that the name and its zero fit in szName below.
  if (iLength == 0 || iLength >= kLTextSize) return false;
  const char* pQuery = std::strchr(szTarget, '?');
  const u64 iNameLength = pQuery != nullptr ? static_cast<u64>(pQuery - szTarget) : iLength;
  // A target such as "?a=1" has a query but no page.
  if (iNameLength == 0) return false;
  char szName[kLTextSize];
  std::memcpy(szName, szTarget, iNameLength);
  szName[iNameLength] = 0;
  // Page names are plain words; this also keeps out "//host", "\\host",
  // "javascript:" and anything with quotes or line breaks.
  for (const char* p = szName; *p; ++p) {
    if (!LIsUrlSafeByte(*p)) return false;
  }
  bool bRaw = false;
  if (LWebFindPage(szName, /*bPost=*/false, &bRaw) == nullptr) return false;
  // From here the page is known; "main" passes as it is, and "main?" passes with an empty query.
  if (pQuery == nullptr) return true;
  for (const char* p = pQuery + 1; *p; ++p) {
    if (!IsSafeQueryByte(*p)) return false;
  }
  return true;
}

void LWebSafeRedirectTarget(const char* szTarget, char out[kLTextSize]) {
  LStrCopyN(out, LWebIsSafeRedirectTarget(szTarget) ? szTarget : kLWebDefaultRedirect, kLTextSize);
}
