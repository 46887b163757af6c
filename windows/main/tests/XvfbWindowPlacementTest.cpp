// The program's remembered and centred windows on an X display framed by
// openbox, on a machine kept busy by eight loops, at the dots per inch the
// test entry gives, each opened over the main window as in the program: the
// Locations, Suppliers and Categories lists and the report view, opened and
// closed ten times each, store the place where their frame stood, as the X
// server shows it; Edit Existing Item and the Preferences, which are
// centred, stand at one place in each of six opens.
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/LPreferencesStore.h"
#include "foundation/LTextRoutines.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/tests/XvfbTestSupport.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/main/tests/MainWindowTestSupport.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/reports/ReportWindowsEntry.h"
#include "windows/settings/SettingsWindowsEntry.h"

namespace {

using KDialogTest::WhenModal;

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

std::string Corner(const std::string& frame) {
  return frame.substr(0, frame.find(' '));
}

// Whether a corner ("x,y", device pixels) is the one asked for. At a scale
// with a fraction (1.5 at 144 dpi) the toolkit places windows in whole
// points and the window manager's frame reaches it rounded, so the frame's
// corner may stand a pixel from the place stored.
bool AtCorner(const std::string& seen, const std::string& asked) {
  const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  const int slack = ratio == std::floor(ratio) ? 0 : 1;
  int a[2] = {}, b[2] = {};
  if (std::sscanf(seen.c_str(), "%d,%d", &a[0], &a[1]) != 2 || std::sscanf(asked.c_str(), "%d,%d", &b[0], &b[1]) != 2)
    return false;
  return std::abs(a[0] - b[0]) <= slack && std::abs(a[1] - b[1]) <= slack;
}

// Whether a frame (device pixels) stands centred on area, within the
// rounding of a centre to whole points. A window is framed after it showed,
// and the corner asked for before then, for a frame not yet known, is asked
// again for the frame drawn: only a frame centred on the area has been put
// where it stays.
std::function<bool(const QRect&)> CentredOn(const QRect& area) {
  return [area](const QRect& frame) {
    return std::abs(2 * (frame.x() - area.x()) + frame.width() - area.width()) <= 4 &&
           std::abs(2 * (frame.y() - area.y()) + frame.height() - area.height()) <= 4;
  };
}

std::string StoredCorner(const char* name) {
  return std::to_string(LPreferencesStore::ReadUserInt(name, "X", -1)) + "," +
         std::to_string(LPreferencesStore::ReadUserInt(name, "Y", -1));
}

// A place and size every scale shows to the pixel: at 144 dpi (1.5) each
// value is a whole number of points.

void Store(const char* name) {
  (void)LPreferencesStore::WriteString(kLCurrentUser, name, "Maximized", "0");
  (void)LPreferencesStore::WriteString(kLCurrentUser, name, "X", "201");
  (void)LPreferencesStore::WriteString(kLCurrentUser, name, "Y", "201");
  (void)LPreferencesStore::WriteString(kLCurrentUser, name, "Width", "960");
  (void)LPreferencesStore::WriteString(kLCurrentUser, name, "Height", "381");
}

class XvfbWindowPlacementTest : public KMainTest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (!KXvfbTest::OnXDisplay()) GTEST_SKIP() << "needs an X display (run by the test program's xvfb entry)";
    if (!std::getenv("KESTROVA_TEST_WINDOW_MANAGER")) GTEST_SKIP() << "needs a window manager to frame the windows";
  }

  // Opens a window `times` times with open (which returns when the window
  // ended); each time, once the window manager framed it, waits until its
  // frame, as the X server shows it, stands where placed says, takes the
  // frame (and the window's picture at the first time) and closes the
  // window as a person does. The frames seen, as "x,y wxh".
  std::vector<std::string> OpenTimes(int times, const std::function<void()>& open,
                                     const std::function<bool(const QRect& frame)>& placed,
                                     const std::string& picture) {
    std::vector<std::string> frames;
    for (int time = 0; time < times; ++time) {
      WhenModal([&] {
        QWidget* modal = KDialogTest::ModalWindow();
        ASSERT_NE(modal, nullptr);
        frames.push_back(Text(KXvfbTest::SettledFrame(modal, placed)));
        if (time == 0 && !picture.empty()) KDialogTest::SaveModal(picture.c_str());
        modal->close();
      });
      open();
    }
    return frames;
  }

  // The main window, as the program has it up: the windows open over it.
  QWidget* Owner() const { return window ? window->View() : nullptr; }

  static std::string Dpi() {
    const char* dpi = std::getenv("KESTROVA_TEST_DPI");
    return dpi && *dpi ? dpi : "96";
  }
};

}  // namespace

