/*
 * Links a sorter to one list's manager, which does the sorting; each sort call tells AboutToSort
 * first, even when no manager is attached.
 */
#include "views/lists/LListViewSorter.h"

#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LNaturalCompare.h"
#include "views/lists/LWindowLists.h"

LListViewSorter::~LListViewSorter() {
  // Unregisters only while the manager still names this sorter, so a sorter attached later stays
  // in place.
  if (manager && manager->lvSorter() == this) manager->setLvSorter(nullptr);
}

int LListViewSorter::Compare(LListViewSorter*, const char* textA, const char* textB) {
  const int r = LNaturalCompare(textA, textB);
  return IsSortAscending() ? r : -r;
}

bool LListViewSorter::AppendSortKey(i32, const char* text, std::string* keys) const {
  LAppendNaturalSortKey(text, keys);
  return true;
}

void LListViewSorter::Attach(LWindow* window, i32 id) {
  manager = LWindowLists::GetListManager(window, id);
  if (manager) manager->setLvSorter(this);
}

void LListViewSorter::Sort() {
  AboutToSort(-1, true, 0);
  if (manager) manager->sortRows();
}

void LListViewSorter::SortByColumn(i32 column) {
  AboutToSort(column, true, 1);
  // Column -1 is still announced to AboutToSort but sorts nothing.
  if (manager && column != -1) manager->sortRowsUsingColumn(column);
}

void LListViewSorter::SortByColumnAscending(i32 column, bool bAscending) {
  AboutToSort(column, bAscending, 2);
  // The last argument of AboutToSort, 2 here, tells how many arguments the caller gave.
  if (manager && column != -1) manager->sortRowsUsingColumn(column, bAscending);
}

i32 LListViewSorter::GetSortColumn() const {
  return manager ? manager->getSortColumn() : 0;
}

bool LListViewSorter::IsSortAscending() const {
  return manager && manager->isSortAscending();
}
