// What build functions lay dialogs out with: text and button measures,
// fonts, pictures and group boxes, selections, and template runs without an
// owner window.
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <cstring>

#include "ControlTestSupport.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "gui/cocoa/LCocoaImageControlImpl.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "views/LGuiFont.h"

using KWindowTest::After;

TEST_F(WindowTest, TextHeightCountsLinesAndGapsOfAThirdOfThePointSize) {
  ShownControlDialog dialog([](ControlDialog*) {});
  const double scale = dialog->GetScale();
  QFont font = QGuiApplication::font();
  // A fixed pixel size makes the expected height exact. The gap is a third of 13 rounded down, 4,
  // and there is one gap more than there are lines.
  font.setPixelSize(13);
  // Wide enough that no text wraps, so the line breaks alone decide the count. At scale 1 the
  // three cases give 13 + 8 = 21, 26 + 12 = 38 and 39 + 16 = 55.
  const i32 wide = i32(1000 * scale);
  struct Case {
    const char* text;
    i32 lines;
  };
  for (const Case& c : {Case{"One line", 1}, Case{"First\nSecond", 2}, Case{"a\nb\nc", 3}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(dialog->MeasureTextHeight(&font, c.text, wide),
              i32(std::ceil(scale * (c.lines * 13 + (c.lines + 1) * 4))));
  }
  // A font sized in typographic points counts its size in screen pixels
  // (12 points at 96 dots per inch are 16 pixels), so that the lines it
  // draws fit in what was measured.
  QFont points = QGuiApplication::font();
  points.setPointSize(12);
  const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
  const double pixels = 12 * dpi / 72;
  for (const Case& c : {Case{"One line", 1}, Case{"First\nSecond", 2}, Case{"a\nb\nc", 3}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(dialog->MeasureTextHeight(&points, c.text, wide),
              i32(std::ceil(scale * (c.lines * pixels + (c.lines + 1) * std::floor(pixels / 3)))));
    // A lower bound taken from the real font metrics: a height below the line spacing times the
    // lines would cut off text.
    EXPECT_GE(dialog->MeasureTextHeight(&points, c.text, wide),
              i32(c.lines * QFontMetrics(points).lineSpacing() * scale));
  }
  // Empty text has no lines and no gaps either, so the result is 0 and not a single gap.
  EXPECT_EQ(dialog->MeasureTextHeight(&font, "", wide), 0);
  const char* paragraph = "The stock count of this location differs from the last count by more than ten items.";
  EXPECT_GT(dialog->MeasureTextHeight(&font, paragraph, i32(80 * scale)),
            dialog->MeasureTextHeight(&font, paragraph, wide));
  EXPECT_GT(dialog->MeasureLabelTextHeight("Label", wide), 0);
}

TEST_F(WindowTest, WidthsOfTextsAndButtons) {
  ShownControlDialog dialog([](ControlDialog* d) {
    d->CreateOKCancelHelpButtons();
    d->CreateStaticText(5, "Quantity on hand");
  });
  const double scale = dialog->GetScale();
  // An id without a control measures 0, while id 0 below still measures the text without naming a
  // control.
  EXPECT_EQ(dialog->MeasureTextWidth(999, "text"), 0);
  const i32 labelWidth = dialog->MeasureTextWidth(0, "Quantity on hand");
  EXPECT_GT(labelWidth, 0);
  EXPECT_EQ(dialog->MeasureItemTextWidth(5), dialog->MeasureTextWidth(5, "Quantity on hand"));
  EXPECT_GT(dialog->MeasureTextWidth(0, "Quantity on hand, long"), labelWidth);
  // The width has a floor of 96 points, whatever the length of the button's label.
  EXPECT_GE(dialog->GetOKButtonWidth(), i32(96 * scale));
  EXPECT_GT(dialog->GetButtonIdealWidth(i32(kLCmdCancel)), 0);
  EXPECT_EQ(dialog->GetButtonIdealWidth(5), 0) << "a label is no button";
  // The half is added before the cast, which cuts off, so the width of 24 characters is rounded to
  // the nearest pixel.
  EXPECT_EQ(dialog->GetCharWidths24(), i32(24 * dialog->CharWidth() + 0.5f));
}

TEST_F(WindowTest, ControlFontIsGivenInPixelsAndShownInPoints) {
  ShownControlDialog dialog([](ControlDialog* d) { d->CreateStaticText(5, "Total"); });
  const double scale = dialog->GetScale();
  LGuiFont font;
  // The size is given in device pixels, so the scale has to cancel out: at scale 2 the font is
  // created with 40 and the control still shows 20 points.
  font.Create(i32(20 * scale), /*bold=*/true, /*underline=*/true, /*italic=*/false, nullptr, /*strikeout=*/false);
  LWindow::SetControlFont(dialog.Control(5), &font);
  const QFont shown = dialog.Control(5)->font();
  EXPECT_NEAR(shown.pointSizeF(), 20.0, 0.01);
  EXPECT_TRUE(shown.bold());
  EXPECT_TRUE(shown.underline());
  EXPECT_FALSE(shown.strikeOut());
}

TEST_F(WindowTest, PicturesTakeTheFirstImagesSizeOnlyWhenMadeEmpty) {
  ShownControlDialog dialog([](ControlDialog* d) {
    const double s = d->GetScale();
    d->AddImageControl(7, i32(10 * s), i32(10 * s), i32(64 * s), i32(64 * s));
  });
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  // An empty rectangle lets the control take the picture's size, 40 by 30, while control 7 was
  // made with 64 by 64 and keeps it. Declared after the dialog, it is destroyed first, so its
  // parent view never tries to delete an object on the stack.
  LCocoaImageControlImpl empty(dialog->View(), QRect());
  empty.setImageWithResourceImage(image);
  EXPECT_EQ(empty.size(), QSize(40, 30));
  dialog->SetImageFromResourceImage(7, image);
  EXPECT_EQ(dialog.Control(7)->size(), QSize(64, 64));
  // A missing resource leaves the picture as it was.
  dialog->SetImageResource(7, 987654);
  // Still the 40 by 30 image set before, so the failed lookup did not clear it.
  EXPECT_EQ(dynamic_cast<LCocoaImageControlImpl*>(dialog.Control(7))->image().size(), QSize(40, 30));
}

TEST_F(WindowTest, GroupBoxWithAnEmptyTitleShowsNoneAndLiesBelowOtherControls) {
  ShownControlDialog dialog([](ControlDialog* d) {
    d->AddPushButton(9, "Inside", 20, 30, 80, 24);
    // The box covers the button and is created after it. Qt stacks newer siblings on top, so
    // without being lowered the box would be what childAt finds and would take the button's
    // clicks.
    d->AddGroupBox(8, "", 10, 10, 200, 80);
  });
  auto* box = dynamic_cast<QGroupBox*>(dialog.Control(8));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->title().isEmpty());
  QWidget* button = dialog.Control(9);
  EXPECT_EQ(dialog->View()->childAt(button->geometry().center()), button);
}

TEST_F(WindowTest, EditSelectionOfTheInputBeingEdited) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LTextInputFormat format;
    d->AddTextInput(3, &format, 10, 10, 200);
    d->AddTextInput(4, &format, 10, 40, 200);
  });
  dialog->SetItemText(3, "abcdef");
  dialog->SetFocus(4);
  // Everything below depends on real keyboard focus, which some platforms do not grant to a test
  // window.
  if (!dialog.Control(4)->hasFocus()) GTEST_SKIP() << "the platform gave the window no focus";
  // An input that is not being edited has no selection to report.
  i32 start = -1, end = -1;
  dialog->GetEditSelection(3, &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  EXPECT_FALSE(dialog->IsEditing(3));
  dialog->SetFocus(3);
  EXPECT_TRUE(dialog->IsEditing(3));
  EXPECT_FALSE(dialog->IsEditing(4));
  // Puts the caret after the second character with nothing selected, so start and end are both 2.
  dialog->SelectEditChar(3, 2);
  dialog->GetEditSelection(3, &start, &end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 2);
}

