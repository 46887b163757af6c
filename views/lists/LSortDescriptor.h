#pragma once

#include <QString>

#include <functional>

struct LCocoaOutlineViewItemModel;

// How rows are ordered: the key names the column whose cell each row
// answers (LCocoaOutlineViewRowModel::valueForKey), the comparator orders two
// such cells (negative, 0, positive; either may be null), and the direction
// turns the order round when descending.
struct LSortDescriptor {
  using Comparator = std::function<int(const LCocoaOutlineViewItemModel*, const LCocoaOutlineViewItemModel*)>;

  QString key;
  bool ascending = true;
  Comparator comparator;

  LSortDescriptor reversed() const { return {key, !ascending, comparator}; }
  // The comparator's answer with the direction applied.
  int compare(const LCocoaOutlineViewItemModel* a, const LCocoaOutlineViewItemModel* b) const {
    const int r = comparator ? comparator(a, b) : 0;
    return ascending ? r : -r;
  }
};
