/*
 * Filters text for reply headers byte by byte; the copier and the checker share one test for
 * control bytes.
 */
#include "net/LWebHeaderValue.h"

namespace {

// Takes an unsigned char because a UTF-8 byte held as a negative char would pass c < 32.
bool IsControl(unsigned char c) {
  return c < 32 || c == 127;
}

}  // namespace

void LWebCleanHeaderValue(char* out, const char* szText, u64 size) {
  if (size == 0) return;
  u64 iLength = 0;
  // One byte stays free for the terminator: size 4 keeps at most 3 characters. Dropped bytes use
  // no room.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(szText); *p && iLength + 1 < size; ++p) {
    if (IsControl(*p)) continue;
    out[iLength++] = *p == '"' ? '\'' : static_cast<char>(*p);
  }
  out[iLength] = 0;
}

bool LWebIsCleanHeaderValue(const char* szText) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(szText); *p; ++p) {
    if (IsControl(*p)) return false;
  }
  return true;
}
