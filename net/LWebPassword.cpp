/*
 * Turns passwords into salted hashes in text form and checks typed passwords against them.
 * LWebHashPassword writes the text that ParseHash reads back, so a change to the format must be
 * made in both. LWebVerifyPassword derives a key with the salt and the count found in the stored
 * text and compares the two keys; a text that does not parse is compared directly. The count for
 * new hashes is shared by all threads.
 */
#include "net/LWebPassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <atomic>
#include <cstring>

#include "foundation/LFormat.h"
#include "net/LWebRandom.h"

namespace {

std::atomic<u32> gIterations{kLWebPasswordIterations};

// The highest count ParseHash accepts, which bounds the work one stored text can demand. It must
// not be lower than the count used for new hashes, or these would not be recognised.
constexpr u32 kMaxIterations = 10000000;

void AppendHex(LStringLong* pOut, const u8* pBytes, u64 iLength) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (u64 i = 0; i < iLength; ++i) {
    pOut->AppendChar(kDigits[pBytes[i] >> 4]);
    pOut->AppendChar(kDigits[pBytes[i] & 15]);
  }
}

// Upper-case digits give -1, as AppendHex never writes them.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads exactly iLength bytes of lower-case hex ending at a '$' or the end;
// returns the position after the digits, or null.
const char* ReadHex(const char* p, u8* pOut, u64 iLength) {
  for (u64 i = 0; i < iLength; ++i) {
    const int iHigh = HexValue(p[0]);
    // The second character is read only if the first was a digit, so a text that ends early is
    // never read past its zero.
    const int iLow = iHigh < 0 ? -1 : HexValue(p[1]);
    if (iLow < 0) return nullptr;
    pOut[i] = static_cast<u8>(iHigh * 16 + iLow);
    p += 2;
  }
  return p;
}

// Filled by ParseHash and complete only when that returned true; after a failure the salt or key
// may be partly written.
struct ParsedHash {
  u32 iIterations = 0;
  u8 arrSalt[kLWebPasswordSaltBytes] = {};
  u8 arrKey[kLWebPasswordKeyBytes] = {};
};

bool ParseHash(const char* szStored, ParsedHash* pOut) {
  const u64 iSchemeLength = sizeof kLWebPasswordScheme - 1;
  if (std::strncmp(szStored, kLWebPasswordScheme, iSchemeLength) != 0 || szStored[iSchemeLength] != '$') {
    return false;
  }
  // The scheme name has 13 characters, so the '$' stands at index 13 and the count begins at 14.
  const char* p = szStored + iSchemeLength + 1;
  u64 iIterations = 0;
  // Refuses an empty count, zero and leading zeros.
  if (*p < '1' || *p > '9') return false;
  while (*p >= '0' && *p <= '9') {
    iIterations = iIterations * 10 + static_cast<u64>(*p++ - '0');
    // Checked after each digit, so the number stays far below overflow however many digits follow:
    // 10000000 passes, 10000001 does not. The casts to u32 and int further on rely on this limit.
    if (iIterations > kMaxIterations) return false;
  }
  if (*p++ != '$') return false;
  p = ReadHex(p, pOut->arrSalt, kLWebPasswordSaltBytes);
  if (p == nullptr || *p++ != '$') return false;
  p = ReadHex(p, pOut->arrKey, kLWebPasswordKeyBytes);
  // The text must end right after the key; trailing characters make it no hash.
  if (p == nullptr || *p != 0) return false;
  pOut->iIterations = static_cast<u32>(iIterations);
  return true;
}

bool Derive(const char* szPassword, const u8* pSalt, u32 iIterations, u8* pKey) {
  return PKCS5_PBKDF2_HMAC(szPassword, static_cast<int>(std::strlen(szPassword)), pSalt,
                           static_cast<int>(kLWebPasswordSaltBytes), static_cast<int>(iIterations), EVP_sha256(),
                           static_cast<int>(kLWebPasswordKeyBytes), pKey) == 1;
}

}  // namespace

bool LWebHashPassword(const char* szPassword, LStringLong* pOut) {
  pOut->Clear();
  u8 arrSalt[kLWebPasswordSaltBytes];
  u8 arrKey[kLWebPasswordKeyBytes];
  // Read once, so that the derivation and the count written into the text agree even if the
  // setting changes meanwhile.
  const u32 iIterations = gIterations.load();
  if (!LWebRandomBytes(arrSalt, sizeof arrSalt) || !Derive(szPassword, arrSalt, iIterations, arrKey)) return false;
  // With the default count the text has 118 characters: 13 for the scheme, 6 for the count, 32 for
  // the salt, 64 for the key and 3 separators.
  pOut->Format("%s$%u$", kLWebPasswordScheme, iIterations);
  AppendHex(pOut, arrSalt, sizeof arrSalt);
  pOut->AppendChar('$');
  AppendHex(pOut, arrKey, sizeof arrKey);
  OPENSSL_cleanse(arrKey, sizeof arrKey);
  return true;
}

bool LWebIsHashedPassword(const char* szStored) {
  ParsedHash parsed;
  return ParseHash(szStored, &parsed);
}

bool LWebVerifyPassword(const char* szStored, const char* szPassword) {
  ParsedHash parsed;
  if (!ParseHash(szStored, &parsed)) return LWebTextEqualsConstantTime(szStored, szPassword);
  u8 arrKey[kLWebPasswordKeyBytes];
  if (!Derive(szPassword, parsed.arrSalt, parsed.iIterations, arrKey)) return false;
  const bool bEqual = CRYPTO_memcmp(arrKey, parsed.arrKey, sizeof arrKey) == 0;
  // Wipes the derived key from the stack; a plain memset before the return could be optimised
  // away.
  OPENSSL_cleanse(arrKey, sizeof arrKey);
  return bEqual;
}

void LWebSetPasswordIterationsForTesting(u32 iIterations) {
  gIterations.store(iIterations == 0 ? kLWebPasswordIterations : iIterations);
}

// Null counts as the empty password, so the derivation runs in that case too.
void LWebDummyPasswordCheck(const char* szPassword) {
  // The same key derivation a stored hash of today's strength costs; the
  // salt is fixed, the result thrown away.
  static constexpr u8 kSalt[kLWebPasswordSaltBytes] = {0x6b, 0x65, 0x73, 0x74, 0x72, 0x6f, 0x76, 0x61,
                                                       0x2d, 0x64, 0x75, 0x6d, 0x6d, 0x79, 0x00, 0x01};
  u8 arrKey[kLWebPasswordKeyBytes];
  (void)Derive(szPassword != nullptr ? szPassword : "", kSalt, gIterations.load(), arrKey);
}
