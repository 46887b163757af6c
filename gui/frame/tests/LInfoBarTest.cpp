// The info bar along the bottom of the main window: showing and hiding it
// with the window's height, its buttons and close cross, and where it sits.
#include <QTest>
#include <QWidget>

#include <cmath>

#include "FrameTestSupport.h"
#include "foundation/LPreferencesStore.h"
#include "gui/cocoa/LCocoaWindowImpl.h"

using KWindowTest::SaveScreen;
using KWindowTest::WaitFor;

namespace {

constexpr i32 kCmdRenew = 2101;
constexpr i32 kCmdLater = 2102;
constexpr i32 kCmdNever = 2103;
constexpr i32 kCmdDismissed = 2104;

i32 ClientHeight(TestMainWindow& w) {
  i32 width = 0;
  i32 height = 0;
  w.GetClientSize(&width, &height);
  return height;
}

// A point of the bar (device pixels) in points of its view.
QPoint ViewPoint(TestMainWindow& w, i32 x, i32 y) {
  const double scale = w.GetScale();
  return QPoint(int(std::floor(x / scale)), int(std::floor(y / scale)));
}

QPoint Centre(TestMainWindow& w, const LInfoBarRect& rect) {
  return ViewPoint(w, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

struct InfoBarWindow {
  TestMainWindow window;
  InfoBarWindow() {
    window.swallowed = {u32(kCmdRenew), u32(kCmdLater), u32(kCmdNever), u32(kCmdDismissed)};
    // A window that fits the screen with room for the bar.
    (void)LSetPreferenceString("MainWindow", "Maximized", "0");
    (void)LSetPreferenceString("MainWindow", "Height", "400");
  }
  LInfoBar& Bar() { return window.InfoBar(); }
  // Paints the bar so that its buttons have their places.
  void Paint() {
    Bar().Redraw();
    QCoreApplication::processEvents();
  }
};

}  // namespace

TEST_F(WindowTest, InfoBarGrowsTheWindowOnceAndGivesTheHeightBack) {
  InfoBarWindow w;
  OpenedMainWindow opened(&w.window);
  const i32 before = ClientHeight(w.window);
  const i32 bar = w.Bar().BarHeight();
  EXPECT_EQ(bar, i32(2.375 * w.window.CharHeight() + 0.5));
  // The window grows only while it then still fits the screen (a small
  // screen at a large scale holds no more).
  i32 area[4] = {0, 0, 0, 0};
  w.window.GetVisibleScreenArea(&area[0], &area[1], &area[2], &area[3]);
  const i32 grown = before + bar <= area[3] ? before + bar : before;
  w.Bar().Show("Your subscription ends in 3 days.", "Renew", kCmdRenew, "Remind me later", kCmdLater, "Never",
               kCmdNever, kCmdDismissed);
  ASSERT_TRUE(w.Bar().IsShown());
  EXPECT_EQ(ClientHeight(w.window), grown);
  // Shown again with one button: the buttons are replaced, the window is
  // not grown a second time.
  w.Bar().Show("Stock warnings were e-mailed.", "Show", kCmdLater, nullptr, -1, nullptr, -1, -1);
  EXPECT_EQ(ClientHeight(w.window), grown);
  EXPECT_EQ(w.Bar().Message(), "Stock warnings were e-mailed.");
  EXPECT_EQ(w.Bar().Button(0).label, "Show");
  EXPECT_TRUE(w.Bar().Button(1).label.empty());
  EXPECT_EQ(w.Bar().CloseCommand(), 0);
  // The bar lies above the status bar.
  i32 x = 0;
  i32 barTop = 0;
  i32 width = 0;
  i32 height = 0;
  ASSERT_TRUE(w.window.GetItemRect(kLInfoBarControlId, &x, &barTop, &width, &height));
  i32 statusTop = 0;
  ASSERT_TRUE(w.window.GetItemRect(kLStatusBarControlId, &x, &statusTop, &width, &height));
  EXPECT_NEAR(barTop + bar, statusTop, 1);  // whole points on a scaled screen
  w.Bar().Hide();
  EXPECT_FALSE(w.Bar().IsShown());
  EXPECT_EQ(ClientHeight(w.window), before);
}

TEST_F(WindowTest, InfoBarButtonsActOnlyWhenPressedAndReleasedOnThem) {
  InfoBarWindow w;
  OpenedMainWindow opened(&w.window);
  w.Bar().Show("A new version of Kestrova is available.", "Renew", kCmdRenew, "Later", kCmdLater, "OK", kCmdNever,
               kCmdDismissed);
  w.Paint();
  SaveScreen(w.window.PlatformWindow(), "main_info_bar");
  QWidget* view = w.Bar().pView;
  ASSERT_NE(view, nullptr);
  // Each short label still gets 15 character widths.
  const i32 minimum = i32(15 * w.window.CharWidth() + 0.5);
  for (int i = 0; i < 3; ++i) {
    const LInfoBarRect& hot = w.Bar().Button(i).hot;
    EXPECT_EQ(hot.right - hot.left, minimum) << i;
    EXPECT_EQ(w.Bar().HitTest((hot.left + hot.right) / 2, (hot.top + hot.bottom) / 2), w.Bar().Button(i).command);
  }
  // Pressed on a button, moved off and released: nothing, still shown.
  w.window.commands.clear();
  const LInfoBarRect later = w.Bar().Button(1).hot;
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, Centre(w.window, later));
  QTest::mouseMove(view, ViewPoint(w.window, 2, 2));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, ViewPoint(w.window, 2, 2));
  EXPECT_TRUE(w.window.commands.empty());
  EXPECT_TRUE(w.Bar().IsShown());
  // Pressed and released on it: the bar goes and the command arrives.
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Centre(w.window, later));
  EXPECT_FALSE(w.Bar().IsShown());
  EXPECT_EQ(w.window.commands, std::vector<u32>{u32(kCmdLater)});

  // The cross sends the close command; a close command of -1 only hides.
  struct Case {
    i32 closeCommand;
    std::vector<u32> sent;
  };
  for (const Case& c : {Case{kCmdDismissed, {u32(kCmdDismissed)}}, Case{-1, {}}}) {
    w.Bar().Show("Backup finished.", nullptr, -1, nullptr, -1, nullptr, -1, c.closeCommand);
    w.Paint();
    w.window.commands.clear();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Centre(w.window, w.Bar().CloseRect()));
    EXPECT_FALSE(w.Bar().IsShown()) << c.closeCommand;
    EXPECT_EQ(w.window.commands, c.sent) << c.closeCommand;
  }
}

