// Up-down inputs, date pickers, hyperlinks, progress bars, track bars and
// scroll bars driven by control id: values set and read back, limits, and
// the commands they send.
#include <QDateTime>
#include <QTest>

#include <ctime>
#include <string>

#include "ControlTestSupport.h"
#include "FakeOpener.h"
#include "gui/LControlFormats.h"
#include "gui/cocoa/LCocoaDateTimeImpl.h"
#include "gui/cocoa/LCocoaHyperLinkImpl.h"
#include "gui/cocoa/LCocoaInputUpDownImpl.h"
#include "gui/cocoa/LCocoaStepperImpl.h"
#include "gui/cocoa/LCocoaTextInputImpl.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/cocoa/LCocoaValueControls.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LGuiColor.h"

using Commands = std::vector<u32>;
using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;

namespace {

constexpr i32 kUpDown = 300;
constexpr i32 kOther = 310;

std::string TipText(ControlDialog& d) {
  const BubbleTip* tip = d.WindowBubbleTip();
  return tip->tip && tip->tip->isShown() ? tip->tip->text().toStdString() : std::string();
}

void BuildUpDown(ControlDialog* d) {
  LUpDownFormat format;
  d->AddUpDown(kUpDown, &format, 10, 10, 80);
  d->SetUpDownRange(kUpDown, 1, 10, 1);
  d->SetUpDownValue(kUpDown, 5);
  d->AddTextInput(kOther, nullptr, 10, 100, 100);
}

}  // namespace

