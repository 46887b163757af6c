/*
 * Orders rows of the stock lists by the texts in their cells: a column listed as an amount goes
 * through money parsing, while the rest compare caselessly, either directly or through an appended
 * key.
 */
#include "windows/stock/LStockListSorter.h"

#include <strings.h>

#include <algorithm>

#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "views/lists/LListSortKeys.h"

bool LStockListSorter::IsAmountColumn(i32 column) const {
  return std::find(amountColumns_.begin(), amountColumns_.end(), column) != amountColumns_.end();
}

bool LStockListSorter::AppendSortKey(i32 column, const char* text, std::string* keys) const {
  if (IsAmountColumn(column)) return false;
  LAppendCaselessSortKey(text, keys);
  return true;
}

int LStockListSorter::Compare(LListViewSorter* sorter, const char* textA, const char* textB) {
  int order = 0;
  if (IsAmountColumn(GetSortColumn())) {
    // Compared at one scale: the larger number of fraction digits.
    u64 digitsA = 0, digitsB = 0;
    // In a format with a decimal point, "12.5" reads as 125 with one digit and "12.49" as 1249
    // with two; at two digits they compare as 1250 and 1249.
    const i64 a = ParseMoney(pProfile_, textA, &digitsA);
    const i64 b = ParseMoney(pProfile_, textB, &digitsB);
    const i32 digits = i32(std::max(digitsA, digitsB));
    const i64 scaledA = RescaleAmount(a, i32(digitsA), digits);
    const i64 scaledB = RescaleAmount(b, i32(digitsB), digits);
    order = scaledA < scaledB ? -1 : 1;
  } else {
    order = strcasecmp(textA, textB);
  }
  return IsSortAscending() ? order : -order;
}