TEST_F(WindowTest, InfoBarWrapsALongMessageAndPlacementLeavesItsHeightOut) {
  InfoBarWindow w;
  OpenedMainWindow opened(&w.window);
  const std::string message(
      "The stock of 14 items has fallen to their warning levels; the purchase orders for their suppliers are "
      "ready to be reviewed and sent, and the report of every item below its level can be printed from here.");
  w.Bar().Show(message.c_str(), "Review Orders", kCmdRenew, nullptr, -1, nullptr, -1, 0);
  w.Paint();
  SaveScreen(w.window.PlatformWindow(), "main_info_bar_wrapped");
  i32 frameW = 0;
  i32 frameH = 0;
  w.window.GetSize(&frameW, &frameH);
  w.window.SavePlacement("InfoBarPlacement");
  EXPECT_EQ(LPreferencesStore::ReadUserInt("InfoBarPlacement", "Height", 0), frameH - w.Bar().BarHeight());
  w.Bar().Hide();
  w.window.SavePlacement("InfoBarPlacement");
  w.window.GetSize(&frameW, &frameH);
  EXPECT_EQ(LPreferencesStore::ReadUserInt("InfoBarPlacement", "Height", 0), frameH);
}

TEST_F(WindowTest, InfoBarNeverResizesAZoomedWindow) {
  InfoBarWindow w;
  OpenedMainWindow opened(&w.window);
  w.window.PlatformWindow()->showMaximized();
  ASSERT_TRUE(WaitFor([&] { return w.window.PlatformWindow()->isZoomed(); }));
  QTest::qWait(50);
  i32 width = 0;
  i32 height = 0;
  w.window.GetFrameSize(&width, &height);
  w.Bar().Show("Zoomed windows keep their size.", "OK", kCmdRenew, nullptr, -1, nullptr, -1, 0);
  QTest::qWait(20);
  i32 shownW = 0;
  i32 shownH = 0;
  w.window.GetFrameSize(&shownW, &shownH);
  EXPECT_EQ(shownH, height);
  w.Bar().Hide();
  QTest::qWait(20);
  w.window.GetFrameSize(&shownW, &shownH);
  EXPECT_EQ(shownH, height);
  EXPECT_EQ(shownW, width);
}
