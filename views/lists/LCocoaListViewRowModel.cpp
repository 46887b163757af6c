/*
 * Keeps a row's cells as a vector of identifier and cell pairs, searched from the front on each
 * access. The setters go through getOrCreateItem and may append a cell, while the getters go
 * through itemForColumn and leave the row unchanged, giving null or 0 for a column without a cell.
 */
#include "views/lists/LCocoaListViewRowModel.h"

LCocoaListViewRowModel::LCocoaListViewRowModel(u64 columnCount) {
  cells.reserve(columnCount);
}

LCocoaOutlineViewItemModel* LCocoaListViewRowModel::itemForColumn(const QString& identifier) {
  for (auto& cell : cells) {
    if (cell.first == identifier) return &cell.second;
  }
  return nullptr;
}

// The pointer leads into the vector: a cell appended beyond the reserved capacity moves the others
// and invalidates it.
LCocoaOutlineViewItemModel* LCocoaListViewRowModel::getOrCreateItem(const QString& identifier) {
  if (LCocoaOutlineViewItemModel* item = itemForColumn(identifier)) return item;
  LCocoaOutlineViewItemModel item;
  // Must be read before the append below, after which the row is no longer empty.
  item.canShowImage = cells.empty();
  cells.emplace_back(identifier, std::move(item));
  return &cells.back().second;
}

void LCocoaListViewRowModel::setText(const char* text, const QString& identifier) {
  getOrCreateItem(identifier)->setText(text ? text : "");
}

void LCocoaListViewRowModel::setImage(const LOutlineImage& image, const QString& identifier) {
  LCocoaOutlineViewItemModel* item = getOrCreateItem(identifier);
  item->image = image;
  // An image set explicitly shows in whichever column it is given for, not just in the first cell
  // made.
  item->canShowImage = true;
}

LOutlineImage LCocoaListViewRowModel::imageForColumn(const QString& identifier) {
  LCocoaOutlineViewItemModel* item = itemForColumn(identifier);
  return item ? item->image : nullptr;
}

void LCocoaListViewRowModel::setData(u64 data, const QString& identifier) {
  getOrCreateItem(identifier)->data = data;
}

u64 LCocoaListViewRowModel::dataForColumn(const QString& identifier) {
  LCocoaOutlineViewItemModel* item = itemForColumn(identifier);
  return item ? item->data : 0;
}
