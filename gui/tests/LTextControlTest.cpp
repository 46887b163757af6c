// Text inputs and static texts driven by id with QTest typing: the commands
// their editing sends, the number filter, and reading texts back.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstring>
#include <string>

#include "ControlTestSupport.h"
#include "foundation/LStringLongTemplate.h"
#include "gui/LControlFormats.h"
#include "gui/cocoa/LCocoaTextInputImpl.h"
#include "gui/cocoa/LCocoaTextStaticImpl.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/cocoa/LNumberValueFormatter.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LGuiBrush.h"
#include "views/LGuiColor.h"

using Commands = std::vector<u32>;
using KWindowTest::WaitFor;

namespace {

constexpr i32 kInput = 201;
constexpr i32 kOther = 202;

// Two inputs give the focus somewhere to go, so a test can make the first one lose it.
void BuildTwoInputs(ControlDialog* d) {
  LTextInputFormat format;
  d->AddTextInput(kInput, &format, 10, 10, 200);
  d->AddTextInput(kOther, &format, 10, 40, 200);
}

}  // namespace

TEST_F(WindowTest, TextInputWithoutCommandSendsItsIdOnEveryKeystrokeAndWhenItLosesFocus) {
  ShownControlDialog dialog(BuildTwoInputs);
  QWidget* input = dialog.Control(kInput);
  input->setFocus();
  QTest::keyClicks(input, "abc");
  // TakeCommands also empties the record, so each later check sees just what was sent since the
  // previous one.
  EXPECT_EQ(dialog->TakeCommands(), (Commands{kInput, kInput, kInput}));
  char buf[kLTextSize];
  EXPECT_STREQ(dialog->GetItemTextBuf(kInput, buf, sizeof(buf)), "abc");
  dialog->SetFocus(kOther);
  // Whether the focus really moved decides how editing ends here; both ways must report the id
  // exactly once.
  if (!input->hasFocus()) {
    EXPECT_EQ(dialog->TakeCommands(), Commands{kInput});
  } else {
    // Without an active window the toolkit moves no focus; ending editing
    // the way OK does must still report it.
    LWindowSpecific::EndEditing(input->window());
    EXPECT_EQ(dialog->TakeCommands(), Commands{kInput});
  }
}

TEST_F(WindowTest, BoundCommandsReplaceTheIdAndProgramTextSendsTheSameAsTyping) {
  ShownControlDialog dialog(BuildTwoInputs);
  dialog->SetTextChangeCommand(kInput, 5000);
  dialog->SetLostFocusCommand(kInput, 5001);
  QWidget* input = dialog.Control(kInput);
  input->setFocus();
  // The first change after taking the focus also says that editing began.
  QTest::keyClicks(input, "ab");
  EXPECT_EQ(dialog->TakeCommands(), (Commands{5000, 5000, 5000}));
  // Typing has already begun the editing, so this change sends one command and not the extra one
  // for the beginning.
  dialog->SetItemText(kInput, "set by code");
  EXPECT_EQ(dialog->TakeCommands(), Commands{5000});
  dialog->SetItemInt(kInput, -42);
  EXPECT_EQ(dialog->TakeCommands(), Commands{5000});
  EXPECT_EQ(dialog->GetItemInt(kInput), -42);
  auto* typed = dynamic_cast<LCocoaTextInputImpl*>(input);
  EXPECT_TRUE(typed->isTextChanged());
  // Ending the editing sends the bound 5001 in place of the input's id.
  LWindowSpecific::EndEditing(input->window());
  EXPECT_EQ(dialog->TakeCommands(), Commands{5001});
}

TEST_F(WindowTest, PasswordInputSendsOnlyBoundCommands) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LTextInputFormat format;
    format.password = true;
    d->AddTextInput(kInput, &format, 10, 10, 200);
  });
  auto* input = dynamic_cast<QLineEdit*>(dialog.Control(kInput));
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->echoMode(), QLineEdit::Password);
  QTest::keyClicks(input, "pw");
  // A plain input would have sent its id twice here; a password input with nothing bound stays
  // silent.
  EXPECT_EQ(dialog->TakeCommands(), Commands{});
  dialog->SetTextChangeCommand(kInput, 77);
  QTest::keyClicks(input, "x");
  EXPECT_EQ(dialog->TakeCommands(), Commands{77});
  char buf[kLTextSize];
  dialog->GetItemText(kInput, buf);
  // The letters typed before a command was bound are in the text too: silence affects the
  // commands, not the editing.
  EXPECT_STREQ(buf, "pwx");
}

