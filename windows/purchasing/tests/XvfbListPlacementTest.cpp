// The real Suppliers list on an X display framed by openbox, on a machine
// kept busy by eight loops: opened five times, each time its frame stands
// where it was left, as the X server shows it, and the same is kept.
#include <QWindow>

#include <string>
#include <vector>

#include "foundation/LPreferencesStore.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/tests/XvfbTestSupport.h"
#include "testsupport/TestPatience.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/purchasing/SupplierListWindow.h"
#include "windows/purchasing/tests/PurchasingWindowTestSupport.h"

using KDialogTest::WhenModal;

namespace {

class XvfbListPlacementTest : public KPurchasingWindowTest::PurchasingWindowTest {
 protected:
  void SetUp() override {
    PurchasingWindowTest::SetUp();
    if (!KXvfbTest::OnXDisplay()) GTEST_SKIP() << "needs an X display (run by the test program's xvfb entry)";
  }
};

std::string Text(i32 x, i32 y) {
  return std::to_string(x) + "," + std::to_string(y);
}

std::string Stored(const char* name) {
  return Text(LPreferencesStore::ReadUserInt(name, "X", -1), LPreferencesStore::ReadUserInt(name, "Y", -1)) + " " +
         std::to_string(LPreferencesStore::ReadUserInt(name, "Width", -1)) + "x" +
         std::to_string(LPreferencesStore::ReadUserInt(name, "Height", -1));
}

}  // namespace

TEST_F(XvfbListPlacementTest, TheSuppliersListOpensAtItsStoredFrameEveryTimeBesideEightBusyLoops) {
  constexpr char kName[] = "SupplierList";
  (void)LPreferencesStore::WriteString(kLCurrentUser, kName, "Maximized", "0");
  (void)LPreferencesStore::WriteString(kLCurrentUser, kName, "X", "200");
  (void)LPreferencesStore::WriteString(kLCurrentUser, kName, "Y", "200");
  (void)LPreferencesStore::WriteString(kLCurrentUser, kName, "Width", "960");
  (void)LPreferencesStore::WriteString(kLCurrentUser, kName, "Height", "380");
  const KXvfbTest::BusyLoops busy(8);
  std::vector<std::string> corners;
  std::vector<std::string> stored;
  for (int open = 0; open < 5; ++open) {
    WhenModal([&] {
      auto* list = Modal<SupplierListWindow>();
      ASSERT_NE(list, nullptr);
      LCocoaWindowImpl* platform = list->PlatformWindow();
      EXPECT_TRUE(KWindowTest::WaitFor(
          [&] {
            QWindow* handle = platform->windowHandle();
            return handle && handle->isExposed() && handle->frameMargins().top() > 0;
          },
          KTest::PatienceMs()))
          << "never framed";
      // Where the X server shows the frame once it has settled where it
      // stays: the window manager's answers come late on a busy machine.
      std::string corner;
      (void)KWindowTest::WaitFor(
          [&] {
            const QRect frame = KXvfbTest::XFrame(platform);
            corner = Text(frame.x(), frame.y());
            return corner == "200,200";
          },
          KTest::PatienceMs());
      corners.push_back(corner);
      platform->close();
    });
    RunSupplierListWindow(nullptr, profile.get());
    stored.push_back(Stored(kName));
  }
  EXPECT_EQ(corners, std::vector<std::string>(5, "200,200"));
  EXPECT_EQ(stored, std::vector<std::string>(5, "200,200 960x380"));
}
