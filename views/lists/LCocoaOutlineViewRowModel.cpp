/*
 * Reads text through the derived row's itemForColumn, keeping unset text (null) apart from empty
 * text.
 */
#include "views/lists/LCocoaOutlineViewRowModel.h"

const std::string* LCocoaOutlineViewRowModel::textForColumn(const QString& identifier) {
  const LCocoaOutlineViewItemModel* item = itemForColumn(identifier);
  return item && item->hasText ? &item->text : nullptr;
}
