// Editing list cells in place the ways a person ends an edit: Return, Tab to
// the next cell, a click on another row, Escape, and the program refilling
// the list while a cell is being edited. The window hears each end once, the
// cells keep what was typed, and Qt has nothing to complain about: a warning
// it writes (an editor closed twice, or closed after its row went away) fails
// the test.
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LCocoaOutlineViewCells.h"
#include "views/lists/LListViewHandlers.h"
#include "views/lists/LWindowLists.h"

using namespace KListTest;
using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;
using Texts = std::vector<std::string>;

namespace {

// Every warning Qt writes while the object lives.
class QtWarnings {
 public:
  QtWarnings() {
    pActive = this;
    previous = qInstallMessageHandler(&Record);
  }
  ~QtWarnings() {
    qInstallMessageHandler(previous);
    pActive = nullptr;
  }
  Texts texts;

 private:
  static void Record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains("does not support raise()") &&
        !message.contains("does not support grabbing the keyboard"))
      pActive->texts.push_back(message.toStdString());
    if (pActive->previous) pActive->previous(type, context, message);
  }
  static inline QtWarnings* pActive = nullptr;
  QtMessageHandler previous = nullptr;
};

// A window's handler as the order and import windows have one: an ended edit
// or a choice is checked, the row written again from what the window keeps
// and selected; Refill() makes the rows anew, as a window does when its data
// changed on disk.
class RowKeepingHandler : public LListViewExtColumnHandler {
 public:
  ControlDialog* d = nullptr;
  Texts calls;
  std::vector<Texts> rows = {{"Bolt", "5", "7"}, {"Nut", "6", "8"}, {"Washer", "9", "3"}};

  void EditBegan(i32 listId, i32 column, i32 row) override {}
  void EditEnded(i32 listId, i32 row, i32 column, const char* text, QWidget* view) override {
    calls.push_back("ended " + std::to_string(row) + " " + std::to_string(column) + " " + text);
    Keep(row, column, text);
  }
  void Fill(i32 listId, i32 column, i32 row) override {
    for (const char* choice : {"Alpha", "Beta", "Gamma"}) AddItem(choice);
  }
  void Chosen(i32 listId, i32 row, i32 column, i32 index, const char* title) override {
    calls.push_back("chosen " + std::to_string(row) + " " + std::to_string(column) + " " + title);
    Keep(row, column, title);
  }
  void Keep(i32 row, i32 column, const char* text) {
    if (row < 0 || row >= i32(rows.size()) || column < 1 || column > 2) return;
    rows[size_t(row)][size_t(column)] = text;
    for (i32 c = 0; c < 3; c++) LWindowLists::SetListItemText(d, kList, row, c, rows[size_t(row)][size_t(c)].c_str());
    // Selecting brings the rows up to date at once.
    LWindowLists::SelectListRow(d, kList, row);
  }
  void Refill() {
    LWindowLists::DeleteAllListRows(d, kList);
    for (const Texts& row : rows)
      LWindowLists::AddListRowTexts(d, kList, {row[0].c_str(), row[1].c_str(), row[2].c_str()});
  }
};

// Qty edited as text, Date picked from a drop-down.
void BuildEditableList(ControlDialog* d, RowKeepingHandler* handler) {
  static const LVExtCol ext[] = {{1, 4}, {2, 2}, {-1, 0}};
  handler->d = d;
  LWindowLists::AddListView(d, kList, nullptr, 10, 10, 380, 200);
  LWindowLists::InitListViewExtWithSettings(d, kList, kColumns, nullptr, handler, ext);
  handler->Refill();
}

QPoint CellCentre(ControlDialog& d, int row, int tableColumn) {
  LCocoaListViewImpl* view = ListView(d);
  return view->visualRect(view->model()->index(row, tableColumn)).center();
}

QLineEdit* StartEditing(ControlDialog& d, int row, int column) {
  LCocoaListViewImpl* view = ListView(d);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(d, row, column));
  QLineEdit* editor = view->cellDelegate()->editor();
  if (editor) {
    editor->selectAll();
    editor->setFocus();
  }
  return editor;
}

enum class End { kReturn, kTab, kClickAway, kEscape, kRefillThenReturn, kRefillThenClickAway, kPickByTyping };

struct Case {
  const char* name;
  End end;
  Texts calls;        // what the window heard
  Texts row1;         // row 1's texts after the end
  bool bEditingNext;  // an editor is open on the cell below after the end
};

}  // namespace

