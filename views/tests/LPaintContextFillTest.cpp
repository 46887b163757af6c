/*
 * Paints through a paint context into a small transparent image and reads single pixels back, so
 * fills, clears and lines are judged by the colours they leave. Each drawing test sets up a
 * canvas, draws through its context and only then samples, because the first sample ends painting.
 * Solid fills are compared exactly, gradients and blends with a tolerance per channel. The
 * gradient arithmetic, the transforms a surface puts on the painter and the window background
 * colour are checked by the numbers they return.
 */
#include "views/LGuiBrush.h"
#include "views/LPaintContext.h"
#include "views/LPaintSurface.h"
#include "views/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// A paint context over a transparent image, y downwards from the top-left.
class Canvas {
 public:
  Canvas(int w, int h) : image(w, h, QImage::Format_ARGB32) {
    // A new QImage holds undefined pixels; zeroing them lets a test compare an untouched pixel
    // with 0.
    image.fill(0);
    painter.begin(&image);
    context.pCGContext = &painter;
    context.rcBounds = LPaintRect{0, 0, static_cast<double>(w), static_cast<double>(h)};
  }
  // Ends the painter on the first call, so a canvas cannot be drawn on once a pixel was read; a
  // test that needs another drawing makes another canvas.
  QRgb At(int x, int y) {
    if (painter.isActive()) painter.end();
    return image.pixel(x, y);
  }
  // Declared before the painter and so destroyed after it: the image must outlive a painter that
  // is still active on it.
  QImage image;
  QPainter painter;
  LPaintContext context;
};

class TestSurface : public LPaintSurface {};

// Compares each channel on its own; a difference equal to the tolerance still counts as near.
bool Near(QRgb p, int r, int g, int b, int a, int tolerance = 3) {
  return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
         std::abs(qBlue(p) - b) <= tolerance && std::abs(qAlpha(p) - a) <= tolerance;
}

