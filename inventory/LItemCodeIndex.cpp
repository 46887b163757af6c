#include "inventory/LItemCodeIndex.h"

namespace {

constexpr u64 kFirstSlots = 64;

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool LCodesEqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (u64 i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

u32 LItemCodeIndex::HashOf(std::string_view code) {
  // FNV-1a over the lower-cased bytes, its halves folded.
  u64 h = 0xCBF29CE484222325ull;
  for (const char c : code) {
    h ^= static_cast<unsigned char>(LowerAscii(c));
    h *= 0x100000001B3ull;
  }
  return static_cast<u32>(h ^ (h >> 32));
}

void LItemCodeIndex::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), Slot{});
  const u64 mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.placePlusOne == 0) continue;
    u64 at = slot.hash & mask;
    while (slots_[at].placePlusOne != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void LItemCodeIndex::Add(u32 place, std::string_view code) {
  // At most half full, so probes stay short.
  if (2 * (count_ + 1) > slots_.size()) Grow();
  const u32 hash = HashOf(code);
  const u64 mask = slots_.size() - 1;
  u64 at = hash & mask;
  while (slots_[at].placePlusOne != 0) at = (at + 1) & mask;
  slots_[at] = {hash, place + 1};
  ++count_;
}

void LItemCodeIndex::Remove(u32 place, std::string_view code) {
  if (slots_.empty()) return;
  const u32 hash = HashOf(code);
  const u64 mask = slots_.size() - 1;
  u64 gap = hash & mask;
  for (;; gap = (gap + 1) & mask) {
    if (slots_[gap].placePlusOne == 0) return;  // not filed
    if (slots_[gap].placePlusOne == place + 1) break;
  }
  // Moves back the slots after the gap that would no longer be found past it
  // (linear probing keeps no tombstones).
  for (u64 at = (gap + 1) & mask; slots_[at].placePlusOne != 0; at = (at + 1) & mask) {
    const u64 home = slots_[at].hash & mask;
    const bool bStays = gap <= at ? (gap < home && home <= at) : (gap < home || home <= at);
    if (bStays) continue;
    slots_[gap] = slots_[at];
    gap = at;
  }
  slots_[gap] = Slot{};
  --count_;
}

void LItemCodeIndex::Clear() {
  std::vector<Slot>().swap(slots_);
  count_ = 0;
}
