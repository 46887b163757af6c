#pragma once

#include <utility>
#include <vector>

#include "foundation/LTypes.h"
#include "views/lists/LListViewSorter.h"

class LProfile;

// The sorter of the stock windows' lists: the columns named as amount
// columns compare by the value their text reads as in the business's money
// format, every other column as text ignoring case. Two equal amounts never
// compare as equal (the first counts as greater), as the movement lists
// have always sorted.
class LStockListSorter : public LListViewSorter {
 public:
  LStockListSorter(const LProfile* pProfile, std::vector<i32> amountColumns)
      : pProfile_(pProfile), amountColumns_(std::move(amountColumns)) {}

  int Compare(LListViewSorter* sorter, const char* textA, const char* textB) override;
  // Text columns only: equal amounts have no order a key could give.
  bool AppendSortKey(i32 column, const char* text, std::string* keys) const override;
  [[nodiscard]] bool IsAmountColumn(i32 column) const;

 private:
  const LProfile* pProfile_;
  std::vector<i32> amountColumns_;
};
