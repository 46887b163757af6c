/*
 * Holds zero-terminated UTF-16 text in a malloc buffer: both assign calls hand their UTF-8 bytes
 * to one routine that reserves the room, decodes into it and counts the units.
 */
#include "foundation/LWideString.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/LUtf.h"

LWideString::LWideString(LWideString&& other) noexcept
    : data(std::exchange(other.data, nullptr)),
      length(std::exchange(other.length, 0)),
      capacity(std::exchange(other.capacity, 0)) {}

LWideString& LWideString::operator=(LWideString&& other) noexcept {
  if (this == &other) return *this;
  std::free(data);
  data = std::exchange(other.data, nullptr);
  length = std::exchange(other.length, 0);
  capacity = std::exchange(other.capacity, 0);
  return *this;
}

LWideString::~LWideString() {
  std::free(data);
}

// capacity includes the terminating zero unit, so a text of n units needs Reserve(n + 1).
void LWideString::Reserve(u64 units) {
  if (capacity >= units) return;
  u16* grown = static_cast<u16*>(std::malloc(units * sizeof(u16)));
  if (data) {
    std::memcpy(grown, data, length * sizeof(u16));
  } else {
    length = 0;
  }
  grown[length] = 0;
  std::free(data);
  data = grown;
  capacity = units;
}

void LWideString::AssignUtf8(const char* text) {
  if (!text) text = "";
  AssignUtf8Bytes(text, std::strlen(text));
}

void LWideString::AssignString(const LStringLong& text) {
  AssignUtf8Bytes(text.c_str(), text.length);
}

void LWideString::AssignUtf8Bytes(const char* text, u64 byteLength) {
  // UTF-16 never needs more units than UTF-8 needs bytes.
  Reserve(byteLength + 1);
  LUtf8ToUtf16(data, text, byteLength + 1);
  // Counted afresh because the decoder may stop early and units differ from bytes: a four-byte
  // character gives length 2.
  length = 0;
  while (data[length]) ++length;
}
