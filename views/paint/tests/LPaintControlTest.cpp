// A painted control in a shown window: what its Paint receives (device
// pixels, the scaled painter, the dirty rectangle), what it draws, its size
// as the view changes, its mouse events, and dimming and rounded corners.
#include <QPainter>
#include <QTest>

#include <string>
#include <vector>

#include "gui/tests/ControlTestSupport.h"
#include "views/LPaintContext.h"
#include "views/paint/LCocoaPaintControlImpl.h"
#include "views/paint/LPaintControl.h"
#include "views/paint/LWindowPaintControls.h"

using KWindowTest::ExpectedScale;
using KWindowTest::SaveScreen;
using Texts = std::vector<std::string>;

namespace {

constexpr i32 kControl = 811;

// Keeps what each callback received, so that a test acts first and compares afterwards. The lists
// grow until a test clears them, so a test clears the one it reads before the step it measures.
class RecordingControl : public LPaintControl {
 public:
  std::vector<LPaintRect> bounds;
  std::vector<double> painterScales;
  float alpha = 0;
  int sizes = 0;
  Texts events;

  void Paint(LPaintContext* context) override {
    bounds.push_back(context->rcBounds);
    // m11 is the horizontal scale of the transform. bounds and painterScales each gain one entry
    // per Paint, but tests clear bounds alone, so the two are matched by their last entries and
    // not by index.
    painterScales.push_back(context->pCGContext->transform().m11());
    alpha = context->fAlpha;
    // Fills in the control's own units. At a scale of 2 the size is 200 x 100 units, and a painter
    // scaled by 0.5 brings that back to the 100 x 50 points of the view.
    context->pCGContext->fillRect(QRectF(0, 0, iWidth, iHeight), QColor(255, 0, 0));
  }
  void OnSize() override { sizes++; }
  void OnLButtonDown(i32 x, i32 y) override { Record("down", x, y); }
  void OnLButtonUp(i32 x, i32 y) override { Record("up", x, y); }
  void OnLButtonDblClk(i32 x, i32 y) override { Record("double", x, y); }
  void OnRButtonDown(i32 x, i32 y) override { Record("right", x, y); }
  void OnMouseMove(i32 x, i32 y) override { Record("move", x, y); }

 private:
  // Entries read like "down 20 10", the name first, so that a test can compare the whole text or
  // look for the name at its start.
  void Record(const char* what, i32 x, i32 y) {
    events.push_back(std::string(what) + " " + std::to_string(x) + " " + std::to_string(y));
  }
};

// A shown window holding the control at (20, 20), 100 x 50 points.
struct PaintedWindow {
  // Declared before the dialog, so it is destroyed after it: the control still exists while the
  // window and its views go away.
  RecordingControl control;
  ShownControlDialog dialog{
      [](ControlDialog* d) { (void)LWindowAddPaintControl(d, kControl, 20, 20, 100, 50, nullptr); }};

  PaintedWindow() { control.Attach(&dialog.get(), kControl); }
  QWidget* View() { return dialog.Control(kControl); }
  // Rounds to the nearest pixel by adding a half and cutting off the fraction, which holds for
  // points of zero or more. At a scale of 1.5, 5 points give 7.5 + 0.5 = 8 pixels.
  int Px(int points) const { return int(points * ExpectedScale() + 0.5); }
};

TEST_F(WindowTest, PaintGetsDevicePixelsAndDrawsIntoTheView) {
  PaintedWindow w;
  ASSERT_NE(w.View(), nullptr);
  EXPECT_EQ(w.control.iWidth, w.Px(100));
  EXPECT_EQ(w.control.iHeight, w.Px(50));
  // Drops the paints from showing the window, so that the last entry belongs to this Redraw. No
  // events are processed in between: Redraw has to paint before it returns.
  w.control.bounds.clear();
  w.control.Redraw();
  ASSERT_FALSE(w.control.bounds.empty());
  const LPaintRect& dirty = w.control.bounds.back();
  EXPECT_NEAR(dirty.width, w.Px(100), 1);
  EXPECT_NEAR(dirty.height, w.Px(50), 1);
  // One unit of the painter is one device pixel.
  EXPECT_NEAR(w.control.painterScales.back(), 1.0 / ExpectedScale(), 1e-9);
  EXPECT_FLOAT_EQ(w.control.alpha, 1.0f);
  const QImage picture = w.View()->grab().toImage();
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(255, 0, 0));
  // The last pixel shows that the fill reaches the far corner; a painter scaled too small would
  // leave it in the window's colour.
  EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() - 1), QColor(255, 0, 0));
  SaveScreen(w.dialog->View(), "paint_control");
}

TEST_F(WindowTest, SizeFollowsTheViewAndOnSizeComesOncePerChange) {
  PaintedWindow w;
  // Counted from here and not from zero, so that calls made while attaching do not matter.
  const int before = w.control.sizes;
  // The same rectangle again changes nothing.
  w.dialog->SetItemRect(kControl, w.Px(20), w.Px(20), w.Px(100), w.Px(50));
  EXPECT_EQ(w.control.sizes, before);
  w.dialog->SetItemRect(kControl, w.Px(20), w.Px(20), w.Px(160), w.Px(50));
  EXPECT_EQ(w.control.sizes, before + 1);
  EXPECT_EQ(w.control.iWidth, w.Px(160));
}

