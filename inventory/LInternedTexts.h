#pragma once

#include <string_view>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LTextArena.h"

// Gives each distinct text a number, from 0 in the order first seen, and keeps
// one copy of it: for a pass over many lines that name the same texts again and
// again, where a look-up should hash each text once and allocate nothing for a
// text seen before. Texts are compared byte for byte (any bytes, NULs too).
class LInternedTexts {
 public:
  static constexpr u32 kNone = 0xFFFFFFFFu;

  LInternedTexts() = default;
  LInternedTexts(const LInternedTexts&) = delete;
  LInternedTexts& operator=(const LInternedTexts&) = delete;

  // The number of text, which is added when new (*pNew says which).
  u32 Intern(std::string_view text, bool* pNew);
  // The number of text; kNone when it was never added.
  [[nodiscard]] u32 Find(std::string_view text) const;
  // The copy of text number n, followed by a NUL.
  [[nodiscard]] std::string_view Text(u32 n) const { return texts_[n]; }
  [[nodiscard]] u32 Count() const { return static_cast<u32>(texts_.size()); }

 private:
  // Open addressing: each slot holds the text's hash bits and its number + 1
  // (0 for an empty slot), so a probe reads a text only when its hash matches.
  struct Slot {
    u32 hash = 0;
    u32 numberPlusOne = 0;
  };
  // The slot of text, or the empty slot where it would go.
  [[nodiscard]] u64 SlotOf(std::string_view text, u32 hash) const;
  [[nodiscard]] static bool IsFree(const Slot& slot);
  void Grow();

  std::vector<Slot> slots_;
  std::vector<std::string_view> texts_;
  LTextArena copies_;
};
