#pragma once

#include <vector>

#include "foundation/LTypes.h"
#include "views/lists/LListViewSorter.h"

class LProfileNumberFormat;

// The sorter of the application's lists: the columns registered as amounts
// compare by their value in the business's currency format (the currency
// symbol and grouping ignored), every other column as text ignoring case, so
// that item codes w10 and W2 sort as text, not as numbers.
class AppListSorter : public LListViewSorter {
 public:
  explicit AppListSorter(const LProfileNumberFormat* pProfile) : pProfile_(pProfile) {}

  void AddAmountColumn(i32 column) { amountColumns_.push_back(column); }
  bool IsAmountColumn(i32 column) const;

  // Compares as the list's current sort column and direction ask.
  int Compare(LListViewSorter* sorter, const char* textA, const char* textB) override;
  // The same for a named column, ascending.
  int CompareInColumn(i32 column, const char* textA, const char* textB) const;
  // Keys of the same order: an amount's value, or the text folded to lower case.
  bool AppendSortKey(i32 column, const char* text, std::string* keys) const override;

 private:
  const LProfileNumberFormat* pProfile_;
  std::vector<i32> amountColumns_;
};