// Colour bytes come out as fractions, 255 becoming 1, and t is not clamped. With stops at 0 and
// 0.5, black to red gives 0.75 / 0.5 = 1.5 for red at t = 0.75, and -1 at t = -0.5.
TEST(LGradientColorAt, InterpolatesBetweenStopsAndExtrapolatesPastTheLast) {
  const LGuiColorAlpha colours[] = {LMakeColorAlpha(0, 0, 0, 255), LMakeColorAlpha(255, 0, 0, 255),
                                    LMakeColorAlpha(255, 255, 0, 255), LMakeColorAlpha(0, 0, 255, 0)};
  const float twoStops[] = {0, 0.5f};
  // Two stops at 0.5 make a hard change from red to yellow. At 0.5 itself the red wins; at 0.75
  // the result is halfway from opaque yellow (1, 1, 0, 1) to clear blue (0, 0, 1, 0), which is 0.5
  // in all four channels.
  const float equalPair[] = {0, 0.5f, 0.5f, 1};
  const struct {
    const char* label;
    const float* positions;
    // Must not exceed the entries behind positions: twoStops has two, although there are four
    // colours.
    u64 count;
    double t;
    double r, g, b, a;
  } cases[] = {
      {"start", twoStops, 2, 0, 0, 0, 0, 1},
      {"halfway", twoStops, 2, 0.25, 0.5, 0, 0, 1},
      {"on the last stop", twoStops, 2, 0.5, 1, 0, 0, 1},
      {"past the last stop extrapolates", twoStops, 2, 0.75, 1.5, 0, 0, 1},
      {"a single stop", twoStops, 1, 0.9, 0, 0, 0, 1},
      {"equal positions give the first of the two", equalPair, 4, 0.5, 1, 0, 0, 1},
      {"after the equal pair", equalPair, 4, 0.75, 0.5, 0.5, 0.5, 0.5},
      {"before the first stop", equalPair, 4, -0.5, -1, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    double out[4];
    LGradientColorAt(colours, c.positions, c.count, c.t, out);
    EXPECT_NEAR(out[0], c.r, 1e-9);
    EXPECT_NEAR(out[1], c.g, 1e-9);
    EXPECT_NEAR(out[2], c.b, 1e-9);
    EXPECT_NEAR(out[3], c.a, 1e-9);
  }
}

TEST(LPaintContextFill, SolidFillCoversExactlyItsRectangle) {
  KGuiTest::EnsureApp();
  Canvas canvas(20, 20);
  const LGuiSolidBrush brush(LMakeColorAlpha(10, 200, 30));
  // Columns and rows 5 to 14 are filled, so 4 and 15 are the nearest ones outside.
  canvas.context.FillRect(&brush, 5, 5, 10, 10);
  EXPECT_EQ(canvas.At(5, 5), qRgba(10, 200, 30, 255));
  EXPECT_EQ(canvas.At(14, 14), qRgba(10, 200, 30, 255));
  EXPECT_EQ(canvas.At(4, 5), 0u);
  EXPECT_EQ(canvas.At(15, 15), 0u);
}

TEST(LPaintContextFill, UnknownBrushKindsAndMissingTargetsDrawNothing) {
  KGuiTest::EnsureApp();
  Canvas canvas(10, 10);
  LGuiSolidBrush odd(LMakeColorAlpha(255, 0, 0));
  // FillRect goes by this field and not by the C++ type: the object is still a red solid brush,
  // yet nothing is drawn.
  odd.kind = 7;
  canvas.context.FillRect(&odd, 0, 0, 10, 10);
  EXPECT_EQ(canvas.At(5, 5), 0u);
  LPaintContext noTarget;
  const LGuiSolidBrush red(LMakeColorAlpha(255, 0, 0));
  // There is no image to compare here; the two calls pass by returning without a painter to draw
  // on.
  noTarget.FillRect(&red, 0, 0, 10, 10);
  noTarget.ClearToColour(&red.colour);
}

TEST(LPaintContextFill, LinearGradientRunsAlongItsAxisAndExtendsBeyond) {
  KGuiTest::EnsureApp();
  Canvas canvas(200, 10);
  LGuiLinearGradientBrush brush;
  // The axis runs from x = 50 to x = 150. Pixel 100 has its centre at 100.5, so t = 0.505 and the
  // colour is about (126, 0, 129), within 4 of the expected values.
  brush.x1 = 50;
  brush.x2 = 150;
  brush.stopCount = 2;
  brush.stopColours[0] = LMakeColorAlpha(255, 0, 0);
  brush.stopColours[1] = LMakeColorAlpha(0, 0, 255);
  brush.stopPositions[0] = 0;
  brush.stopPositions[1] = 1;
  canvas.context.FillRect(&brush, 0, 0, 200, 10);
  EXPECT_TRUE(Near(canvas.At(10, 5), 255, 0, 0, 255)) << "extended before the start";
  EXPECT_TRUE(Near(canvas.At(100, 5), 128, 0, 127, 255, 4));
  EXPECT_TRUE(Near(canvas.At(190, 5), 0, 0, 255, 255)) << "extended after the end";
}

TEST(LPaintContextFill, RadialGradientRunsFromTheEdgeToTheCentre) {
  KGuiTest::EnsureApp();
  LGuiRadialGradientBrush brush;
  brush.cx = 50;
  brush.cy = 50;
  brush.rx = 40;
  brush.ry = 20;
  brush.stopCount = 2;
  brush.stopColours[0] = LMakeColorAlpha(0, 0, 0);        // position 0: the outer edge
  brush.stopColours[1] = LMakeColorAlpha(255, 255, 255);  // position 1: the centre
  brush.stopPositions[1] = 1;
  Canvas canvas(100, 100);
  canvas.context.FillRect(&brush, 0, 0, 100, 100);
  EXPECT_TRUE(Near(canvas.At(50, 50), 255, 255, 255, 255, 10)) << "the pixel centre lies half a pixel off";
  // Halfway out horizontally (20 of 40) and vertically (10 of 20): the same grey.
  EXPECT_TRUE(Near(canvas.At(70, 50), 128, 128, 128, 255, 8));
  // This pixel's centre lies 10.5 of 20 units down, a radius of 0.525, so its grey is about 0.475
  // * 255 = 121; hence the tolerance of 8.
  EXPECT_TRUE(Near(canvas.At(50, 60), 128, 128, 128, 255, 8));
  // Row 80 is 30 units from the centre while ry is 20, and still gets opaque black: the edge
  // colour goes on outside the ellipse.
  EXPECT_TRUE(Near(canvas.At(50, 80), 0, 0, 0, 255)) << "outside the ellipse";
  EXPECT_TRUE(Near(canvas.At(95, 50), 0, 0, 0, 255));

  brush.rx = 0;  // a collapsed ellipse draws nothing
  Canvas empty(100, 100);
  empty.context.FillRect(&brush, 0, 0, 100, 100);
  EXPECT_EQ(empty.At(50, 50), 0u);
}

TEST(LPaintContextFill, GradientFillsAreClippedToTheRectangle) {
  KGuiTest::EnsureApp();
  LGuiLinearGradientBrush brush;
  brush.x2 = 100;
  brush.stopCount = 1;
  brush.stopColours[0] = LMakeColorAlpha(0, 255, 0);
  Canvas canvas(100, 100);
  // Covers columns and rows 20 to 49; a gradient extends past its axis, so only the clipping keeps
  // the rest of the image clear.
  canvas.context.FillRect(&brush, 20, 20, 30, 30);
  EXPECT_EQ(canvas.At(30, 30), qRgba(0, 255, 0, 255)) << "a single stop fills with its colour";
  EXPECT_EQ(canvas.At(10, 30), 0u);
  EXPECT_EQ(canvas.At(60, 60), 0u);
}

TEST(LPaintContextFill, PatternTilesTheImageCoverageInBlack) {
  KGuiTest::EnsureApp();
  LGuiPatternBrush brush;
  QImage tile(4, 4, QImage::Format_ARGB32);
  tile.fill(0);
  tile.setPixel(0, 0, qRgba(255, 255, 0, 255));  // one opaque yellow pixel per tile
  brush.image.InitFromCGImages(&tile, nullptr);
  Canvas canvas(16, 16);
  // Only the tile's alpha counts, so its yellow pixel comes out black. Pixels whose coordinates
  // are both multiples of 4 hit it, such as (8, 4), while (9, 5) falls on the tile's clear pixel
  // (1, 1).
  canvas.context.FillRect(&brush, 0, 0, 16, 16);
  EXPECT_EQ(canvas.At(0, 0), qRgba(0, 0, 0, 255));
  EXPECT_EQ(canvas.At(8, 4), qRgba(0, 0, 0, 255));
  EXPECT_EQ(canvas.At(1, 0), 0u);
  EXPECT_EQ(canvas.At(9, 5), 0u);
}

TEST(LPaintContextFill, TwoColourGradientRunsAcrossOrDown) {
  KGuiTest::EnsureApp();
  const LGuiColorAlpha red = LMakeColorAlpha(255, 0, 0);
  const LGuiColorAlpha blue = LMakeColorAlpha(0, 0, 255);
  // An odd width gives a true middle: the centre of pixel 50 is at 50.5 / 101 = 0.5 of the way.
  Canvas across(101, 20);
  across.context.FillGradientRect(&red, &blue, /*vertical=*/false, 0, 0, 101, 20);
  EXPECT_TRUE(Near(across.At(0, 10), 255, 0, 0, 255, 4));
  EXPECT_TRUE(Near(across.At(100, 10), 0, 0, 255, 255, 4));
  EXPECT_TRUE(Near(across.At(50, 0), 128, 0, 127, 255, 4));
  EXPECT_TRUE(Near(across.At(50, 19), 128, 0, 127, 255, 4)) << "constant down a column";

  Canvas down(20, 101);
  down.context.FillGradientRect(&red, &blue, /*vertical=*/true, 0, 0, 20, 101);
  EXPECT_TRUE(Near(down.At(10, 0), 255, 0, 0, 255, 4));
  EXPECT_TRUE(Near(down.At(10, 100), 0, 0, 255, 255, 4));

  Canvas inset(40, 40);
  inset.context.FillGradientRect(&red, &blue, false, 10, 10, 20, 20);
  EXPECT_EQ(inset.At(9, 15), 0u);
  EXPECT_EQ(qAlpha(inset.At(10, 10)), 255) << "hard, unantialiased corner";
  EXPECT_EQ(inset.At(30, 15), 0u);
}

TEST(LPaintContextFill, ClearWithoutViewReplacesWithTheColour) {
  KGuiTest::EnsureApp();
  Canvas canvas(10, 10);
  const LGuiSolidBrush red(LMakeColorAlpha(255, 0, 0));
  canvas.context.FillRect(&red, 0, 0, 10, 10);
  const LGuiColorAlpha halfBlue = LMakeColorAlpha(0, 0, 255, 128);
  // Columns 0 to 4 are cleared, and column 5 must keep its exact red.
  canvas.context.rcBounds = LPaintRect{0, 0, 5.9, 10};
  canvas.context.ClearToColour(&halfBlue);
  EXPECT_TRUE(Near(canvas.At(2, 2), 0, 0, 255, 128, 2)) << "red is gone, not blended";
  EXPECT_EQ(canvas.At(5, 2), qRgba(255, 0, 0, 255)) << "bounds truncated to 5 wide";
}

TEST(LPaintContextFill, ClearWithAViewOnlyFillsOverTheOldContent) {
  KGuiTest::EnsureApp();
  Canvas canvas(10, 10);
  // With a view set, clearing blends instead of replacing. At alpha 128 the old red keeps 255 * (1
  // - 128 / 255) = 127, the blue adds 128 and the alpha stays 255.
  canvas.context.pView = &canvas.image;
  const LGuiSolidBrush red(LMakeColorAlpha(255, 0, 0));
  canvas.context.FillRect(&red, 0, 0, 10, 10);
  const LGuiColorAlpha halfBlue = LMakeColorAlpha(0, 0, 255, 128);
  canvas.context.ClearToColour(&halfBlue);
  EXPECT_TRUE(Near(canvas.At(5, 5), 127, 0, 128, 255, 2)) << "blended over the red";
  int w = 0, h = 0;
  canvas.context.GetPixelSize(&w, &h);
  EXPECT_EQ(w, 10) << "the view's size, not the bounds'";
  EXPECT_EQ(h, 10);
}

TEST(LPaintContextLine, LinesFallOnPixelCentresUnlessAskedNotTo) {
  KGuiTest::EnsureApp();
  Canvas canvas(10, 10);
  canvas.painter.setPen(QPen(Qt::black, 1));
  // A pen one unit wide covers exactly row 3 when centred on y = 3.5; centred on y = 3 it would
  // straddle rows 2 and 3.
  canvas.context.DrawLine(0, 3, 9, 3);
  EXPECT_EQ(canvas.At(5, 3), qRgba(0, 0, 0, 255));
  EXPECT_EQ(canvas.At(5, 2), 0u);
  EXPECT_EQ(canvas.At(5, 4), 0u);
}

TEST(LPaintSurface, TransformOperations) {
  KGuiTest::EnsureApp();
  TestSurface surface;
  surface.iWidth = 200;
  surface.iHeight = 100;
  const struct {
    const char* label;
    bool scaleToSize;
    // In the cases below, modes 0 and 2 drop the painter's scale while 1 and 3 multiply into it.
    // Dropping the scale keeps the x offset of 10 but puts y at 21 instead of 20.
    int mode;
    // SetupTransform divides by these: 2 and 4 give 1/2 and 1/4, or 3/2 and 3/4 on top of the
    // scale of 3. ScaleToSize fits this size to the surface: 200 / 400 = 0.5 and 100 / 50 = 2 per
    // axis, and 3 * 100 / 400 = 0.75 in the uniform case.
    float a, b;  // sx, sy or w, h
    double m11, m22, dx, dy;
  } cases[] = {
      {"setup mode 0 resets and scales per axis", false, 0, 2, 4, 0.5, 0.25, 10, 21},
      {"setup mode 1 keeps and scales per axis", false, 1, 2, 4, 1.5, 0.75, 10, 20},
      {"setup mode 2 resets and scales uniformly", false, 2, 2, 4, 0.5, 0.5, 10, 21},
      {"setup mode 3 keeps and scales uniformly", false, 3, 2, 4, 1.5, 1.5, 10, 20},
      {"scale-to-size mode 3: 100 / 400", true, 3, 400, 50, 0.75, 0.75, 10, 20},
      {"scale-to-size mode 0: per axis", true, 0, 400, 50, 0.5, 2, 10, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new canvas for each case, so that no transform is carried into the next one.
    Canvas canvas(10, 10);
    canvas.painter.translate(10, 20);
    canvas.painter.scale(3, 3);
    float outX = 0, outY = 0;
    if (c.scaleToSize) {
      surface.ScaleToSize(&canvas.context, static_cast<int>(c.a), static_cast<int>(c.b), &outX, &outY, c.mode);
    } else {
      surface.SetupTransform(&canvas.context, &outX, &outY, c.mode, c.a, c.b);
    }
    EXPECT_FLOAT_EQ(outX, 13);  // (1, 1) through the transform before
    EXPECT_FLOAT_EQ(outY, 23);
    const QTransform t = canvas.painter.worldTransform();
    EXPECT_DOUBLE_EQ(t.m11(), c.m11);
    EXPECT_DOUBLE_EQ(t.m22(), c.m22);
    EXPECT_DOUBLE_EQ(t.dx(), c.dx);
    EXPECT_DOUBLE_EQ(t.dy(), c.dy);
  }
  Canvas canvas(10, 10);
  // Values no transform here would give, so a call that writes its outputs is noticed.
  float outX = -1, outY = -1;
  surface.SetupTransform(&canvas.context, &outX, &outY, 0, 0, 2);
  surface.ScaleToSize(&canvas.context, 0, 5, &outX, &outY, 0);
  EXPECT_EQ(outX, -1) << "a zero scale or size changes nothing";
  EXPECT_TRUE(canvas.painter.worldTransform().isIdentity());
  canvas.painter.scale(4, 2);
  float px = 0, py = 0;
  // The result is the reciprocal of the painter's scale, the units one pixel spans: 1 / 4 and 1 /
  // 2.
  surface.GetPixelScale(&canvas.context, &px, &py);
  EXPECT_FLOAT_EQ(px, 0.25f);
  EXPECT_FLOAT_EQ(py, 0.5f);
}

TEST(GetWindowBackgroundRGB, IsStableAndOpaqueGreyish) {
  KGuiTest::EnsureApp();
  LRGBColor first, second;
  GetWindowBackgroundRGB(&first);
  EXPECT_EQ(GetWindowBackgroundRGB(&second), &second);
  EXPECT_EQ(first.r, second.r);
  EXPECT_EQ(first.g, second.g);
  EXPECT_EQ(first.b, second.b);
  // A channel of 0xEC, for instance, is held as 0xEC00, and shifting it right by 8 gives the 8-bit
  // value back.
  EXPECT_EQ(first.r & 0xFF, 0) << "the 8-bit value sits in the high byte";
  EXPECT_GT(first.r >> 8, 128) << "a light window background";
}

}  // namespace
