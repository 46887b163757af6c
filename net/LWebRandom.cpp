/*
 * Makes random secrets as bytes, letters or hex digits, and compares two texts. Both text forms
 * draw through LWebRandomBytes. When it fails they return false and leave an empty string.
 */
#include "net/LWebRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

bool LWebRandomBytes(void* pOut, u64 iLength) {
  u8* p = static_cast<u8*>(pOut);
  while (iLength > 0) {
    // The kernel may deliver fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t n = getrandom(p, iLength, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    iLength -= static_cast<u64>(n);
  }
  return true;
}

bool LWebRandomLetters(char* out, u64 iCount) {
  // Bytes of 234 and above are dropped: 234 = 9 x 26, so every letter is
  // equally likely.
  u64 iDone = 0;
  u8 arrBytes[64];
  while (iDone < iCount) {
    if (!LWebRandomBytes(arrBytes, sizeof arrBytes)) {
      out[0] = 0;
      return false;
    }
    for (u8 b : arrBytes) {
      // 233 gives 233 % 26 = 25, a 'z'. Once the count is reached, the rest of the block is passed
      // over.
      if (b >= 234 || iDone == iCount) continue;
      out[iDone++] = static_cast<char>('a' + b % 26);
    }
  }
  out[iCount] = 0;
  return true;
}

bool LWebRandomHex(char* out, u64 iBytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  u8 arrBytes[64];
  if (iBytes > sizeof arrBytes || !LWebRandomBytes(arrBytes, iBytes)) {
    out[0] = 0;
    return false;
  }
  for (u64 i = 0; i < iBytes; ++i) {
    out[2 * i] = kDigits[arrBytes[i] >> 4];
    out[2 * i + 1] = kDigits[arrBytes[i] & 15];
  }
  out[2 * iBytes] = 0;
  std::memset(arrBytes, 0, sizeof arrBytes);
  return true;
}

bool LWebTextEqualsConstantTime(const char* szA, const char* szB) {
  const u64 iLengthA = std::strlen(szA);
  const u64 iLengthB = std::strlen(szB);
  if (iLengthA != iLengthB) return false;
  u8 iDiff = 0;
  // Differences are gathered without an early exit, so the place of a mismatch does not show in
  // the time.
  for (u64 i = 0; i < iLengthA; ++i) iDiff |= static_cast<u8>(szA[i] ^ szB[i]);
  return iDiff == 0;
}
