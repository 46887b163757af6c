#include "windows/main/MainItemListRows.h"

#include <QColor>

namespace {

const QColor kWarningRowColour(0xBE, 0, 0);

}  // namespace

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
  // The key is the one of the item's first row, which goes last (RemoveItem).
  Chain& chain = slotsByItem_.try_emplace(std::string_view(stored.cells.item->Key())).first->second;
  if (chain.first == kNoSlot) {
    chain.first = slot;
  } else {
    slots_[chain.last].next = slot;
  }
  chain.last = slot;
  return slot;
}

std::vector<u32> MainItemListRows::SlotsOfItem(const std::string& itemKey) const {
  std::vector<u32> chain;
  const auto found = slotsByItem_.find(itemKey);
  if (found == slotsByItem_.end()) return chain;
  for (u32 slot = found->second.first; slot != kNoSlot; slot = slots_[slot].next) chain.push_back(slot);
  return chain;
}

void MainItemListRows::RemoveItem(const std::string& itemKey) {
  const auto found = slotsByItem_.find(itemKey);
  if (found == slotsByItem_.end()) return;
  u32 slot = found->second.first;
  // The map's key lives in the first row's item: the entry goes first.
  slotsByItem_.erase(found);
  while (slot != kNoSlot) {
    Row& row = slots_[slot];
    free_.push_back(slot);
    slot = row.next;
    row = Row();
  }
}

void MainItemListRows::Clear() {
  slotsByItem_.clear();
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