TEST_F(WindowTest, NumberOnlyInputRefusesLettersWithABubbleTip) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LTextInputFormat format;
    format.numberOnly = true;
    d->AddTextInput(kInput, &format, 10, 10, 120);
  });
  auto* input = dynamic_cast<QLineEdit*>(dialog.Control(kInput));
  input->setFocus();
  struct Case {
    const char* typed;
    const char* shown;
    bool bRefused;
  };
  const Case cases[] = {
      {"-", "-", false},    // a lone minus sign while typing
      {"12", "12", false},  // digits
      {"12a", "12", true},  // a letter after digits
      {"x", "", true},      // a letter alone
      {"-7", "-7", false},  // a negative number
      {"1.5", "15", true},  // no fractions: the point is refused, the digits stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each row starts from an empty input; otherwise the digits of the row before would stand in
    // front of the new ones.
    input->clear();
    // A tip left from an earlier row would satisfy the wait below without this row having refused
    // anything.
    dialog->HideBubbleTip();
    QTest::keyClicks(input, c.typed);
    // Keys are filtered one at a time: for "1.5" the 1 goes in, the point is refused and the 5 is
    // added to what stands there, giving "15".
    EXPECT_EQ(input->text().toStdString(), c.shown);
    if (!c.bRefused) continue;
    // The tip may appear only after events have run, so the test waits for it. The pointer is
    // checked first because there may be no tip yet.
    ASSERT_TRUE(WaitFor([&] { return dialog->WindowBubbleTip()->tip && dialog->WindowBubbleTip()->tip->isShown(); }));
    EXPECT_EQ(dialog->WindowBubbleTip()->tip->text().toStdString(), "You can only type a number here.");
    EXPECT_EQ(dialog->WindowBubbleTip()->anchor, input);
  }
  // Typing again takes the hint away.
  QTest::keyClicks(input, "3");
  EXPECT_FALSE(dialog->WindowBubbleTip()->tip->isShown());
}

TEST(NumberValueFormatter, AcceptsIntegersWhileTyping) {
  const struct {
    const char* text;
    bool bValid;
  } cases[] = {{"", true},   {"-", true},    {"0", true},   {"-15", true}, {"+3", true},   {" 12 ", true},
               {"a", false}, {"12a", false}, {"--", false}, {"1-", false}, {"1 2", false}, {"0x10", false}};
  LNumberValueFormatter formatter;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QString text = QString::fromLatin1(c.text);
    // The cursor is placed at the end, as it is after typing.
    int pos = int(text.size());
    // Unfinished texts such as "" and "-" must be Acceptable, not merely Intermediate, for their
    // rows to pass.
    EXPECT_EQ(formatter.validate(text, pos) == QValidator::Acceptable, c.bValid);
    EXPECT_EQ(formatter.errorDescription().isEmpty(), c.bValid);
  }
  // With a limit of 3, the four digits of "1234" are refused although they form a valid integer.
  formatter.setMaximumTextLength(3);
  QString tooLong = QStringLiteral("1234");
  int pos = 4;
  EXPECT_EQ(formatter.validate(tooLong, pos), QValidator::Invalid);
  EXPECT_TRUE(formatter.errorDescription().isEmpty()) << "a length refusal has no message";
  QString partial = QStringLiteral("-");
  pos = 1;
  (void)formatter.validate(partial, pos);
  // The validated "-" is remembered and returned in place of the number's own text, so a lone
  // minus being typed is not replaced by "0". Clearing the partial string brings the number's text
  // back.
  EXPECT_EQ(formatter.editingString(QStringLiteral("0")).toStdString(), "-");
  formatter.clearPartialString();
  EXPECT_EQ(formatter.editingString(QStringLiteral("0")).toStdString(), "0");
}

