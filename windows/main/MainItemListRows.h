#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/LTypes.h"
#include "views/lists/LListRowSource.h"
#include "inventory/LItemListRows.h"

// The rows of the main item list, kept here rather than in the list's row
// store: each row in a slot of its own (a freed slot is used again), its
// cells packed into one text, and the slots of each item, so that a saved
// item's rows can be found and replaced. The list reads the cells straight
// from here (LListRowSource).
class MainItemListRows : public LListRowSource {
 public:
  // Stores the row; its slot.
  u32 Add(const LItemListRow& row);
  // The slots holding the item's rows (none when it has no row).
  const std::vector<u32>& SlotsOfItem(const std::string& itemKey) const;
  // Frees the item's slots.
  void RemoveItem(const std::string& itemKey);
  void Clear();
  // Slots in use.
  u64 Count() const { return slots_.size() - free_.size(); }

  const char* CellText(u32 slot, i32 column) const override;
  bool RowTextColour(u32 slot, QColor* colour) const override;

 private:
  struct Row {
    // The cells one after the other, each ended by a NUL.
    std::string texts;
    std::array<u32, kItemColumnCount> starts{};
    bool bWarning = false;
  };
  std::vector<Row> slots_;
  std::vector<u32> free_;
  std::unordered_map<std::string, std::vector<u32>> slotsByItem_;
};
