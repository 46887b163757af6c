#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "gui/tests/ControlTestSupport.h"
#include "views/lists/LListViewSorter.h"
#include "views/lists/LListViewTypes.h"

class LCocoaListViewImpl;

// What the list tests share: a shown dialog holding one list, the list's
// column-0 texts in row order, and running the main loop until the queued
// reload has shown the rows.
namespace KListTest {

inline constexpr i32 kList = 901;

// Item (stretch), Qty (right-aligned) and Date.
extern const LVColDynamicGlobal kColumns[];

// Adds the list at (10, 10) 380 x 200 points with the flags and initialises
// it with kColumns under settingsName (none when null).
void BuildList(ControlDialog* d, const LListFlags& flags, const char* settingsName);
std::string RowText(ControlDialog& d, i32 row, i32 column = 0);
std::vector<std::string> Column(ControlDialog& d, i32 column = 0);
// Rows as Qt shows them (the rows of the last reload).
int ShownRows(ControlDialog& d);
// Runs the loop once so queued reloads happen.
void Settle();
LCocoaListViewImpl* ListView(ControlDialog& d);
// A click in the middle of the column's header.
void ClickHeader(ControlDialog& d, int column);

// The way an amount column and a date column are sorted by the windows:
// amounts (column 1) by their value (thousands separators ignored), dates
// (column 2) by the time kept in the cell's data word; other columns
// naturally. Records the column of every sort call.
class AmountAndDateSorter : public LListViewSorter {
 public:
  int Compare(LListViewSorter* sorter, const char* textA, const char* textB) override;
  // No keys: the list compares its rows pair by pair.
  bool AppendSortKey(i32, const char*, std::string*) const override { return false; }
  void AboutToSort(i32 column, bool bAscending, i32 argumentCount) override { calls.push_back(column); }

  std::vector<i32> calls;
};

}  // namespace KListTest
