/*
 * Keeps a growable array of separately allocated texts, with a null entry after the last one; the
 * first array of 256 entries holds 255 texts.
 */
#include "foundation/LStringListTemplate.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr u64 kInitialEntries = 256;
}

LStringListTemplate<char>::LStringListTemplate() {
  items = static_cast<char**>(std::calloc(kInitialEntries, sizeof(char*)));
  capacity = kInitialEntries - 1;
}

LStringListTemplate<char>::~LStringListTemplate() {
  Clear();
  std::free(items);
}

char* LStringListTemplate<char>::AddNew(u64 size) {
  if (count == capacity) {
    // At count 255 this gives 255 * 8 + 8 = 2048 entries, and capacity 2047 leaves one for the
    // terminator.
    const u64 entries = count * 8 + 8;
    auto** grown = static_cast<char**>(std::calloc(entries, sizeof(char*)));
    std::memcpy(grown, items, count * sizeof(char*));
    std::free(items);
    items = grown;
    capacity = entries - 1;
  }
  char* text = static_cast<char*>(std::malloc(size ? size : 1));
  text[0] = 0;
  items[count++] = text;
  // Entries past the end may hold freed pointers after Clear, so the terminator is written anew
  // with each text.
  items[count] = nullptr;
  return text;
}

char* LStringListTemplate<char>::AddString(const char* text) {
  const u64 n = std::strlen(text);
  char* copy = AddNew(n + 1);
  std::memcpy(copy, text, n + 1);
  return copy;
}

void LStringListTemplate<char>::Clear() {
  for (u64 i = 0; i < count; ++i) std::free(items[i]);
  count = 0;
  items[0] = nullptr;
}
