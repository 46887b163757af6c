// Remembered windows on a real X display, with a window manager framing
// them (openbox) and without one: a list window opened again and again comes
// back at the place and size it was closed at, to the pixel, whether it
// carries a status bar or not.
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <functional>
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
  (void)WaitFor([&] { return seen() == expected; }, KTest::PatienceMs());
}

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

class XvfbPlacementTest : public WindowTest {};

}  // namespace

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
    const std::vector<std::string> expected(10, "180,160 600x344");
    EXPECT_EQ(seen, expected) << c.name;
    EXPECT_EQ(stored, expected) << c.name;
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
