#pragma once

#include <string>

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
  // Sort keys, so that a long list sorts without comparing texts pair by
  // pair: appends to keys bytes whose order (unsigned bytes, a key that
  // begins another first) is the order Compare gives the column's texts
  // while the list sorts ascending, and answers true; false leaves the list
  // comparing pairs. The base's keys are LNaturalCompare's (LNaturalCompare.h):
  // a sorter whose Compare orders otherwise overrides this too.
  virtual bool AppendSortKey(i32 column, const char* text, std::string* keys) const;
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
