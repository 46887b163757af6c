#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LItemListRows.h"
#include "inventory/LItemListTexts.h"
#include "views/lists/LListRowSource.h"

// The rows of the main item list, kept here rather than in the list's row
// store: each row in a slot of its own (a freed slot is used again), and the
// slots of each item, so that a saved item's rows can be found and replaced.
// An item's rows share all but their location and quantity (LItemListCells):
// the item is kept once, with the numbers of its shared cells' texts, and
// each of its rows as the numbers of its location and quantity and its
// warning mark, 16 bytes a row. The list reads the cells straight from here
// (LListRowSource): the code and description from the item the catalogue
// holds, the other texts from one table where each is kept once.
class MainItemListRows : public LListRowSource {
 public:
  // The table the rows' cell numbers refer to.
  LItemListTexts* Texts() { return &texts_; }
  // Stores the row, whose cells refer to Texts(); its slot. A row of an item
  // that has rows already shows the item and the shared cells it brings, for
  // all the item's rows.
  u32 Add(const LItemListCells& row);
  // The slots holding the item's rows, in the order they were added (none
  // when it has no row).
  std::vector<u32> SlotsOfItem(const std::string& itemKey) const;
  // Frees the item's slots.
  void RemoveItem(const std::string& itemKey);
  // Room for that many rows and items in all.
  void Reserve(u64 rows, u64 items);
  // Frees every slot and forgets the texts.
  void Clear();
  // Slots in use.
  u64 Count() const { return rows_.size() - freeRows_.size(); }

  const char* CellText(u32 slot, i32 column) const override;
  bool RowTextColour(u32 slot, QColor* colour) const override;
  // A row's cells lie in three blocks read one after the other (the row, its
  // item, the catalogue's item): each stage fetches the next.
  void WillRead(u32 slot, int stage) const override;

 private:
  static constexpr u32 kNone = 0xFFFFFFFFu;
  static constexpr u32 kWarning = 0x80000000u;  // in Row::item: drawn in red
  // The columns every row of an item shares besides its code and
  // description, in column order: category, tax, cost, price, measure.
  static constexpr int kSharedCells = kItemColumnCount - 4;
  // 40 bytes an item. Its code and description show the item's own texts,
  // unless ownTexts says they are texts of the table (a code cut to a text's
  // size, a description on one line), whose numbers are then in owned_.
  struct Item {
    LCatalogueItemRef item;  // null: a free place
    u32 cells[kSharedCells] = {};
    u32 first = kNone;  // its first row
  };
  struct Row {
    // Its item's place in items_, kWarning added when it is drawn in red;
    // kNone: a free slot.
    u32 item = kNone;
    u32 location = 0;
    u32 quantity = 0;
    u32 next = kNone;  // the item's next row
    [[nodiscard]] bool IsFree() const { return item == kNone; }
    [[nodiscard]] u32 ItemPlace() const { return item & ~kWarning; }
  };
  static int SharedCell(int column);
  // The place in index_ of the item of that key, or of the empty place
  // where it would go.
  u64 PlaceOf(std::string_view key) const;
  void Grow();
  // Empties a place of index_.
  void Unplace(u64 place);
  static bool IsFree(u32 item);
  u64 HashOfItem(u32 item) const;

  LItemListTexts texts_;
  std::vector<Row> rows_;
  std::vector<u32> freeRows_;
  std::vector<Item> items_;
  std::vector<u32> freeItems_;
  // The code and description cells of the items that do not show their
  // item's own (few): by the item's place.
  std::unordered_map<u32, std::array<u32, 2>> owned_;
  // The place in items_ of each item, by its key's hash (open addressing, at
  // most half full, kNone where empty): the key is read from the item, so an
  // item costs a few bytes here instead of a hash node.
  std::vector<u32> index_;
  u64 indexed_ = 0;
};
