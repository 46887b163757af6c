// A list showing its caller's rows (LListRowSource) through the same list
// operations as a list of stored rows: cells read from the caller, finding,
// selecting and iterating, header and sorter sorts that keep the selection,
// rows the caller adds in their sorted place or takes away, the operations
// that would change a stored row refused, and the empty-list text.
#include <QColor>
#include <QItemSelectionModel>
#include <QTest>

#include <malloc.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LListRowSource.h"
#include "views/lists/LListViewSorter.h"
#include "views/lists/LNaturalCompare.h"
#include "views/lists/LWindowLists.h"

using namespace KListTest;
using KWindowTest::SaveScreen;
using Texts = std::vector<std::string>;

namespace {

constexpr u32 kCmdSelection = 4411;

// The caller's rows: three texts each (Item, Qty, Date), the slot its place
// in the vector; rows whose quantity starts with '-' are drawn red.
class CallerRows : public LListRowSource {
 public:
  struct Row {
    std::string texts[3];
  };
  std::vector<Row> rows;
  mutable u64 reads = 0;

  u32 Add(const std::string& item, const std::string& qty, const std::string& date) {
    rows.push_back({{item, qty, date}});
    return u32(rows.size() - 1);
  }
  const char* CellText(u32 slot, i32 column) const override {
    reads++;
    return rows[slot].texts[column].c_str();
  }
  bool RowTextColour(u32 slot, QColor* colour) const override {
    if (rows[slot].texts[1][0] != '-') return false;
    *colour = Qt::red;
    return true;
  }
};

// A shown list over the caller's rows, with the selection command and the
// sorter attached.
class SourceList {
 public:
  explicit SourceList(CallerRows* rows, LListViewSorter* sorter, LListFlags flags = {})
      : dialog([sorter, flags](ControlDialog* d) {
          BuildList(d, flags, nullptr);
          LWindowLists::SetListSelectionChangeCommand(d, kList, kCmdSelection);
          if (sorter) sorter->Attach(d, kList);
        }) {
    manager()->setRowSource(rows);
    std::vector<u32> all;
    for (u32 slot = 0; slot < rows->rows.size(); slot++) all.push_back(slot);
    manager()->appendSourceRows(all);
    Settle();
  }
  LCocoaListViewManager* manager() { return LWindowLists::GetListManager(&dialog.get(), kList); }
  ControlDialog* window() { return &dialog.get(); }
  ControlDialog& get() { return dialog.get(); }

