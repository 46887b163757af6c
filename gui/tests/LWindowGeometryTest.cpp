// Geometry in device pixels on 1x and 2x screens (the 2x run starts the
// process with QT_SCALE_FACTOR=2), placement, metrics and resizing.
#include <QApplication>
#include <QFontMetricsF>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <thread>

#include "WindowTestSupport.h"
#include "foundation/LPreferencesStore.h"
#include "gui/LDialog.h"
#include "gui/LInterWinMessageHandler.h"
#include "gui/LResizable.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LMacWindowManager.h"

using KWindowTest::WaitFor;

namespace {

// Checks that window sizes, positions and control frames are given in device pixels while the
// platform widgets count in points, and that placement, resizing, zooming and messages between
// windows follow from that. The fixture reads the screen scale before each test and owns one
// LDialog, which the tests create themselves. Expected platform values are pixels divided by the
// scale, and comparisons of positions allow a difference of one point, which is as many pixels as
// the scale.
class GeometryTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    scale = LWindow::GetBackingScale(nullptr);
  }
  void TearDown() override {
    // Tests that end their window leave View() null. The others rely on this call, which comes
    // before the base class takes its own setup down.
    if (window.View()) window.Destroy();
    WindowTest::TearDown();
  }
  // The visible area of the main screen in pixels.
  void WorkArea(i32* left, i32* top, i32* w, i32* h) {
    i32 rect[4];
    // The rectangle comes back as left, top, right and bottom, so width and height are differences
    // of its entries.
    LWindow::GetScreenWorkArea(nullptr, rect);
    *left = rect[0];
    *top = rect[1];
    *w = rect[2] - rect[0];
    *h = rect[3] - rect[1];
  }
  double scale = 1.0;
  LDialog window;
};

}  // namespace

TEST_F(GeometryTest, ScreenScaleIsTheOneTheProcessRunsAt) {
  EXPECT_DOUBLE_EQ(scale, KWindowTest::ExpectedScale());
  window.Create(0, 0, kLStyleDialog, false, nullptr);
  // The window must report the same scale as the screen query made without a window.
  EXPECT_DOUBLE_EQ(window.GetScale(), scale);
}

TEST_F(GeometryTest, ClientSizeIsInDevicePixels) {
  window.Create(400, 240, kLStyleDialog, false, nullptr);
  i32 w = 0;
  i32 h = 0;
  window.GetClientSize(&w, &h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 240);
  // The platform widget counts in points: at scale 2 the 400 pixels are a width of 200.
  EXPECT_EQ(window.PlatformWindow()->width(), int(400 / scale));
  window.SetClientSize(500, 300, false);
  window.GetClientSize(&w, &h);
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 300);
  // A new window is centred on the visible area of its screen.
  i32 left, top, areaW, areaH;
  WorkArea(&left, &top, &areaW, &areaH);
  window.SetClientSize(400, 240, false);
  window.CenterOnScreen();
  i32 x = 0;
  i32 y = 0;
  window.GetPosition(&x, &y);
  // Half of the free space goes to each side: on a work area 1920 pixels wide starting at 0, x is
  // (1920 - 400) / 2 = 760. Rounding to whole points may move it by up to one point.
  EXPECT_NEAR(x, left + (areaW - 400) / 2, scale);
  EXPECT_NEAR(y, top + (areaH - 240) / 2, scale);
}

TEST_F(GeometryTest, ControlFramesCountTheToolbarBand) {
  window.Create(400, 300, kLStyleDialog, false, nullptr);
  // A toolbar band of 56 pixels above the content view.
  window.PlatformWindow()->setToolbarBandHeight(int(56 / scale));
  // At scale 2 the band is 28 points high and must read back as 56 pixels.
  EXPECT_EQ(LWindow::GetToolbarHeight(window.View()), 56);
  auto* control = new QWidget(window.View());
  LSetViewTag(control, 5);
  window.SetViewFrame(control, 100, 60, 80, 20);
  // Frames are given from the top of the client area, band included, while the widget sits in the
  // content view below the band. So y becomes 60 - 56 = 4 pixels, and at scale 2 the geometry is
  // (50, 2, 40, 10).
  EXPECT_EQ(control->geometry(), QRect(int(100 / scale), int(4 / scale), int(80 / scale), int(20 / scale)));
  i32 x, y, w, h;
  ASSERT_TRUE(window.GetItemRect(5, &x, &y, &w, &h));
  // Reading the frame back adds the band again, so the caller gets the 60 it passed in and not 4.
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 20);
  // No view carries tag 6, so the lookup fails instead of answering some rectangle.
  EXPECT_FALSE(window.GetItemRect(6, &x, &y, &w, &h));
  // The client area includes the band.
  i32 cw, ch;
  window.GetClientSize(&cw, &ch);
  EXPECT_EQ(ch, 300);
}

