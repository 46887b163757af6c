// Edit views driven by control id and by typed keys in a shown window: the
// case, digit and length filters, single-line keys, the text-changed rule,
// line arithmetic, and the undoable character and paragraph formats.
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <string>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "gui/tests/ControlTestSupport.h"
#include "views/text/LCocoaEditViewImpl.h"
#include "views/text/LWindowTextViews.h"

using KWindowTest::SaveScreen;
using Commands = std::vector<u32>;

namespace {

constexpr i32 kEdit = 731;
constexpr u32 kCmdChanged = 5201;
constexpr u32 kCmdTooLong = 5202;

// Reads the text back by control id, the way a program does, so the lookup is exercised along with
// the view.
std::string Text(ControlDialog& d) {
  LStringLongTemplate<char> text;
  LWindowTextViews::GetItemTextLong(&d, kEdit, &text);
  return text.c_str();
}

// Gives the view the focus as well. A test that needs it unfocused at the start calls GetEditView
// itself.
LCocoaEditViewImpl* ShownEdit(ShownControlDialog& d) {
  LCocoaEditViewImpl* edit = LWindowTextViews::GetEditView(&d.get(), kEdit);
  edit->setFocus();
  return edit;
}

// The caller owns the dialog. The flags are captured by value, so the pointer given to AddEditView
// points into the lambda's own copy and not at the caller's variable.
ShownControlDialog* MakeEdit(const LEditFlags& flags) {
  return new ShownControlDialog(
      [flags](ControlDialog* d) { LWindowTextViews::AddEditView(d, kEdit, &flags, 10, 10, 300, 120); });
}

TEST_F(WindowTest, TypedTextIsFiltered) {
  struct Case {
    const char* what;
    LEditFlags flags;
    const char* typed;
    const char* expected;
  };
  // One flag each, so that a failing case points to a single filter.
  LEditFlags upper, lower, digits, single;
  upper.bUppercase = true;
  lower.bLowercase = true;
  digits.bNumber = true;
  single.bSingleLine = true;
  // In "a1b2" the letters are dropped and the digits stay, so a refused key does not stop the ones
  // after it. "ab|c" runs with both kinds of view: the single line drops Return and Tab and joins
  // to "abc", the other keeps both.
  const Case cases[] = {
      {"upper case", upper, "Bolt m8", "BOLT M8"},
      {"lower case", lower, "Bolt M8", "bolt m8"},
      {"digits only", digits, "a1b2", "12"},
      {"single line swallows breaks and tabs", single, "ab|c", "abc"},
      {"several lines take breaks", LEditFlags{}, "ab|c", "ab\n\tc"},
  };
  for (const Case& c : cases) {
    // The flags are given when a view is made, so each case needs a window of its own.
    std::unique_ptr<ShownControlDialog> d(MakeEdit(c.flags));
    LCocoaEditViewImpl* edit = ShownEdit(*d);
    // "|" stands for Return and Tab.
    for (const char* p = c.typed; *p; p++) {
      if (*p == '|') {
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Tab);
      } else {
        QTest::keyClicks(edit, QString(QChar(*p)));
      }
    }
    EXPECT_EQ(Text(d->get()), c.expected) << c.what;
  }
  // Pasted text goes through the same filter; letters alone over a
  // selection delete it.
  std::unique_ptr<ShownControlDialog> d(MakeEdit(digits));
  LCocoaEditViewImpl* edit = ShownEdit(*d);
  LWindowTextViews::SetItemText(&d->get(), kEdit, "555");
  // With everything selected, an empty result shows that the paste still replaced the selection
  // although the filter left nothing to insert. Had the paste been refused whole, "555" would
  // remain.
  edit->selectAll();
  QApplication::clipboard()->setText("no digits");
  edit->paste();
  EXPECT_EQ(Text(d->get()), "");
}

TEST_F(WindowTest, LengthLimitRefusesWholeChangesAndSaysSo) {
  std::unique_ptr<ShownControlDialog> d(MakeEdit(LEditFlags{}));
  LCocoaEditViewImpl* edit = ShownEdit(*d);
  LWindowSpecific::SetCommandId(edit, LEventKind::kTextTooLong, kCmdTooLong);
  // A limit of 10 leaves room for nine characters: eight are set, the typed "9" fits, and the "0"
  // after it is refused.
  edit->setMaximumTextLength(10);
  LWindowTextViews::SetItemText(&d->get(), kEdit, "12345678");
  // The expected text has the typed digits last, so the caret must be at the end first.
  edit->moveCursor(QTextCursor::End);
  (void)d->get().TakeCommands();
  QTest::keyClicks(edit, "9");
  EXPECT_EQ(Text(d->get()), "123456789") << "nine of ten is the most";
  // A key that fits sends nothing, so the command checked below can only come from the refused
  // one.
  EXPECT_TRUE(d->get().TakeCommands().empty());
  QTest::keyClicks(edit, "0");
  EXPECT_EQ(Text(d->get()), "123456789");
  EXPECT_EQ(d->get().TakeCommands(), Commands({kCmdTooLong}));
  // The limit reads back as it was set, not as the nine characters it admits.
  EXPECT_EQ(edit->maximumTextLength(), 10u);
}

