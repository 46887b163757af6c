#include "inventory/LInternedTexts.h"

#include <functional>

#include "foundation/LProbeSlots.h"

namespace {

constexpr u64 kFirstSlots = 64;

// The slot index comes from the low bits and the slot keeps all 32, so a
// table that grows places its texts again without hashing them again.
u32 HashOf(std::string_view text) {
  return static_cast<u32>(std::hash<std::string_view>{}(text));
}

}  // namespace

bool LInternedTexts::IsFree(const Slot& slot) {
  return slot.numberPlusOne == 0;
}

u64 LInternedTexts::SlotOf(std::string_view text, u32 hash) const {
  return LProbeFind(slots_, hash, IsFree,
                    [&](const Slot& slot) { return slot.hash == hash && texts_[slot.numberPlusOne - 1] == text; });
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
  LProbeRehash(&slots_, slots_.empty() ? kFirstSlots : 2 * slots_.size(), Slot{}, IsFree,
               [](const Slot& slot) { return u64{slot.hash}; });
}
