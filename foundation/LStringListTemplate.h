#pragma once

#include "foundation/LTypes.h"

template <class C>
class LStringListTemplate;

// A growable list of owned texts whose array always has capacity + 1 entries
// with items[count] null, so it also reads as a null-terminated list. The
// array starts at 256 entries and grows to count * 8 + 8 entries when full.
template <>
class LStringListTemplate<char> {
 public:
  char** items = nullptr;
  u64 count = 0;
  u64 capacity = 0;

  LStringListTemplate();
  LStringListTemplate(const LStringListTemplate&) = delete;
  LStringListTemplate& operator=(const LStringListTemplate&) = delete;
  ~LStringListTemplate();

  // A new text buffer of size bytes ("" at first), owned by the list.
  char* AddNew(u64 size);
  char* AddString(const char* text);
  // Frees every text; the array stays allocated.
  void Clear();

  const char* operator[](u64 i) const { return items[i]; }
};

using LStringList = LStringListTemplate<char>;
