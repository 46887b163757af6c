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

// The column numbers of an item list.
inline constexpr i32 kItemColumnCode = 0;
inline constexpr i32 kItemColumnCost = 4;
inline constexpr i32 kItemColumnPrice = 5;
inline constexpr i32 kItemColumnLocation = 6;
inline constexpr i32 kItemColumnQuantity = 7;
