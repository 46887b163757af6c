// Message boxes, the three-button question and the message dialog with its
// command links, driven the way a person answers them.
#include <gmock/gmock.h>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "gui/LAppModal.h"
#include "gui/LMessageBox.h"
#include "gui/cocoa/LCocoaImageControlImpl.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/tests/ControlLayoutChecks.h"
#include "gui/tests/ControlTestSupport.h"
#include "views/dialogs/LCommandLinkButton.h"
#include "views/dialogs/LDialogUnits.h"
#include "views/dialogs/LMessageDialog.h"
#include "views/dialogs/LShowMessage.h"

using KDialogTest::ClickModal;
using KDialogTest::ModalContent;
using KDialogTest::WhenModal;
using KWindowTest::After;

namespace {

// How many push buttons the modal window shows.
int VisibleButtons() {
  int count = 0;
  // Ids 1 to 3 are the push buttons. A control that does not exist comes back as null and counts
  // as not shown, just like a hidden one, so the null test has to come before isVisible.
  for (i32 id = 1; id <= 3; ++id) {
    if (QWidget* button = KDialogTest::ModalControl(id); button && button->isVisible()) ++count;
  }
  return count;
}

// Run blocks until a button is clicked, so the script is handed to WhenModal first and does its
// reading before the click that ends the box. In each row the answer is the number of the button
// clicked. That holds too when the second label is empty and only the third is given: two buttons
// show, and the second of them answers 2.
TEST_F(WindowTest, MessageBoxAnswersByTheButtonsItShows) {
  struct Case {
    const char* label;
    const char* second;
    const char* third;
    i32 click;  // the alert's own button, 1 = first shown
    int shown;
    i32 expected;
  };
  const Case cases[] = {
      {"one button", "", "", 1, 1, 1},
      {"second of two", "Cancel", "", 2, 2, 2},
      {"third label without a second: the alert's second button answers 2", "", "Proceed", 2, 2, 2},
      {"third of three", "Cancel", "Proceed", 3, 3, 3},
      {"first of three", "Cancel", "Proceed", 1, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LMessageBox box(nullptr, "The file has no extension.", "Selection Has No File Extension");
    std::strcpy(box.szFirstButton, "Repeat Selection");
    std::strcpy(box.szSecondButton, c.second);
    std::strcpy(box.szThirdButton, c.third);
    // VisibleButtons cannot return -1, so a script that never ran fails the check below.
    int shown = -1;
    WhenModal([&] {
      shown = VisibleButtons();
      if (c.click == 3) KDialogTest::SaveModal("message-box-three-buttons");
      ClickModal(c.click);
    });
    EXPECT_EQ(box.Run(), c.expected);
    EXPECT_EQ(shown, c.shown);
    EXPECT_FALSE(box.bSuppressionState);
  }
}

// The heading and the text show whole, however many lines the text wraps
// to, and nothing lies on top of anything else.
TEST_F(WindowTest, MessageBoxShowsItsHeadingAndTextWhole) {
  struct Case {
    const char* label;
    const char* text;
    bool bSuppression;
    // Labels of the first, second and third button; an empty string leaves that button out.
    const char* buttons[3];
  };
  const Case cases[] = {
      {"one line", "The file has no extension.", false, {"OK", "", ""}},
      {"two lines", "Are you sure you want to delete the selected item(s)?", false, {"OK", "", ""}},
      {"several lines and a check box",
       "A request to transfer 2 of each of the following items from Main Warehouse to Store has been submitted:\n\n"
       "W1\nB2",
       true,
       {"OK", "", ""}},
      {"three long button labels",
       "Do you want Kestrova Stock Manager to continue working in the background?",
       false,
       {"Continue in Background", "Cancel", "Close Program"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LMessageBox box(nullptr, c.text, "Delete Items");
    std::strcpy(box.szFirstButton, c.buttons[0]);
    std::strcpy(box.szSecondButton, c.buttons[1]);
    std::strcpy(box.szThirdButton, c.buttons[2]);
    box.bShowSuppression = c.bSuppression;
    std::strcpy(box.szSuppressionLabel, "Display this message for future transfers");
    std::vector<std::string> cut, overlaps;
    // Stays false until the script has run. The two lists above would also be empty without it, so
    // this flag is what proves that the layout was looked at.
    bool bButtonsInside = false;
    WhenModal([&] {
      cut = KWindowTest::CutControlTexts(ModalContent());
      overlaps = KWindowTest::OverlappingControls(ModalContent());
      bButtonsInside = true;
      for (i32 id = 1; id <= 3; id++) {
        QWidget* button = KDialogTest::ModalControl(id);
        // geometry() is in the coordinates of the button's parent and rect() in those of the
        // content, so the comparison holds for buttons that are direct children of the content.
        if (button && button->isVisible() && !ModalContent()->rect().contains(button->geometry()))
          bButtonsInside = false;
      }
      // The picture takes its name from the case: a check box gives "long", otherwise a second
      // label gives "buttons", and the two plain texts share "lines".
      KDialogTest::SaveModal((std::string("message-box-") + (c.bSuppression    ? "long"
                                                             : c.buttons[1][0] ? "buttons"
                                                                               : "lines"))
                                 .c_str());
      ClickModal(1);
    });
    (void)box.Run();
    EXPECT_TRUE(bButtonsInside) << "a button runs past the box's edge";
    EXPECT_THAT(cut, ::testing::IsEmpty());
    EXPECT_THAT(overlaps, ::testing::IsEmpty());
  }
}

// The call passes the third label before the second. From "Repeat Selection", "Use .TXT",
// "Cancel", button 2 gets "Cancel" and button 3 gets "Use .TXT". The answer is the number of the
// button, not the position of the argument, so 2 means Cancel here.
TEST_F(WindowTest, ThreeButtonQuestionTakesItsLabelsFirstThirdSecond) {
  char labels[3][kLTextSize] = {};
  WhenModal([&] {
    // The labels are copied out while the box is still open, because the click after the loop ends
    // it. Button 1 goes to row 0, button 3 to row 2.
    for (i32 id = 1; id <= 3; ++id) {
      LWindow* box = LWindowFromView(ModalContent());
      ASSERT_NE(box, nullptr);
      box->GetButtonText(id, labels[id - 1]);
    }
    ClickModal(2);
  });
  EXPECT_EQ(LShowMessageThreeButtons(nullptr, "Repeat?", "Selection Has Different File Extension", "Repeat Selection",
                                     "Use .TXT", "Cancel"),
            2);
  EXPECT_STREQ(labels[0], "Repeat Selection");
  EXPECT_STREQ(labels[1], "Cancel");
  EXPECT_STREQ(labels[2], "Use .TXT");
}

// Two modal loops are nested: RunModal holds the outer dialog, and LShowMessage, called from
// within it, holds the box until its button is clicked. The menu's state is read with both open,
// with only the dialog left, and after both have ended.
TEST_F(WindowTest, AMessageBoxOverAModalDialogKeepsTheMenuOffUntilTheLastEnds) {
  KDialogTest::MenuWatch menu;
  ControlDialog dialog;
  // Both start as false, the failing value, so a callback that never ran cannot pass for a menu
  // that was off.
  bool bOffDuringBox = false, bOffAfterBox = false;
  int countDuringBox = 0;
  dialog.fnOnReady = [&] {
    // LShowMessage blocks, so it is put off to a later turn of the event loop, which lets the
    // ready callback return first.
    After(0, [&] {
      // The outer dialog is already modal when this script is registered, so its window is passed
      // as well; the script is meant for the box above it.
      WhenModal(
          [&] {
            bOffDuringBox = !KDialogTest::MenuWatch::bEnabled;
            countDuringBox = LGetAppModalCount();
            ClickModal(1);
          },
          dialog.PlatformWindow());
      LShowMessage(dialog.View(), "Counted.", "Stock Count");
      // The box is gone but the dialog is still modal, so the menu must not be back yet. This is
      // read before EndDialog, which lets RunModal return.
      bOffAfterBox = !KDialogTest::MenuWatch::bEnabled;
      dialog.EndDialog(kLCmdOK);
    });
  };
  dialog.Create(300, 120, kLStyleDialog, false, nullptr);
  EXPECT_TRUE(dialog.RunModal(nullptr, kLPlaceOnScreen));
  EXPECT_TRUE(bOffDuringBox);
  // One for the dialog and one for the box on top of it.
  EXPECT_EQ(countDuringBox, 2);
  EXPECT_TRUE(bOffAfterBox);
  EXPECT_TRUE(KDialogTest::MenuWatch::bEnabled);
  EXPECT_EQ(LGetAppModalCount(), 0);
  // Off once and on once, however deep the nesting.
  EXPECT_EQ(KDialogTest::MenuWatch::iSwitches, 2);
}

// The number in each row is what Run answers when that option is chosen; it is not the id of the
// link's control. The row with 0 and a null title ends the list, and a null note leaves the option
// with its title alone. A single & marks a mnemonic, and && stands for a real ampersand.
const LMessageDialogButton kRateOptions[] = {
    {11, "Rate Kestrova now", "Opens the web page where you can leave a rating"},
    {12, "Remind me later", nullptr},
    {13, "No &thanks", "Don't ask again && don't remind me"},
    {0, nullptr, nullptr},
};

// Links are numbered by their place in the list, so kFirstLinkId + 1 is the second row, and Run
// turns that into the row's own number, 12. Cancel and Escape both answer -1, which no row of the
// list uses.
TEST_F(WindowTest, MessageDialogAnswersTheChosenOptionOrMinusOne) {
  struct Case {
    const char* label;
    std::function<void()> act;
    i32 expected;
  };
  const Case cases[] = {
      {"second link", [] { ClickModal(LMessageDialog::kFirstLinkId + 1); }, 12},
      {"third link", [] { ClickModal(LMessageDialog::kFirstLinkId + 2); }, 13},
      {"Cancel", [] { ClickModal(i32(kLCmdCancel)); }, -1},
      {"Escape", [] { QTest::keyClick(KDialogTest::ModalWindow(), Qt::Key_Escape); }, -1},
      {"Return chooses nothing",
       [] {
         // Return has to leave the dialog open, so the script must end it itself a moment later.
         // Had Return picked an option, Run would have answered 11, 12 or 13 in place of -1.
         QTest::keyClick(KDialogTest::ModalWindow(), Qt::Key_Return);
         After(100, [] { ClickModal(i32(kLCmdCancel)); });
       },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LMessageDialog dialog(nullptr, "Kestrova", "Do you like Kestrova?", "Tell us what you think.", kRateOptions);
    WhenModal([&] {
      if (c.expected == 12) KDialogTest::SaveModal("message-dialog");
      c.act();
    });
    EXPECT_EQ(dialog.Run(), c.expected);
  }
}

TEST_F(WindowTest, CommandLinksDropMnemonicsAndPostOnlyAClickInside) {
  // The link is 400 wide and 80 high, which places the click at (50, 20) inside it and the release
  // at (500, 300) outside.
  ShownControlDialog shown([](ControlDialog* d) {
    LAddCommandLink(d, 200, kRateOptions[2].title, kRateOptions[2].note);
    d->SetItemRect(200, 10, 10, 400, 80);
  });
  auto* link = dynamic_cast<LCocoaPaintedCommandLink*>(shown.Control(200));
  ASSERT_NE(link, nullptr);
  // "No &thanks" loses its mnemonic mark, while the && in the note becomes a single &.
  EXPECT_STREQ(link->cmdLinkBtn()->szTitle, "No thanks");
  EXPECT_STREQ(link->cmdLinkBtn()->szNote, "Don't ask again & don't remind me");

  QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(50, 20));
  // The command is posted rather than delivered during the click, so the test has to let events
  // run before it looks. The command carries the link's control id.
  ASSERT_TRUE(KWindowTest::WaitFor([&] { return !shown->commands.empty(); }));
  EXPECT_EQ(shown->TakeCommands(), std::vector<u32>{200});

  // Pressed, dragged out and released outside: nothing.
  QTest::mousePress(link, Qt::LeftButton, {}, QPoint(50, 20));
  // The move is built by hand so that it reports the left button as held: no button caused the
  // event, but the left one is down, as in a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(500, 300), link->mapToGlobal(QPointF(500, 300)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(link, &move);
  QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(500, 300));
  // A command posted by mistake would arrive only after some events have run; without this wait
  // the list could be empty merely because it was read too early.
  QTest::qWait(50);
  EXPECT_TRUE(shown->TakeCommands().empty());
  EXPECT_FALSE(link->cmdLinkBtn()->bPressed);
  EXPECT_FALSE(link->cmdLinkBtn()->bHover);

  // A long note wraps at 62 characters, so the link is no wider than that
  // plus its indents; a short note leaves the title to set the width.
  i32 w = 0, h = 0;
  LGetCommandLinkIdealSize(&shown.get(), 200, &w, &h);
  const LDialogUnits u(&shown.get());
  EXPECT_GT(h, 0);
  // 62 characters for the note plus an indent of 1.25 + 0.25 + 2 = 3.5 on either side, so about 69
  // character widths in all.
  EXPECT_LE(w, u.W(62) + 2 * (u.W(1.25f) + u.W(0.25f) + u.W(2)));
  // Both start at 1 so that the zeros below prove the call wrote them: an id without a control
  // gives the size 0 by 0 and does not leave the caller's values as they were.
  i32 missingW = 1, missingH = 1;
  LGetCommandLinkIdealSize(&shown.get(), 999, &missingW, &missingH);
  EXPECT_EQ(missingW, 0);
  EXPECT_EQ(missingH, 0);
  KWindowTest::SaveScreen(shown->PlatformWindow(), "command-link");
}

// A title and a note on one line each make a link of one height, whatever
// their last letters: a title that ends in a letter reaching past its
// advance (the "r" of Twitter) is still one line.
TEST_F(WindowTest, CommandLinksWithOneLineTextsAreEquallyHigh) {
  struct Case {
    const char* title;
    const char* note;
  };
  const Case cases[] = {
      {"Follow version updates on Facebook", "Select if you have a Facebook account"},
      {"Follow version updates on Twitter", "Select if you have a Twitter account"},
      {"Sign up for the newsletter", "Select if you use email"},
      {"Continue installing English (v 8.04)", ""},
  };
  ShownControlDialog shown([&](ControlDialog* d) {
    for (i32 i = 0; i < 4; ++i) LAddCommandLink(d, 200 + i, cases[i].title, cases[i].note);
  });
  std::vector<i32> heights;
  for (i32 i = 0; i < 4; ++i) {
    // The height asked for is the ideal one, worked out from the texts, so the links need no
    // rectangle of their own here.
    i32 w = 0, h = 0;
    LGetCommandLinkIdealSize(&shown.get(), 200 + i, &w, &h);
    heights.push_back(h);
  }
  // Without a note the link is lower by the note's line and its gap.
  EXPECT_EQ(heights[1], heights[0]) << cases[1].title;
  EXPECT_EQ(heights[2], heights[0]) << cases[2].title;
  EXPECT_LT(heights[3], heights[0]) << cases[3].title;
}

TEST_F(WindowTest, ButtonRowStandsInCharacterUnits) {
  ShownControlDialog shown(
      [](ControlDialog* d) {
        // Cancel is created before OK, yet OK must end up rightmost with Cancel to its left and
        // Help at the left margin: the row is ordered by command id, not by creation.
        d->CreateButtonDefault(i32(kLCmdCancel), "Cancel");
        d->CreateButtonDefault(i32(kLCmdOK), "OK");
        d->CreateButtonDefault(i32(kLCmdHelp), "");
      },
      500, 200);
  i32 w = 0, h = 0;
  shown->GetClientSize(&w, &h);
  shown->LayoutDialogButtons(0, 0, w, h);
  const LDialogUnits u(&shown.get());
  i32 x, y, bw, bh;
  ASSERT_TRUE(shown->GetItemRect(i32(kLCmdOK), &x, &y, &bw, &bh));
  // The row is laid out from the right, so the right edge, x + bw, is what has to meet the margin;
  // the width itself depends on the label and only has a lower limit.
  EXPECT_EQ(x + bw, w - u.Margin());
  EXPECT_EQ(y, h - u.ControlHeight() - u.TopMargin());
  EXPECT_EQ(bh, u.ControlHeight());
  EXPECT_GE(bw, u.MinButtonWidth());
  // Kept because the next GetItemRect overwrites x.
  const i32 okLeft = x;
  ASSERT_TRUE(shown->GetItemRect(i32(kLCmdCancel), &x, &y, &bw, &bh));
  EXPECT_EQ(x + bw, okLeft - u.ButtonGap());
  EXPECT_GE(bw, u.MinButtonWidth());
  ASSERT_TRUE(shown->GetItemRect(i32(kLCmdHelp), &x, &y, &bw, &bh));
  EXPECT_EQ(x, u.Margin());
  // Help has no label and is a square, as wide as a control is high, so the minimum button width
  // does not apply to it.
  EXPECT_EQ(bw, u.ControlHeight());
  EXPECT_EQ(bh, u.ControlHeight());
  // An id that no control has measures as 0, but id 0 is accepted and the text is still measured.
  EXPECT_EQ(LMeasureControlTextHeight(&shown.get(), 4242, "text", 100), 0);
  EXPECT_GT(LMeasureControlTextHeight(&shown.get(), 0, "text", 100), 0);
}

}  // namespace

namespace {

// The report of a run over many orders, one line each: far more than 4 KB.
std::string ManyOrdersReport() {
  std::string text;
  // Adding 10000 keeps each number at five digits, so each line has 47 characters with its line
  // break. 150 lines make 7,050, and the 25 of the last line bring the report to 7,075, just over
  // the 7,000 the test asks for.
  for (int order = 1; order <= 150; ++order)
    text += "Order PO-" + std::to_string(10000 + order) + " sent to Orrindale Supplies Ltd.\n";
  text += "Last line of the results.";
  return text;
}

}  // namespace

TEST_F(WindowTest, MessageBoxShowsABodyOfAnyLengthWholeWithItsButtonsOnTheScreen) {
  const std::string report = ManyOrdersReport();
  ASSERT_GT(report.size(), 7000u);
  LMessageBox box(nullptr, report.c_str(), "Results");
  std::string shown;
  bool bButtonOnScreen = false;
  WhenModal([&] {
    // The body has id 12 whether it is a plain label or a scrolling text view. One of the two
    // casts below succeeds and fills in the text; with any other widget it would stay empty.
    QWidget* body = KDialogTest::ModalControl(12);
    if (auto* label = qobject_cast<QLabel*>(body)) shown = label->text().toStdString();
    if (auto* view = qobject_cast<QPlainTextEdit*>(body)) shown = view->toPlainText().toStdString();
    QWidget* button = KDialogTest::ModalControl(1);
    const QRect screen = ModalContent()->screen()->availableGeometry();
    // The button's corner is mapped to global coordinates because the screen's area is given in
    // those. availableGeometry leaves out space reserved for panels and the like, so a button
    // beneath one counts as off the screen.
    bButtonOnScreen = button && screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
    KDialogTest::SaveModal("message-box-long-report");
    ClickModal(1);
  });
  EXPECT_EQ(box.Run(), 1);
  EXPECT_EQ(shown.size(), report.size());
  // The last line is 25 characters long, so this compares exactly the tail, the part a length
  // limit would cut.
  EXPECT_EQ(shown.substr(shown.size() - 25), "Last line of the results.");
  EXPECT_EQ(shown, report);
  EXPECT_TRUE(bButtonOnScreen) << "the OK button is off the screen";
}

namespace {

// How many lines of text a widget shows: bands of rows with dark pixels,
// apart by rows without.
int DrawnLines(QWidget* widget) {
  const QImage picture = widget->grab().toImage();
  int lines = 0;
  bool bInk = false;
  for (int y = 0; y < picture.height(); ++y) {
    bool bRowInk = false;
    for (int x = 0; x < picture.width() && !bRowInk; ++x) bRowInk = qGray(picture.pixel(x, y)) < 128;
    // A line is counted where ink begins after an empty row: ink in rows 3 to 9 and 13 to 19 gives
    // 2. It needs dark text on a light ground, and lines whose letters touch would count as one.
    if (bRowInk && !bInk) ++lines;
    bInk = bRowInk;
  }
  return lines;
}

}  // namespace

// A word longer than the line (a long code, a field of an imported file)
// breaks where the line ends and shows whole, in the label or, when the
// text is too long for the screen, in the scrolling text without a sideways
// scroll bar.
TEST_F(WindowTest, MessageBoxWrapsAWordLongerThanItsLine) {
  std::string code;
  for (int i = 0; i < 12; ++i) code += "COFFEE-BEANS-250G-";
  // Parentheses are needed here: they make 6,000 copies of the digit, where braces would be read
  // as a list of characters.
  std::string field(6000, '7');
  struct Case {
    const char* label;
    std::string text;
    bool bScrolls;
  };
  const Case cases[] = {
      {"a code of 216 characters", "The code " + code + " is not valid.", false},
      {"a field of 6,000 characters", "The cost \"" + field + "\" of item ABC is not a number.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LMessageBox box(nullptr, c.text.c_str(), "Import Items");
    std::string shown;
    int lines = 0;
    int linesNeeded = 0;
    // Only the scrolling view sets this, so -1 means the text was in a label, and the check for 0
    // fails then too.
    int sideways = -1;
    WhenModal([&] {
      QWidget* body = KDialogTest::ModalControl(12);
      if (auto* label = qobject_cast<QLabel*>(body)) {
        shown = label->text().toStdString();
        lines = DrawnLines(label);
        // The longest word alone takes this many lines of the label's width.
        const QString word = QString::fromStdString(c.text).split(' ').at(2);
        // The code is the third word, hence at(2). The advance is a floating-point number, so the
        // division keeps its fraction and a word 2.3 labels wide needs 3 lines.
        linesNeeded = int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(word) / label->width()));
      }
      if (auto* view = qobject_cast<QPlainTextEdit*>(body)) {
        shown = view->toPlainText().toStdString();
        sideways = view->horizontalScrollBar()->maximum();
      }
      KDialogTest::SaveModal(c.bScrolls ? "message-box-long-field" : "message-box-long-code");
      ClickModal(1);
    });
    (void)box.Run();
    EXPECT_EQ(shown, c.text);
    if (c.bScrolls) {
      EXPECT_EQ(sideways, 0) << "the text scrolls sideways (or shows in a label)";
    } else {
      // Guards the case itself: if the code fitted on one line, the check below would say nothing
      // about breaking a word.
      EXPECT_GE(linesNeeded, 2);
      // The rest of the sentence has to add at least one line to those the code needs by itself,
      // so 3 needed means 4 or more drawn. Text running past the edge would give fewer.
      EXPECT_GE(lines, linesNeeded + 1) << "the code runs past the label's edge";
    }
  }
}

TEST_F(WindowTest, MessageBoxShowsTheIconOfItsStyle) {
  struct Case {
    i32 style;
    QStyle::StandardPixmap icon;
  };
  for (const Case c : {Case{0, QStyle::SP_MessageBoxWarning}, Case{1, QStyle::SP_MessageBoxInformation},
                       Case{2, QStyle::SP_MessageBoxCritical}}) {
    SCOPED_TRACE(c.style);
    LMessageBox box(nullptr, "The stock of COFFEE-250 is below its warning level.", "Low Stock");
    box.iAlertStyle = c.style;
    QImage shown;
    WhenModal([&] {
      // Control 13 holds the icon. If it is missing or of another type the image stays null, and
      // the assertion below stops the test before two images are compared.
      if (auto* image = dynamic_cast<LCocoaImageControlImpl*>(KDialogTest::ModalControl(13))) shown = image->image();
      ClickModal(1);
    });
    (void)box.Run();
    const QImage expected = QApplication::style()->standardIcon(c.icon).pixmap(96).toImage();
    ASSERT_FALSE(shown.isNull());
    // Images of different formats can compare as unequal even when they look the same, so both are
    // brought to one format first. The expected icon is taken at size 96, which the box has to use
    // as well.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
  }
}