// Each open waits for the frame at the place stored, then the window is
// closed at once, as a person closes it; the place stored then is where the
// frame stood, as the X server showed it, whatever the program had yet heard
// of the window manager's answers (on a busy machine they come late, and a
// place read from them then lay a title bar above the frame, so that the
// window climbed from open to open).
TEST_F(XvfbWindowPlacementTest, RememberedWindowsStoreWhereTheyStoodTenTimesBesideEightBusyLoops) {
  struct Remembered {
    const char* name;
    std::function<void()> open;
  };
  char chosen[kLTextSize] = {};
  const Remembered windows[] = {
      {"LocationList", [&] { (void)RunLocationListWindow(Owner(), profile.get(), /*bChoose=*/false, chosen); }},
      {"SupplierList", [&] { RunSupplierListWindow(Owner(), profile.get()); }},
      {"CategoryList", [&] { (void)RunCategoryListWindow(Owner(), profile.get(), /*bChoose=*/false, chosen); }},
      {"ReportView", [&] { (void)RunReportCommand(Owner(), profile.get(), kReportCmdInventory); }},
  };
  OpenWindow();
  const KXvfbTest::BusyLoops busy(8);
  for (const Remembered& window : windows) {
    SCOPED_TRACE(window.name);
    Store(window.name);
    std::vector<std::string> asked, seen, stored;
    for (int time = 0; time < 10; ++time) {
      const std::string corner = StoredCorner(window.name);
      asked.push_back(corner);
      const std::vector<std::string> frames = OpenTimes(
          1, window.open, [&](const QRect& frame) { return AtCorner(Corner(Text(frame)), corner); },
          time == 0 ? std::string("xvfb-placement-") + window.name + "-" + Dpi() + "dpi" : std::string());
      ASSERT_EQ(frames.size(), 1u);
      seen.push_back(Corner(frames.front()));
      stored.push_back(StoredCorner(window.name));
    }
    for (size_t time = 0; time < seen.size(); ++time) {
      EXPECT_TRUE(AtCorner(seen[time], asked[time]))
          << "open " << time << ": the frame stood at " << seen[time] << ", the place stored before is " << asked[time];
      EXPECT_TRUE(AtCorner(stored[time], seen[time]))
          << "open " << time << ": the frame stood at " << seen[time] << ", the place stored is " << stored[time];
    }
    // Where the window was left the first time, after the ten opens.
    EXPECT_TRUE(AtCorner(stored.back(), "201,201")) << stored.back();
  }
}

// Centred on the screen's area: the same frame every time, on the screen.
TEST_F(XvfbWindowPlacementTest, CentredWindowsOpenSixTimesAtOnePlaceBesideEightBusyLoops) {
  struct Centred {
    const char* name;
    std::function<void()> open;
  };
  char key[kLTextSize] = {};
  const Centred windows[] = {
      {"edit-existing-item",
       [&] {
         LStrCopyN(key, hammer.c_str(), kLTextSize);
         (void)ShowItemDialog(Owner(), profile.get(), key, /*bDuplicate=*/false);
       }},
      {"preferences", [&] { (void)ShowPreferencesSheet(Owner(), profile.get(), 0); }},
  };
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const qreal ratio = screen->devicePixelRatio();
  const QRect pixels(QPoint(0, 0), screen->geometry().size() * ratio);
  const QRect area(screen->availableGeometry().topLeft() * ratio, screen->availableGeometry().size() * ratio);
  OpenWindow();
  const KXvfbTest::BusyLoops busy(8);
  for (const Centred& window : windows) {
    SCOPED_TRACE(window.name);
    const std::vector<std::string> frames =
        OpenTimes(6, window.open, CentredOn(area), std::string("xvfb-placement-") + window.name + "-" + Dpi() + "dpi");
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames, std::vector<std::string>(6, frames.front()));
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(frames.front().c_str(), "%d,%d %dx%d", &x, &y, &w, &h), 4) << frames.front();
    EXPECT_TRUE(pixels.contains(QRect(x, y, w, h))) << frames.front();
  }
}
