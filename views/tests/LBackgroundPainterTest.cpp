/*
 * Checks when a background painter renders its cache and what it copies into a paint context, with
 * the window layer replaced by two hook functions over one global record. The fixture resets that
 * record and installs the hooks before each test and removes them afterwards. Tests either call
 * UpdateSize and count renders, or paint into a white image and read its pixels, where white means
 * that nothing was painted.
 */
#include "views/LBackgroundPainter.h"

#include "views/LPaintContext.h"
#include "views/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// A stand-in for the window layer: one fake window with a client size, and
// counts of what the painter asked of it.
struct FakeWindowLayer {
  int width = 0, height = 0;
  int sizeQueries = 0;
  LBackgroundPainter* unbound = nullptr;
};
// Global because the hooks are plain function pointers and carry no state of their own.
FakeWindowLayer gLayer;

void FakeClientSize(LWindow*, int* w, int* h) {
  ++gLayer.sizeQueries;
  *w = gLayer.width;
  *h = gLayer.height;
}
void FakeUnbind(LWindow*, LBackgroundPainter* painter) {
  gLayer.unbound = painter;
}
const LBackgroundPainterWindowHooks kHooks{&FakeClientSize, &FakeUnbind};

// An address that serves as a non-null window and nothing more. The fake hooks ignore it, and it
// must not be used as a real LWindow.
LWindow* FakeWindow() {
  return reinterpret_cast<LWindow*>(&gLayer);
}

// Counts renders.
class CountingPainter : public LBackgroundPainter {
 public:
  void RenderBackground(int w, int h) override {
    ++iRenders;
    LBackgroundPainter::RenderBackground(w, h);
  }
  int iRenders = 0;
};

class BackgroundPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KGuiTest::EnsureApp();
    gLayer = FakeWindowLayer{};
    gLayer.width = 100;
    gLayer.height = 40;
    LSetBackgroundPainterWindowHooks(&kHooks);
  }
  // Painters local to a test body are destroyed before this runs, so their destructors still find
  // the hooks installed.
  void TearDown() override { LSetBackgroundPainterWindowHooks(nullptr); }
};

// Paints the painter into a white image through a context whose bounds are
// the dirty rectangle.
QImage PaintThrough(LBackgroundPainter* painter, int w, int h, LPaintRect dirty) {
  QImage image = KGuiTest::MakeImage(w, h, 0xFFFFFFFF);
  QPainter qp(&image);
  LPaintContext context;
  context.pCGContext = &qp;
  context.rcBounds = dirty;
  painter->Paint(&context);
  // Ends the painting before the image is returned, since the painter is destroyed only after the
  // return value is made.
  qp.end();
  return image;
}

TEST_F(BackgroundPainterTest, RendersOncePerClientSizeUnlessAlwaysAsked) {
  CountingPainter painter;
  painter.iMode = 5;
  painter.UpdateSize();
  EXPECT_EQ(painter.iRenders, 0) << "unbound: nothing";
  painter.pWindow = FakeWindow();
  painter.UpdateSize();
  painter.UpdateSize();
  EXPECT_EQ(painter.iRenders, 1);
  EXPECT_EQ(painter.iWidth, 100);
  // The cache is 100 wide and no longer fits, which makes the second render. With bAlwaysRender
  // the two calls at an unchanged size add two more, giving 4.
  gLayer.width = 120;
  painter.UpdateSize();
  EXPECT_EQ(painter.iRenders, 2);
  painter.bAlwaysRender = true;
  painter.UpdateSize();
  painter.UpdateSize();
  EXPECT_EQ(painter.iRenders, 4);
}