TEST_F(WindowTest, UpDownClampsATypedNumberWhenEditingEndsAndSaysWhy) {
  ShownControlDialog dialog(BuildUpDown);
  ControlDialog& d = dialog.get();
  auto* upDown = dynamic_cast<LCocoaInputUpDownImpl*>(dialog.Control(kUpDown));
  ASSERT_NE(upDown, nullptr);
  // The text part answers to the next id.
  auto* text = dynamic_cast<LCocoaTextInputImpl*>(dialog.Control(kUpDown + 1));
  ASSERT_EQ(text, upDown->textField());
  EXPECT_EQ(d.GetUpDownValue(kUpDown), 5);

  struct Case {
    const char* typed;
    i32 expected;
    const char* message;
  };
  const Case cases[] = {
      {"25", 10, "Please input a number between 1 and 10"},
      {"0", 1, "Please input a number between 1 and 10"},
      {"7", 7, ""},
      {"-3", 1, "Please input a number between 1 and 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    text->setFocus();
    text->selectAll();
    QTest::keyClicks(text, c.typed);
    d.TakeCommands();
    QTest::keyClick(text, Qt::Key_Tab);  // editing ends
    EXPECT_EQ(d.GetUpDownValue(kUpDown), c.expected);
    EXPECT_EQ(text->text().toStdString(), std::to_string(c.expected));
    EXPECT_EQ(TipText(d), c.message);
    if (*c.message) SaveScreen(d.PlatformWindow(), "updown-out-of-range");
  }
  // Letters never get in.
  text->setFocus();
  QTest::keyClicks(text, "x");
  EXPECT_EQ(text->text().toStdString(), "1");
}

TEST_F(WindowTest, UpDownStepsByArrowsAndKeysAndReadsWithinItsRange) {
  ShownControlDialog dialog(BuildUpDown);
  ControlDialog& d = dialog.get();
  auto* upDown = dynamic_cast<LCocoaInputUpDownImpl*>(dialog.Control(kUpDown));
  ASSERT_NE(upDown, nullptr);
  dialog.Control(kOther)->setFocus();
  d.TakeCommands();

  // An arrow click takes the focus into the number and sends the id (the
  // input that had the focus reports its editing ended first).
  upDown->stepper()->step(/*bUp=*/true);
  EXPECT_TRUE(upDown->textField()->hasFocus());
  EXPECT_EQ(d.GetUpDownValue(kUpDown), 6);
  EXPECT_EQ(d.TakeCommands(), (Commands{kOther, kUpDown}));

  // The Up key past the maximum shows the number beyond it until editing
  // ends; reading it meanwhile gives the maximum.
  d.SetUpDownValue(kUpDown, 10);
  QTest::keyClick(upDown->textField(), Qt::Key_Up);
  EXPECT_EQ(upDown->textField()->text(), QStringLiteral("11"));
  EXPECT_EQ(d.GetUpDownValue(kUpDown), 10);
  QTest::keyClick(upDown->textField(), Qt::Key_Tab);
  EXPECT_EQ(upDown->textField()->text(), QStringLiteral("10"));
  EXPECT_EQ(TipText(d), "Please input a number between 1 and 10");

  // The arrows stop at the bounds.
  upDown->stepper()->step(/*bUp=*/true);
  EXPECT_EQ(d.GetUpDownValue(kUpDown), 10);
  d.SetUpDownValue(kUpDown, 1);
  upDown->stepper()->step(/*bUp=*/false);
  EXPECT_EQ(d.GetUpDownValue(kUpDown), 1);

  d.EnableUpDown(kUpDown, false);
  EXPECT_FALSE(upDown->isControlEnabled());
  EXPECT_FALSE(upDown->stepper()->isEnabled());
  SaveScreen(d.PlatformWindow(), "updown-disabled");
  d.EnableUpDown(kUpDown, true);
  EXPECT_EQ(d.GetUpDownValue(kOther), 0);  // no up-down
}

TEST_F(WindowTest, DatePickerTakesDatesInItsRangeAndReportsOnlyTheUsersChanges) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LDateTimeFormat dateOnly;
    d->AddDateTimePicker(1, 10, 10, 160, &dateOnly);
    LDateTimeFormat withTime;
    withTime.flags = 8;
    d->AddDateTimePicker(2, 10, 50, 200, &withTime);
    d->SetDateChangedCommand(1, 5150);
  });
  ControlDialog& d = dialog.get();
  auto* picker = dynamic_cast<LCocoaDateTimeImpl*>(dialog.Control(1));
  ASSERT_NE(picker, nullptr);

  // 2024-02-29 12:00 in the pinned time zone.
  const time_t leapDay = QDateTime(QDate(2024, 2, 29), QTime(12, 0)).toSecsSinceEpoch();
  d.SetDateTimeValue(1, &leapDay);
  d.SetDateTimeValue(2, &leapDay);
  EXPECT_EQ(d.GetDateTimeValue(1), leapDay);
  EXPECT_EQ(picker->text(), QStringLiteral("2024-02-29"));
  EXPECT_EQ(dynamic_cast<LCocoaDateTimeImpl*>(dialog.Control(2))->text(), QStringLiteral("2024-02-29 12:00:00"));
  EXPECT_EQ(d.TakeCommands(), Commands{});  // set by the program: quiet
  SaveScreen(d.PlatformWindow(), "date-pickers");

  // Outside the range: refused, the shown date stays.
  const time_t tooLate = time_t(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)).toSecsSinceEpoch()) + 86400;
  const time_t tooEarly = time_t(QDateTime(QDate(1, 1, 1), QTime(0, 0)).toSecsSinceEpoch()) - 86400;
  d.SetDateTimeValue(1, &tooLate);
  d.SetDateTimeValue(1, &tooEarly);
  d.SetDateTimeValue(1, nullptr);
  EXPECT_EQ(d.GetDateTimeValue(1), leapDay);

  // The user stepping the day sends the command.
  picker->setFocus();
  picker->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(picker, Qt::Key_Down);
  EXPECT_EQ(picker->date(), QDate(2024, 2, 28));
  EXPECT_EQ(d.TakeCommands(), Commands{5150});

  d.InitDatePickerToday(2);
  EXPECT_FALSE(dynamic_cast<LCocoaDateTimeImpl*>(dialog.Control(2))->showsTime());
  EXPECT_EQ(dynamic_cast<LCocoaDateTimeImpl*>(dialog.Control(2))->date(), QDate::currentDate());
  EXPECT_EQ(d.GetDateTimeValue(3), 0);
}

