#pragma once

#include "foundation/LTypes.h"

class LCocoaListViewManager;
class LWindow;

// Decides the order of a list's rows. Attached to a list after it was
// initialised, it makes the header sort on clicks and compares the texts of
// two cells (their data words are in dataA and dataB meanwhile). The base
// compares with LNaturalCompare; windows derive their own sorters, for
// instance to compare amounts by value. A Compare answers the order for the
// list's current direction: reversed when IsSortAscending is false.
class LListViewSorter {
 public:
  LListViewSorter() = default;
  explicit LListViewSorter(i32 kind) : kind(kind) {}
  virtual ~LListViewSorter();

  // sorter is passed once more explicitly (callers pass the receiver).
  virtual int Compare(LListViewSorter* sorter, const char* textA, const char* textB);
  // Told before every sort call with its arguments (column -1 and
  // bAscending true when the call named none).
  virtual void AboutToSort(i32 column, bool bAscending, i32 argumentCount) {}
  virtual void Spare() {}

  // Takes the manager of the list and registers with it.
  void Attach(LWindow* window, i32 id);
  // Sorts again by the current column and direction.
  void Sort();
  void SortByColumn(i32 column);
  void SortByColumnAscending(i32 column, bool bAscending);
  i32 GetSortColumn() const;
  bool IsSortAscending() const;

  LCocoaListViewManager* manager = nullptr;
  i32 kind = 0;
  u64 dataA = 0;
  u64 dataB = 0;
};