TEST_F(GeometryTest, CharacterMetricsComeFromTheSampleInPixels) {
  window.Create(100, 100, kLStyleDialog, false, nullptr);
  const QFontMetricsF metrics(QApplication::font());
  // The sample holds 26 + 26 + 10 = 62 characters. Their average width is rounded to whole points
  // before any scaling.
  const float widthPt = float(
      std::round(metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") / 62.0));
  EXPECT_FLOAT_EQ(window.CharWidthPt(), widthPt);
  EXPECT_FLOAT_EQ(window.CharHeightPt(), float(std::round(metrics.height())));
  // Pixels are the rounded point value times the scale: 7 points are 14 pixels at scale 2.
  // Rounding after scaling could give 15 for an average of 7.4.
  EXPECT_FLOAT_EQ(window.CharWidth(), window.CharWidthPt() * float(scale));
  EXPECT_FLOAT_EQ(window.CharHeight(), window.CharHeightPt() * float(scale));
}

TEST_F(GeometryTest, PlacementComesBackAndStaysOnScreen) {
  i32 left, top, areaW, areaH;
  WorkArea(&left, &top, &areaW, &areaH);
  window.Create(300, 200, kLStyleFrameWindow, false, nullptr);
  ASSERT_TRUE(window.ShowModeless(nullptr, kLPlaceAsCreated, true));

  // Round trip.
  window.SetClientSize(320, 220, false);
  // The saved spot differs from the corner the window is moved to before the restore, so a restore
  // that does nothing fails the test.
  window.SetWindowPosition(left + 40, top + 30);
  window.SavePlacement("Test/Round");
  // The width is stored in pixels, the unit SetClientSize took, not in points.
  EXPECT_EQ(LPreferencesStore::ReadUserInt("Test/Round", "Width", 0), 320);
  window.SetClientSize(100, 100, false);
  window.SetWindowPosition(left, top);
  // The 10 by 10 passed here differs from the saved 320 by 220, so the size checked below must
  // come from the store.
  window.RestorePlacement("Test/Round", 10, 10, 50, 50, false);
  i32 w, h, x, y;
  window.GetClientSize(&w, &h);
  window.GetPosition(&x, &y);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 220);
  EXPECT_NEAR(x, left + 40, scale);
  EXPECT_NEAR(y, top + 30, scale);

  // The whole frame stays on the work area: what the platform draws around
  // the client area counts (the offscreen platform's frame is a thin border).
  const QMargins frame = window.PlatformWindow()->windowHandle()->frameMargins();
  // Margins are in points: 2 on each side make (2 + 2) * 2 = 8 pixels at scale 2.
  const i32 frameW = i32((frame.left() + frame.right()) * scale);
  const i32 frameH = i32((frame.top() + frame.bottom()) * scale);
  // The first three values are text because that is how they are written to the store. The
  // expected ones are pixels.
  struct Case {
    const char* label;
    const char* width;
    const char* x;
    const char* y;
    i32 minWidth;
    i32 expectedWidth;
    i32 expectedX;
    i32 expectedY;
  } cases[] = {
      {"far right and below", "200", "100000", "100000", 50, 200, left + areaW - 200 - frameW,
       top + areaH - 200 - frameH},
      {"narrower than minimum", "20", "-500", "-500", 120, 120, left, top},
      {"wider than the screen", "100000", "0", "0", 50, areaW - frameW, left, top},
  };
  // Sizes exclude the frame, but the limits count it. On a work area 800 pixels wide starting at 0
  // with frameW 4, the first case ends at x = 800 - 200 - 4 = 596, and the last is cut to a width
  // of 796.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    (void)LPreferencesStore::WriteString(kLCurrentUser, "Test/Case", "Width", c.width);
    (void)LPreferencesStore::WriteString(kLCurrentUser, "Test/Case", "Height", "200");
    (void)LPreferencesStore::WriteString(kLCurrentUser, "Test/Case", "X", c.x);
    (void)LPreferencesStore::WriteString(kLCurrentUser, "Test/Case", "Y", c.y);
    // The minimum applies to the stored width as well: 20 with a minimum of 120 gives 120.
    window.RestorePlacement("Test/Case", 300, 200, c.minWidth, 50, false);
    window.GetClientSize(&w, &h);
    window.GetPosition(&x, &y);
    EXPECT_NEAR(w, c.expectedWidth, scale);
    EXPECT_NEAR(x, c.expectedX, scale);
    EXPECT_NEAR(y, c.expectedY, scale);
  }
  window.EndDialog(kLCmdOK);
}

