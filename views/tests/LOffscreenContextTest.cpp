/*
 * Draws into an offscreen bitmap and checks what reaches the target image. CreateBitmap gives the
 * paintContext its surface and the destructor hands over the result, so each test closes an inner
 * block before it reads the target. The target starts with an old 3 x 3 image, which shows that it
 * is replaced or removed and not merely left alone.
 */
#include "views/LOffscreenContext.h"

#include "views/LGuiBrush.h"
#include "views/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(LOffscreenContext, DestructionDeliversTheDrawingIntoTheTarget) {
  KGuiTest::EnsureApp();
  LGuiJPG target;
  const QImage old = KGuiTest::MakeImage(3, 3, 0xFF000000);
  target.InitFromCGImages(&old, nullptr);
  {
    LOffscreenContext offscreen(&target);
    offscreen.CreateBitmap(40, 20);
    EXPECT_EQ(offscreen.paintContext.rcBounds.width, 40);
    EXPECT_EQ(offscreen.paintContext.rcBounds.height, 20);
    const LGuiSolidBrush red(LMakeColorAlpha(255, 0, 0));
    offscreen.paintContext.FillRect(&red, 0, 0, 10, 5);  // top-left corner: y runs down
    offscreen.paintContext.DrawText("Hi", 12, 2, 28, 16, 0, 0, 0, 0);
  }
  ASSERT_NE(target.GetNSImage(), nullptr);
  const QImage& result = *target.GetNSImage();
  EXPECT_EQ(result.size(), QSize(40, 20));
  EXPECT_EQ(result.pixel(0, 0), qRgba(255, 0, 0, 255));
  EXPECT_EQ(result.pixel(9, 4), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(result.pixel(5, 15)), 0) << "undrawn pixels stay transparent";
  bool text = false;
  // The red fill ends before x = 10, so from column 12 on a pixel that is not transparent comes
  // from the text.
  for (int y = 0; y < 20; ++y) {
    for (int x = 12; x < 40; ++x) text = text || qAlpha(result.pixel(x, y)) > 0;
  }
  EXPECT_TRUE(text);
}

TEST(LOffscreenContext, WithoutPixelsTheTargetEndsEmpty) {
  KGuiTest::EnsureApp();
  const struct {
    const char* label;
    int w, h;
  } cases[] = {{"zero size", 0, 0},
               {"zero height", 10, 0},
               {"negative", -5, 5},
               {"more memory than can be had", 2000000000, 2000000000},
               {"wider than the painter draws", 40000, 10},
               {"more than a gigabyte", 20000, 20000}};
  // At four bytes per pixel the last size needs 20000 x 20000 x 4 = 1.6 billion bytes, although
  // neither side reaches the 40000 of the case before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LGuiJPG target;
    const QImage old = KGuiTest::MakeImage(3, 3, 0xFF000000);
    target.InitFromCGImages(&old, nullptr);
    {
      LOffscreenContext offscreen(&target);
      offscreen.CreateBitmap(c.w, c.h);
      EXPECT_EQ(offscreen.paintContext.pCGContext, nullptr);
      const LGuiSolidBrush red(LMakeColorAlpha(255, 0, 0));
      // Without a surface the fill must be a harmless no-op.
      offscreen.paintContext.FillRect(&red, 0, 0, 10, 10);
    }
    EXPECT_EQ(target.GetNSImage(), nullptr);
  }
}

}  // namespace
