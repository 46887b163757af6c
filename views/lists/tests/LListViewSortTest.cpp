// Sorting a list by each kind of column through header clicks and the
// sorter's calls: texts with digit runs (the natural order), amounts and
// dates (a window's sorter comparing values and data words), both
// directions, and the selection kept across sorts.
#include <QHeaderView>
#include <QTest>

#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LListViewSorter.h"
#include "views/lists/LWindowLists.h"

using namespace KListTest;
using KWindowTest::SaveScreen;
using Texts = std::vector<std::string>;

namespace {

constexpr u32 kCmdSelection = 4402;

// A row's three cell texts, plus the number behind its date, which FillRows stores as the data
// word of column 2 so that dates can be ordered by value.
struct Row {
  const char* item;
  const char* amount;
  const char* date;
  u64 when;
};

// The rows start out of order in each column, so a sort that did nothing would show. Dates
// compared as text would put "01/15/2026" before "11/30/2025"; their numbers, 1768435200 and
// 1764460800, put it after.
const Row kRows[] = {
    {"Item 10", "1,250.00", "03/02/2026", 1770076800}, {"item 9", "99.50", "12/25/2025", 1766620800},
    {"Item 100", "-5.00", "01/15/2026", 1768435200},   {"a2", "1,000.00", "11/30/2025", 1764460800},
    {"a10", "250.00", "02/01/2026", 1769904000},
};

void FillRows(ControlDialog* d) {
  for (const Row& row : kRows) {
    const i32 at = LWindowLists::AddListRow(d, kList, row.item, -1, 0);
    LWindowLists::SetListItemText(d, kList, at, 1, row.amount);
    LWindowLists::SetListItemText(d, kList, at, 2, row.date);
    LWindowLists::GetListManager(d, kList)->setItemData(row.when, at, 2);
  }
}

// The sorter is declared before the dialog so that it outlives the list it is attached to. One
// dialog serves all the cases, so each new column starts from the descending order the last one
// left and must turn back to ascending.
TEST_F(WindowTest, HeaderClicksSortEachColumnKindBothWays) {
  AmountAndDateSorter sorter;
  ShownControlDialog d([&sorter](ControlDialog* d) {
    BuildList(d, LListFlags{}, nullptr);
    sorter.Attach(d, kList);
  });
  FillRows(&d.get());
  Settle();
  struct Case {
    int column;
    Texts ascending;
  };
  // Column 0 compares digit runs as numbers and ignores case: "a2" comes before "a10", "item 9"
  // before "Item 10". Column 1 goes by value: -5.00, 99.50, 250.00, 1,000.00, 1,250.00.
  const Case cases[] = {
      {0, {"a2", "a10", "item 9", "Item 10", "Item 100"}},
      {1, {"Item 100", "item 9", "a10", "a2", "Item 10"}},
      {2, {"a2", "item 9", "Item 100", "a10", "Item 10"}},
  };
  for (const Case& c : cases) {
    // The first click on a column sorts it ascending, the next one reverses.
    ClickHeader(d.get(), c.column);
    EXPECT_EQ(Column(d.get()), c.ascending) << "column " << c.column;
    EXPECT_EQ(sorter.GetSortColumn(), c.column);
    EXPECT_TRUE(sorter.IsSortAscending());
    ClickHeader(d.get(), c.column);
    // Turning the list round gives the descending order only because no two rows are equal in a
    // column; a tie could keep its order both ways.
    const Texts descending(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(Column(d.get()), descending) << "column " << c.column << " descending";
    EXPECT_FALSE(sorter.IsSortAscending());
    if (c.column == 2) SaveScreen(d->View(), "list_view_sorted_by_date");
  }
}

TEST_F(WindowTest, WithoutSorterTheFlagSortsNaturallyAndWithoutItClicksDoNothing) {
  LListFlags sorting;
  sorting.bytes[0] = 1;
  for (bool bSortable : {true, false}) {
    ShownControlDialog d([&](ControlDialog* d) { BuildList(d, bSortable ? sorting : LListFlags{}, nullptr); });
    FillRows(&d.get());
    Settle();
    ClickHeader(d.get(), 0);
    // Without the flag the click must leave the rows as FillRows added them.
    const Texts expected = bSortable ? Texts({"a2", "a10", "item 9", "Item 10", "Item 100"})
                                     : Texts({"Item 10", "item 9", "Item 100", "a2", "a10"});
    EXPECT_EQ(Column(d.get()), expected) << (bSortable ? "sortable" : "not sortable");
  }
}

TEST_F(WindowTest, SortCallsAndSelectionAcrossSorts) {
  AmountAndDateSorter sorter;
  ShownControlDialog d([&sorter](ControlDialog* d) {
    BuildList(d, LListFlags{}, nullptr);
    LWindowLists::SetListSelectionChangeCommand(d, kList, kCmdSelection);
    sorter.Attach(d, kList);
  });
  ControlDialog* w = &d.get();
  FillRows(w);
  // Selecting may itself queue a command, so the queue is emptied before the sort; what is found
  // there later comes from sorting.
  LWindowLists::SelectListRowByText(w, kList, "a10");
  (void)d->TakeCommands();

  // Descending by amount, "a10" with 250.00 moves from row 4 to row 2, behind 1,250.00 and
  // 1,000.00.
  sorter.SortByColumnAscending(1, false);
  EXPECT_EQ(Column(d.get()), Texts({"Item 10", "a2", "a10", "item 9", "Item 100"}));
  EXPECT_EQ(sorter.GetSortColumn(), 1);
  EXPECT_FALSE(sorter.IsSortAscending());
  // The selected row moved with its row and no selection command was sent.
  EXPECT_EQ(LWindowLists::GetListSelectedRow(w, kList), 2);
  EXPECT_EQ(RowText(d.get(), LWindowLists::GetListSelectedRow(w, kList)), "a10");
  EXPECT_TRUE(d->TakeCommands().empty());

  // Sort re-applies the current column and direction to rows added since.
  (void)LWindowLists::AddListRow(w, kList, "New", -1, 0);
  // The new row is row 5, after the five present, because adding does not sort it in. Its 2,000.00
  // is the largest amount, so the descending Sort() brings it to the front.
  LWindowLists::SetListItemText(w, kList, 5, 1, "2,000.00");
  sorter.Sort();
  EXPECT_EQ(Column(d.get()).front(), "New");
  EXPECT_EQ(RowText(d.get(), LWindowLists::GetListSelectedRow(w, kList)), "a10");

  sorter.SortByColumn(2);
  EXPECT_EQ(sorter.GetSortColumn(), 2);
  sorter.SortByColumnAscending(-1, true);
  EXPECT_EQ(sorter.GetSortColumn(), 2) << "column -1 only tells the hook";
  // One entry for each sorter call above, in order; the plain Sort() is the first -1.
  EXPECT_EQ(sorter.calls, std::vector<i32>({1, -1, 2, -1}));
}

// With no list attached, both sort calls must return harmlessly and column 1 is not remembered.
TEST(LListViewSorterTest, UnattachedSorterAnswersNeutrally) {
  LListViewSorter sorter;
  sorter.Sort();
  sorter.SortByColumn(1);
  EXPECT_EQ(sorter.GetSortColumn(), 0);
  EXPECT_FALSE(sorter.IsSortAscending());
}

}  // namespace