TEST_F(WindowTest, TemplateOverAViewWithoutWindowRunsWithoutOwnerCentredOnTheScreen) {
  // Static so that the build lambda can reach it without a capture. It keeps its value between
  // runs of the test, hence the reset on the next line.
  static bool bBuilt = false;
  bBuilt = false;
  LDialogTemplate t;
  t.width = 240;
  t.height = 120;
  std::strcpy(t.title, "Plain");
  t.build = [](LWindow* window, i32 x, i32 y, i32 flags) {
    bBuilt = flags == 1 && x == 0 && y == 0;
    window->CreateOKCancelHelpButtons();
  };
  // A bare widget with no LWindow behind it, so the dialog finds no owner and must centre on the
  // screen instead.
  QWidget stray;
  ControlDialog dialog;
  // Starts as a non-null pointer, so the null found later proves that the callback ran and that
  // there was no owner.
  LWindow* ownerSeen = &dialog;
  QPoint centre;
  dialog.fnOnReady = [&] {
    // Queued to run from the modal loop after the ready call has returned. The command at its end
    // closes the dialog; without it RunModalFromTemplate would not return.
    After(0, [&] {
      ownerSeen = dialog.GetOwner();
      centre = dialog.PlatformWindow()->frameGeometry().center();
      dialog.SendCommand(kLCmdOK);
    });
  };
  EXPECT_TRUE(dialog.RunModalFromTemplate(&stray, &t));
  EXPECT_TRUE(bBuilt);
  EXPECT_EQ(ownerSeen, nullptr);
  const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
  // Two points of slack allow for the rounding when sizes are halved and scaled.
  EXPECT_NEAR(centre.x(), screenCentre.x(), 2);
  EXPECT_NEAR(centre.y(), screenCentre.y(), 2);
}

TEST_F(WindowTest, ViewFontTakesTheViewsFamilyAndSizePlusTheDelta) {
  ShownControlDialog dialog([](ControlDialog* d) {
    d->CreateStaticText(5, "Styled");
    d->CreateStaticText(6, "Plain");
  });
  QFont styled(QStringLiteral("DejaVu Serif"));
  styled.setPointSizeF(15);
  dialog.Control(5)->setFont(styled);
  LGuiFont font;
  // The view's own 15 points plus the delta of 2 give 17.
  LWindow::GetViewFont(&font, dialog.Control(5), 2, /*bBold=*/true, /*bUnderline=*/true);
  ASSERT_NE(font.pFont, nullptr);
  EXPECT_EQ(font.pFont->family(), styled.family());
  EXPECT_NEAR(font.pFont->pointSizeF(), 17.0, 0.01);
  EXPECT_TRUE(font.pFont->bold());
  EXPECT_TRUE(font.bUnderline);
  // Uses the same font object again, so bold and underline from the first call must be cleared.
  // This label has no font of its own, so the delta of -1 counts from the system size.
  LWindow::GetViewFont(&font, dialog.Control(6), -1, /*bBold=*/false, /*bUnderline=*/false);
  EXPECT_NEAR(font.pFont->pointSizeF(), LGetSystemFontSize() - 1.0, 0.01);
  EXPECT_FALSE(font.pFont->bold());
  EXPECT_FALSE(font.bUnderline);
}
