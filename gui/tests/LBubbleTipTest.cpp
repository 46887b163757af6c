// Balloon tips: where they go around a control or a point, their shapes and
// sizes, and what hides them.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "ControlTestSupport.h"
#include "gui/LControlFormats.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/cocoa/LCocoaTooltipView.h"
#include "gui/cocoa/LCocoaWindowImpl.h"

using KWindowTest::WaitFor;

namespace {

constexpr i32 kField = 301;

QRect ScreenRect() {
  return QGuiApplication::primaryScreen()->geometry();
}

}  // namespace

// Covers both sides of the choice: place 1 with the arrow on top when there is room below, place 4
// with the arrow at the bottom when there is not.
TEST_F(WindowTest, BubbleTipGoesBelowTheControlOrAboveItWhenThereIsNoRoom) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LTextInputFormat format;
    d->AddTextInput(kField, &format, 20, 20, 150);
  });
  QWidget* field = dialog.Control(kField);
  dialog->ShowBubbleTipAtControl(kField, "Please input a number between 1 and 99");
  // This pointer is used again after the hide and the second showing, so the test relies on the
  // window keeping the same tip object.
  LCocoaTooltipImpl* tip = dialog->WindowBubbleTip()->tip.get();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->isShown());
  EXPECT_EQ(tip->tooltipPlace(), 1);
  EXPECT_EQ(tip->tooltipView()->arrowSide(), kLArrowTop);
  const QRect fieldOnScreen(field->mapToGlobal(QPoint(0, 0)), field->size());
  // QRect::bottom() is the last row inside the rectangle. A field at y 100 with height 24 has
  // bottom 123, so the tip must start at 124, touching it without overlap.
  EXPECT_EQ(tip->geometry().top(), fieldOnScreen.bottom() + 1);
  // Integer centres of odd and even widths differ by rounding, hence the tolerance.
  EXPECT_NEAR(tip->geometry().center().x(), fieldOnScreen.center().x(), 2);

  // The same window moved to the bottom of the screen: the tip goes above.
  dialog->HideBubbleTip();
  QWidget* window = dialog->PlatformWindow();
  const int fieldBottom = field->mapToGlobal(QPoint(0, field->height())).y();
  // Puts the field's lower edge 5 pixels above the last screen row. With a last row of 767 and the
  // edge at 400, the window moves down by 767 - 5 - 400 = 362, to 762.
  window->move(window->pos() + QPoint(0, ScreenRect().bottom() - 5 - fieldBottom));
  // A move may take effect later, so the test waits for the new position before it asks for a tip.
  // The limit of 10 leaves a few pixels of slack around the 5 aimed for.
  ASSERT_TRUE(WaitFor([&] { return field->mapToGlobal(QPoint(0, field->height())).y() > ScreenRect().bottom() - 10; }));
  dialog->ShowBubbleTipAtControl(kField, "Please input a number between 1 and 99");
  EXPECT_EQ(tip->tooltipPlace(), 4);
  EXPECT_EQ(tip->tooltipView()->arrowSide(), kLArrowBottom);
  const QRect fieldNow(field->mapToGlobal(QPoint(0, 0)), field->size());
  // The mirror of the first case: the tip's last row is the one just above the field.
  EXPECT_EQ(tip->geometry().bottom(), fieldNow.top() - 1);
  EXPECT_TRUE(ScreenRect().contains(tip->geometry()));
}

TEST_F(WindowTest, BubbleTipHidesOnAClickAndGoesWithItsWindow) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LTextInputFormat format;
    d->AddTextInput(kField, &format, 20, 20, 150);
    d->AddPushButton(302, "Check", 20, 60, 80, 24);
  });
  dialog->ShowBubbleTipAtControl(kField, "Required");
  ASSERT_TRUE(dialog->WindowBubbleTip()->tip->isShown());
  // The click goes to another control, not to the tip or its field.
  QTest::mouseClick(dialog.Control(302), Qt::LeftButton);
  EXPECT_FALSE(dialog->WindowBubbleTip()->tip->isShown());
  // Showing needs a control with the id.
  dialog->ShowBubbleTipAtControl(999, "nowhere");
  // An unknown id must not bring the hidden tip back at its old place.
  EXPECT_FALSE(dialog->WindowBubbleTip()->tip->isShown());
  dialog->ShowBubbleTipAtControl(kField, "Required");
  EXPECT_TRUE(dialog->WindowBubbleTip()->tip->isShown());
  // The fixture's check that no window is left covers the balloon too.
}

