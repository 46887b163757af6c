// Windows on a 1x and a 2x screen side by side (the process is started with
// the two-screen configuration of the offscreen platform): each window
// measures in the pixels of its own screen, and moving it across updates its
// metrics and lays it out again.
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
      if (screen->devicePixelRatio() == 2.0) twice = screen;
    }
    if (QGuiApplication::screens().size() != 2 || !main || !twice || main != QGuiApplication::primaryScreen())
      GTEST_SKIP() << "needs the two-screen configuration (1x main screen, 2x beside it)";
  }
  QScreen* main = nullptr;
  QScreen* twice = nullptr;
};

}  // namespace

TEST_F(MixedScreensTest, DisplaysAreMeasuredInTheirOwnPixels) {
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
  LDialog owner;
  owner.Create(200, 200, kLStyleDialog, false, nullptr);
  owner.pNSWindow->move(twice->geometry().topLeft() + QPoint(50, 50));
  ASSERT_TRUE(owner.ShowModeless(nullptr, kLPlaceAsCreated, true));
  ASSERT_TRUE(WaitFor([&] { return owner.pNSWindow->screen() == twice; }));

  LDialog window;
  window.Create(400, 300, kLStyleDialog, false, owner.pView);
  EXPECT_EQ(window.pNSWindow->screen(), twice);
  EXPECT_DOUBLE_EQ(window.GetScale(), 2.0);
  i32 w = 0;
  i32 h = 0;
  window.GetClientSize(&w, &h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(window.pNSWindow->width(), 200);
  // Centred on the visible area of that screen.
  i32 area[4];
  LWindow::GetScreenWorkArea(window.pView, area);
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
  ASSERT_EQ(window.pNSWindow->screen(), main);
  const float charWidthPt = window.fCharWidthPt;
  EXPECT_FLOAT_EQ(window.fCharWidth, charWidthPt);
  EXPECT_EQ(resizer.w, 300);

  window.pNSWindow->move(twice->geometry().topLeft() + QPoint(40, 40));
  ASSERT_TRUE(WaitFor([&] { return window.pNSWindow->screen() == twice; }));
  ASSERT_TRUE(WaitFor([&] { return window.fCharWidth == 2 * charWidthPt; }));
  EXPECT_FLOAT_EQ(window.fCharWidthPt, charWidthPt);
  EXPECT_FLOAT_EQ(window.fCharHeight, 2 * window.fCharHeightPt);
  // The same points are twice the pixels now.
  EXPECT_EQ(resizer.w, 600);
  EXPECT_EQ(resizer.h, 400);
  window.EndDialog(kLCmdOK);
}
