#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LItemListRows.h"
#include "inventory/LItemListTexts.h"
#include "views/lists/LListRowSource.h"

// The rows of the main item list, kept here rather than in the list's row
// store: each row in a slot of its own (a freed slot is used again), as its
// item and the numbers of its cells' texts (LItemListCells), and the slots of
// each item, so that a saved item's rows can be found and replaced. The list
// reads the cells straight from here (LListRowSource): the code and
// description from the item the catalogue holds, the other texts from one
// table where each is kept once. A row costs some sixty bytes, whatever its
// texts.
class MainItemListRows : public LListRowSource {
 public:
  // The table the rows' cell numbers refer to.
  LItemListTexts* Texts() { return &texts_; }
  // Stores the row, whose cells refer to Texts(); its slot.
  u32 Add(const LItemListCells& row);
  // The slots holding the item's rows, in the order they were added (none
  // when it has no row).
  std::vector<u32> SlotsOfItem(const std::string& itemKey) const;
  // Frees the item's slots.
  void RemoveItem(const std::string& itemKey);
  // Room for that many slots in all.
  void Reserve(u64 count) { slots_.reserve(count); }
  // Frees every slot and forgets the texts.
  void Clear();
  // Slots in use.
  u64 Count() const { return slots_.size() - free_.size(); }

  const char* CellText(u32 slot, i32 column) const override;
  bool RowTextColour(u32 slot, QColor* colour) const override;

 private:
  static constexpr u32 kNoSlot = 0xFFFFFFFFu;
  struct Row {
    LItemListCells cells;  // no item: a free slot
    u32 next = kNoSlot;    // the item's next row
  };
  // The place in firstSlots_ of the item of that key, or of the empty place
  // where it would go.
  u64 PlaceOf(std::string_view key) const;
  void Grow();
  void Unplace(u64 place);

  LItemListTexts texts_;
  std::vector<Row> slots_;
  std::vector<u32> free_;
  // The first slot of each item, by its key's hash (open addressing, at most
  // half full, kNoSlot where empty): the key is read from the row's item, so
  // an item costs a few bytes here instead of a hash node.
  std::vector<u32> firstSlots_;
  u64 items_ = 0;
};
