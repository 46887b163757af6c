#include "views/lists/LNaturalCompare.h"

#include <cstdint>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// ASCII letters only, whatever the locale.
signed char Upper(char c) {
  return static_cast<signed char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// Reads the run of digits at *p and moves past it; the value saturates.
int64_t ReadRun(const char** p, int* length) {
  const int64_t kMax = INT64_MAX;
  int64_t value = 0;
  *length = 0;
  while (IsDigit(**p)) {
    const int digit = **p - '0';
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    (*p)++;
    (*length)++;
  }
  return value;
}

}  // namespace

int LNaturalCompare(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  for (;;) {
    if (!*a) return *b ? -1 : 0;
    if (!*b) return 1;
    if (IsDigit(*a) && IsDigit(*b)) {
      int la = 0, lb = 0;
      const int64_t va = ReadRun(&a, &la);
      const int64_t vb = ReadRun(&b, &lb);
      if (va != vb) return va < vb ? -1 : 1;
      if (!*a && !*b) return la > lb ? 1 : (la < lb ? -1 : 0);
      continue;
    }
    const signed char ca = Upper(*a);
    const signed char cb = Upper(*b);
    if (ca != cb) return ca > cb ? 1 : -1;
    a++;
    b++;
  }
}

// A byte other than a digit is its upper case taken as a signed byte, moved
// to 1..255 keeping its order (0 stays free for the end of a digit run). A run
// of digits is the byte of '0' (no other byte takes the digits' places, so a
// run meets any other byte as a digit would), its value in eight bytes, most
// significant first, and, when the text ends with it, a 0 and its length.
void LAppendNaturalSortKey(const char* text, std::string* key) {
  const char* p = text ? text : "";
  while (*p) {
    if (!IsDigit(*p)) {
      const int c = Upper(*p++);
      key->push_back(static_cast<char>(c < 0 ? c + 129 : c + 128));
      continue;
    }
    int length = 0;
    const uint64_t value = static_cast<uint64_t>(ReadRun(&p, &length));
    key->push_back(static_cast<char>('0' + 128));
    for (int shift = 56; shift >= 0; shift -= 8) key->push_back(static_cast<char>(value >> shift));
    if (*p) continue;
    key->push_back(0);
    for (int shift = 24; shift >= 0; shift -= 8)
      key->push_back(static_cast<char>(static_cast<uint32_t>(length) >> shift));
  }
}
