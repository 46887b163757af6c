#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// A growable, zero-terminated UTF-16 string {data, length, capacity}, counted
// in 16-bit units. Filled from UTF-8 text; characters above U+FFFF become
// surrogate pairs.
class LWideString {
 public:
  u16* data = nullptr;
  u64 length = 0;
  u64 capacity = 0;

  LWideString() = default;
  LWideString(const LWideString&) = delete;
  LWideString& operator=(const LWideString&) = delete;
  LWideString(LWideString&& other) noexcept;
  LWideString& operator=(LWideString&& other) noexcept;
  ~LWideString();

  // Grows only; keeps the units and the terminating zero unit.
  void Reserve(u64 units);
  // Replaces the text by the UTF-16 form of UTF-8 text (up to the first
  // ill-formed sequence).
  void AssignUtf8(const char* text);
  void AssignString(const LStringLong& text);

 private:
  void AssignUtf8Bytes(const char* text, u64 byteLength);
};