TEST_F(WindowTest, EveryWayOfEndingACellEditIsHeardOnceAndQtHasNoComplaint) {
  const Case cases[] = {
      {"Return", End::kReturn, {"ended 1 1 42"}, {"Nut", "42", "8"}, false},
      {"Tab", End::kTab, {"ended 1 1 42"}, {"Nut", "42", "8"}, true},
      {"a click on another row", End::kClickAway, {"ended 1 1 42"}, {"Nut", "42", "8"}, false},
      {"Escape", End::kEscape, {}, {"Nut", "6", "8"}, false},
      // The refill closes the edit, keeping what was typed; the Return that
      // follows reaches a list with no edit open.
      {"refilled, then Return", End::kRefillThenReturn, {"ended 1 1 42"}, {"Nut", "42", "8"}, false},
      {"refilled, then a click", End::kRefillThenClickAway, {"ended 1 1 42"}, {"Nut", "42", "8"}, false},
      // The drop-down cell: a click opens it, the choice is typed and Return
      // takes it.
      {"a drop-down choice typed", End::kPickByTyping, {"chosen 1 2 Gamma"}, {"Nut", "6", "Gamma"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowKeepingHandler keeper;
    RowKeepingHandler* handler = &keeper;
    ShownControlDialog d([&](ControlDialog* d) { BuildEditableList(d, handler); });
    Settle();
    LCocoaListViewImpl* view = ListView(d.get());
    QtWarnings warnings;
    if (c.end == End::kPickByTyping) {
      QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(d.get(), 1, 2));
      auto* pullDown = view->findChild<QComboBox*>();
      ASSERT_NE(pullDown, nullptr);
      ASSERT_TRUE(WaitFor([&] { return pullDown->view()->isVisible(); }));
      SaveScreen(d->View(), "list_view_drop_down_cell_typed");
      QTest::keyClicks(pullDown->view(), "Ga");
      QTest::keyClick(pullDown->view(), Qt::Key_Return);
    }
    QLineEdit* editor = c.end == End::kPickByTyping ? nullptr : StartEditing(d.get(), 1, 1);
    if (c.end != End::kPickByTyping) {
      ASSERT_NE(editor, nullptr) << "a press on an editable cell starts editing";
      ASSERT_NE(editor, nullptr) << "a press on an editable cell starts editing";
      QTest::keyClicks(editor, "42");
      switch (c.end) {
        case End::kReturn:
          QTest::keyClick(editor, Qt::Key_Return);
          break;
        case End::kTab:
          QTest::keyClick(editor, Qt::Key_Tab);
          break;
        case End::kClickAway:
          QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(d.get(), 2, 0));
          break;
        case End::kEscape:
          QTest::keyClick(editor, Qt::Key_Escape);
          break;
        case End::kRefillThenReturn:
        case End::kRefillThenClickAway:
          handler->Refill();
          Settle();
          if (c.end == End::kRefillThenReturn) {
            QTest::keyClick(view, Qt::Key_Return);
          } else {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(d.get(), 2, 0));
          }
          break;
        case End::kPickByTyping:
          break;
      }
    }
    Settle();
    QLineEdit* next = view->cellDelegate()->editor();
    if (c.bEditingNext) {
      EXPECT_NE(next, nullptr) << "Tab goes on editing";
    }
    if (c.bEditingNext && next) {
      // Tab goes on to the cell below (Qt's next cell in a tree of rows).
      EXPECT_EQ(view->cellDelegate()->editedColumn(), 1);
      EXPECT_EQ(next->text().toStdString(), "9");
      SaveScreen(d->View(), "list_view_editing_tab_to_next_cell");
      QTest::keyClick(next, Qt::Key_Escape);
      Settle();
    }
    EXPECT_TRUE(WaitFor([&] { return view->cellDelegate()->editor() == nullptr; }));
    EXPECT_EQ(handler->calls, c.calls);
    EXPECT_EQ(Texts({RowText(d.get(), 1, 0), RowText(d.get(), 1, 1), RowText(d.get(), 1, 2)}), c.row1);
    EXPECT_EQ(Texts({RowText(d.get(), 0, 1), RowText(d.get(), 2, 1)}), Texts({"5", "9"})) << "other rows untouched";
    if (c.end == End::kReturn) SaveScreen(d->View(), "list_view_edited_in_place");
    EXPECT_EQ(warnings.texts, Texts()) << "Qt wrote warnings";
  }
}
