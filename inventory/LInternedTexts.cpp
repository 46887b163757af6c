#include "inventory/LInternedTexts.h"

#include <functional>

namespace {

constexpr u64 kFirstSlots = 64;

// The slot index comes from the low bits and the slot keeps all 32, so a
// table that grows places its texts again without hashing them again.
u32 HashOf(std::string_view text) {
  return static_cast<u32>(std::hash<std::string_view>{}(text));
}

}  // namespace

u64 LInternedTexts::SlotOf(std::string_view text, u32 hash) const {
  const u64 mask = slots_.size() - 1;
  for (u64 at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.numberPlusOne == 0) return at;
    if (slot.hash == hash && texts_[slot.numberPlusOne - 1] == text) return at;
  }
}

u32 LInternedTexts::Find(std::string_view text) const {
  if (slots_.empty()) return kNone;
  const Slot& slot = slots_[SlotOf(text, HashOf(text))];
  return slot.numberPlusOne ? slot.numberPlusOne - 1 : kNone;
}

u32 LInternedTexts::Intern(std::string_view text, bool* pNew) {
  // At most half full, so probes stay short.
  if (2 * (texts_.size() + 1) > slots_.size()) Grow();
  const u32 hash = HashOf(text);
  Slot& slot = slots_[SlotOf(text, hash)];
  *pNew = slot.numberPlusOne == 0;
  if (!*pNew) return slot.numberPlusOne - 1;
  const char* copy = copies_.Copy(text);
  texts_.emplace_back(copy, text.size());
  slot.hash = hash;
  slot.numberPlusOne = static_cast<u32>(texts_.size());
  return slot.numberPlusOne - 1;
}

void LInternedTexts::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), Slot{});
  const u64 mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.numberPlusOne == 0) continue;
    u64 at = slot.hash & mask;
    while (slots_[at].numberPlusOne != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}
