/*
 * Moves one source pointer forward over plain text and stops behind each token, so the caller can
 * append a replacement before asking for the next.
 */
#include "purchasing/LPercentTokenScanner.h"

#include <cstring>

void LPercentTokenScanner::Put(char c) {
  if (out_.size() < kCapacity) out_.push_back(c);
}

void LPercentTokenScanner::Append(const char* text) {
  for (const char* p = text; *p; ++p) Put(*p);
}

bool LPercentTokenScanner::Next() {
  while (*pSource_) {
    if (*pSource_ != '%') {
      Put(*pSource_++);
      continue;
    }
    const char* close = std::strchr(pSource_ + 1, '%');
    if (!close) {
      Put(*pSource_++);
      continue;
    }
    // Two adjacent signs enclose no name, so they never reach the caller as an empty token.
    if (close == pSource_ + 1) {
      Put('%');
      pSource_ = close + 1;
      continue;
    }
    const u64 length = static_cast<u64>(close - pSource_ - 1);
    const u64 kept = length < kLTextSize - 1 ? length : kLTextSize - 1;
    std::memcpy(szToken_, pSource_ + 1, kept);
    szToken_[kept] = 0;
    // The pointer passes the whole token even when its name was cut.
    pSource_ = close + 1;
    return true;
  }
  return false;
}
