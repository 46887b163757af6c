#include "windows/main/MainItemListRows.h"

#include <QColor>

namespace {

const QColor kWarningRowColour(0xBE, 0, 0);

}  // namespace

namespace {

u64 HashOfKey(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

}  // namespace

u64 MainItemListRows::PlaceOf(std::string_view key) const {
  const u64 mask = firstSlots_.size() - 1;
  for (u64 at = HashOfKey(key) & mask;; at = (at + 1) & mask) {
    const u32 slot = firstSlots_[at];
    if (slot == kNoSlot || key == slots_[slot].cells.item->Key()) return at;
  }
}

void MainItemListRows::Grow() {
  std::vector<u32> old = std::move(firstSlots_);
  firstSlots_.assign(old.empty() ? 64 : 2 * old.size(), kNoSlot);
  for (const u32 slot : old) {
    if (slot != kNoSlot) firstSlots_[PlaceOf(slots_[slot].cells.item->Key())] = slot;
  }
}

// Empties a place, moving back the entries after it that would no longer be
// found past the gap (linear probing keeps no tombstones).
void MainItemListRows::Unplace(u64 place) {
  const u64 mask = firstSlots_.size() - 1;
  u64 gap = place;
  for (u64 at = (gap + 1) & mask; firstSlots_[at] != kNoSlot; at = (at + 1) & mask) {
    const u64 home = HashOfKey(slots_[firstSlots_[at]].cells.item->Key()) & mask;
    // An entry stays when its home lies cyclically in (gap, at].
    const bool bStays = gap <= at ? (gap < home && home <= at) : (gap < home || home <= at);
    if (bStays) continue;
    firstSlots_[gap] = firstSlots_[at];
    gap = at;
  }
  firstSlots_[gap] = kNoSlot;
  --items_;
}

u32 MainItemListRows::Add(const LItemListCells& row) {
  u32 slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = u32(slots_.size());
    slots_.emplace_back();
  }
  Row& stored = slots_[slot];
  stored.cells = row;
  stored.next = kNoSlot;
  if (2 * (items_ + 1) > firstSlots_.size()) Grow();
  const u64 place = PlaceOf(stored.cells.item->Key());
  u32& first = firstSlots_[place];
  if (first == kNoSlot) {
    first = slot;
    ++items_;
    return slot;
  }
  u32 last = first;
  while (slots_[last].next != kNoSlot) last = slots_[last].next;
  slots_[last].next = slot;
  return slot;
}

std::vector<u32> MainItemListRows::SlotsOfItem(const std::string& itemKey) const {
  std::vector<u32> chain;
  if (firstSlots_.empty()) return chain;
  for (u32 slot = firstSlots_[PlaceOf(itemKey)]; slot != kNoSlot; slot = slots_[slot].next) chain.push_back(slot);
  return chain;
}

void MainItemListRows::RemoveItem(const std::string& itemKey) {
  if (firstSlots_.empty()) return;
  const u64 place = PlaceOf(itemKey);
  u32 slot = firstSlots_[place];
  if (slot == kNoSlot) return;
  // The keys are read from the rows: the place goes before the rows do.
  Unplace(place);
  while (slot != kNoSlot) {
    Row& row = slots_[slot];
    free_.push_back(slot);
    slot = row.next;
    row = Row();
  }
}

void MainItemListRows::Clear() {
  firstSlots_.clear();
  items_ = 0;
  slots_.clear();
  free_.clear();
  texts_.Clear();
}

const char* MainItemListRows::CellText(u32 slot, i32 column) const {
  if (slot >= slots_.size() || column < 0 || column >= kItemColumnCount) return "";
  const LItemListCells& cells = slots_[slot].cells;
  return cells.item ? cells.Text(texts_, column) : "";
}

bool MainItemListRows::RowTextColour(u32 slot, QColor* colour) const {
  if (slot >= slots_.size() || !slots_[slot].cells.item || !slots_[slot].cells.bWarning) return false;
  *colour = kWarningRowColour;
  return true;
}
