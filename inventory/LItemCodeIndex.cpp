/*
 * Files catalogue places under a case-blind hash of their codes in one flat table that doubles as
 * it fills. Add, Remove and the header's Any all start from HashOf and must walk the same probe
 * order, or filed places are no longer found.
 */
#include "inventory/LItemCodeIndex.h"

#include "foundation/LProbeSlots.h"

namespace {

// A power of two, and doubling keeps it one: Any wraps its probe with size - 1 as a mask.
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

bool LItemCodeIndex::IsFree(const Slot& slot) {
  return slot.placePlusOne == 0;
}

u64 LItemCodeIndex::HashOfSlot(const Slot& slot) {
  return slot.hash;
}

void LItemCodeIndex::Grow() {
  LProbeRehash(&slots_, slots_.empty() ? kFirstSlots : 2 * slots_.size(), Slot{}, IsFree, HashOfSlot);
}

// With 64 slots the 33rd entry (2 * 33 > 64) doubles the table first; an empty table grows on its
// first entry.
void LItemCodeIndex::Add(u32 place, std::string_view code) {
  // At most half full, so probes stay short.
  if (2 * (count_ + 1) > slots_.size()) Grow();
  const u32 hash = HashOf(code);
  // The match refuses every slot, so the probe ends at a free one and codes that hash alike each
  // get their own.
  slots_[LProbeFind(slots_, hash, IsFree, [](const Slot&) { return false; })] = {hash, place + 1};
  ++count_;
}

void LItemCodeIndex::Remove(u32 place, std::string_view code) {
  if (slots_.empty()) return;
  const u64 at =
      LProbeFind(slots_, HashOf(code), IsFree, [place](const Slot& slot) { return slot.placePlusOne == place + 1; });
  if (IsFree(slots_[at])) return;  // not filed
  LProbeErase(&slots_, at, Slot{}, IsFree, HashOfSlot);
  --count_;
}

void LItemCodeIndex::Clear() {
  // The swap gives the memory back, which clear() would keep.
  std::vector<Slot>().swap(slots_);
  count_ = 0;
}
