#include "net/LWebFormGuard.h"

#include <cctype>
#include <cstring>
#include <mutex>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <strings.h>

#include "foundation/LTextRoutines.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebRequest.h"
#include "net/LWebSessionCookie.h"

namespace {

std::mutex gHooksLock;
LWebFormGuardHooks gHooks;

constexpr u64 kSecretSize = 32;

// The process's token key, random bytes made once. Tokens of forms shown
// before a restart no longer match afterwards; the user reloads the page.
const u8* TokenKey() {
  static u8 key[kSecretSize];
  static std::once_flag once;
  std::call_once(once, [] {
    if (RAND_bytes(key, static_cast<int>(sizeof key)) != 1) {
      // Without the generator's bytes the letters of the system source serve.
      char szLetters[kSecretSize + 1];
      LRandomLetters(szLetters, kSecretSize);
      std::memcpy(key, szLetters, kSecretSize);
    }
  });
  return key;
}

// HMAC-SHA256 of the session id under the process key, 32 bytes as hex.
bool BuiltInToken(LWebRequest* pRequest, char out[kLWebFormTokenSize]) {
  out[0] = 0;
  if (!pRequest->session.IsLoggedOn() || pRequest->session.szId[0] == 0) return false;
  u8 digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  const char* szId = pRequest->session.szId;
  if (HMAC(EVP_sha256(), TokenKey(), static_cast<int>(kSecretSize), reinterpret_cast<const u8*>(szId),
           std::strlen(szId), digest, &digestLength) == nullptr) {
    return false;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  u64 n = 0;
  for (unsigned int i = 0; i < digestLength && n + 2 < kLWebFormTokenSize; ++i) {
    out[n++] = kHex[digest[i] >> 4];
    out[n++] = kHex[digest[i] & 15];
  }
  out[n] = 0;
  return n != 0;
}

bool IsHex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsPageNameByte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.';
}

bool IsSafeTarget(const char* szTarget) {
  const u64 length = std::strlen(szTarget);
  if (length == 0 || length >= kLTextSize) return false;
  const char* szQuery = std::strchr(szTarget, '?');
  const u64 nameLength = szQuery != nullptr ? static_cast<u64>(szQuery - szTarget) : length;
  if (nameLength == 0 || nameLength >= kLTextSize || szTarget[0] == '.') return false;
  char szName[kLTextSize];
  for (u64 i = 0; i < nameLength; ++i) {
    if (!IsPageNameByte(szTarget[i])) return false;
    szName[i] = szTarget[i];
  }
  szName[nameLength] = 0;
  bool bRaw = false;
  if (LWebFindPage(szName, /*bPost=*/true, &bRaw) == nullptr) return false;
  if (szQuery == nullptr) return true;
  for (const char* p = szQuery + 1; *p != 0; ++p) {
    if (*p == '%') {
      if (!IsHex(p[1]) || !IsHex(p[2])) return false;
      p += 2;
      continue;
    }
    if (LIsUrlSafeByte(*p) || *p == '=' || *p == '&' || *p == '+' || *p == ',') continue;
    return false;
  }
  return true;
}

void BuiltInSafeTarget(const char* szTarget, char out[kLTextSize]) {
  LStrCopyN(out, IsSafeTarget(szTarget) ? szTarget : "main", kLTextSize);
}

LWebFormGuardHooks CurrentHooks() {
  std::lock_guard<std::mutex> lock(gHooksLock);
  return gHooks;
}

}  // namespace

void LWebSetFormGuardHooks(const LWebFormGuardHooks& hooks) {
  std::lock_guard<std::mutex> lock(gHooksLock);
  gHooks = hooks;
}

bool LWebGetFormToken(LWebRequest* pRequest, char out[kLWebFormTokenSize]) {
  const LWebFormGuardHooks hooks = CurrentHooks();
  out[0] = 0;
  if (hooks.pGetToken != nullptr) return hooks.pGetToken(pRequest, out);
  return BuiltInToken(pRequest, out);
}

bool LWebIsSameOriginRequest(LWebRequest* pRequest) {
  const char* szScheme = LWebIsSecureRequest(pRequest) ? "https://" : "http://";
  const u64 schemeLength = std::strlen(szScheme);
  const char* szHost = pRequest->GetHeader("Host", "");
  const u64 hostLength = std::strlen(szHost);
  // A browser names the page's origin in Origin (every cross-site POST has
  // it), or at least its address in Referer.
  const char* szOrigin = pRequest->GetHeader("Origin", nullptr);
  if (szOrigin != nullptr) {
    return hostLength != 0 && std::strlen(szOrigin) == schemeLength + hostLength &&
           strncasecmp(szOrigin, szScheme, schemeLength) == 0 &&
           strncasecmp(szOrigin + schemeLength, szHost, hostLength) == 0;
  }
  const char* szReferer = pRequest->GetHeader("Referer", nullptr);
  if (szReferer != nullptr) {
    return hostLength != 0 && strncasecmp(szReferer, szScheme, schemeLength) == 0 &&
           strncasecmp(szReferer + schemeLength, szHost, hostLength) == 0 &&
           (szReferer[schemeLength + hostLength] == '/' || szReferer[schemeLength + hostLength] == 0);
  }
  // No browser leaves out both on a cross-site post; other clients have no
  // cookies to abuse.
  return true;
}

bool LWebCheckFormToken(LWebRequest* pRequest) {
  char szExpected[kLWebFormTokenSize];
  // Without a session nothing can be changed in its name, but a form of
  // another site could still log the browser on to an account of the other
  // site's choosing: such a submit must come from a page of this server. A
  // session whose token cannot be had changes nothing.
  if (!LWebGetFormToken(pRequest, szExpected)) {
    return !pRequest->session.IsLoggedOn() && LWebIsSameOriginRequest(pRequest);
  }
  const char* szGiven = pRequest->params.Get(kLWebFormTokenField, "");
  const u64 expectedLength = std::strlen(szExpected);
  if (std::strlen(szGiven) != expectedLength || expectedLength == 0) return false;
  // Compared in constant time: the answer's timing tells nothing of the token.
  unsigned difference = 0;
  for (u64 i = 0; i < expectedLength; ++i) {
    difference |= static_cast<unsigned char>(szGiven[i]) ^ static_cast<unsigned char>(szExpected[i]);
  }
  return difference == 0;
}

void LWebSafeRedirectTarget(const char* szTarget, char out[kLTextSize]) {
  const LWebFormGuardHooks hooks = CurrentHooks();
  const char* szText = szTarget != nullptr ? szTarget : "";
  if (hooks.pSafeTarget != nullptr) {
    hooks.pSafeTarget(szText, out);
    return;
  }
  BuiltInSafeTarget(szText, out);
}

void LWebRefererTarget(LWebRequest* pRequest, const char* def, char out[kLTextSize]) {
  const char* szReferer = pRequest->GetHeader("Referer", "");
  if (szReferer[0] == 0) {
    LStrCopyN(out, def, kLTextSize);
    return;
  }
  const char* szRest = nullptr;
  if (strncasecmp(szReferer, "http://", 7) == 0) szRest = szReferer + 7;
  if (strncasecmp(szReferer, "https://", 8) == 0) szRest = szReferer + 8;
  const char* szHost = pRequest->GetHeader("Host", "");
  const u64 hostLength = std::strlen(szHost);
  if (szRest == nullptr || hostLength == 0 || strncasecmp(szRest, szHost, hostLength) != 0 ||
      szRest[hostLength] != '/') {
    LStrCopyN(out, "main", kLTextSize);
    return;
  }
  LWebSafeRedirectTarget(szRest + hostLength + 1, out);
}