TEST_F(WindowTest, TextGettersCutToTheBufferAndAnswerNullForOtherControls) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LTextInputFormat format;
    d->AddTextInput(kInput, &format, 10, 10, 200);
    d->CreateStaticText(kOther, "Quantity");
    d->AddPushButton(203, "OK?", 10, 60, 80, 24);
  });
  dialog->SetItemText(kInput, "sixsix");
  // Four bytes hold three characters and the terminator, so "sixsix" is cut to "six".
  char small[4];
  EXPECT_STREQ(dialog->GetItemTextBuf(kInput, small, sizeof(small)), "six");
  // The junk shows that a control without readable text, here the push button, empties the buffer
  // as well as answering null.
  char buf[kLTextSize] = "junk";
  EXPECT_EQ(dialog->GetItemTextBuf(203, buf, sizeof(buf)), nullptr);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(dialog->GetItemTextBuf(999, buf, sizeof(buf)), nullptr);
  EXPECT_STREQ(dialog->GetItemTextBuf(kOther, buf, sizeof(buf)), "Quantity");
  dialog->SetItemText(kInput, "  padded  ");
  dialog->GetItemTextTrimmed(kInput, buf);
  EXPECT_STREQ(buf, "padded");
  const std::string longText(1000, 'q');
  LStringLong text(longText.c_str());
  dialog->SetItemTextLong(kInput, &text);
  LStringLong back;
  dialog->GetItemTextLong(kInput, &back);
  EXPECT_EQ(std::string(back.c_str()), longText);
  // The control still holds all 1000 characters; reading into the fixed buffer keeps the first 259
  // and the terminator.
  dialog->GetItemText(kInput, buf);
  EXPECT_EQ(std::strlen(buf), 259u);
  // "Quantity" is not a number, so it reads as 0, which a caller cannot tell from a real zero.
  EXPECT_EQ(dialog->GetItemInt(kOther), 0);
  // Multi-byte text survives the round trip.
  dialog->SetItemText(kInput,
                      "Gr\xc3\xb6\xc3\x9f"
                      "e");
  dialog->GetItemText(kInput, buf);
  // The five letters take seven bytes in UTF-8, as two of them need two bytes each. The literal is
  // split before the last "e" because that letter is a hex digit and would otherwise be read as
  // part of the escape.
  EXPECT_STREQ(buf,
               "Gr\xc3\xb6\xc3\x9f"
               "e");
}

TEST_F(WindowTest, ReadOnlyFlaggedInputStaysReadOnlyWhenEnabledAgain) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LTextInputFormat readOnly;
    readOnly.readOnly = true;
    d->CreateTextInput(kInput, &readOnly);
    LTextInputFormat plain;
    d->CreateTextInput(kOther, &plain);
  });
  for (i32 id : {kInput, kOther}) {
    // Disabling and enabling again must not clear the read-only flag given at creation; the plain
    // input shows that the same round trip leaves an ordinary input editable.
    LWindow::EnableView(dialog.Control(id), false);
    LWindow::EnableView(dialog.Control(id), true);
  }
  auto* flagged = dynamic_cast<QLineEdit*>(dialog.Control(kInput));
  auto* plain = dynamic_cast<QLineEdit*>(dialog.Control(kOther));
  EXPECT_TRUE(flagged->isReadOnly());
  EXPECT_FALSE(plain->isReadOnly());
  QTest::keyClicks(flagged, "no");
  EXPECT_EQ(flagged->text().toStdString(), "");
}

TEST_F(WindowTest, LabelsTurnGreyWhenDisabledUnlessTheyHaveTheirOwnColour) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LStaticTextFormat format;
    d->AddStaticText(1, "Plain", &format, 10, 10, 100, 20);
    d->AddStaticText(2, "Warning", &format, 10, 40, 100, 20);
  });
  const LRGBColor red = LMakeRGBColor(255, 0, 0);
  // The colour is set before the label is disabled, so the grey has the chance to replace it and
  // must not.
  dialog->SetStaticTextColor(2, &red);
  for (i32 id : {1, 2}) LWindow::EnableView(dialog.Control(id), false);
  auto shownColour = [&](i32 id) {
    QWidget* label = dialog.Control(id);
    // The palette keeps separate colours for enabled and disabled widgets, so the group has to
    // follow the label's state to give the colour on screen.
    return label->palette().color(label->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
  };
  EXPECT_EQ(shownColour(1), QColor(160, 160, 160));
  EXPECT_EQ(shownColour(2), QColor(255, 0, 0));
  for (i32 id : {1, 2}) LWindow::EnableView(dialog.Control(id), true);
  EXPECT_NE(shownColour(1), QColor(160, 160, 160));
  EXPECT_EQ(shownColour(2), QColor(255, 0, 0));
}

