// Windows on a 1x screen and a finer one beside it (the process is started
// with the two-screen configuration of the offscreen platform, 2x, or the
// fractional one, 1.5x): each window measures in the pixels of its own
// screen, and moving it across updates its metrics and lays it out again,
// also when both scales share their whole part.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "WindowTestSupport.h"
#include "gui/LDialog.h"
#include "gui/LResizable.h"
#include "gui/LScreens.h"
#include "gui/cocoa/LCocoaWindowImpl.h"

using KWindowTest::WaitFor;

namespace {

class MixedScreensTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (QScreen* screen : QGuiApplication::screens()) {
      if (screen->devicePixelRatio() == 1.0) main = screen;
      if (screen->devicePixelRatio() > 1.0) finer = screen;
    }
    if (QGuiApplication::screens().size() != 2 || !main || !finer || main != QGuiApplication::primaryScreen())
      GTEST_SKIP() << "needs a configuration of two screens (1x main screen, a finer one beside it)";
    scale = finer->devicePixelRatio();
  }
  // The cases below with worked-out pixel values are for a 2x screen.
  bool IsDoubleScale() const { return scale == 2.0; }
  QScreen* main = nullptr;
  QScreen* finer = nullptr;
  double scale = 1.0;
};

}  // namespace

TEST_F(MixedScreensTest, DisplaysAreMeasuredInTheirOwnPixels) {
  if (!IsDoubleScale()) GTEST_SKIP() << "worked out for a 2x screen";
  i32 rect[4];
  LGetDisplayRect(2, rect);
  EXPECT_EQ(rect[0], 2048);  // 1024 points from the left, at 2 pixels each
  EXPECT_EQ(rect[2] - rect[0], 1600);
  EXPECT_EQ(rect[3] - rect[1], 1200);
  i32 w = 0;
  i32 h = 0;
  LGetDisplaySize(2, &w, &h);
  EXPECT_EQ(w, 1600);
  LGetDisplaySize(1, &w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  LGetDisplaySize(3, &w, &h);  // no such display: untouched
  EXPECT_EQ(w, 1024);
}

TEST_F(MixedScreensTest, WindowTakesTheScaleOfItsOwnersScreen) {
  if (!IsDoubleScale()) GTEST_SKIP() << "worked out for a 2x screen";
  LDialog owner;
  owner.Create(200, 200, kLStyleDialog, false, nullptr);
  owner.PlatformWindow()->move(finer->geometry().topLeft() + QPoint(50, 50));
  ASSERT_TRUE(owner.ShowModeless(nullptr, kLPlaceAsCreated, true));
  ASSERT_TRUE(WaitFor([&] { return owner.PlatformWindow()->screen() == finer; }));

  LDialog window;
  window.Create(400, 300, kLStyleDialog, false, owner.View());
  EXPECT_EQ(window.PlatformWindow()->screen(), finer);
  EXPECT_DOUBLE_EQ(window.GetScale(), 2.0);
  i32 w = 0;
  i32 h = 0;
  window.GetClientSize(&w, &h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(window.PlatformWindow()->width(), 200);
  // Centred on the visible area of that screen.
  i32 area[4];
  LWindow::GetScreenWorkArea(window.View(), area);
  EXPECT_EQ(area[0], 2048);
  window.Destroy();
  owner.EndDialog(kLCmdOK);
}

TEST_F(MixedScreensTest, MovingToTheOtherScreenUpdatesMetricsAndLayout) {
  struct Resizer : LResizable {
    i32 w = 0;
    i32 h = 0;
    void OnResize(i32 width, i32 height) override {
      w = width;
      h = height;
    }
  } resizer;
  LDialog window;
  window.Create(300, 200, kLStyleFrameWindow, false, nullptr);
  resizer.pWindow = &window;
  window.SetResizableHandler(&resizer);
  ASSERT_TRUE(window.ShowModeless(nullptr, kLPlaceOnScreen, true));
  ASSERT_EQ(window.PlatformWindow()->screen(), main);
  const float charWidthPt = window.CharWidthPt();
  EXPECT_FLOAT_EQ(window.CharWidth(), charWidthPt);
  EXPECT_EQ(resizer.w, 300);

  window.PlatformWindow()->move(finer->geometry().topLeft() + QPoint(40, 40));
  ASSERT_TRUE(WaitFor([&] { return window.PlatformWindow()->screen() == finer; }));
  ASSERT_TRUE(WaitFor([&] { return window.CharWidth() == float(scale) * charWidthPt; }));
  EXPECT_FLOAT_EQ(window.CharWidthPt(), charWidthPt);
  EXPECT_FLOAT_EQ(window.CharHeight(), float(scale) * window.CharHeightPt());
  // The same points are more pixels now.
  EXPECT_EQ(resizer.w, i32(300 * scale));
  EXPECT_EQ(resizer.h, i32(200 * scale));
  window.EndDialog(kLCmdOK);
}