TEST_F(WindowTest, MouseEventsReachTheObjectInDevicePixels) {
  PaintedWindow w;
  QWidget* view = w.View();
  // The positions given to QTest are points of the view; at a scale of 2, (10, 5) has to arrive as
  // "20 10".
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(12, 6));
  // On macOS Qt reports the Control key as MetaModifier, while ControlModifier stands for Command.
  QTest::mouseClick(view, Qt::LeftButton, Qt::MetaModifier, QPoint(3, 4));
  const std::string at105 = std::to_string(w.Px(10)) + " " + std::to_string(w.Px(5));
  // Stops the test here if too little arrived, since the next lines index the first two entries.
  ASSERT_GE(w.control.events.size(), 3u);
  EXPECT_EQ(w.control.events[0], "down " + at105);
  EXPECT_EQ(w.control.events[1], "up " + at105);
  bool bDouble = false, bRight = false;
  for (const std::string& e : w.control.events) {
    // rfind with position 0 matches at the start of the text only, so this tests for a prefix.
    // Where these later events fall in the list is left open.
    bDouble = bDouble || e.rfind("double", 0) == 0;
    bRight = bRight || e.rfind("right", 0) == 0;
  }
  EXPECT_TRUE(bDouble) << "a double click arrives as one";
  EXPECT_TRUE(bRight) << "a Control-click arrives as a right button";

  // Moves outside the control are dropped while it does not hold the mouse.
  struct Case {
    QPoint at;
    bool bForwarded;
  };
  // The control is 100 points wide, so its columns are 0 to 99: -1 and 100 are the nearest
  // positions outside on either side.
  const Case cases[] = {{QPoint(-1, 5), false}, {QPoint(100, 5), false}, {QPoint(50, 25), true}};
  for (const Case& c : cases) {
    w.control.events.clear();
    QTest::mouseMove(view, c.at);
    // Delivers a move that may still be queued before the list is read.
    QCoreApplication::processEvents();
    bool bMoved = false;
    for (const std::string& e : w.control.events) bMoved = bMoved || e.rfind("move", 0) == 0;
    EXPECT_EQ(bMoved, c.bForwarded) << c.at.x() << "," << c.at.y();
  }
}

TEST_F(WindowTest, DisabledControlPaintsDimmedAndCornersAreClipped) {
  PaintedWindow w;
  // Dimming needs both this flag and a disabled view.
  w.control.bDimWhenDisabled = true;
  w.View()->setEnabled(false);
  w.control.Redraw();
  EXPECT_FLOAT_EQ(w.control.alpha, 0.5f);
  QImage picture = w.View()->grab().toImage();
  const QColor dimmed = picture.pixelColor(picture.width() / 2, picture.height() / 2);
  // Over a light grey of 236, for example, half red gives about (245, 118, 118), which passes both
  // checks. Undimmed red has green 0 and fails the second.
  EXPECT_GT(dimmed.red(), dimmed.green() + 60) << "still reddish";
  EXPECT_GT(dimmed.green(), 60) << "but half transparent over the window";
  SaveScreen(w.dialog->View(), "paint_control_dimmed");

  w.View()->setEnabled(true);
  w.control.iCornerRadius = w.Px(10);
  w.control.Redraw();
  picture = w.View()->grab().toImage();
  // At a scale of 1 the corner's circle has its centre at (10, 10). Pixel (1, 1) lies about 12
  // from it, more than the radius of 10. The next check takes the straight part of the top edge,
  // which stays full red.
  EXPECT_NE(picture.pixelColor(1, 1), QColor(255, 0, 0)) << "the corner is outside the rounded rectangle";
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, 2), QColor(255, 0, 0));
  SaveScreen(w.dialog->View(), "paint_control_rounded");

  // Once detached the view paints nothing of it.
  w.control.Detach();
  w.control.bounds.clear();
  // The view is found through the dialog and outlives the detaching. repaint paints at once, so an
  // empty list means that the control was not called.
  w.View()->repaint();
  EXPECT_TRUE(w.control.bounds.empty());
}

TEST_F(WindowTest, PaintingIsClippedToThePolygonOfTheView) {
  // A triangle over the left half: red inside it, nothing of the control
  // outside it; every point in device pixels of the control.
  PaintedWindow w;
  auto* view = dynamic_cast<LCocoaPaintControlImpl*>(w.View());
  const double h = w.control.iHeight;
  // The slope runs from (50, 0) to (0, 50) in points, so a point is inside while x/50 + y/50 is
  // below 1. (5, 5) gives 0.2; (40, 45) gives 1.7 and is outside although it lies in the left
  // half.
  view->setClipPolygon(QPolygonF({QPointF(0, 0), QPointF(w.Px(50), 0), QPointF(0, h)}));
  w.control.Redraw();
  const QImage picture = w.View()->grab().toImage();
  EXPECT_EQ(picture.pixelColor(w.Px(5), w.Px(5)), QColor(255, 0, 0));
  EXPECT_NE(picture.pixelColor(w.Px(60), w.Px(25)), QColor(255, 0, 0)) << "right of the triangle";
  EXPECT_NE(picture.pixelColor(w.Px(40), w.Px(45)), QColor(255, 0, 0)) << "below its slope";
  SaveScreen(w.dialog->View(), "paint_control_polygon");
  // Fewer than three points clip nothing.
  view->setClipPolygon(QPolygonF({QPointF(0, 0), QPointF(1, 1)}));
  w.control.Redraw();
  EXPECT_EQ(w.View()->grab().toImage().pixelColor(w.Px(60), w.Px(25)), QColor(255, 0, 0));
}

}  // namespace
