#include "windows/main/MainItemListRows.h"

#include <QColor>

namespace {

const QColor kWarningRowColour(0xBE, 0, 0);

}  // namespace

u32 MainItemListRows::Add(const LItemListRow& row) {
  u32 slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = u32(slots_.size());
    slots_.emplace_back();
  }
  Row& stored = slots_[slot];
  u64 size = 0;
  for (const std::string& text : row.texts) size += text.size() + 1;
  stored.texts.clear();
  stored.texts.reserve(size);
  for (int c = 0; c < kItemColumnCount; c++) {
    stored.starts[u64(c)] = u32(stored.texts.size());
    stored.texts.append(row.texts[c]).push_back('\0');
  }
  stored.bWarning = row.bWarning;
  slotsByItem_[row.itemKey].push_back(slot);
  return slot;
}

const std::vector<u32>& MainItemListRows::SlotsOfItem(const std::string& itemKey) const {
  static const std::vector<u32> kNone;
  const auto found = slotsByItem_.find(itemKey);
  return found == slotsByItem_.end() ? kNone : found->second;
}

void MainItemListRows::RemoveItem(const std::string& itemKey) {
  const auto found = slotsByItem_.find(itemKey);
  if (found == slotsByItem_.end()) return;
  for (const u32 slot : found->second) {
    std::string().swap(slots_[slot].texts);
    free_.push_back(slot);
  }
  slotsByItem_.erase(found);
}

void MainItemListRows::Clear() {
  slots_.clear();
  free_.clear();
  slotsByItem_.clear();
}

const char* MainItemListRows::CellText(u32 slot, i32 column) const {
  if (slot >= slots_.size() || column < 0 || column >= kItemColumnCount) return "";
  const Row& row = slots_[slot];
  return row.texts.empty() ? "" : row.texts.c_str() + row.starts[u64(column)];
}

bool MainItemListRows::RowTextColour(u32 slot, QColor* colour) const {
  if (slot >= slots_.size() || !slots_[slot].bWarning) return false;
  *colour = kWarningRowColour;
  return true;
}
