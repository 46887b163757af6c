// Remembered windows on a real X display, with a window manager framing
// them (openbox) and without one: a list window opened again and again comes
// back at the place and size it was closed at, to the pixel, whether it
// carries a status bar or not, also on a busy machine; the main window's
// whole frame, as the X server reports it, stays on the screen at a first
// start and after a restart from a moved place.
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LPreferencesStore.h"
#include "gui/LFrameWindow.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/frame/LStatusBar.h"
#include "gui/frame/tests/FrameTestSupport.h"
#include "gui/tests/WindowTestSupport.h"
#include "gui/tests/XvfbTestSupport.h"
#include "testsupport/TestPatience.h"

using KWindowTest::WaitFor;

namespace {

// A list window as the program's are built: its status bar is made while
// the window builds its content, after the placement was restored.
class BarWindow : public LFrameWindow, public LStatusBar {
 public:
  explicit BarWindow(bool bStatusBar) : bStatusBar(bStatusBar) {}
  void OnCreate() override {
    AddStaticText(1, "Locations", nullptr, 10, 10, 220, 20);
    if (bStatusBar) LStatusBar::Create(View());
  }
  void OnResize(i32, i32) override {}

 private:
  bool bStatusBar;
};

// Whether a window manager frames the windows of this display (the test
// entry that starts one says so).
bool Framed() {
  const char* wm = std::getenv("KESTROVA_TEST_WINDOW_MANAGER");
  return wm && *wm;
}

// What a person sees of the window once it is up: "x,y wxh" of its frame's
// corner and its content without the status bar, in device pixels.
std::string Seen(LWindow* window) {
  i32 x = 0, y = 0, w = 0, h = 0;
  window->GetPosition(&x, &y);
  window->GetSize(&w, &h);
  return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
}

// Whether a place ("x,y") or a place and size ("x,y wxh") in device pixels
// is the one asked for. At a scale with a fraction (1.5 at 144 dpi) the
// toolkit places and sizes windows in whole points, two of every three
// pixels, so a value may come back one pixel off; a window opened again
// then stays at what it came back at.
bool AtAskedPlace(const std::string& seen, const std::string& asked) {
  const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  const int slack = ratio == std::floor(ratio) ? 0 : 1;
  int a[4] = {}, b[4] = {};
  const int n = std::sscanf(seen.c_str(), "%d,%d %dx%d", &a[0], &a[1], &a[2], &a[3]);
  if (n < 2 || std::sscanf(asked.c_str(), "%d,%d %dx%d", &b[0], &b[1], &b[2], &b[3]) != n) return false;
  for (int i = 0; i < n; ++i) {
    if (std::abs(a[i] - b[i]) > slack) return false;
  }
  return true;
}

// Waits until the window is on the screen (and framed, under a window
// manager) and shows the place asked for, or whatever it shows once the wait
// for it ends: the window manager answers the program's moves in its own
// time.
void WaitUntilPlaced(LWindow* window, const std::function<std::string()>& seen, const std::string& expected) {
  LCocoaWindowImpl* platform = window->PlatformWindow();
  ASSERT_NE(platform, nullptr);
  EXPECT_TRUE(WaitFor(
      [&] {
        QWindow* handle = platform->windowHandle();
        return handle && handle->isExposed() && (!Framed() || handle->frameMargins().top() > 0);
      },
      KTest::PatienceMs()))
      << "never shown";
  (void)WaitFor([&] { return AtAskedPlace(seen(), expected); }, KTest::PatienceMs());
}

const LToolBar::ToolBarItem kMainToolbar[] = {
    {kLToolBarButton, 4101, 341, "New", "New Item", "Add a new item"},
    {kLToolBarButton, 4102, 342, "Sell", "Sell", "Sell items"},
};

std::string Stored(const char* name) {
  return std::to_string(LPreferencesStore::ReadUserInt(name, "X", -1)) + "," +
         std::to_string(LPreferencesStore::ReadUserInt(name, "Y", -1)) + " " +
         std::to_string(LPreferencesStore::ReadUserInt(name, "Width", -1)) + "x" +
         std::to_string(LPreferencesStore::ReadUserInt(name, "Height", -1));
}

// Opens the window under its placement name, waits until it is placed,
// notes what it shows and closes it as a person does, by its close button.
std::string OpenAndClose(bool bStatusBar, const char* name, const std::string& expected) {
  BarWindow window(bStatusBar);
  std::string seen;
  KWindowTest::After(0, [&] {
    WaitUntilPlaced(
        &window, [&] { return Seen(&window); }, expected);
    seen = Seen(&window);
    if (bStatusBar) {
      EXPECT_NE(LWindow::FindControlById(window.View(), kLStatusBarControlId), nullptr);
    }
    window.PlatformWindow()->close();
  });
  window.RunModal(nullptr, name, 60, 20, 30, 10);
  return seen;
}

using KXvfbTest::Field;
using KXvfbTest::RunTool;

// The screen as the X server has it (pixels).
QRect XScreen() {
  const QString root = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
  return QRect(0, 0, Field(root, "Width"), Field(root, "Height"));
}

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

class XvfbPlacementTest : public WindowTest {};

}  // namespace