TEST_F(BackgroundPainterTest, HorizontalGradientRunsRedToBlueFullyOpaque) {
  LBackgroundPainter painter;
  painter.pWindow = FakeWindow();
  painter.iMode = 4;
  painter.crGradientFrom.rgb = LMakeRGBColor(255, 0, 0);
  painter.crGradientTo.rgb = LMakeRGBColor(0, 0, 255);
  // Paint is the only call made on the painter, so it has to bring the cache up to date itself.
  const QImage image = PaintThrough(&painter, 100, 40, LPaintRect{0, 0, 100, 40});
  EXPECT_GT(qRed(image.pixel(0, 20)), 250);
  EXPECT_LT(qBlue(image.pixel(0, 20)), 5);
  EXPECT_GT(qBlue(image.pixel(99, 20)), 250);
  EXPECT_LT(qRed(image.pixel(99, 20)), 5);
  ASSERT_NE(painter.imgCache.GetNSImage(), nullptr);
  EXPECT_EQ(qAlpha(painter.imgCache.GetNSImage()->pixel(50, 5)), 255);

  // A repaint of a dirty part copies that part only, from the same place.
  const QImage part = PaintThrough(&painter, 100, 40, LPaintRect{60, 10, 20.7, 10});
  EXPECT_EQ(part.pixel(59, 15), qRgb(255, 255, 255));
  EXPECT_EQ(part.pixel(65, 15), image.pixel(65, 15));
  EXPECT_EQ(part.pixel(80, 15), qRgb(255, 255, 255)) << "width truncated to 20";
}

TEST_F(BackgroundPainterTest, ColourAndBrushModesPaintDirectlyWithoutCache) {
  LBackgroundPainter painter;
  painter.pWindow = FakeWindow();
  painter.iMode = 1;
  painter.crSolid.rgb = LMakeRGBColor(0, 128, 0);
  QImage image = PaintThrough(&painter, 50, 50, LPaintRect{10, 10, 10, 10});
  EXPECT_EQ(image.pixel(15, 15), qRgb(0, 128, 0));
  EXPECT_EQ(image.pixel(25, 15), qRgb(255, 255, 255));
  painter.iMode = 2;
  painter.brush.colour = LMakeColorAlpha(0, 0, 200);
  image = PaintThrough(&painter, 50, 50, LPaintRect{0, 0, 5, 5});
  EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 200));
  EXPECT_EQ(painter.imgCache.GetNSImage(), nullptr);
  // The painter has a window, yet these modes neither ask for its size nor make a cache.
  EXPECT_EQ(gLayer.sizeQueries, 0);
}

TEST_F(BackgroundPainterTest, ImageModeStretchesTheSourceAndModeZeroIsTransparent) {
  LBackgroundPainter painter;
  painter.pWindow = FakeWindow();
  painter.iMode = 3;
  LGuiJPG source;
  QImage pixels(2, 1, QImage::Format_ARGB32);
  pixels.setPixel(0, 0, qRgb(255, 0, 0));
  pixels.setPixel(1, 0, qRgb(0, 0, 255));
  source.InitFromCGImages(&pixels, nullptr);
  painter.pImgSource = &source;
  const QImage image = PaintThrough(&painter, 100, 40, LPaintRect{0, 0, 100, 40});
  // Two source pixels over 100 columns meet at column 50; 10 and 90 are well clear of the seam.
  EXPECT_EQ(image.pixel(10, 30), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(90, 30), qRgb(0, 0, 255));

  LBackgroundPainter nothing;
  nothing.pWindow = FakeWindow();
  const QImage blank = PaintThrough(&nothing, 100, 40, LPaintRect{0, 0, 100, 40});
  EXPECT_EQ(blank.pixel(50, 20), qRgb(255, 255, 255));
  // Mode zero still makes a cache, but a fully transparent one, so copying it leaves the white as
  // it was.
  ASSERT_NE(nothing.imgCache.GetNSImage(), nullptr);
  EXPECT_EQ(qAlpha(nothing.imgCache.GetNSImage()->pixel(50, 20)), 0);
}

TEST_F(BackgroundPainterTest, UnboundPainterDrawsItsEmptyCacheAndDestructionUnbinds) {
  {
    LBackgroundPainter painter;
    painter.iMode = 5;
    const QImage image = PaintThrough(&painter, 20, 20, LPaintRect{0, 0, 20, 20});
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
  }
  // The first painter had no window, so its destruction must not reach the unbind hook.
  EXPECT_EQ(gLayer.unbound, nullptr);
  // Kept outside the block for comparing only; the painter it points to is gone by then.
  LBackgroundPainter* address = nullptr;
  {
    LBackgroundPainter painter;
    painter.pWindow = FakeWindow();
    address = &painter;
  }
  EXPECT_EQ(gLayer.unbound, address);
}

}  // namespace
