// What a person does in a list's cells, through the list operations and
// real mouse and key events: edits a cell in place, picks from a drop-down
// cell, ticks check boxes, drags a row out, and drags a column wider, whose
// width comes back the next time the list is made.
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "foundation/LPreferencesStore.h"
#include "views/LGuiColor.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaListViewManager.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/LListViewHandlers.h"
#include "views/lists/LWindowLists.h"

using namespace KListTest;
using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;
using Texts = std::vector<std::string>;

namespace {

// Records what the cells report, as a window's handler would hear it.
class RecordingHandler : public LListViewExtColumnHandler {
 public:
  Texts calls;
  void Fill(i32 listId, i32 column, i32 row) override {
    calls.push_back("fill " + std::to_string(column) + " " + std::to_string(row));
    AddItem("Alpha");
    AddItem("");
    AddItem("Beta");
  }
  void Chosen(i32 listId, i32 row, i32 column, i32 index, const char* title) override {
    calls.push_back("chosen " + std::to_string(row) + " " + std::to_string(column) + " " + std::to_string(index) + " " +
                    title);
  }
  void EditBegan(i32 listId, i32 column, i32 row) override {
    calls.push_back("began " + std::to_string(column) + " " + std::to_string(row));
  }
  void EditEnded(i32 listId, i32 row, i32 column, const char* text, QWidget* view) override {
    calls.push_back("ended " + std::to_string(row) + " " + std::to_string(column) + " " + text +
                    (view ? " view" : " none"));
  }
};

class RecordingDrag : public LListViewDragHandler {
 public:
  Texts calls;
  void Began(i32 id) override { calls.push_back("began"); }
  void EndedAtRow(i32 id, i32 row) override { calls.push_back("row " + std::to_string(row)); }
  void EndedAtPoint(i32 id, i32 x, i32 y) override { calls.push_back("point"); }
};

void FillThree(ControlDialog* d) {
  for (const char* item : {"Bolt", "Nut", "Washer"}) {
    const i32 row = LWindowLists::AddListRow(d, kList, item, -1, 0);
    LWindowLists::SetListItemText(d, kList, row, 1, "5");
    LWindowLists::SetListItemText(d, kList, row, 2, "Shelf");
  }
  Settle();
}

QPoint CellCentre(ControlDialog& d, int row, int tableColumn) {
  LCocoaListViewImpl* view = ListView(d);
  return view->visualRect(view->model()->index(row, tableColumn)).center();
}

// Qty is an editable text, Date a pull-down.
void BuildCellControls(ControlDialog* d, RecordingHandler* handler) {
  static const LVExtCol ext[] = {{1, 4}, {2, 2}, {-1, 0}};
  LWindowLists::AddListView(d, kList, nullptr, 10, 10, 380, 200);
  LWindowLists::InitListViewExtWithSettings(d, kList, kColumns, nullptr, handler, ext);
}

TEST_F(WindowTest, EditsACellInPlaceAndHearsEachStep) {
  RecordingHandler handler;
  ShownControlDialog d([&](ControlDialog* d) { BuildCellControls(d, &handler); });
  ControlDialog* w = &d.get();
  FillThree(w);
  LCocoaListViewImpl* view = ListView(d.get());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(d.get(), 1, 1));
  QLineEdit* editor = view->cellDelegate()->editor();
  ASSERT_NE(editor, nullptr) << "a press on an editable cell starts editing";
  editor->selectAll();
  QTest::keyClicks(editor, "12");
  // While the cell is edited, reading it gives what is typed.
  EXPECT_EQ(RowText(d.get(), 1, 1), "12");
  SaveScreen(d->View(), "list_view_editing");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(WaitFor([&] { return view->cellDelegate()->editor() == nullptr; }));
  EXPECT_EQ(RowText(d.get(), 1, 1), "12");
  EXPECT_EQ(handler.calls, Texts({"began 1 1", "ended 1 1 12 view"}));
  // A column that is no editable one starts no editing.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(d.get(), 0, 0));
  EXPECT_EQ(view->cellDelegate()->editor(), nullptr);
}

TEST_F(WindowTest, DropDownCellIsRefilledWhenItOpensAndReportsTheChoice) {
  RecordingHandler handler;
  ShownControlDialog d([&](ControlDialog* d) { BuildCellControls(d, &handler); });
  FillThree(&d.get());
  LCocoaListViewImpl* view = ListView(d.get());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(d.get(), 2, 2));
  auto* pullDown = view->findChild<QComboBox*>();
  ASSERT_NE(pullDown, nullptr);
  ASSERT_TRUE(WaitFor([&] { return pullDown->view()->isVisible(); }));
  // The fill added two entries (the empty one is skipped); the cell's text
  // stays its title.
  EXPECT_EQ(pullDown->count(), 2);
  EXPECT_EQ(pullDown->currentText().toStdString(), "") << pullDown->currentText().toStdString();
  EXPECT_EQ(pullDown->placeholderText().toStdString(), "Shelf");
  SaveScreen(d->View(), "list_view_drop_down_cell");
  QTest::qWait(QApplication::doubleClickInterval() + 100);
  const QRect beta = pullDown->view()->visualRect(pullDown->model()->index(1, 0));
  QTest::mouseClick(pullDown->view()->viewport(), Qt::LeftButton, Qt::NoModifier, beta.center());
  EXPECT_TRUE(WaitFor([&] { return RowText(d.get(), 2, 2) == "Beta"; }));
  EXPECT_EQ(handler.calls, Texts({"fill 2 2", "chosen 2 2 1 Beta"}));
}