// The dots per inch the desktop asks for (KESTROVA_TEST_DPI, given to the
// display as Xft.dpi) reach the program as its scale: at 144 dpi every
// window is drawn half as large again, so the placement below is checked
// at the scale a person with such a display has.
TEST_F(XvfbPlacementTest, TheDesktopsDotsPerInchGiveTheProgramsScale) {
  if (!KXvfbTest::OnXDisplay()) GTEST_SKIP() << "needs an X display";
  const char* dpi = std::getenv("KESTROVA_TEST_DPI");
  const double expected = dpi != nullptr && std::strcmp(dpi, "144") == 0 ? 1.5 : 1.0;
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), expected) << "KESTROVA_TEST_DPI=" << (dpi ? dpi : "");
}

TEST_F(XvfbPlacementTest, ListWindowsKeepTheirPlaceAndSizeAcrossTenOpens) {
  if (!KXvfbTest::OnXDisplay()) GTEST_SKIP() << "needs an X display";
  struct Case {
    bool bStatusBar;
    const char* name;
  };
  for (const Case c : {Case{true, "Test/PlacedWithBar"}, Case{false, "Test/PlacedWithoutBar"}}) {
    (void)LPreferencesStore::WriteString(kLCurrentUser, c.name, "Maximized", "0");
    (void)LPreferencesStore::WriteString(kLCurrentUser, c.name, "X", "180");
    (void)LPreferencesStore::WriteString(kLCurrentUser, c.name, "Y", "160");
    (void)LPreferencesStore::WriteString(kLCurrentUser, c.name, "Width", "600");
    (void)LPreferencesStore::WriteString(kLCurrentUser, c.name, "Height", "344");
    std::vector<std::string> seen;
    std::vector<std::string> stored;
    for (int open = 0; open < 10; ++open) {
      seen.push_back(OpenAndClose(c.bStatusBar, c.name, "180,160 600x344"));
      stored.push_back(Stored(c.name));
    }
    EXPECT_TRUE(AtAskedPlace(seen[0], "180,160 600x344")) << c.name << ": " << seen[0];
    // Every open after the first at exactly the place and size it had, and
    // the same kept.
    EXPECT_EQ(seen, std::vector<std::string>(10, seen[0])) << c.name;
    EXPECT_EQ(stored, std::vector<std::string>(10, seen[0])) << c.name;
  }
}

// Ten opens of a list window while eight loops keep the processors busy:
// the window manager's answers come late and in any order, and the window
// still opens where it was, its frame measured by the X server.
TEST_F(XvfbPlacementTest, AListWindowOpensAtOnePlaceBesideEightBusyLoops) {
  if (!KXvfbTest::OnXDisplay()) GTEST_SKIP() << "needs an X display";
  constexpr char kName[] = "Test/PlacedWhileBusy";
  (void)LPreferencesStore::WriteString(kLCurrentUser, kName, "Maximized", "0");
  (void)LPreferencesStore::WriteString(kLCurrentUser, kName, "X", "180");
  (void)LPreferencesStore::WriteString(kLCurrentUser, kName, "Y", "160");
  (void)LPreferencesStore::WriteString(kLCurrentUser, kName, "Width", "600");
  (void)LPreferencesStore::WriteString(kLCurrentUser, kName, "Height", "344");
  const KXvfbTest::BusyLoops busy(8);
  std::vector<std::string> corners;
  for (int open = 0; open < 10; ++open) {
    BarWindow window(/*bStatusBar=*/true);
    KWindowTest::After(0, [&] {
      WaitUntilPlaced(
          &window, [&] { return Seen(&window); }, "180,160 600x344");
      // What the X server shows once the window has settled where it stays.
      std::string corner;
      (void)WaitFor(
          [&] {
            const QRect frame = KXvfbTest::XFrame(window.PlatformWindow());
            corner = std::to_string(frame.x()) + "," + std::to_string(frame.y());
            return AtAskedPlace(corner, "180,160");
          },
          KTest::PatienceMs());
      corners.push_back(corner);
      window.PlatformWindow()->close();
    });
    window.RunModal(nullptr, kName, 60, 20, 30, 10);
  }
  // The first window of the process is asked for before any frame was
  // seen, so at a scale with a fraction its corner may land a pixel from the
  // later ones'; within that pixel, every open is at the place asked for.
  ASSERT_EQ(corners.size(), 10u);
  for (const std::string& corner : corners) EXPECT_TRUE(AtAskedPlace(corner, "180,160")) << corner;
}