TEST_F(WindowTest, HyperlinkSendsItsIdOrOpensItsURLThroughTheDesktopOpener) {
  FakeOpener desktop("link-opener");
  ShownControlDialog dialog([](ControlDialog* d) {
    d->AddHyperlink(1, "Send the id", "", 0, 10, 10, 150, 20);
    d->AddHyperlinkDefaultHeight(2, "Open the page", "https://example.org/a b?x=1&y=2", 1, 10, 40, 150);
    LHyperlinkFormat plain;
    d->CreateHyperlinkWithFormat(3, "No underline", &plain);
    d->SetItemRect(3, 10, 70, 150, 20);
  });
  ControlDialog& d = dialog.get();
  auto* sender = dynamic_cast<LCocoaHyperLinkImpl*>(dialog.Control(1));
  auto* opener = dynamic_cast<LCocoaHyperLinkImpl*>(dialog.Control(2));
  auto* plain = dynamic_cast<LCocoaHyperLinkImpl*>(dialog.Control(3));
  ASSERT_TRUE(sender && opener && plain);
  EXPECT_TRUE(sender->font().underline());
  EXPECT_FALSE(plain->font().underline());
  char text[kLTextSize];
  d.GetLabelText(2, text);
  EXPECT_STREQ(text, "Open the page");
  SaveScreen(d.PlatformWindow(), "hyperlinks");

  QTest::mouseClick(sender, Qt::LeftButton);
  EXPECT_EQ(d.TakeCommands(), Commands{1});

  QTest::mouseClick(opener, Qt::LeftButton);
  EXPECT_EQ(d.TakeCommands(), Commands{});
  EXPECT_EQ(desktop.Opened([] { QTest::qWait(50); }), "https://example.org/a%20b?x=1&y=2");

  // A red link disabled and enabled again is in the link blue once more;
  // clicks on a disabled link do nothing.
  const LRGBColor red{0xFFFF, 0, 0};
  d.SetHyperlinkColor(1, &red);
  EXPECT_EQ(sender->color(), QColor(255, 0, 0));
  sender->setLinkEnabled(false);
  QTest::mouseClick(sender, Qt::LeftButton);
  EXPECT_EQ(d.TakeCommands(), Commands{});
  sender->setLinkEnabled(true);
  EXPECT_EQ(sender->color(), LCocoaHyperLinkImpl::DefaultLinkColor());
  // The plain look drops the underline; the link look brings it back.
  sender->updateTextNormal();
  EXPECT_FALSE(sender->font().underline());
  sender->updateText();
  EXPECT_TRUE(sender->font().underline());
}

TEST_F(WindowTest, ProgressBarTrackBarAndScrollBarReportTheirValues) {
  ShownControlDialog dialog([](ControlDialog* d) {
    d->CreateProgressBar(40);
    d->SetItemRect(40, 10, 10, 200, 20);
  });
  ControlDialog& d = dialog.get();
  auto* bar = dynamic_cast<LCocoaProgressBarImpl*>(dialog.Control(40));
  ASSERT_NE(bar, nullptr);
  d.SetProgressValue(40, 0.42);
  EXPECT_EQ(bar->value(), 42);
  d.StartProgressIndeterminate(40);
  EXPECT_TRUE(bar->isIndeterminate());
  d.StopProgressIndeterminate(40);
  EXPECT_FALSE(bar->isIndeterminate());
  EXPECT_EQ(bar->maximum(), 100);

  auto* track = new LCocoaTrackBarImpl(d.View(), QRect(10, 50, 200, 30));
  track->setID(41);
  track->show();
  LWindowSpecific::SetCommandId(track, LEventKind::kSliderChanged, 4101);
  LWindowSpecific::SetCommandId(track, LEventKind::kSliderMouseDown, 4102);
  auto* scroll = new LCocoaScrollBarImpl(d.View(), QRect(10, 100, 200, 16));
  scroll->setID(42);
  scroll->show();
  LWindowSpecific::SetCommandId(scroll, LEventKind::kScrollBarChanged, 4201);
  EXPECT_EQ(LWindow::FindControlById(d.View(), 41), track);
  EXPECT_EQ(track->tickInterval(), 10);

  track->setFocus();
  QTest::keyClick(track, Qt::Key_Right);
  QTest::keyClick(track, Qt::Key_Right);
  EXPECT_EQ(track->value(), 2);
  EXPECT_EQ(d.TakeCommands(), (Commands{4101, 4101}));
  // A click: each change of the value (if any while the button is held)
  // sends the changed command, and the mouse-down command comes when the
  // button is released.
  QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, QPoint(190, 15));
  for (u32 c : d.TakeCommands()) EXPECT_EQ(c, 4101u);
  QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, QPoint(190, 15));
  EXPECT_EQ(d.TakeCommands(), Commands{4102});
  // A disabled track bar ignores the mouse.
  track->setEnabled(false);
  const int before = track->value();
  QTest::mouseClick(track, Qt::LeftButton, Qt::NoModifier, QPoint(10, 15));
  EXPECT_EQ(track->value(), before);
  EXPECT_EQ(d.TakeCommands(), Commands{});

  scroll->setRange(0, 50);
  scroll->setMinValue(0);
  scroll->setMaxValue(50);
  scroll->setThumbSize(5);
  scroll->setValue(20);
  EXPECT_EQ(d.TakeCommands(), Commands{4201});
  EXPECT_EQ(scroll->thumbSize(), 5);
  SaveScreen(d.PlatformWindow(), "progress-track-scroll");
}
