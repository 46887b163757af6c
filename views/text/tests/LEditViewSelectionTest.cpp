// The selection of an edit view as a person changes it with real mouse and
// key events: clicks, Shift-clicks, double clicks, Shift with the arrow
// keys, select all and typing over a selection; what comes back with the
// focus; the grey prompt of an empty view; and undo that stays in its view.
#include <QApplication>
#include <QTest>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "gui/tests/ControlTestSupport.h"
#include "views/text/LCocoaEditViewImpl.h"
#include "views/text/LWindowTextViews.h"

using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;
using Commands = std::vector<u32>;

namespace {

constexpr i32 kEdit = 751;
constexpr i32 kOther = 752;
constexpr i32 kInput = 753;
constexpr u32 kCmdClick = 5401;
constexpr u32 kCmdDouble = 5402;
constexpr u32 kCmdSelection = 5403;
constexpr char kText[] = "Bolts and nuts";  // "and" is 6 to 9

// A window with two edit views and a text input to move the focus to.
struct EditWindow {
  ShownControlDialog dialog{[](ControlDialog* d) {
    LEditFlags flags;
    LWindowTextViews::AddEditView(d, kEdit, &flags, 10, 10, 300, 60);
    LWindowTextViews::AddEditView(d, kOther, &flags, 10, 80, 300, 60);
    d->AddTextInput(kInput, nullptr, 10, 150, 200);
  }};
  LCocoaEditViewImpl* edit = LWindowTextViews::GetEditView(&dialog.get(), kEdit);

  EditWindow() {
    // The caret does not blink, so pictures of the view are alike.
    QApplication::setCursorFlashTime(0);
    LWindowSpecific::SetCommandId(edit, LEventKind::kClick, kCmdClick);
    LWindowSpecific::SetCommandId(edit, LEventKind::kEditDoubleClick, kCmdDouble);
    LWindowSpecific::SetCommandId(edit, LEventKind::kEditSelectionChanged, kCmdSelection);
    edit->setText(kText);
    Focus(edit);
  }
  static void Focus(QWidget* view) {
    view->setFocus(Qt::OtherFocusReason);
    (void)WaitFor([&] { return view->hasFocus(); });
  }
  void Select(int start, int end) {
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
  }
  // Where a click puts the caret before the character at index.
  QPoint At(LCocoaEditViewImpl* view, int index) {
    QTextCursor cursor(view->document());
    cursor.setPosition(index);
    const QRect r = view->cursorRect(cursor);
    return QPoint(r.left(), r.center().y());
  }
  void Click(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, modifiers, At(edit, index));
  }
  std::pair<int, int> Selection() const {
    return {edit->textCursor().selectionStart(), edit->textCursor().selectionEnd()};
  }
  std::string Text(i32 id) {
    LStringLongTemplate<char> text;
    LWindowTextViews::GetItemTextLong(&dialog.get(), id, &text);
    return text.c_str();
  }
  // Leaves the view for the text input with the range selected.
  void LeaveWith(int start, int end) {
    Select(start, end);
    Focus(dialog.Control(kInput));
  }
  // Comes back with Shift-Tab from the view below, as a person does.
  void BackByKeyboard() {
    QWidget* other = LWindowTextViews::GetEditView(&dialog.get(), kOther);
    Focus(other);
    QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    (void)WaitFor([&] { return edit->hasFocus(); });
  }
};