TEST_F(WindowTest, TextChangedIsToldForTheUsersChangesOnly) {
  std::unique_ptr<ShownControlDialog> d(MakeEdit(LEditFlags{}));
  LCocoaEditViewImpl* edit = LWindowTextViews::GetEditView(&d->get(), kEdit);
  // The command is attached through the window by id, not on the view itself.
  d->get().SetTextChangeCommand(kEdit, kCmdChanged);
  // Set while another control has the focus: nothing is marked or sent.
  edit->clearFocus();
  LWindowTextViews::SetItemText(&d->get(), kEdit, "Delivered to the back door");
  EXPECT_FALSE(edit->isTextChanged());
  EXPECT_TRUE(d->get().TakeCommands().empty());
  // From here the view has the focus and the key counts as the user's: one key, one command.
  edit->setFocus();
  QTest::keyClicks(edit, "!");
  EXPECT_TRUE(edit->isTextChanged());
  EXPECT_EQ(d->get().TakeCommands(), Commands({kCmdChanged}));
  LWindowTextViews::SetPromptText(&d->get(), kEdit, "Notes for the supplier");
  SaveScreen(d->get().View(), "edit_view");
}

TEST_F(WindowTest, LineArithmetic) {
  std::unique_ptr<ShownControlDialog> d(MakeEdit(LEditFlags{}));
  LCocoaEditViewImpl* edit = LWindowTextViews::GetEditView(&d->get(), kEdit);
  struct Case {
    const char* text;
    u64 lines;
    u64 startOfLine1;
  };
  const Case cases[] = {{"", 0, 0}, {"ab\ncd", 2, 3}, {"ab\n", 1, 0}, {"one line", 1, 0}};
  for (const Case& c : cases) {
    edit->setText(c.text);
    EXPECT_EQ(edit->getNumberOfLinesBasedOnLineBreaks(), c.lines) << '"' << c.text << '"';
    EXPECT_EQ(edit->getCharIndexOfLine(1), c.startOfLine1) << '"' << c.text << '"';
  }
  edit->setText("ab\ncd");
  // The argument is a character index, not a line number: 0 lies in "ab" with its break, three
  // characters, and 4 lies in "cd", which has no break after it.
  EXPECT_EQ(edit->getLineLength(0), 3u) << "the line break counts";
  EXPECT_EQ(edit->getLineLength(4), 2u);
  EXPECT_EQ(edit->getLineFromCharIndex(4), 1u);
  EXPECT_EQ(edit->getLineFromCharIndex(1), 0u);
  // The window's own text operations reach the edit view too.
  d->get().SetItemText(kEdit, "through the window");
  char through[kLTextSize];
  EXPECT_STREQ(d->get().GetItemTextBuf(kEdit, through, sizeof(through)), "through the window");
  edit->setText("ab\ncd");
  // Only a lower bound, as wrapping can add lines to the two that the break makes.
  EXPECT_GE(edit->getNumberOfLinesWrappedText(), 2u);
  // Room for three characters and the closing null, so "ab\ncd" is cut after the break.
  char buf[4];
  edit->getText(buf, sizeof(buf));
  EXPECT_STREQ(buf, "ab\n");
  i32 start = 0, end = 0;
  // Character 3 is the "c". The end answered is the last selected character, so one character
  // gives the same number twice.
  LWindowTextViews::SelectEditChar(&d->get(), kEdit, 3);
  LWindowTextViews::GetEditSelection(&d->get(), kEdit, &start, &end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 3);
}

