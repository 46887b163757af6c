#pragma once

#include "gui/views/lists/LListViewSorter.h"

class LProfile;

// The order of an item list's rows: the cost, price and quantity columns
// compare by their amounts in the business's format, every other column as
// text ignoring case.
class ItemListSorter : public LListViewSorter {
 public:
  explicit ItemListSorter(const LProfile* pProfile) : pProfile(pProfile) {}
  int Compare(LListViewSorter* sorter, const char* textA, const char* textB) override;

 private:
  const LProfile* pProfile;
};
