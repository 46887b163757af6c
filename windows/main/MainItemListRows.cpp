/*
 * Keeps each item once with a chain of numbered row slots, and finds an item by its key through a
 * probed table that holds only places in the item vector. Adding a row finds or creates the item,
 * refreshes what its rows share and links the new slot at the end of the chain; removing an item
 * gives its slots and its place back for the next additions. Reading goes the other way, from slot
 * to item to text, and answers an empty text for a slot that is free or out of range. Links are
 * numbers rather than pointers, so they hold when the vectors grow.
 */
#include "windows/main/MainItemListRows.h"

#include <QColor>

#include <functional>

#include "foundation/LProbeSlots.h"

namespace {

const QColor kWarningRowColour(0xBE, 0, 0);

u64 HashOfKey(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

}  // namespace

// Closes the gap left by location and quantity: columns 2 to 5 give 0 to 3 and column 8 gives 4.
// Columns 6 and 7 must not come here, as they would give 2 and 3, the cells of columns 4 and 5.
int MainItemListRows::SharedCell(int column) {
  static_assert(kItemColumnCode == 0 && kItemColumnDescription == 1 && kItemColumnLocation == 6 &&
                kItemColumnQuantity == 7 && kItemColumnMeasure == 8 && kItemColumnCount == 9);
  return column < kItemColumnLocation ? column - 2 : column - 4;
}

bool MainItemListRows::IsFree(u32 item) {
  return item == kNone;
}

u64 MainItemListRows::HashOfItem(u32 item) const {
  return HashOfKey(items_[item].item->Key());
}

// Needs a table that is not empty, so callers grow it or return first.
u64 MainItemListRows::PlaceOf(std::string_view key) const {
  return LProbeFind(index_, HashOfKey(key), IsFree, [&](u32 item) { return key == items_[item].item->Key(); });
}

void MainItemListRows::Grow() {
  LProbeRehash(&index_, index_.empty() ? 64 : 2 * index_.size(), kNone, IsFree,
               [this](u32 item) { return HashOfItem(item); });
}

void MainItemListRows::Unplace(u64 place) {
  LProbeErase(&index_, place, kNone, IsFree, [this](u32 item) { return HashOfItem(item); });
  --indexed_;
}

u32 MainItemListRows::Add(const LItemListCells& row) {
  // Growing moves the places, so it comes before the search. With 64 places the 32nd item still
  // fits (2 * 32 is not above 64) and the 33rd doubles the table.
  if (2 * (indexed_ + 1) > index_.size()) Grow();
  const u64 place = PlaceOf(row.item->Key());
  u32 itemPlace = index_[place];
  if (itemPlace == kNone) {
    if (!freeItems_.empty()) {
      itemPlace = freeItems_.back();
      freeItems_.pop_back();
    } else {
      itemPlace = u32(items_.size());
      items_.emplace_back();
    }
    index_[place] = itemPlace;
    ++indexed_;
  }
  Item& item = items_[itemPlace];
  item.item = row.item;
  for (int c = kItemColumnCategory; c < kItemColumnCount; ++c) {
    if (c != kItemColumnLocation && c != kItemColumnQuantity) item.cells[SharedCell(c)] = row.cells[c];
  }
  // A row that brings both markers also drops the texts an earlier row left for this item, which
  // would otherwise still be shown.
  if (row.cells[kItemColumnCode] == kItemCellCode && row.cells[kItemColumnDescription] == kItemCellDescription) {
    if (!owned_.empty()) owned_.erase(itemPlace);
  } else {
    owned_[itemPlace] = {row.cells[kItemColumnCode], row.cells[kItemColumnDescription]};
  }

  u32 slot;
  if (!freeRows_.empty()) {
    slot = freeRows_.back();
    freeRows_.pop_back();
  } else {
    slot = u32(rows_.size());
    rows_.emplace_back();
  }
  Row& stored = rows_[slot];
  // The mark takes the top bit, so item places must stay below it: place 5 with a warning is
  // stored as 0x80000005.
  stored.item = itemPlace | (row.bWarning ? kWarning : 0);
  stored.location = row.cells[kItemColumnLocation];
  stored.quantity = row.cells[kItemColumnQuantity];
  stored.next = kNone;
  if (item.first == kNone) {
    item.first = slot;
    return slot;
  }
  u32 last = item.first;
  while (rows_[last].next != kNone) last = rows_[last].next;
  rows_[last].next = slot;
  return slot;
}

std::vector<u32> MainItemListRows::SlotsOfItem(const std::string& itemKey) const {
  std::vector<u32> chain;
  if (index_.empty()) return chain;
  const u32 item = index_[PlaceOf(itemKey)];
  if (item == kNone) return chain;
  for (u32 slot = items_[item].first; slot != kNone; slot = rows_[slot].next) chain.push_back(slot);
  return chain;
}

void MainItemListRows::RemoveItem(const std::string& itemKey) {
  if (index_.empty()) return;
  const u64 place = PlaceOf(itemKey);
  const u32 itemPlace = index_[place];
  if (itemPlace == kNone) return;
  // The keys are read from the items: the place goes before the item does.
  Unplace(place);
  Item& item = items_[itemPlace];
  for (u32 slot = item.first; slot != kNone;) {
    Row& row = rows_[slot];
    freeRows_.push_back(slot);
    // The link is read before the row is reset, which would end the walk after one slot.
    slot = row.next;
    row = Row();
  }
  item = Item();
  if (!owned_.empty()) owned_.erase(itemPlace);
  freeItems_.push_back(itemPlace);
}

void MainItemListRows::Reserve(u64 rows, u64 items) {
  rows_.reserve(rows);
  items_.reserve(items);
}

void MainItemListRows::Clear() {
  index_.clear();
  indexed_ = 0;
  rows_.clear();
  freeRows_.clear();
  items_.clear();
  freeItems_.clear();
  owned_.clear();
  texts_.Clear();
}

const char* MainItemListRows::CellText(u32 slot, i32 column) const {
  if (slot >= rows_.size() || column < 0 || column >= kItemColumnCount || rows_[slot].IsFree()) return "";
  const Row& row = rows_[slot];
  if (column == kItemColumnLocation) return texts_.Text(row.location);
  if (column == kItemColumnQuantity) return texts_.Text(row.quantity);
  const Item& item = items_[row.ItemPlace()];
  u32 n;
  if (column == kItemColumnCode || column == kItemColumnDescription) {
    const auto own = owned_.empty() ? owned_.end() : owned_.find(row.ItemPlace());
    if (own == owned_.end()) {
      return item.item->Text(column == kItemColumnCode ? LCatalogueItem::kCode : LCatalogueItem::kDescription);
    }
    // One of the two may still be a marker, when only the other has a text in the table; the tests
    // below resolve it.
    n = own->second[column == kItemColumnCode ? 0 : 1];
  } else {
    n = item.cells[SharedCell(column)];
  }
  if (n == kItemCellCode) return item.item->Text(LCatalogueItem::kCode);
  if (n == kItemCellDescription) return item.item->Text(LCatalogueItem::kDescription);
  return texts_.Text(n);
}

bool MainItemListRows::RowTextColour(u32 slot, QColor* colour) const {
  // A free row holds kNone, which has the warning bit set too, so it is ruled out first.
  if (slot >= rows_.size() || rows_[slot].IsFree() || !(rows_[slot].item & kWarning)) return false;
  *colour = kWarningRowColour;
  return true;
}

void MainItemListRows::WillRead(u32 slot, int stage) const {
  if (slot >= rows_.size()) return;
  const Row& row = rows_[slot];
  if (stage == 0) {
    __builtin_prefetch(&row);
    return;
  }
  if (row.IsFree()) return;
  const Item& item = items_[row.ItemPlace()];
  if (stage == 1) {
    __builtin_prefetch(&item);
    // An item may straddle two cache lines, so its last byte is fetched as well.
    __builtin_prefetch(reinterpret_cast<const char*>(&item) + sizeof item - 1);
    return;
  }
  if (item.item) __builtin_prefetch(item.item.get());
}