TEST_F(WindowTest, FormatsApplyToRangesAndUndoStepByStep) {
  LEditFlags rich;
  rich.bRichText = true;
  std::unique_ptr<ShownControlDialog> d(MakeEdit(rich));
  LCocoaEditViewImpl* edit = ShownEdit(*d);
  edit->setText("Bolts and nuts\nSecond paragraph");
  // Setting the text must not be left as an undo step, or the undoing below could go past the
  // formats and take the text away.
  edit->document()->clearUndoRedoStacks();

  // Ranges are a start and a length: 0, 5 is "Bolts", 6, 3 is "and" and 10, 4 is "nuts".
  edit->setBold(true, 0, 5);
  EXPECT_TRUE(edit->getBoldForRange(0, 5));
  EXPECT_FALSE(edit->getBoldForRange(0, 6)) << "the space after is not bold";
  edit->setUnderline(true, 6, 3);
  EXPECT_TRUE(edit->getUnderlineForRange(6, 3));
  // A null colour reads back as black here, while a null background below takes the background
  // away and reads back as an invalid colour.
  edit->setFontColor(nullptr, 10, 4);
  EXPECT_EQ(edit->getFontColorForRange(10, 4), QColor(Qt::black));
  const QColor yellow(Qt::yellow);
  edit->setBackColor(&yellow, 0, 3);
  EXPECT_EQ(edit->getBackColorForRange(0, 3), yellow);
  edit->setBackColor(nullptr, 0, 3);
  EXPECT_FALSE(edit->getBackColorForRange(0, 3).isValid());
  edit->setFont("DejaVu Serif", 0, 5);
  char family[kLTextSize];
  EXPECT_TRUE(edit->getFontForRange(0, 5, family));
  EXPECT_STREQ(family, "DejaVu Serif");
  // Eight characters reach past "Bolts" into text with the other font. A mixed range answers false
  // and empties the buffer.
  EXPECT_FALSE(edit->getFontForRange(0, 8, family)) << "two families";
  EXPECT_STREQ(family, "");
  edit->setFontSize(20, 6, 3);
  EXPECT_DOUBLE_EQ(edit->getFontSizeForRange(6, 3), 20);

  // A range inside a paragraph sets the whole paragraph.
  EXPECT_EQ(edit->getAlignmentX(20, 1), -1);
  // The second paragraph runs from 15 to 30. The range 18, 2 lies inside it, and reading at 15 and
  // at 30 shows that both ends were set.
  edit->setParagraphSpaceBefore(6, 18, 2);
  edit->setAlignmentX(2, 18, 2);
  EXPECT_FLOAT_EQ(edit->getParagraphSpaceBefore(15, 0), 6);
  EXPECT_EQ(edit->getAlignmentX(30, 0), 2);
  EXPECT_EQ(edit->getAlignmentX(0, 0), -1) << "the first paragraph is untouched";
  SaveScreen(d->get().View(), "edit_view_formats");

  // Each change is a step of undo, last first.
  edit->undo();
  // The alignment was the last change, so one undo must bring back -1.
  EXPECT_EQ(edit->getAlignmentX(30, 0), -1);
  while (edit->document()->isUndoAvailable() && edit->getBoldForRange(0, 5)) edit->undo();
  // Bold was the first change after the stacks were cleared, so the loop has to go back through
  // the later ones to reach it.
  EXPECT_FALSE(edit->getBoldForRange(0, 5));
  EXPECT_EQ(Text(d->get()), "Bolts and nuts\nSecond paragraph") << "undoing formats leaves the text";

  // Bold on an empty range is for what is typed next, and not undone.
  edit->moveCursor(QTextCursor::End);
  // The caret is at 31, the end of the text (14 + 1 + 16), while the range says 0. The X typed
  // there is bold all the same, so an empty range means the format at the caret.
  edit->setBold(true, 0, 0);
  EXPECT_TRUE(edit->getBoldForRange(0, 0));
  QTest::keyClicks(edit, "X");
  EXPECT_TRUE(edit->getBoldForRange(31, 1));

  u64 location = 0, length = 0;
  edit->moveCursor(QTextCursor::Start);
  edit->moveCursor(QTextCursor::Right);
  edit->moveCursor(QTextCursor::Right);
  edit->moveCursor(QTextCursor::Right);
  // Three steps right put the caret at 3 with nothing selected; the range answered is the one
  // character before it, at 2.
  edit->getSelectionRange(&location, &length);
  EXPECT_EQ(location, 2u);
  EXPECT_EQ(length, 1u);
}

}  // namespace

TEST_F(WindowTest, EditViewsMadeUnplacedTakeTheirFlagsAndTextsFromStrings) {
  constexpr i32 kSingle = 732;
  ShownControlDialog d([](ControlDialog* d) {
    LEditFlags multi;
    multi.bVerticalScroll = true;
    // Set so that the mixed-case text further down can show the filter leaving it alone.
    multi.bUppercase = true;
    LWindowTextViews::CreateEditView(d, kEdit, &multi);
    LEditFlags single;
    single.bSingleLine = true;
    // Asked for on purpose: the scroll bars checked below are off only because CreateEditView
    // clears both flags for a single line.
    single.bVerticalScroll = single.bHorizontalScroll = true;
    LWindowTextViews::CreateEditView(d, kSingle, &single);
  });
  LCocoaEditViewImpl* multi = LWindowTextViews::GetEditView(&d.get(), kEdit);
  LCocoaEditViewImpl* single = LWindowTextViews::GetEditView(&d.get(), kSingle);
  ASSERT_NE(multi, nullptr);
  ASSERT_NE(single, nullptr);
  EXPECT_LT(multi->y(), 0) << "made unplaced, for a later SetItemRect";
  EXPECT_EQ(multi->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(single->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "a single line never scrolls";
  EXPECT_EQ(single->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  const LStringLongTemplate<char> note("Shelf B, second row");
  LWindowTextViews::SetItemTextFromString(&d.get(), kEdit, &note);
  EXPECT_EQ(Text(d.get()), "Shelf B, second row") << "the program's own text is not filtered";
  LWindowTextViews::SetItemTextFromString(&d.get(), kEdit, nullptr);
  EXPECT_EQ(Text(d.get()), "");
  d->SetItemRect(kEdit, 10, 10, 300, 80);
  // Set again because the null string before it emptied the view, and the picture should show
  // text.
  LWindowTextViews::SetItemTextFromString(&d.get(), kEdit, &note);
  SaveScreen(d->View(), "edit_view_unplaced_then_placed");
}
