// The real list windows, the report view and the item sheet on an X display
// framed by openbox, on a machine kept busy by eight loops: opened five
// times, each time the frame stands where it was left (or, for the item
// sheet, which is centred, at the same place every time), as the X server
// shows it, and the place stored is kept.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/LPreferencesStore.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/tests/XvfbTestSupport.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/purchasing/SupplierListWindow.h"
#include "windows/purchasing/tests/PurchasingWindowTestSupport.h"
#include "windows/reports/ReportWindowsEntry.h"

using KDialogTest::WhenModal;

namespace {

class XvfbListPlacementTest : public KPurchasingWindowTest::PurchasingWindowTest {
 protected:
  void SetUp() override {
    PurchasingWindowTest::SetUp();
    if (!KXvfbTest::OnXDisplay()) GTEST_SKIP() << "needs an X display (run by the test program's xvfb entry)";
  }

  // Opens a window five times with open (which returns when the window
  // ended); each time, once the window manager framed it, waits for its
  // frame, as the X server shows it, to stand where placed says (a frame
  // the window manager still moves or sizes stops for a moment elsewhere),
  // takes the frame (and the window's picture at the first time) and closes
  // the window. The frames seen, as "x,y wxh".
  std::vector<std::string> OpenFiveTimes(const std::function<void()>& open,
                                         const std::function<bool(const QWidget&, const QRect&)>& placed,
                                         const char* picture) {
    std::vector<std::string> frames;
    for (int time = 0; time < 5; ++time) {
      WhenModal([&] {
        QWidget* window = KDialogTest::ModalWindow();
        ASSERT_NE(window, nullptr);
        frames.push_back(
            Text(KXvfbTest::SettledFrame(window, [&](const QRect& seen) { return placed(*window, seen); })));
        if (time == 0) KDialogTest::SaveModal(picture);
        window->close();
      });
      open();
    }
    return frames;
  }

  static std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  }
  static std::string Corner(const std::string& frame) { return frame.substr(0, frame.find(' ')); }
  static std::vector<std::string> Corners(const std::vector<std::string>& frames) {
    std::vector<std::string> corners;
    for (const std::string& frame : frames) corners.push_back(Corner(frame));
    return corners;
  }
};

std::string Stored(const char* name) {
  return std::to_string(LPreferencesStore::ReadUserInt(name, "X", -1)) + "," +
         std::to_string(LPreferencesStore::ReadUserInt(name, "Y", -1)) + " " +
         std::to_string(LPreferencesStore::ReadUserInt(name, "Width", -1)) + "x" +
         std::to_string(LPreferencesStore::ReadUserInt(name, "Height", -1));
}

// The frame of the lists and the report view, stored at 200,200.
bool AtCorner200(const QWidget& /*window*/, const QRect& frame) {
  return frame.topLeft() == QPoint(200, 200);
}

// The item sheet's whole frame (at least the window's own height: the
// window manager stops a frame for a moment at a title bar's height)
// centred on the 1280 x 1024 screen.
bool CentredWhole(const QWidget& window, const QRect& frame) {
  return frame.height() >= window.height() && std::abs(2 * frame.x() + frame.width() - 1280) <= 2 &&
         std::abs(2 * frame.y() + frame.height() - 1024) <= 2;
}

void Store(const char* name) {
  (void)LPreferencesStore::WriteString(kLCurrentUser, name, "Maximized", "0");
  (void)LPreferencesStore::WriteString(kLCurrentUser, name, "X", "200");
  (void)LPreferencesStore::WriteString(kLCurrentUser, name, "Y", "200");
  (void)LPreferencesStore::WriteString(kLCurrentUser, name, "Width", "960");
  (void)LPreferencesStore::WriteString(kLCurrentUser, name, "Height", "380");
}

}  // namespace

TEST_F(XvfbListPlacementTest, TheSuppliersListOpensAtItsStoredFrameEveryTimeBesideEightBusyLoops) {
  constexpr char kName[] = "SupplierList";
  Store(kName);
  const KXvfbTest::BusyLoops busy(8);
  std::vector<std::string> stored;
  const std::vector<std::string> frames = OpenFiveTimes(
      [&] {
        RunSupplierListWindow(nullptr, profile.get());
        stored.push_back(Stored(kName));
      },
      AtCorner200, "xvfb-placement-suppliers");
  EXPECT_EQ(Corners(frames), std::vector<std::string>(5, "200,200"));
  EXPECT_EQ(frames, std::vector<std::string>(5, frames.front())) << "the same size every time";
  EXPECT_EQ(stored, std::vector<std::string>(5, "200,200 960x380"));
}

// The report view and the Locations list, remembered under their own
// names, as the Suppliers list above.
TEST_F(XvfbListPlacementTest, TheReportViewAndTheLocationsListOpenAtTheirStoredFrameEveryTimeBesideEightBusyLoops) {
  struct Remembered {
    const char* name;
    std::function<void()> open;
  };
  char location[kLTextSize] = {};
  const Remembered windows[] = {
      {"ReportView", [&] { (void)RunReportCommand(nullptr, profile.get(), kReportCmdInventory); }},
      {"LocationList", [&] { (void)RunLocationListWindow(nullptr, profile.get(), /*bChoose=*/false, location); }},
  };
  const KXvfbTest::BusyLoops busy(8);
  for (const Remembered& window : windows) {
    SCOPED_TRACE(window.name);
    Store(window.name);
    std::vector<std::string> stored;
    const std::vector<std::string> frames = OpenFiveTimes(
        [&] {
          window.open();
          stored.push_back(Stored(window.name));
        },
        AtCorner200, (std::string("xvfb-placement-") + window.name).c_str());
    EXPECT_EQ(Corners(frames), std::vector<std::string>(5, "200,200"));
    EXPECT_EQ(frames, std::vector<std::string>(5, frames.front())) << "the same size every time";
    EXPECT_EQ(stored, std::vector<std::string>(5, "200,200 960x380"));
  }
}

// The item sheet is centred on the screen (1280 x 1024 here, no panel):
// the same frame every time, its middle in the screen's middle.
TEST_F(XvfbListPlacementTest, EditExistingItemOpensAtTheSamePlaceEveryTimeBesideEightBusyLoops) {
  const KXvfbTest::BusyLoops busy(8);
  char key[kLTextSize] = {};
  const std::vector<std::string> frames = OpenFiveTimes(
      [&] {
        LStrCopyN(key, hammerKey.c_str(), kLTextSize);
        (void)ShowItemDialog(nullptr, profile.get(), key, /*bDuplicate=*/false);
      },
      CentredWhole, "xvfb-placement-edit-existing-item");
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames, std::vector<std::string>(5, frames.front()));
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  ASSERT_EQ(std::sscanf(frames.front().c_str(), "%d,%d %dx%d", &x, &y, &w, &h), 4) << frames.front();
  EXPECT_NEAR(x + w / 2.0, 640, 1) << frames.front();
  EXPECT_NEAR(y + h / 2.0, 512, 1) << frames.front();
}
