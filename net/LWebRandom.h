#pragma once

#include "foundation/LTypes.h"

// Secrets of the web kit (session ids, form tokens, password salts, reset
// links) come from the kernel's cryptographically secure generator only.

// Fills the buffer; false when the generator could not deliver (then the
// buffer must not be used).
[[nodiscard]] bool LWebRandomBytes(void* pOut, u64 iLength);
// count lower-case letters a-z, uniformly drawn, and a terminating zero
// (out holds count + 1 bytes); false when the generator failed.
[[nodiscard]] bool LWebRandomLetters(char* out, u64 iCount);
// 2 x iBytes lower-case hexadecimal digits of iBytes random bytes and a zero
// (out holds 2 x iBytes + 1 bytes); false when the generator failed.
[[nodiscard]] bool LWebRandomHex(char* out, u64 iBytes);
// Compares two texts in time that depends only on their lengths.
[[nodiscard]] bool LWebTextEqualsConstantTime(const char* szA, const char* szB);