TEST_F(GeometryTest, StoredMaximizedDecidesOverTheDefault) {
  struct Case {
    const char* stored;  // null: not stored
    bool bDefault;
    bool bExpected;
  } cases[] = {{"0", true, false}, {"1", false, true}, {nullptr, true, true}, {"", false, false}};
  // A stored "0" or "1" wins over the opposite default, and a value that is absent leaves the
  // decision to the default.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    (void)LPreferencesStore::DeleteValue(kLCurrentUser, "Test/Max", "Maximized");
    // The value of the previous pass was deleted above. A null entry writes nothing, so the
    // restore really finds no value.
    if (c.stored) (void)LPreferencesStore::WriteString(kLCurrentUser, "Test/Max", "Maximized", c.stored);
    // EndDialog at the end of each pass destroys the window, so every case starts with a new one
    // that is not maximized.
    window.Create(300, 200, kLStyleFrameWindow, false, nullptr);
    ASSERT_TRUE(window.ShowModeless(nullptr, kLPlaceAsCreated, true));
    window.RestorePlacement("Test/Max", 300, 200, 50, 50, c.bDefault);
    EXPECT_EQ(bool(window.PlatformWindow()->windowState() & Qt::WindowMaximized), c.bExpected);
    window.EndDialog(kLCmdOK);
  }
}