TEST_F(WindowTest, EditViewSelectionFollowsClicksKeysAndFocus) {
  struct Case {
    const char* label;
    std::function<void(EditWindow&)> act;
    std::pair<int, int> selection;
    const char* text;
    Commands commands;  // of the click kinds, once the double-click time passed
  };
  const Case cases[] = {
      {"a click places the caret", [](EditWindow& w) { w.Click(7); }, {7, 7}, kText, {kCmdClick}},
      {"a Shift-click extends from the caret",
       [](EditWindow& w) {
         w.Select(2, 2);
         w.Click(9, Qt::ShiftModifier);
       },
       {2, 9},
       kText,
       {kCmdClick}},
      {"a double click selects the word and is told once",
       [](EditWindow& w) { QTest::mouseDClick(w.edit->viewport(), Qt::LeftButton, Qt::NoModifier, w.At(w.edit, 7)); },
       {6, 9},
       kText,
       {kCmdDouble}},
      {"Shift with the arrows extends and shrinks",
       [](EditWindow& w) {
         w.Select(6, 6);
         for (int i = 0; i < 4; i++) QTest::keyClick(w.edit, Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClick(w.edit, Qt::Key_Left, Qt::ShiftModifier);
       },
       {6, 9},
       kText,
       {}},
      {"select all",
       [](EditWindow& w) { QTest::keyClick(w.edit, Qt::Key_A, Qt::ControlModifier); },
       {0, 14},
       kText,
       {}},
      {"typing over a selection replaces it",
       [](EditWindow& w) {
         w.Select(6, 9);
         QTest::keyClicks(w.edit, "&");
       },
       {7, 7},
       "Bolts & nuts",
       {}},
      {"a click inside the selection the view left with keeps it",
       [](EditWindow& w) {
         w.LeaveWith(6, 9);
         w.Click(7);
       },
       {6, 9},
       kText,
       {kCmdClick}},
      {"a click outside it places the caret",
       [](EditWindow& w) {
         w.LeaveWith(6, 9);
         w.Click(12);
       },
       {12, 12},
       kText,
       {kCmdClick}},
      {"once back, a second click inside places the caret",
       [](EditWindow& w) {
         w.LeaveWith(6, 9);
         w.Click(7);
         QTest::qWait(QApplication::doubleClickInterval() + 50);
         w.Click(8);
       },
       {8, 8},
       kText,
       {kCmdClick, kCmdClick}},
      {"coming back by keyboard shows the old selection",
       [](EditWindow& w) {
         w.LeaveWith(6, 9);
         w.BackByKeyboard();
       },
       {6, 9},
       kText,
       {}},
      {"keys typed after coming back replace the old selection, then go on after it",
       [](EditWindow& w) {
         w.LeaveWith(6, 9);
         w.BackByKeyboard();
         QTest::keyClicks(w.edit, "&&");
       },
       {8, 8},
       "Bolts && nuts",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EditWindow w;
    w.Select(0, 0);
    (void)w.dialog->TakeCommands();
    c.act(w);
    Commands clicks;
    bool bSelectionTold = false;
    auto take = [&] {
      for (u32 command : w.dialog->TakeCommands()) {
        if (command == kCmdClick || command == kCmdDouble) clicks.push_back(command);
        bSelectionTold = bSelectionTold || command == kCmdSelection;
      }
    };
    // The click commands come once the double-click time has passed; then
    // that time again shows no further one comes.
    (void)WaitFor(
        [&] {
          take();
          return clicks.size() >= c.commands.size();
        },
        5000);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QCoreApplication::processEvents();
    take();
    EXPECT_EQ(w.Selection(), c.selection);
    EXPECT_EQ(w.Text(kEdit), c.text);
    EXPECT_EQ(clicks, c.commands);
    EXPECT_TRUE(bSelectionTold) << "every case changes the selection or the caret";
  }
}

// The focus leaves a view right after a click into it, before the
// double-click time is over: the click is still told, and the keys typed
// next go where the focus went, not back into the clicked view.
TEST_F(WindowTest, LeavingRightAfterAClickKeepsTheFocusWhereItWent) {
  struct Case {
    const char* label;
    i32 clicked;                                 // the view clicked into
    std::function<QWidget*(EditWindow&)> leave;  // leaves it; the control that should have the keys
    const char* editText;
    const char* otherText;
    const char* inputText;
  };
  const Case cases[] = {
      {"a click on the text input", kEdit,
       [](EditWindow& w) {
         QWidget* input = w.dialog.Control(kInput);
         QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
         return input;
       },
       kText, "", "42"},
      {"Shift+Tab back to the view above", kOther,
       [](EditWindow& w) {
         QTest::keyClick(LWindowTextViews::GetEditView(&w.dialog.get(), kOther), Qt::Key_Backtab, Qt::ShiftModifier);
         return static_cast<QWidget*>(w.edit);
       },
       "Bolts and nuts42", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EditWindow w;
    w.edit->setText(kText);
    LCocoaEditViewImpl* clicked = LWindowTextViews::GetEditView(&w.dialog.get(), c.clicked);
    LWindowSpecific::SetCommandId(clicked, LEventKind::kClick, kCmdClick);
    (void)w.dialog->TakeCommands();
    QTest::mouseClick(clicked->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(clicked->hasFocus());
    QWidget* target = c.leave(w);
    Commands clicks;
    (void)WaitFor(
        [&] {
          for (u32 command : w.dialog->TakeCommands()) {
            if (command == kCmdClick) clicks.push_back(command);
          }
          return !clicks.empty();
        },
        5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, Commands{kCmdClick});
    EXPECT_TRUE(target->hasFocus());
    if (target == w.edit) w.Select(14, 14);  // typing goes on at the end
    QTest::keyClicks(QApplication::focusWidget(), "42");
    EXPECT_EQ(w.Text(kEdit), c.editText);
    EXPECT_EQ(w.Text(kOther), c.otherText);
    EXPECT_EQ(w.Text(kInput), c.inputText);
  }
}

TEST_F(WindowTest, EmptyEditViewShowsItsPromptInGrey) {
  EditWindow w;
  auto picture = [&] { return w.edit->viewport()->grab().toImage(); };
  w.edit->setText("");
  LWindowTextViews::SetPromptText(&w.dialog.get(), kEdit, "Notes for the supplier");
  const QImage prompted = picture();
  SaveScreen(w.dialog->View(), "edit_view_prompt");
  LWindowTextViews::SetPromptText(&w.dialog.get(), kEdit, "");
  const QImage bare = picture();
  ASSERT_EQ(prompted.size(), bare.size());
  // The prompt shows, in a light grey: lighter than text, darker than the
  // background.
  int promptPixels = 0;
  int darkest = 255;
  for (int y = 0; y < prompted.height(); y++) {
    for (int x = 0; x < prompted.width(); x++) {
      if (prompted.pixel(x, y) == bare.pixel(x, y)) continue;
      promptPixels++;
      darkest = std::min(darkest, qGray(prompted.pixel(x, y)));
    }
  }
  EXPECT_GT(promptPixels, 20);
  EXPECT_GT(darkest, 60) << "grey, not black";
  // Once something is typed the prompt is gone, and it is back when the
  // text is emptied again.
  LWindowTextViews::SetPromptText(&w.dialog.get(), kEdit, "Notes for the supplier");
  QTest::keyClicks(w.edit, "x");
  const QImage typed = picture();
  LWindowTextViews::SetPromptText(&w.dialog.get(), kEdit, "");
  EXPECT_EQ(typed, picture()) << "no prompt over text";
  LWindowTextViews::SetPromptText(&w.dialog.get(), kEdit, "Notes for the supplier");
  QTest::keyClick(w.edit, Qt::Key_Backspace);
  EXPECT_EQ(picture(), prompted);
}

TEST_F(WindowTest, UndoWithTheKeysStaysInItsView) {
  EditWindow w;
  LCocoaEditViewImpl* other = LWindowTextViews::GetEditView(&w.dialog.get(), kOther);
  w.edit->setText("");
  w.edit->document()->clearUndoRedoStacks();
  QTest::keyClicks(w.edit, "abc");
  EditWindow::Focus(other);
  QTest::keyClicks(other, "xyz");
  // Back in the first view by a click: Ctrl+Z undoes its typing only.
  QTest::mouseClick(w.edit->viewport(), Qt::LeftButton, Qt::NoModifier, w.At(w.edit, 3));
  ASSERT_TRUE(w.edit->hasFocus());
  for (int i = 0; i < 3 && !w.Text(kEdit).empty(); i++) QTest::keyClick(w.edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w.Text(kEdit), "");
  EXPECT_EQ(w.Text(kOther), "xyz");
  QTest::keyClick(w.edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(w.Text(kEdit).empty()) << "redo brings the typing back";
  EXPECT_EQ(w.Text(kOther), "xyz");
  // The second view's undo is its own as well.
  EditWindow::Focus(other);
  QTest::keyClick(other, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_NE(w.Text(kOther), "xyz");
  EXPECT_FALSE(w.Text(kEdit).empty());
}

}  // namespace
