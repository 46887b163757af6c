/*
 * Orders list rows by one column's text, through pairwise comparison or byte-string keys. Both
 * paths share the amount-column test and the currency parsing, so a change to one needs the same
 * change in the other.
 */
#include "windows/inventory/AppListSorter.h"

#include <strings.h>

#include <algorithm>

#include "foundation/LLocaleNumbers.h"
#include "views/lists/LListSortKeys.h"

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

bool AppListSorter::AppendSortKey(i32 column, const char* text, std::string* keys) const {
  if (!IsAmountColumn(column)) {
    LAppendCaselessSortKey(text, keys);
    return true;
  }
  // The value's bits with the sign turned round order as unsigned bytes,
  // most significant first.
  const u64 value = static_cast<u64>(LLocaleFormatTextToCurrency(pProfile_, text)) ^ (u64(1) << 63);
  // An amount parsed as -1 gives 7F FF ... FF and 1 gives 80 00 ... 01, so -1 sorts first.
  for (int shift = 56; shift >= 0; shift -= 8) keys->push_back(static_cast<char>(value >> shift));
  return true;
}

int AppListSorter::Compare(LListViewSorter*, const char* textA, const char* textB) {
  const int r = CompareInColumn(GetSortColumn(), textA, textB);
  // CompareInColumn yields just -1, 0 or 1, so negation cannot overflow; AppendSortKey ignores the
  // direction.
  return IsSortAscending() ? r : -r;
}