TEST_F(GeometryTest, CentringOnTheOwnerKeepsTheWindowOnScreen) {
  i32 left, top, areaW, areaH;
  WorkArea(&left, &top, &areaW, &areaH);
  LDialog owner;
  owner.Create(200, 200, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(owner.ShowModeless(nullptr, kLPlaceAsCreated, true));
  // With the owner in the corner, a window centred on it would stick out of the work area and has
  // to be moved back.
  owner.SetWindowPosition(left, top);
  // Taller than the visible area: its bottom edge goes to the bottom.
  window.Create(100, areaH + 200, kLStyleDialog, false, owner.View());
  window.CenterOnOwner();
  // 1 stands for placed on the owner. Placing on the screen answers 2, as the lifecycle test of
  // the show sequence checks.
  EXPECT_EQ(window.Positioned(), 1);
  const QRect frame = window.PlatformWindow()->frameGeometry();
  const QRect visible = QApplication::primaryScreen()->availableGeometry();
  // Both rectangles come from the platform in points, so no scale is involved. The bottom edges
  // must match exactly although the top then lies above the visible area.
  EXPECT_EQ(frame.bottom(), visible.bottom());
  EXPECT_GE(frame.left(), visible.left());
  // The window was created with the owner's view, so it goes first.
  window.Destroy();
  owner.EndDialog(kLCmdOK);
}

TEST_F(GeometryTest, ResizeHandlerGetsTheClientSizeAndTheSizingMessage) {
  struct Resizer : LResizable {
    int iCalls = 0;
    i32 w = 0, h = 0;
    void OnResize(i32 width, i32 height) override {
      ++iCalls;
      w = width;
      h = height;
    }
  } resizer;
  struct Sizing : LInterWinMessageHandler {
    // The edge codes run from 1 to 8, so 99 shows that no sizing message arrived.
    u64 edge = 99;
    void OnInterWinMessage(u32 message, u64 data1, u64 data2) override {
      if (message != 4000) return;
      edge = data1;
      // Keep the width a multiple of 100 pixels.
      auto* rect = reinterpret_cast<i32*>(data2);
      // data2 carries the address of the proposed rectangle, and the handler answers by changing
      // it in place. Integer division drops the rest: a width of 450 becomes 450 / 100 * 100 =
      // 400.
      rect[2] = rect[0] + (rect[2] - rect[0]) / 100 * 100;
    }
  } sizing;
  window.Create(300, 200, kLStyleFrameWindow, false, nullptr);
  resizer.pWindow = &window;
  // This is the number the window sends while sizing. It has to match the one Sizing looks for.
  resizer.iSizingMessage = 4000;
  window.SetResizableHandler(&resizer);
  LInterWinMessageHandler::Register(&sizing, &window, 1);
  // Both handlers are in place before the window is shown, so the first layout already reaches the
  // resizer.
  ASSERT_TRUE(window.ShowModeless(nullptr, kLPlaceAsCreated, true));
  EXPECT_GE(resizer.iCalls, 1);  // laid out when shown
  const QRect before = window.PlatformWindow()->geometry();
  // The request grows 300 by 200 pixels to 450 by 240. At scale 2 that is 75 and 20 points more.
  window.PlatformWindow()->resize(before.width() + int(150 / scale), before.height() + int(40 / scale));
  EXPECT_EQ(sizing.edge, 8u);  // right and bottom edges moved
  // The handler cut 450 to 400, and OnResize must report the size after that change. The height
  // was left alone.
  EXPECT_EQ(resizer.w, 400);
  EXPECT_EQ(resizer.h, 240);
  window.EndDialog(kLCmdOK);
}

// The code follows from comparing the old and new rectangles alone, so this test needs no window
// and no fixture.
TEST(ResizeEdgeCode, ClassifiesTheMovedEdges) {
  const QRect old(100, 100, 200, 100);
  struct Case {
    const char* label;
    // QRect takes x, y, width and height. Moving the left edge changes two of them: x from 100 to
    // 70 and width from 200 to 230 leave the right side where it was.
    QRect next;
    i32 code;
  } cases[] = {
      {"top", QRect(100, 80, 200, 120), 3},
      {"bottom", QRect(100, 100, 200, 130), 6},
      {"right", QRect(100, 100, 230, 100), 2},
      {"left", QRect(70, 100, 230, 100), 1},
      {"left and bottom", QRect(70, 100, 230, 130), 7},
      {"right and bottom", QRect(100, 100, 230, 130), 8},
      {"left and top", QRect(70, 80, 230, 120), 4},
      {"right and top", QRect(100, 80, 230, 120), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(LMacWindowManager::ResizeEdgeCode(old, c.next), c.code);
  }
}

TEST_F(GeometryTest, InterWindowMessagesReachTheRegisteredHandler) {
  struct Receiver : LInterWinMessageHandler {
    std::vector<u64> got;
    // Message and first value are packed into one number to compare both at once: message 7 with
    // value 1 gives 701.
    void OnInterWinMessage(u32 message, u64 data1, u64 data2) override { got.push_back(message * 100 + data1); }
  } receiver;
  window.Create(100, 100, kLStyleDialog, false, nullptr);
  ASSERT_TRUE(window.ShowModeless(nullptr, kLPlaceAsCreated, true));
  // Without a handler the send answers false, and the same call succeeds once one is registered.
  EXPECT_FALSE(LSendInterWinMessage(window.View(), 7, 1, 0));  // nobody registered
  LInterWinMessageHandler::Register(&receiver, &window, 0);
  EXPECT_TRUE(LSendInterWinMessage(window.View(), 7, 1, 0));
  bool bFromWorker = false;
  std::thread worker([&] { bFromWorker = LSendInterWinMessage(window.View(), 8, 2, 0); });
  // The main thread keeps handling events here until the worker's message has been recorded as
  // well.
  ASSERT_TRUE(WaitFor([&] { return receiver.got.size() == 2; }));
  worker.join();
  // Read after the join, which guarantees that the worker has finished writing the flag.
  EXPECT_TRUE(bFromWorker);
  EXPECT_EQ(receiver.got, (std::vector<u64>{701, 802}));
  EXPECT_FALSE(LSendInterWinMessage(nullptr, 7, 1, 0));
  window.EndDialog(kLCmdOK);
}

TEST_F(GeometryTest, ZoomCommandReplacesThePlatformZoom) {
  // OnResize has nothing to do in this test. The handler is there to carry the zoom command.
  struct Resizer : LResizable {
    void OnResize(i32, i32) override {}
  } resizer;
  struct Zoomed : LDialog {
    std::vector<u32> commands;
    void OnCommand(u32 command, u32 extraDetail) override {
      // Recorded before the base class handles it, so the list holds each command in the order of
      // arrival.
      commands.push_back(command);
      LDialog::OnCommand(command, extraDetail);
    }
  } zoomed;
  zoomed.Create(300, 200, kLStyleFrameWindow, false, nullptr);
  resizer.pWindow = &zoomed;
  resizer.iZoomCommand = 700;
  zoomed.SetResizableHandler(&resizer);
  ASSERT_TRUE(zoomed.ShowModeless(nullptr, kLPlaceAsCreated, true));
  zoomed.PlatformWindow()->setWindowState(Qt::WindowMaximized);
  // The request to maximize was turned into command 700 and the window state stayed as it was.
  EXPECT_FALSE(zoomed.PlatformWindow()->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(std::count(zoomed.commands.begin(), zoomed.commands.end(), 700u), 1);
  // Without a zoom command the platform zooms.
  resizer.iZoomCommand = -1;
  zoomed.PlatformWindow()->setWindowState(Qt::WindowMaximized);
  EXPECT_TRUE(zoomed.PlatformWindow()->windowState() & Qt::WindowMaximized);
  zoomed.EndDialog(kLCmdOK);
}
