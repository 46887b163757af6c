#pragma once

#include <string>
#include <utility>
#include <vector>

#include "views/lists/LCocoaOutlineViewRowModel.h"

// One row of a list: a cell per column, stored under the column identifier.
// A new row starts unchecked, its check box shown, without colours. The row
// answers for its own cells; looked up by a column identifier as a key it
// gives that cell, which is what sorting by a column reads.
class LCocoaListViewRowModel : public LCocoaOutlineViewRowModel {
 public:
  explicit LCocoaListViewRowModel(u64 columnCount);

  // The cell, made when missing; the first cell made in a row may show an
  // image.
  LCocoaOutlineViewItemModel* getOrCreateItem(const QString& identifier);
  LCocoaOutlineViewItemModel* itemForColumn(const QString& identifier) override;
  void setText(const char* text, const QString& identifier);
  void setImage(const LOutlineImage& image, const QString& identifier);
  LOutlineImage imageForColumn(const QString& identifier);
  void setData(u64 data, const QString& identifier);
  u64 dataForColumn(const QString& identifier);
  const std::vector<std::pair<QString, LCocoaOutlineViewItemModel>>& items() const { return cells; }

 private:
  // Few columns: a short list searched in order beats a hash per row.
  std::vector<std::pair<QString, LCocoaOutlineViewItemModel>> cells;
};
