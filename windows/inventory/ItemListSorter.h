#pragma once

#include "inventory/LItemListRows.h"
#include "windows/inventory/AppListSorter.h"

// The order of an item list's rows (the item list window's, the main
// window's): the cost, price and quantity columns compare as amounts.
class ItemListSorter : public AppListSorter {
 public:
  explicit ItemListSorter(const LProfileNumberFormat* pProfile) : AppListSorter(pProfile) {
    for (const i32 column : {kItemColumnQuantity, kItemColumnPrice, kItemColumnCost}) AddAmountColumn(column);
  }
};
