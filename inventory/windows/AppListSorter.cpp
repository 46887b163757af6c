/*
 * Orders two cell texts for a sorted list view, as currency amounts in the amount columns and as
 * text without regard to case elsewhere.
 */
#include "inventory/windows/AppListSorter.h"

#include <strings.h>

#include <algorithm>

#include "foundation/LLocaleNumbers.h"

bool AppListSorter::IsAmountColumn(i32 column) const {
  return std::find(amountColumns_.begin(), amountColumns_.end(), column) != amountColumns_.end();
}

int AppListSorter::CompareInColumn(i32 column, const char* textA, const char* textB) const {
  if (!IsAmountColumn(column)) {
    const int r = strcasecmp(textA, textB);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  // Compared, not subtracted: two large amounts must not overflow.
  const i64 a = LLocaleFormatTextToCurrency(pProfile_, textA);
  const i64 b = LLocaleFormatTextToCurrency(pProfile_, textB);
  return a < b ? -1 : (a > b ? 1 : 0);
}

int AppListSorter::Compare(LListViewSorter*, const char* textA, const char* textB) {
  const int r = CompareInColumn(GetSortColumn(), textA, textB);
  // Descending order only flips the sign, which cannot overflow because CompareInColumn returns
  // just -1, 0 or 1.
  return IsSortAscending() ? r : -r;
}