 private:
  ShownControlDialog dialog;
};

CallerRows FiveRows() {
  CallerRows rows;
  rows.Add("Item 10", "1,250.00", "03/02/2026");
  rows.Add("item 9", "99.50", "12/25/2025");
  rows.Add("Item 100", "-5.00", "01/15/2026");
  rows.Add("a2", "1,000.00", "11/30/2025");
  rows.Add("a10", "250.00", "02/01/2026");
  return rows;
}

// The five rows in a shown list, sorted by the amount sorter when asked.
struct FiveRowList {
  explicit FiveRowList(bool bSorter) : rows(FiveRows()), list(&rows, bSorter ? &sorter : nullptr) {}
  CallerRows rows;
  AmountAndDateSorter sorter;
  SourceList list;
};

std::string Selected(SourceList& list) {
  const i32 row = LWindowLists::GetListSelectedRow(list.window(), kList);
  return row < 0 ? std::string("(none)") : RowText(list.get(), row);
}

TEST_F(WindowTest, CallersRowsAreReadFoundAndSelectedThroughTheListOperations) {
  FiveRowList five(/*bSorter=*/false);
  SourceList& list = five.list;
  ControlDialog* w = list.window();
  EXPECT_EQ(LWindowLists::GetListRowCount(w, kList), 5);
  EXPECT_EQ(ShownRows(list.get()), 5);
  EXPECT_EQ(Column(list.get()), Texts({"Item 10", "item 9", "Item 100", "a2", "a10"}));
  EXPECT_EQ(RowText(list.get(), 3, 1), "1,000.00");
  EXPECT_EQ(RowText(list.get(), 9, 1), "") << "a row beyond the list";
  // What Qt draws comes from the caller, red rows included.
  LCocoaListViewImpl* view = ListView(list.get());
  EXPECT_EQ(view->model()->index(1, 0).data().toString(), QStringLiteral("item 9"));
  EXPECT_EQ(view->model()->index(2, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(view->model()->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
  EXPECT_TRUE(list.manager()->isTextColorSet(2));
  EXPECT_FALSE(list.manager()->isTextColorSet(1));

  // Finding: exact (case counts), by prefix ignoring case, by data word (the slot).
  EXPECT_EQ(LWindowLists::FindListRow(w, kList, 0, "a2", -1), 3);
  EXPECT_EQ(LWindowLists::FindListRow(w, kList, 0, "ITEM 9", 0), -1);
  EXPECT_EQ(LWindowLists::FindListRowPartial(w, kList, 0, "ITEM 1", 1), 2);
  EXPECT_EQ(LWindowLists::FindListRowAfter(w, kList, "a10", 3), 4);
  EXPECT_EQ(list.manager()->findRowWithData(3, 0, 0), 3);
  EXPECT_EQ(list.manager()->getItemData(4, 0), 4u);

  // Selecting and iterating the selection.
  LWindowLists::SelectListRowByText(w, kList, "a2");
  EXPECT_EQ(Selected(list), "a2");
  EXPECT_TRUE(LWindowLists::IsListRowSelected(w, kList, 3));
  EXPECT_FALSE(LWindowLists::IsListRowSelected(w, kList, 2));
  view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(LWindowLists::GetListSelectedCount(w, kList), 2);
  Texts walked;
  for (LVSelectedIterator it(w, kList); it.IsValid(); it.Next()) walked.push_back(RowText(list.get(), it.GetRow()));
  EXPECT_EQ(walked, Texts({"Item 10", "a2"}));
  LWindowLists::SelectListRow(w, kList, -1);
  EXPECT_EQ(LWindowLists::GetListSelectedCount(w, kList), 0);
  SaveScreen(list.get().View(), "list_view_caller_rows");
}

TEST_F(WindowTest, CallersRowsSortByHeaderAndSorterKeepingTheSelection) {
  FiveRowList five(/*bSorter=*/true);
  SourceList& list = five.list;
  AmountAndDateSorter& sorter = five.sorter;
  ControlDialog* w = list.window();
  LWindowLists::SelectListRowByText(w, kList, "a10");
  (void)list.get().TakeCommands();

  ClickHeader(list.get(), 0);
  EXPECT_EQ(Column(list.get()), Texts({"a2", "a10", "item 9", "Item 10", "Item 100"}));
  ClickHeader(list.get(), 0);
  EXPECT_EQ(Column(list.get()), Texts({"Item 100", "Item 10", "item 9", "a10", "a2"}));
  EXPECT_FALSE(sorter.IsSortAscending());
  EXPECT_EQ(Selected(list), "a10") << "the selection follows its row";

  sorter.SortByColumnAscending(1, true);
  EXPECT_EQ(Column(list.get()), Texts({"Item 100", "item 9", "a10", "a2", "Item 10"}));
  EXPECT_EQ(sorter.GetSortColumn(), 1);
  EXPECT_EQ(Selected(list), "a10");
  EXPECT_TRUE(list.get().TakeCommands().empty()) << "sorting sends no selection command";
  SaveScreen(list.get().View(), "list_view_caller_rows_by_amount");
}

TEST_F(WindowTest, RowsTheCallerAddsTakeTheirSortedPlaceAndRemovedRowsLeave) {
  FiveRowList five(/*bSorter=*/true);
  CallerRows& rows = five.rows;
  SourceList& list = five.list;
  AmountAndDateSorter& sorter = five.sorter;
  ControlDialog* w = list.window();
  sorter.SortByColumnAscending(1, false);
  EXPECT_EQ(Column(list.get()), Texts({"Item 10", "a2", "a10", "item 9", "Item 100"}));
  LWindowLists::SelectListRowByText(w, kList, "item 9");
  (void)list.get().TakeCommands();

  // Added at the place the amount, descending, gives it; an equal amount
  // goes after the rows already there.
  struct Case {
    const char* item;
    const char* qty;
    i32 row;
  };
  const Case cases[] = {{"big", "5,000.00", 0}, {"middle", "250.00", 4}, {"least", "-9.00", 7}};
  for (const Case& c : cases) {
    const i32 at = list.manager()->insertSourceRowSorted(rows.Add(c.item, c.qty, ""));
    EXPECT_EQ(at, c.row) << c.item;
    EXPECT_EQ(RowText(list.get(), c.row), c.item);
  }
  EXPECT_EQ(Column(list.get()), Texts({"big", "Item 10", "a2", "a10", "middle", "item 9", "Item 100", "least"}));
  EXPECT_EQ(Selected(list), "item 9");

  // A row taken away: the rows below move up, the selection stays on its row.
  list.manager()->removeSourceRow(0);  // "Item 10", slot 0
  list.manager()->removeSourceRow(0);  // not shown any more: nothing
  EXPECT_EQ(Column(list.get()), Texts({"big", "a2", "a10", "middle", "item 9", "Item 100", "least"}));
  EXPECT_EQ(Selected(list), "item 9");
  EXPECT_TRUE(list.get().TakeCommands().empty()) << "the selection did not change";
  // Taking the selected row away empties the selection, and says so.
  list.manager()->removeSourceRow(1);  // "item 9"
  EXPECT_EQ(Selected(list), "(none)");
  EXPECT_EQ(list.get().TakeCommands(), std::vector<u32>({kCmdSelection}));

  // A changed cell is read again when the row is drawn.
  EXPECT_EQ(RowText(list.get(), 1), "a2");
  rows.rows[3].texts[0] = "a2 renamed";
  list.manager()->sourceRowChanged(3);
  EXPECT_EQ(RowText(list.get(), 1), "a2 renamed");
  EXPECT_EQ(ListView(list.get())->model()->index(1, 0).data().toString(), QStringLiteral("a2 renamed"));
}

TEST_F(WindowTest, CallersRowsRefuseStoredRowChangesAndAnEmptyListShowsItsText) {
  FiveRowList five(/*bSorter=*/false);
  CallerRows& rows = five.rows;
  SourceList& list = five.list;
  ControlDialog* w = list.window();
  // The caller's rows change only through the caller.
  EXPECT_EQ(LWindowLists::AddListRowTexts(w, kList, {"x", "1"}), -1);
  EXPECT_EQ(LWindowLists::AddListRow(w, kList, "y", -1, 0), -1);
  LWindowLists::SetListItemText(w, kList, 0, 0, "changed");
  LWindowLists::DeleteListRow(w, kList, 0);
  Settle();
  EXPECT_EQ(Column(list.get()), Texts({"Item 10", "item 9", "Item 100", "a2", "a10"}));
  EXPECT_EQ(rows.rows[0].texts[0], "Item 10");

  // Emptied, the list shows no row but the caller keeps its own.
  LWindowLists::SetListDefaultText(w, kList, "Nothing here");
  LWindowLists::DeleteAllListRows(w, kList);
  Settle();
  EXPECT_EQ(LWindowLists::GetListRowCount(w, kList), 0);
  EXPECT_EQ(ShownRows(list.get()), 0);
  EXPECT_EQ(rows.rows.size(), 5u);
  SaveScreen(list.get().View(), "list_view_caller_rows_empty");
  // The rows shown again, in the order the caller gives.
  list.manager()->showSourceRows({4, 0});
  EXPECT_EQ(Column(list.get()), Texts({"a10", "Item 10"}));
}

TEST_F(WindowTest, ALongListReadsOnlyTheCellsItShowsAndSorts) {
  CallerRows rows;
  for (int i = 0; i < 20000; i++) rows.Add("row " + std::to_string(i), std::to_string(i % 97), "");
  SourceList list(&rows, nullptr);
  ListView(list.get())->viewport()->repaint();
  // A screenful of rows is drawn, not twenty thousand.
  EXPECT_GT(rows.reads, 0u);
  EXPECT_LT(rows.reads, 2000u);
  EXPECT_EQ(LWindowLists::GetListRowCount(list.window(), kList), 20000);
  EXPECT_EQ(RowText(list.get(), 19999), "row 19999");
}

// The keys move by rows as in any list of rows: Home and End to the first
// and last row, Left and Right leave the row and the column where they are.
TEST_F(WindowTest, KeysMoveTheSelectionByRows) {
  FiveRowList five(/*bSorter=*/false);
  SourceList& list = five.list;
  LCocoaListViewImpl* view = ListView(list.get());
  view->setFocus();
  LWindowLists::SelectListRowByText(list.window(), kList, "item 9");
  view->setCurrentIndex(view->model()->index(1, 0));
  const struct {
    Qt::Key key;
    const char* selected;
    int column;
  } steps[] = {
      {Qt::Key_Down, "Item 100", 0}, {Qt::Key_End, "a10", 0}, {Qt::Key_Up, "a2", 0},
      {Qt::Key_Right, "a2", 0},      {Qt::Key_Left, "a2", 0}, {Qt::Key_Home, "Item 10", 0},
      {Qt::Key_PageDown, "a10", 0},
  };
  for (const auto& step : steps) {
    QTest::keyClick(view, step.key);
    EXPECT_EQ(Selected(list), step.selected) << "after key " << step.key;
    EXPECT_EQ(view->currentIndex().column(), step.column) << "after key " << step.key;
    EXPECT_EQ(LWindowLists::GetListSelectedCount(list.window(), kList), 1);
  }
  SaveScreen(list.get().View(), "list_view_keys");
}

// A million items are two million rows in the main list: beside the list's
// own order of its rows, the view keeps a few bytes a row (a tree view keeps
// 40 for every row, 80 MB there).
TEST_F(WindowTest, ALongListCostsItsViewAFewBytesARow) {
  constexpr u32 kRows = 200000;
  CallerRows rows;
  SourceList list(&rows, nullptr);
  rows.rows.resize(kRows);
  std::vector<u32> all(kRows);
  for (u32 slot = 0; slot < kRows; slot++) all[slot] = slot;
  const auto inUse = [] {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
  };
  const double before = inUse();
  list.manager()->appendSourceRows(all);
  Settle();
  ListView(list.get())->viewport()->repaint();
  const double perRow = (inUse() - before) / kRows;
  EXPECT_EQ(LWindowLists::GetListRowCount(list.window(), kList), i32(kRows));
  EXPECT_LT(perRow, 32.0) << "bytes a row";
}

// A long list is sorted through keys made once per row: the order is the one
// its texts compared pair by pair give, equal texts keeping their order both
// ways, with no sorter and with the base sorter (whose direction the list
// turns round once more).
TEST_F(WindowTest, ALongListSortsAsItsTextsComparedPairByPair) {
  CallerRows rows;
  std::mt19937 random(11);
  const char* const words[] = {"Bolt ", "bolt ", "BOLT", "Nut-", "x", ""};
  for (int i = 0; i < 3000; i++) {
    rows.Add(words[random() % 6] + std::to_string(random() % 40) + (random() % 2 ? "a" : "A0"), std::to_string(i), "");
  }
  // "text#number" of each row in the order the texts compared give.
  const auto expected = [&rows](bool bAscending) {
    std::vector<u32> sorted;
    for (u32 slot = 0; slot < rows.rows.size(); slot++) sorted.push_back(slot);
    std::stable_sort(sorted.begin(), sorted.end(), [&](u32 a, u32 b) {
      return LNaturalCompare(rows.rows[a].texts[0].c_str(), rows.rows[b].texts[0].c_str()) < 0;
    });
    if (!bAscending) {
      std::stable_sort(sorted.begin(), sorted.end(), [&](u32 a, u32 b) {
        return LNaturalCompare(rows.rows[a].texts[0].c_str(), rows.rows[b].texts[0].c_str()) > 0;
      });
    }
    Texts out;
    for (const u32 slot : sorted) out.push_back(rows.rows[slot].texts[0] + "#" + rows.rows[slot].texts[1]);
    return out;
  };
  const auto shown = [](SourceList& list) {
    Texts out;
    const Texts texts = Column(list.get(), 0);
    const Texts numbers = Column(list.get(), 1);
    for (u64 i = 0; i < texts.size(); i++) out.push_back(texts[i] + "#" + numbers[i]);
    return out;
  };
  for (const bool bSorter : {false, true}) {
    LListViewSorter sorter;
    LListFlags sorting;
    sorting.bytes[0] = 1;  // the headers sort without a sorter too
    SourceList list(&rows, bSorter ? &sorter : nullptr, sorting);
    ClickHeader(list.get(), 0);
    EXPECT_EQ(shown(list), expected(true)) << (bSorter ? "sorter" : "no sorter") << ", ascending";
    ClickHeader(list.get(), 0);
    EXPECT_EQ(shown(list), expected(false)) << (bSorter ? "sorter" : "no sorter") << ", descending";
  }
}

}  // namespace