TEST_F(WindowTest, StaticTextsShowTextAsGivenWithoutMarkup) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LStaticTextFormat cut;
    cut.truncation = 2;
    d->AddStaticText(1, "<b>not bold</b>", &cut, 10, 10, 60, 20);
  });
  auto* label = dynamic_cast<LCocoaTextStaticImpl*>(dialog.Control(1));
  ASSERT_NE(label, nullptr);
  // With Qt's automatic format the tags would be taken as markup and the label would show bold
  // text.
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->truncation(), 2u);
  EXPECT_FALSE(label->wordWrap());
  char buf[kLTextSize];
  dialog->GetLabelText(1, buf);
  EXPECT_STREQ(buf, "<b>not bold</b>");
}

TEST_F(WindowTest, LabelBackgroundIsDrawnOnlyWithAVisibleBrush) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LStaticTextFormat format;
    d->AddStaticText(1, "", &format, 10, 10, 60, 20);
  });
  // Both brushes have the same blue and differ only in alpha, 0 here and 255 below, so alpha alone
  // decides whether the background is drawn. The label's text is empty, which keeps glyphs away
  // from the sampled pixel.
  const LGuiSolidBrush clear(LMakeColorAlpha(0, 0, 255, 0));
  dialog->SetStaticBackgroundColor(1, &clear);
  // As the label shows inside its window.
  auto shotOfLabel = [&] { return dialog->View()->grab(dialog.Control(1)->geometry()).toImage(); };
  QImage shot = shotOfLabel();
  EXPECT_NE(QColor(shot.pixel(5, 5)), QColor(0, 0, 255));
  const LGuiSolidBrush blue(LMakeColorAlpha(0, 0, 255, 255));
  dialog->SetStaticBackgroundColor(1, &blue);
  shot = shotOfLabel();
  EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(0, 0, 255));
}

TEST_F(WindowTest, EditableTextFocusIsThatOfAnEditableInput) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LTextInputFormat plain;
    d->AddTextInput(1, &plain, 10, 10, 100);
    LTextInputFormat readOnly;
    readOnly.readOnly = true;
    d->AddTextInput(2, &readOnly, 10, 40, 100);
    d->AddPushButton(3, "Go", 10, 70, 80, 24);
  });
  dialog->SetFocus(1);
  // Without a focused window the checks below would say nothing about the inputs, so the test is
  // skipped, not failed.
  if (LWindow::GetFocusedView() != dialog.Control(1)) GTEST_SKIP() << "the platform gave the window no focus";
  EXPECT_TRUE(LWindow::IsEditableTextFocused());
  dialog->SetFocus(2);
  EXPECT_FALSE(LWindow::IsEditableTextFocused());
  dialog->SetFocus(3);
  // This confirms that the button really took the focus, so the false answer that follows is about
  // the kind of control and not about a missing focus.
  EXPECT_EQ(LWindow::GetFocusedView(), dialog.Control(3));
  EXPECT_FALSE(LWindow::IsEditableTextFocused());
}

TEST_F(WindowTest, RightClickInATextInputSendsItsCommandAndOpensNoMenu) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LTextInputFormat format;
    d->AddTextInput(kInput, &format, 10, 10, 200);
  });
  QWidget* input = dialog.Control(kInput);
  // The command is bound to the right-click event alone, apart from those for text changes and
  // lost focus.
  LWindowSpecific::SetCommandId(input, LEventKind::kRightClick, 6060);
  QTest::mouseClick(input, Qt::RightButton);
  EXPECT_EQ(dialog->TakeCommands(), Commands{6060});
  // A QLineEdit normally opens its editing menu on a right click; no active popup means that the
  // menu was held back.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
