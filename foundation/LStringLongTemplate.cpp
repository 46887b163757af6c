/*
 * Implements an owning byte string whose buffer is either absent or zero-terminated between
 * operations. Appends reserve through GrowFor with slack, while Assign and CopyFrom allocate
 * exactly what the text needs. LStringAppender writes straight into the same buffer and leaves the
 * text unterminated until Terminate, so the functions here that use it reserve first and terminate
 * last.
 */
#include "foundation/LStringLongTemplate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/LFormat.h"

namespace {
constexpr u64 kMinimumGrowth = 260;

char* AllocateText(u64 size) {
  return static_cast<char*>(std::malloc(size));
}
}  // namespace

// Keeps only a pointer to the text, so the string must outlive the argument and stay unchanged
// until it is formatted.
LFormatArg::LFormatArg(const LStringLongTemplate<char>& text) : kind(Kind::Text) {
  value.text = text.c_str();
}

LStringLongTemplate<char>::LStringLongTemplate(const LStringLongTemplate& other) {
  if (!other.data) return;
  data = AllocateText(other.length + 1);
  std::memcpy(data, other.data, other.length + 1);
  length = other.length;
  capacity = other.length + 1;
}

LStringLongTemplate<char>::LStringLongTemplate(LStringLongTemplate&& other) noexcept
    : data(other.data), length(other.length), capacity(other.capacity) {
  other.data = nullptr;
  other.length = 0;
  other.capacity = 0;
}

LStringLongTemplate<char>& LStringLongTemplate<char>::operator=(LStringLongTemplate&& other) noexcept {
  if (this == &other) return *this;
  std::free(data);
  data = other.data;
  length = other.length;
  capacity = other.capacity;
  other.data = nullptr;
  other.length = 0;
  other.capacity = 0;
  return *this;
}

LStringLongTemplate<char>::~LStringLongTemplate() {
  std::free(data);
}

void LStringLongTemplate<char>::Reserve(u64 size) {
  if (capacity >= size) return;
  char* grown = AllocateText(size);
  if (data) {
    // Only length bytes are copied: when LStringAppender calls with length equal to capacity,
    // there is no terminator yet, and one byte more would lie outside the old buffer.
    std::memcpy(grown, data, length);
  } else {
    length = 0;
  }
  grown[length] = 0;
  std::free(data);
  data = grown;
  capacity = size;
}

void LStringLongTemplate<char>::GrowFor(u64 need) {
  // need includes the terminator. With capacity 260 and need 300 the buffer becomes 560 bytes; a
  // string without a buffer needing 6 gets 260.
  if (need > capacity) Reserve(std::max(need + capacity, kMinimumGrowth));
}

u64 LStringLongTemplate<char>::Append(const char* text) {
  return Append(text, std::strlen(text));
}

u64 LStringLongTemplate<char>::Append(const char* text, u64 count) {
  GrowFor(length + count + 1);
  std::memmove(data + length, text, count);
  length += count;
  data[length] = 0;
  return length;
}

void LStringLongTemplate<char>::AppendChar(char c) {
  GrowFor(length + 2);
  data[length++] = c;
  data[length] = 0;
}

void LStringLongTemplate<char>::AppendString(const LStringLongTemplate& other) {
  if (other.length == 0) return;
  Append(other.data, other.length);
}

LStringLongTemplate<char>& LStringLongTemplate<char>::Assign(const char* text) {
  const u64 n = std::strlen(text);
  char* copy = AllocateText(n + 1);
  std::memcpy(copy, text, n + 1);  // text may lie in our own buffer: copy before freeing
  std::free(data);
  data = copy;
  length = n;
  capacity = n + 1;
  return *this;
}

LStringLongTemplate<char>& LStringLongTemplate<char>::CopyFrom(const LStringLongTemplate& other) {
  if (this == &other) return *this;
  if (!other.data) {
    Free();
    return *this;
  }
  char* copy = AllocateText(other.length + 1);
  std::memcpy(copy, other.data, other.length + 1);
  std::free(data);
  data = copy;
  length = other.length;
  capacity = other.length + 1;
  return *this;
}

void LStringLongTemplate<char>::ReplaceAll(const char* find, const char* replace) {
  // An empty search text would match at every position without consuming anything.
  if (!data || !find || !*find) return;
  const u64 findLength = std::strlen(find);
  const u64 replaceLength = std::strlen(replace);
  u64 from = 0;
  while (from <= length) {
    const char* hit = std::strstr(data + from, find);
    if (!hit) return;
    const u64 at = static_cast<u64>(hit - data);
    const u64 newLength = length - findLength + replaceLength;
    char* rebuilt = AllocateText(newLength + 1);
    std::memcpy(rebuilt, data, at);
    std::memcpy(rebuilt + at, replace, replaceLength);
    std::memcpy(rebuilt + at + replaceLength, data + at + findLength, length - at - findLength + 1);
    std::free(data);
    data = rebuilt;
    length = newLength;
    capacity = newLength + 1;
    // The search resumes behind the inserted text, so a replacement that contains the search text
    // is not expanded again: replacing "-" by "--" turns "a-b" into "a--b" and ends.
    from = at + replaceLength;
  }
}

// The returned count leaves out stop, so it is also the offset in text where copying ended.
u64 LStringLongTemplate<char>::AssignUntil(const char* text, char stop) {
  Reserve(kMinimumGrowth);
  length = 0;
  LStringAppender out(this);
  u64 copied = 0;
  for (const char* p = text; *p && *p != stop; ++p, ++copied) out.PutChar(*p);
  out.Terminate();
  return copied;
}

void LStringLongTemplate<char>::Clear() {
  length = 0;
  if (data) data[0] = 0;
}

void LStringLongTemplate<char>::SetLength(u64 newLength) {
  // The caller must have a buffer of more than newLength bytes, as the terminator goes to that
  // index unchecked.
  length = newLength;
  data[length] = 0;
}

void LStringLongTemplate<char>::Free() {
  std::free(data);
  data = nullptr;
  length = 0;
  capacity = 0;
}

char* LStringLongTemplate<char>::Detach() {
  char* buffer = data;
  data = nullptr;
  length = 0;
  capacity = 0;
  return buffer;
}

void LStringLongTemplate<char>::FormatList(const char* fmt, LFormatArgList args, bool bAppend) {
  // The appender needs an allocated buffer with room, which a string without data lacks.
  Reserve(kMinimumGrowth);
  if (!bAppend) length = 0;
  LStringAppender out(this);
  LFormatAppendV(&out, fmt, args);
  out.Terminate();
}

LStringAppender& LStringAppender::PutString(const char* s) {
  while (*s) PutChar(*s++);
  return *this;
}

// Copies by count, so zero bytes go in too, unlike PutString.
LStringAppender& LStringAppender::PutBytes(const char* s, u64 count) {
  for (u64 i = 0; i < count; ++i) PutChar(s[i]);
  return *this;
}