// The main window with its menu bar, toolbar and status bar: at a first
// start (no place kept) and after it was moved down and the program started
// again, its whole frame lies on the screen as the X server has it, and the
// status bar with it.
TEST_F(XvfbPlacementTest, TheMainWindowsWholeFrameStaysOnTheScreen) {
  if (!KXvfbTest::OnXDisplay()) GTEST_SKIP() << "needs an X display";
  for (const char* key : {"Maximized", "X", "Y", "Width", "Height"})
    (void)LPreferencesStore::DeleteValue(kLCurrentUser, "MainWindow", key);
  const QRect screen = XScreen();
  ASSERT_GT(screen.width(), 0);
  struct Start {
    const char* label;
    int moveToY;  // where the person drags the window before ending (-1: stays)
  };
  const Start starts[] = {{"first start", 300}, {"started again after a move down", 6}, {"started again", -1}};
  for (const Start& start : starts) {
    SCOPED_TRACE(start.label);
    TestMainWindow window;
    window.fnOnCreate = [](TestMainWindow* w) { w->CreateToolBar(kMainToolbar, std::size(kMainToolbar), nullptr, 0); };
    OpenedMainWindow opened(&window);
    LCocoaWindowImpl* platform = window.PlatformWindow();
    ASSERT_NE(platform, nullptr);
    QWidget* bar = LWindow::FindControlById(window.View(), kLStatusBarControlId);
    ASSERT_NE(bar, nullptr);
    // The frame and the status bar as the X server shows them (device
    // pixels), from one look: what Qt knows of the window's place follows
    // the window manager's moves only once their answers have come, so a
    // place mapped through Qt may still be the one before the last move.
    const qreal ratio = platform->devicePixelRatioF();
    QRect frame;
    QRect barOnScreen;
    const bool bInside = WaitFor(
        [&] {
          QWindow* handle = platform->windowHandle();
          if (!handle || !handle->isExposed() || (Framed() && handle->frameMargins().top() == 0)) return false;
          QRect client;
          frame = KXvfbTest::XFrame(platform, &client);
          barOnScreen = QRect(client.topLeft() + bar->mapTo(platform, QPoint(0, 0)) * ratio, bar->size() * ratio);
          return screen.contains(frame) && screen.contains(barOnScreen);
        },
        KTest::PatienceMs());
    KWindowTest::SaveScreen(platform, (std::string("main-window-on-screen-") + std::to_string(screen.width()) + "-" +
                                       (start.moveToY == 300 ? "first"
                                        : start.moveToY == 6 ? "moved"
                                                             : "again"))
                                          .c_str());
    EXPECT_TRUE(bInside) << "frame " << Text(frame) << " on a screen of " << Text(screen);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(screen.contains(barOnScreen)) << "status bar at " << Text(barOnScreen);
    if (start.moveToY >= 0) {
      // Dragged by its title bar, as a person does; the window manager puts
      // the frame where it is told.
      (void)RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QString::number(platform->winId()),
                                                QString::number(frame.x()), QString::number(start.moveToY)});
      (void)WaitFor([&] { return KXvfbTest::XFrame(platform).y() != frame.y(); });
    }
  }
}

TEST_F(XvfbPlacementTest, TheMainWindowKeepsItsPlaceAndSizeAcrossTenStarts) {
  if (!KXvfbTest::OnXDisplay()) GTEST_SKIP() << "needs an X display";
  (void)LPreferencesStore::WriteString(kLCurrentUser, "MainWindow", "Maximized", "0");
  (void)LPreferencesStore::WriteString(kLCurrentUser, "MainWindow", "X", "60");
  (void)LPreferencesStore::WriteString(kLCurrentUser, "MainWindow", "Y", "180");
  (void)LPreferencesStore::WriteString(kLCurrentUser, "MainWindow", "Width", "1100");
  (void)LPreferencesStore::WriteString(kLCurrentUser, "MainWindow", "Height", "640");
  std::vector<std::string> seen;
  std::vector<std::string> stored;
  for (int start = 0; start < 10; ++start) {
    {
      TestMainWindow window;
      OpenedMainWindow opened(&window);
      WaitUntilPlaced(
          &window, [&] { return Seen(&window); }, "60,180 1100x640");
      seen.push_back(Seen(&window));
    }
    stored.push_back(Stored("MainWindow"));
  }
  const std::vector<std::string> expected(10, "60,180 1100x640");
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(stored, expected);
}