// The darkest pixel of a cell as the list paints it now.
int DarkestGrey(ControlDialog& d, int row, int tableColumn) {
  LCocoaListViewImpl* view = ListView(d);
  const QRect cell = view->visualRect(view->model()->index(row, tableColumn));
  const QImage shot = view->viewport()->grab(cell).toImage();
  int darkest = 255;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) darkest = std::min(darkest, qGray(shot.pixel(x, y)));
  }
  return darkest;
}

// A disabled list (a read-only form's) shows its drop-down cells as greyed
// as its plain texts, not as controls still to be used.
TEST_F(WindowTest, DropDownCellOfADisabledListLooksDisabled) {
  RecordingHandler handler;
  ShownControlDialog d([&](ControlDialog* d) { BuildCellControls(d, &handler); });
  FillThree(&d.get());
  const int enabledText = DarkestGrey(d.get(), 0, 2);
  LWindow::EnableView(d->GetCommandTarget(kList), false);
  Settle();
  SaveScreen(d->View(), "list_view_disabled_drop_down_cell");
  const int plainText = DarkestGrey(d.get(), 0, 1);
  const int dropDownText = DarkestGrey(d.get(), 0, 2);
  EXPECT_LT(enabledText, 100) << "an enabled drop-down shows dark text";
  EXPECT_GT(plainText, 100) << "a disabled list greys its texts";
  EXPECT_GT(dropDownText, 100) << "and its drop-down cells";
}

// A disabled list greys its texts as its drop-downs, rows whose text colour
// the window set to black among them; a warning's red stays red.
TEST_F(WindowTest, TextsOfADisabledListLookDisabledAndAWarningStaysRed) {
  ShownControlDialog d([](ControlDialog* d) { BuildList(d, LListFlags{}, nullptr); });
  ControlDialog* w = &d.get();
  for (const char* text : {"Black", "Plain", "Warning"}) (void)LWindowLists::AddListRow(w, kList, text, -1, 0);
  Settle();
  LRGBColor black;
  LRGBColor red;
  red.r = 0xC800;
  LWindowLists::SetListRowTextColor(w, kList, 0, &black);
  LWindowLists::SetListRowTextColor(w, kList, 2, &red);
  Settle();
  const int enabledBlack = DarkestGrey(d.get(), 0, 0);
  LWindow::EnableView(d->GetCommandTarget(kList), false);
  Settle();
  SaveScreen(d->View(), "list_view_disabled_texts");
  EXPECT_LT(enabledBlack, 100) << "an enabled list's black text is dark";
  EXPECT_GT(DarkestGrey(d.get(), 0, 0), 100) << "black set by the window, disabled";
  EXPECT_GT(DarkestGrey(d.get(), 1, 0), 100) << "the list's own text colour, disabled";
  LCocoaListViewImpl* view = ListView(d.get());
  const QImage warning = view->viewport()->grab(view->visualRect(view->model()->index(2, 0))).toImage();
  int reddest = 0;
  for (int y = 0; y < warning.height(); ++y) {
    for (int x = 0; x < warning.width(); ++x) {
      const QRgb pixel = warning.pixel(x, y);
      reddest = std::max(reddest, qRed(pixel) - qGreen(pixel));
    }
  }
  EXPECT_GT(reddest, 100) << "the warning's red";
}

TEST_F(WindowTest, CheckBoxesFollowClicksAndTheProgram) {
  ShownControlDialog d([](ControlDialog* d) {
    BuildList(d, LListFlags{}, nullptr);
    LWindowLists::EnableListCheckBoxes(d, kList);
  });
  ControlDialog* w = &d.get();
  EXPECT_FALSE(LWindowLists::IsListRowChecked(w, kList, 0)) << "no rows";
  FillThree(w);
  (void)d->TakeCommands();
  LCocoaListViewImpl* view = ListView(d.get());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(d.get(), 1, 0));
  EXPECT_TRUE(LWindowLists::IsListRowChecked(w, kList, 1));
  EXPECT_FALSE(LWindowLists::IsListRowChecked(w, kList, 0));
  // A click sends the list's check command (the list operations set none,
  // so it is 0).
  EXPECT_EQ(d->TakeCommands(), std::vector<u32>({0}));
  LWindowLists::SetListRowChecked(w, kList, 2, true);
  (void)LWindowLists::AddListRow(w, kList, "Screw", -1, 0);
  Settle();
  EXPECT_TRUE(LWindowLists::IsListRowChecked(w, kList, 2)) << "kept across the reload";
  EXPECT_FALSE(LWindowLists::IsListRowChecked(w, kList, 3));
  SaveScreen(d->View(), "list_view_check_boxes");
  // The boxes of rows one above the other do not touch.
  const int box = view->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, view);
  EXPECT_GE(view->visualRect(view->model()->index(1, 0)).height(), box + 4);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(d.get(), 1, 0));
  EXPECT_FALSE(LWindowLists::IsListRowChecked(w, kList, 1));
}