TEST_F(WindowTest, BubbleTipAtAPointStaysOnTheScreen) {
  ShownControlDialog dialog([](ControlDialog*) {});
  const double scale = dialog->GetScale();
  // Near the window's top-left corner there is room below and to the right.
  dialog->ShowBubbleTipAtPoint(dialog->WindowBubbleTip(), "Here", i32(10 * scale), i32(10 * scale));
  LCocoaTooltipImpl* tip = dialog->WindowBubbleTip()->tip.get();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->isShown());
  EXPECT_TRUE(ScreenRect().contains(tip->geometry()));
  // At the bottom-right corner of the screen only "above and to the left"
  // fits.
  tip->setTooltipPlace(0);
  // The place was reset to 0 just above, so the 5 expected below must come from this move and not
  // from the earlier showing.
  tip->moveToPoint(QPointF(ScreenRect().right() - 2, ScreenRect().bottom() - 2));
  EXPECT_EQ(tip->tooltipPlace(), 5);
  EXPECT_TRUE(ScreenRect().contains(tip->geometry()));
}

TEST(TooltipView, ShapesSizesAndTextWidth) {
  // This test has no window fixture, so it must see to the application object itself before it
  // makes widgets.
  KWindowTest::EnsureApp();
  LCocoaTooltipView bubble(nullptr, QStringLiteral("Stock below minimum"), /*bBubbleTip=*/true);
  LCocoaTooltipView plain(nullptr, QStringLiteral("Stock below minimum"), /*bBubbleTip=*/false);
  EXPECT_EQ(bubble.arrowSide(), kLArrowTop);
  EXPECT_EQ(bubble.textMargin(), 5.0f);
  EXPECT_EQ(plain.arrowSide(), kLArrowNone);
  EXPECT_EQ(plain.textMargin(), 2.0f);
  EXPECT_EQ(plain.arrowSize(), 0.0f);
  const QSizeF text = bubble.sizeText();
  const QSizeF box = bubble.sizeTextContainer();
  // The margin of 5 counts on both sides: a text of 120 x 16 needs a box of 130 x 26.
  EXPECT_EQ(box, QSizeF(text.width() + 10, text.height() + 10));
  struct Side {
    i32 side;
    double dw;
    double dh;
  };
  // An arrow adds 7 on the axis it points along: height for top and bottom, width for left and
  // right, both for the corners.
  for (const Side& s :
       {Side{kLArrowTop, 0, 7}, Side{kLArrowBottom, 0, 7}, Side{kLArrowTopLeft, 7, 7}, Side{kLArrowBottomRight, 7, 7},
        Side{kLArrowLeft, 7, 0}, Side{kLArrowRight, 7, 0}, Side{kLArrowNone, 0, 0}}) {
    SCOPED_TRACE(s.side);
    EXPECT_EQ(bubble.getSizeWithArrow(s.side), QSizeF(box.width() + s.dw, box.height() + s.dh));
  }
  // A plain balloon has no arrow wherever it is placed.
  EXPECT_EQ(plain.getSizeWithArrow(kLArrowTop), plain.sizeTextContainer());
  // Widths up to twice the margin are ignored; others leave room for it.
  bubble.setMaxWidthPts(8);
  // The 8 is below twice the margin, 2 x 5 = 10, so the limit stays at 1000.
  EXPECT_EQ(bubble.maxTextWidthPts(), 1000.0f);
  bubble.setMaxWidthPts(110);
  // 110 less the two margins of 5 leaves 100 for the text.
  EXPECT_EQ(bubble.maxTextWidthPts(), 100.0f);
  bubble.setText(QStringLiteral("Stock is below the minimum for this location"));
  EXPECT_LE(bubble.sizeText().width(), 100.0);
  // The earlier one-line height is the measure: more than 1.5 times that means at least two lines.
  EXPECT_GT(bubble.sizeText().height(), 1.5 * text.height()) << "the text wraps";
  LCocoaTooltipView empty(nullptr, QString(), true);
  // QSizeF() is Qt's invalid size, -1 by -1, and not 0 by 0.
  EXPECT_EQ(empty.getSize(), QSizeF());
}

TEST_F(WindowTest, BubbleTipHidesWhenAnotherWindowBecomesActive) {
  ShownControlDialog dialog([](ControlDialog* d) {
    LTextInputFormat format;
    d->AddTextInput(kField, &format, 20, 20, 150);
  });
  // Where no window becomes active, there is no change of activation to hide the tip.
  if (!dialog->PlatformWindow()->isActiveWindow()) GTEST_SKIP() << "the platform activates no window";
  dialog->ShowBubbleTipAtControl(kField, "Required");
  ASSERT_TRUE(dialog->WindowBubbleTip()->tip->isShown());
  ShownControlDialog other([](ControlDialog*) {});
  // The dialog's constructor waits for activation too but ignores a time-out, so it is checked
  // here.
  ASSERT_TRUE(WaitFor([&] { return other->PlatformWindow()->isActiveWindow(); }));
  EXPECT_FALSE(dialog->WindowBubbleTip()->tip->isShown());
}
