/*
 * Scans, cuts and rewrites zero-terminated byte texts, mostly in one pass and without allocating.
 * The scanners return an offset or move a cursor, so a caller can walk through a text by repeated
 * calls, while the in-place editors never lengthen their text. Character tests are plain ASCII
 * comparisons, independent of the locale. Apart from these stand random letters, the seeding of
 * rand() and the freeing of lists.
 */
#include "foundation/LTextRoutines.h"

#include <sys/random.h>
#include <sys/time.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

void LTrimSpaces(char* text) {
  char* start = text;
  while (*start == ' ') ++start;
  u64 n = std::strlen(start);
  while (n > 0 && start[n - 1] == ' ') --n;
  // The ranges may overlap, hence memmove. For "  ab " start is 2 bytes in and n falls from 3 to
  // 2; a text of blanks only gives n = 0 and becomes empty.
  std::memmove(text, start, n);
  text[n] = 0;
}

bool LSkipPastText(const char** cursor, const char* needle) {
  const char* hit = std::strstr(*cursor, needle);
  if (!hit) {
    *cursor += std::strlen(*cursor);
    return false;
  }
  *cursor = hit + std::strlen(needle);
  return true;
}

i64 LStrToInt64(const char* text) {
  constexpr i64 kMax = 9223372036854775807LL;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p && *p < 33) ++p;
  bool bNegative = false;
  if (*p == '+' || *p == '-') {
    bNegative = *p == '-';
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  i64 value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const int digit = *p - '0';
    // Tested before multiplying, so value never overflows. With value 922337203685477580 a digit 7
    // still fits, but for 8 the limit drops to 922337203685477579 and the result saturates.
    if (value > (kMax - digit) / 10) return bNegative ? -kMax : kMax;
    value = value * 10 + digit;
  }
  return bNegative ? -value : value;
}

// A missing end marker is no failure: the rest of the text is taken and true returned. size must
// be at least 1, as size - 1 would wrap at 0.
bool LExtractBetween(const char* text, const char* startMarker, const char* endMarker, char* out, u64 size) {
  const char* start = std::strstr(text, startMarker);
  if (!start) {
    out[0] = 0;
    return false;
  }
  start += std::strlen(startMarker);
  const char* end = std::strstr(start, endMarker);
  u64 n = end ? static_cast<u64>(end - start) : std::strlen(start);
  if (n > size - 1) n = size - 1;
  std::memcpy(out, start, n);
  out[n] = 0;
  return true;
}

u64 LGetToken(const char* text, char out[kLTextSize]) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  u64 kept = 0;
  u64 i = 0;
  // A token longer than the buffer is still scanned to its end, so the returned offset never lands
  // inside it. "ab  cd" stores "ab" and returns 4.
  for (; p[i] > 32; ++i) {
    if (kept < kLTextSize - 1) out[kept++] = static_cast<char>(p[i]);
  }
  out[kept] = 0;
  while (p[i] && p[i] < 33) ++i;
  return i;
}

u64 LCopyLine(const char* text, LStringLong* out) {
  out->Reserve(kLTextSize);
  out->length = 0;
  LStringAppender appender(out);
  u64 n = 0;
  // The line break is not consumed: "ab\r\ncd" returns 2, the offset of the CR.
  for (; text[n] && text[n] != '\r' && text[n] != '\n'; ++n) appender.PutChar(text[n]);
  appender.Terminate();
  return n;
}

u64 LCopyUntilAny(const char* text, const char* stopChars, char out[kLTextSize]) {
  u64 n = 0;
  // The zero test must come first, because strchr also finds the terminator of stopChars.
  for (; text[n] && !std::strchr(stopChars, text[n]); ++n) {
    if (n < kLTextSize - 1) out[n] = text[n];
  }
  // n counts scanned bytes and may exceed the buffer; after 300 bytes the zero goes to index 259.
  out[n < kLTextSize - 1 ? n : kLTextSize - 1] = 0;
  return n;
}

char* LRemoveChar(char* s, char c) {
  char* w = s;
  // The write position never passes the read position, so one buffer serves both.
  for (const char* r = s; *r; ++r) {
    if (*r != c) *w++ = *r;
  }
  *w = 0;
  return s;
}

char* LReplaceChar(char* s, char from, char to) {
  for (char* p = s; *p; ++p) {
    if (*p == from) *p = to;
  }
  return s;
}

char* LStrToLower(char* s) {
  for (char* p = s; *p; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  }
  return s;
}

char* LStrToUpper(char* s) {
  for (char* p = s; *p; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
  return s;
}

// out must have room for n + 1 bytes.
void LRandomLetters(char* out, u64 n) {
  // Rejection sampling keeps every letter equally likely.
  u64 filled = 0;
  while (filled < n) {
    unsigned char bytes[64];
    const ssize_t got = getrandom(bytes, sizeof bytes, 0);
    if (got <= 0) continue;
    for (ssize_t i = 0; i < got && filled < n; ++i) {
      // Bytes 234 to 255 would map to a through v once more and favour those letters.
      if (bytes[i] >= 234) continue;  // 234 = 9 * 26
      out[filled++] = static_cast<char>('a' + bytes[i] % 26);
    }
  }
  out[n] = 0;
}

void LSeedRandom() {
  timeval now{};
  gettimeofday(&now, nullptr);
  const auto ms = static_cast<u32>(static_cast<u64>(now.tv_sec) * 1000 + static_cast<u64>(now.tv_usec) / 1000);
  std::srand(ms);
  std::srand(static_cast<unsigned>(std::rand()) ^ static_cast<unsigned>(std::time(nullptr)));
}

char* LStrCopy(char* out, const char* text) {
  return std::strcpy(out, text);
}

u64 LStrLen(const char* text) {
  return std::strlen(text);
}

void LStrCopyN(char* out, const char* text, u64 size) {
  u64 n = std::strlen(text);
  if (n > size - 1) n = size - 1;
  std::memcpy(out, text, n);
  out[n] = 0;
}

// Unlike realloc, this carries nothing over from the old block.
void LReallocNothrow(void** block, u64 size) {
  std::free(*block);
  *block = std::malloc(size);
}

void LFreeTextList(LTextListNode** head) {
  LTextListNode* node = *head;
  while (node) {
    LTextListNode* next = node->next;
    // Each text must come from malloc and each node from new, to match how they are released here.
    std::free(node->text);
    delete node;
    node = next;
  }
  *head = nullptr;
}

void LGetCreditsTexts(LStringLong* first, LStringLong* second) {
  struct Credit {
    const char* first;
    const char* second;
  };
  // This system ships no third-party credits.
  static const Credit kCredits[] = {{nullptr, nullptr}};
  static const char kSeparator[] = "\r\n\r\n===================\r\n\r\n";
  for (const Credit& credit : kCredits) {
    if (credit.first && *credit.first) {
      // The separator goes in only when text is already there, including text the caller passed
      // in.
      if (first->length) first->Append(kSeparator);
      first->Append(credit.first);
    }
    if (credit.second && *credit.second) {
      if (second->length) second->Append(kSeparator);
      second->Append(credit.second);
    }
  }
}