TEST_F(WindowTest, DraggingARowOutReportsWhereItEnded) {
  RecordingDrag drag;
  ShownControlDialog d([&](ControlDialog* d) {
    BuildList(d, LListFlags{}, nullptr);
    LWindowLists::GetListManager(d, kList)->setLvDragHandler(&drag);
  });
  ControlDialog* w = &d.get();
  FillThree(w);
  LCocoaListViewImpl* view = ListView(d.get());
  struct Case {
    const char* where;
    QPoint end;
    const char* row;
  };
  const Case cases[] = {
      {"below the rows", QPoint(40, view->viewport()->height() - 4), "row 3"},
      {"above the rows", QPoint(40, -30), "row 0"},
      {"on a row", CellCentre(d.get(), 1, 0), "row 1"},
  };
  for (const Case& c : cases) {
    drag.calls.clear();
    const QPoint start = CellCentre(d.get(), 2, 0);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QCursor::setPos(view->viewport()->mapToGlobal(c.end));
    // Moves with the button held (QTest's moves carry no buttons): the
    // first one picks the row up, the next one past the drag distance
    // starts the drag.
    for (int dy : {3, 30}) {
      const QPoint moved = start + QPoint(0, dy);
      QMouseEvent move(QEvent::MouseMove, moved, view->viewport()->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(view->viewport(), &move);
    }
    // The drag took the release where it ended; the view gets one where the
    // row was picked up, which changes nothing.
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    EXPECT_EQ(drag.calls, Texts({"began", c.row, "point"})) << c.where;
    // The dragged row is the selection.
    EXPECT_EQ(LWindowLists::GetListSelectedRow(w, kList), 2) << c.where;
  }
  LWindowLists::DestroyListView(w, kList, nullptr);
  EXPECT_EQ(drag.listId, -1);
  EXPECT_EQ(drag.manager, nullptr);
}

int DragColumnWider(ControlDialog& d, int column, int by) {
  QHeaderView* header = ListView(d)->horizontalHeader();
  const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
  const int y = header->height() / 2;
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
  QTest::mouseMove(header->viewport(), QPoint(edge + by / 2, y));
  QTest::mouseMove(header->viewport(), QPoint(edge + by, y));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge + by, y));
  return header->sectionSize(column);
}

TEST_F(WindowTest, ColumnWidthsTheUserDragsComeBackNextTime) {
  for (bool bCheckBoxes : {false, true}) {
    const char* settings = bCheckBoxes ? "CheckedWidthsList" : "WidthsList";
    auto build = [&](ControlDialog* d) {
      BuildList(d, LListFlags{}, settings);
      if (bCheckBoxes) LWindowLists::EnableListCheckBoxes(d, kList);
    };
    int dragged = 0;
    {
      ShownControlDialog d(build);
      const int before = LWindowLists::GetListColumnWidth(&d.get(), kList, 1);
      const int qtyColumn = bCheckBoxes ? 2 : 1;
      dragged = DragColumnWider(d.get(), qtyColumn, 40);
      EXPECT_GE(dragged, before + 30) << settings;
      EXPECT_EQ(LWindowLists::GetListColumnWidth(&d.get(), kList, 1), dragged);
      LWindowLists::DestroyListView(&d.get(), kList, settings);
    }
    // The check-box column is saved as the first one shown.
    char stored[kLTextSize];
    (void)LPreferencesStore::ReadString(kLCurrentUser, settings, bCheckBoxes ? "ColumnWidth3" : "ColumnWidth2", "",
                                        stored);
    EXPECT_EQ(std::string(stored), std::to_string(dragged) + ".0000000000000000") << settings;
    if (bCheckBoxes) {
      (void)LPreferencesStore::ReadString(kLCurrentUser, settings, "ColumnWidth1", "", stored);
      EXPECT_STREQ(stored, "20.0000000000000000");
    }
    ShownControlDialog again(build);
    EXPECT_EQ(LWindowLists::GetListColumnWidth(&again.get(), kList, 1), dragged) << settings;
    SaveScreen(again->View(), bCheckBoxes ? "list_view_widths_checked" : "list_view_widths");
  }
}

}  // namespace
