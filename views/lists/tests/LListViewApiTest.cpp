// A list driven through the list operations by control id in a shown
// window: filling (one reload per pass of the main loop), searching,
// selecting, iterating, deleting inside a selected-rows loop, and the
// selection kept across reloads.
#include <QAbstractItemModel>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"

using namespace KListTest;
using KWindowTest::SaveScreen;
using Texts = std::vector<std::string>;
using Commands = std::vector<u32>;

namespace {

// The command id the selection tests give the list; TakeCommands hands it back when the list has
// sent it.
constexpr u32 kCmdSelection = 4401;

// Appends one row per text with no image and data word 0, so on an empty list a text's position in
// the braces is its row number. It doesn't let the main loop run: the rows are stored on return,
// but the reload that shows them is still to come.
void Fill(ControlDialog* d, const Texts& texts) {
  for (const std::string& text : texts) (void)LWindowLists::AddListRow(d, kList, text.c_str(), -1, 0);
}

TEST_F(WindowTest, RowsAddedInOnePassAreShownByOneReload) {
  ShownControlDialog d([](ControlDialog* d) { BuildList(d, LListFlags{}, nullptr); });
  LCocoaListViewImpl* view = ListView(d.get());
  ASSERT_NE(view, nullptr);
  // Attached after the list is built, so resets made while building it are not counted.
  QSignalSpy resets(view->model(), &QAbstractItemModel::modelReset);
  for (int i = 0; i < 20; i++) {
    const std::string text = "Row " + std::to_string(i);
    // The index comes back at once, before a reload has run: the first call answers 0, the last
    // 19.
    EXPECT_EQ(LWindowLists::AddListRow(&d.get(), kList, text.c_str(), -1, u64(i)), i);
  }
  // Stored at once, shown only when the main loop has run.
  EXPECT_EQ(LWindowLists::GetListRowCount(&d.get(), kList), 20);
  // The stored count is 20 while the table still shows 0 rows; the two agree again once the main
  // loop has run.
  EXPECT_EQ(ShownRows(d.get()), 0);
  EXPECT_EQ(resets.count(), 0);
  Settle();
  EXPECT_EQ(ShownRows(d.get()), 20);
  // Twenty additions share one queued reload, so the model resets once, not twenty times.
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(RowText(d.get(), 19), "Row 19");
  SaveScreen(d->View(), "list_view_filled");
}

TEST_F(WindowTest, FindsRowsExactlyAndByPrefix) {
  ShownControlDialog d([](ControlDialog* d) { BuildList(d, LListFlags{}, nullptr); });
  // Rows 0 to 4. "cab" holds "ab" but does not begin with it, "A" is shorter than the prefix, and
  // "ABC" and "abc" differ in case alone, so each row tests a different rule of the searches.
  Fill(&d.get(), {"ABC", "cab", "A", "abc", "Widget"});
  LWindowLists::SetListItemText(&d.get(), kList, 4, 1, "12");
  struct Case {
    const char* what;
    i32 found;
    i32 expected;
  };
  ControlDialog* w = &d.get();
  // The searches run while this array is built. The start row itself is searched: prefix "ab" from
  // 0 finds row 0, while from 1 it passes "cab" and "A" and stops at row 3. FindListRowAfter
  // begins one row later, so after row 0 an exact "ABC" finds nothing, as row 3 is lower case.
  const Case cases[] = {
      {"exact from -1 searches from row 0", LWindowLists::FindListRow(w, kList, 0, "ABC", -1), 0},
      {"exact counts case", LWindowLists::FindListRow(w, kList, 0, "abc", 0), 3},
      {"exact below -1 finds nothing", LWindowLists::FindListRow(w, kList, 0, "ABC", -2), -1},
      {"start at the row count finds nothing", LWindowLists::FindListRow(w, kList, 0, "ABC", 5), -1},
      {"exact in another column", LWindowLists::FindListRow(w, kList, 1, "12", 0), 4},
      {"prefix ignores case", LWindowLists::FindListRowPartial(w, kList, 0, "ab", 0), 0},
      {"prefix never matches inside", LWindowLists::FindListRowPartial(w, kList, 0, "ab", 1), 3},
      {"shorter cell never matches", LWindowLists::FindListRowPartial(w, kList, 0, "AB", 2), 3},
      {"prefix with negative start", LWindowLists::FindListRowPartial(w, kList, 0, "ab", -1), -1},
      {"after -1 searches from row 0", LWindowLists::FindListRowAfter(w, kList, "ABC", -1), 0},
      {"after the only match", LWindowLists::FindListRowAfter(w, kList, "ABC", 0), -1},
      {"missing text", LWindowLists::FindListRow(w, kList, 0, "nothing", 0), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
}

TEST_F(WindowTest, SelectionByRowAndTextAndItsReadings) {
  ShownControlDialog d([](ControlDialog* d) {
    BuildList(d, LListFlags{}, nullptr);
    LWindowLists::SetListSelectionChangeCommand(d, kList, kCmdSelection);
  });
  ControlDialog* w = &d.get();
  // Filled beforehand, so the empty string read back proves that the call wrote to the buffer even
  // with nothing selected.
  char buf[kLTextSize] = "untouched";
  LWindowLists::GetListSelectedText(w, kList, buf);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(LWindowLists::GetListSelectedRow(w, kList), -1);
  Fill(w, {"Apple", "Banana", "Cherry"});
  // Selecting brings the rows up to date at once.
  LWindowLists::SelectListRow(w, kList, 1);
  EXPECT_EQ(LWindowLists::GetListSelectedRow(w, kList), 1);
  EXPECT_TRUE(LWindowLists::IsListRowSelected(w, kList, 1));
  EXPECT_FALSE(LWindowLists::IsListRowSelected(w, kList, 0));
  LWindowLists::GetListSelectedText(w, kList, buf);
  EXPECT_STREQ(buf, "Banana");
  // One selection sends one command; filling the list and reading the selection before it added
  // none.
  EXPECT_EQ(d->TakeCommands(), Commands({kCmdSelection}));
  // A text that no row has leaves the selection where it was, on row 1, instead of clearing it.
  LWindowLists::SelectListRowByText(w, kList, "Nothing");
  EXPECT_EQ(LWindowLists::GetListSelectedRow(w, kList), 1);
  LWindowLists::SelectListRowByText(w, kList, "Cherry");
  EXPECT_EQ(LWindowLists::GetListSelectedRow(w, kList), 2);
  EXPECT_EQ(LWindowLists::GetListSelectedCount(w, kList), 1);
  LWindowLists::SelectListRow(w, kList, -1);
  EXPECT_EQ(LWindowLists::GetListSelectedCount(w, kList), 0);
  // A list that is not there answers the neutral values.
  EXPECT_EQ(LWindowLists::GetListSelectedRow(w, 12345), -1);
  EXPECT_EQ(LWindowLists::AddListRow(w, 12345, "x", -1, 0), -1);
  EXPECT_FALSE(LWindowLists::IsListRowChecked(w, 12345, 0));
}

TEST_F(WindowTest, SelectionSurvivesReloadsAndDeletions) {
  ShownControlDialog d([](ControlDialog* d) {
    BuildList(d, LListFlags{}, nullptr);
    LWindowLists::SetListSelectionChangeCommand(d, kList, kCmdSelection);
  });
  ControlDialog* w = &d.get();
  Fill(w, {"Apple", "Banana", "Cherry", "Damson", "Elder"});
  LWindowLists::SelectListRow(w, kList, 1);
  // SelectListRow has already brought the table up to date, so the model has a row 3 to index
  // although Settle was not called.
  LCocoaListViewImpl* view = ListView(d.get());
  // The user adds Damson with Ctrl-click.
  const QModelIndex damson = view->model()->index(3, 0);
  // Select without Clear adds row 3 and leaves row 1 selected; Rows extends it over the whole row.
  view->selectionModel()->select(damson, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  (void)d->TakeCommands();

  // Rows added (and shown by the queued reload) keep the selection.
  Fill(w, {"Fig", "Grape"});
  Settle();
  std::vector<std::string> selected;
  for (LVSelectedIterator it(w, kList); it.IsValid(); it.Next()) selected.push_back(RowText(d.get(), it.GetRow()));
  EXPECT_EQ(selected, Texts({"Banana", "Damson"}));
  // The commands so far were taken before the new rows were added, so one found here would have
  // come from the reload.
  EXPECT_EQ(d->TakeCommands(), Commands()) << "a reload sends no selection command";

  // Deleting a selected row keeps the other selected under its new number.
  LWindowLists::DeleteListRow(w, kList, 1);
  // With Banana gone from row 1, Damson moves from row 3 to row 2.
  EXPECT_EQ(LWindowLists::GetListSelectedRow(w, kList), 2);
  EXPECT_EQ(RowText(d.get(), 2), "Damson");
  EXPECT_EQ(Column(d.get()), Texts({"Apple", "Cherry", "Damson", "Elder", "Fig", "Grape"}));
}

TEST_F(WindowTest, SelectedRowsLoopMayDeleteTheRowsItVisits) {
  ShownControlDialog d([](ControlDialog* d) { BuildList(d, LListFlags{}, nullptr); });
  ControlDialog* w = &d.get();
  Fill(w, {"a", "b", "c", "d", "e", "f"});
  LWindowLists::SelectListRow(w, kList, 1);
  LCocoaListViewImpl* view = ListView(d.get());
  for (int row : {3, 4}) {
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  std::vector<i32> visited;
  // The iterator holds the rows b, d and e themselves, not the numbers 1, 3 and 4. Deleting b
  // moves d from 3 to 2; deleting d then brings e, already at 3, to 2 as well.
  for (LVSelectedIterator it(w, kList); it.IsValid(); it.Next()) {
    // Read before the deletion, since GetRow answers -1 once the row is gone.
    visited.push_back(it.GetRow());
    LWindowLists::DeleteListRow(w, kList, it.GetRow());
  }
  // Each row is asked for where it is now, after the deletions before it.
  EXPECT_EQ(visited, std::vector<i32>({1, 2, 2}));
  EXPECT_EQ(Column(d.get()), Texts({"a", "c", "f"}));
  i32 count = 0;
  for (LVIterator it(w, kList); it.IsValid(); it.Next()) count++;
  EXPECT_EQ(count, 3);
}

TEST_F(WindowTest, SingleSelectionAndSelectionThatNeverEmpties) {
  LListFlags flags;
  // With bytes 4 and 5 both set, the list keeps to one selected row, and the user's clicks cannot
  // clear it.
  flags.bytes[4] = 1;
  flags.bytes[5] = 1;
  ShownControlDialog d([&flags](ControlDialog* d) { BuildList(d, flags, nullptr); });
  ControlDialog* w = &d.get();
  Fill(w, {"a", "b", "c"});
  // The rows must be shown before visualRect can tell where to click.
  Settle();
  LCocoaListViewImpl* view = ListView(d.get());
  const QRect row0 = view->visualRect(view->model()->index(0, 0));
  const QRect row2 = view->visualRect(view->model()->index(2, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row0.center());
  // In a list with multiple selection this would add row 2 to row 0; here it replaces it.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, row2.center());
  EXPECT_EQ(LWindowLists::GetListSelectedCount(w, kList), 1);
  EXPECT_EQ(LWindowLists::GetListSelectedRow(w, kList), 2);
  // Neither a click below the rows nor Ctrl-clicking the one row clears it.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, view->viewport()->height() - 5));
  // Ctrl-clicking a selected row would otherwise toggle it off.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, row2.center());
  EXPECT_EQ(LWindowLists::GetListSelectedRow(w, kList), 2);
}

TEST_F(WindowTest, EmptyListShowsItsDefaultText) {
  ShownControlDialog d([](ControlDialog* d) {
    BuildList(d, LListFlags{}, nullptr);
    LWindowLists::SetListDefaultText(d, kList, "No items match the filter");
  });
  Settle();
  SaveScreen(d->View(), "list_view_empty_text");
  // Grabs the viewport, which leaves out the column header, so y counts from the top of the rows'
  // area.
  const QImage empty = ListView(d.get())->viewport()->grab().toImage();
  LWindowLists::AddListRow(&d.get(), kList, "One", -1, 0);
  Settle();
  const QImage filled = ListView(d.get())->viewport()->grab().toImage();
  // The text sits 20 points below the top, centred: the band there changes
  // once a row exists.
  auto darkPixels = [](const QImage& image) {
    int n = 0;
    // Looks at rows 20 to 39 in the middle half of the width. The height check keeps pixel()
    // inside a shorter image.
    for (int y = 20; y < 40 && y < image.height(); y++)
      for (int x = image.width() / 4; x < image.width() * 3 / 4; x++)
        if (qGray(image.pixel(x, y)) < 160) n++;
    return n;
  };
  EXPECT_GT(darkPixels(empty), 20);
  // A filled list may still have dark pixels in the band, so a drop is asked for, not zero.
  EXPECT_LT(darkPixels(filled), darkPixels(empty));
}

}  // namespace

namespace {

TEST_F(WindowTest, ARowMadeFromTextsKeepsEveryTextPastTheTenth) {
  // Twelve columns and a closing entry with a null title, which marks the end because InitListView
  // is given no count. Being static, the array can be used in the lambda below without a capture.
  static const LVColDynamicGlobal kTwelve[] = {
      {"C0", 4, 0, false},  {"C1", 4, 0, false},  {"C2", 4, 0, false},   {"C3", 4, 0, false}, {"C4", 4, 0, false},
      {"C5", 4, 0, false},  {"C6", 4, 0, false},  {"C7", 4, 0, false},   {"C8", 4, 0, false}, {"C9", 4, 0, false},
      {"C10", 4, 0, false}, {"C11", 4, 0, false}, {nullptr, 0, 0, false}};
  ShownControlDialog d([](ControlDialog* d) {
    LListFlags flags;
    LWindowLists::AddListView(d, kList, &flags, 10, 10, 380, 200);
    LWindowLists::InitListView(d, kList, kTwelve);
  });
  ControlDialog* w = &d.get();
  EXPECT_EQ(LWindowLists::AddListRowTexts(w, kList, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}), 0);
  // A row may have fewer texts than the list has columns; the ten cells left over read as empty.
  EXPECT_EQ(LWindowLists::AddListRowTexts(w, kList, {"only", "two"}), 1);
  Settle();
  Texts first, second;
  for (i32 column = 0; column < 12; column++) {
    first.push_back(RowText(d.get(), 0, column));
    second.push_back(RowText(d.get(), 1, column));
  }
  EXPECT_EQ(first, (Texts{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}));
  EXPECT_EQ(second, (Texts{"only", "two", "", "", "", "", "", "", "", "", "", ""}));
}

}  // namespace
