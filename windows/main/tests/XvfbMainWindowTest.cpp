// The program on a virtual X display, as a person uses it: kestrova opens
// its main window on a business, the person filters the list with the
// keyboard and opens an item with Return, and quits; the filter is there
// again at the next start.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "foundation/LPreferencesDomain.h"
#include "foundation/LRecord.h"
#include "foundation/LStringMap.h"
#include "gui/tests/XvfbTestSupport.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"
#include "startup/desktop/tests/DesktopProcess.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

namespace {

std::string Shell(const std::string& command) {
  return ShellFirstLine(command);
}

// The first visible window whose title matches; "" when none showed within
// ms (0: whether one shows now).
std::string FindWindow(const std::string& title, int ms = KTest::PatienceMs()) {
  std::string id;
  (void)KTest::WaitUntil(
      [&] {
        return !(id = Shell("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null | head -n1")).empty();
      },
      ms);
  return id;
}

// Ctrl+Q typed into the window until the program ends; its exit status (-1:
// still running when the wait ended). A key that arrives before the window
// has the keyboard is typed again.
int QuitWithControlQ(DesktopProcess& program, const std::string& window);

std::string Screens() {
  const std::string screens = std::string(std::getenv("KESTROVA_BINARY_DIR")) + "/screens";
  (void)Shell("mkdir -p '" + screens + "'");
  return screens;
}

void Key(const std::string& window, const std::string& keys) {
  (void)Shell("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key --clearmodifiers " + keys +
              "; sleep 0.3; echo done");
}

// Keys to whatever window has the keyboard (a dialog the program opened).
void KeyToActive(const std::string& keys) {
  (void)Shell("xdotool key --clearmodifiers " + keys + "; sleep 0.3; echo done");
}

// The names of the visible windows, "|"-separated.
std::string WindowNames() {
  return Shell(
      "for w in $(xdotool search --onlyvisible --name '.*'); do xdotool getwindowname $w; done | tr '\\n' '|'");
}

class XvfbMainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "runs on a virtual display (run-under-xvfb.sh)";
    // The business of the person's Shared folder: two categories, an item of each.
    LProfile business(home.Shared().c_str());
    LRecord company;
    OpenMiscRecord(&business, kMiscCompany, &company);
    company.SetString("Name", "Xvfb Hardware");
    ASSERT_TRUE(company.Save());
    for (const char* name : {"Paint", "Tools"}) {
      LRecord category;
      category.BindNew(business.TablePath(kTableCategories));
      category.SetString("Name", name);
      ASSERT_TRUE(category.Save());
      LRecord item;
      item.BindNew(business.TablePath(kTableItems));
      item.SetString("Name", std::string(name) == "Paint" ? "PRIMER" : "HAMMER");
      item.SetString("Category", category.Key());
      item.SetString("LocationsAndQuantities", "\"1/4/0/0\",");
      ASSERT_TRUE(item.Save());
    }
  }

  std::string SavedFilter(const char* name) {
    const std::string settings = KTest::ReadFile(home.Config() + "/com.orrindalesoftware.kestrova.vm.plist");
    const std::string key = std::string("<key>MainDialogItemsFilters/") + name + "</key>";
    const u64 at = settings.find(key);
    if (at == std::string::npos) return "<missing>";
    const u64 begin = settings.find("<string>", at) + 8;
    return settings.substr(begin, settings.find("</string>", begin) - begin);
  }

  std::string SettingsPath() const { return home.Config() + "/com.orrindalesoftware.kestrova.vm.plist"; }

  // Settings as the program would find them after a person's last session.
  void SetSettings(std::initializer_list<std::pair<const char*, const char*>> values) {
    LStringMap map;
    const std::string text = KTest::ReadFile(SettingsPath());
    if (!text.empty()) {
      ASSERT_TRUE(LPreferencesDomain::Parse(text.c_str(), &map));
    }
    for (const auto& [key, value] : values) map.Set(key, value);
    LStringLong out;
    LPreferencesDomain::Serialize(map, &out);
    (void)Shell("mkdir -p '" + home.Config() + "'; echo done");
    ASSERT_TRUE(KTest::WriteFile(SettingsPath(), out.c_str()));
  }

  std::string Setting(const char* key) {
    LStringMap map;
    if (!LPreferencesDomain::Parse(KTest::ReadFile(SettingsPath()).c_str(), &map)) return "<unreadable>";
    return map.Get(key, "<missing>");
  }

  DesktopHome home;
};

// The client area of an X window as the X server has it: {x, y, width, height}.
std::vector<int> ClientGeometry(const std::string& window) {
  std::vector<int> geometry;
  for (const char* field : {"Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"}) {
    const std::string value =
        Shell("xwininfo -id " + window + " | sed -n 's/^ *" + field + ": *\\(-*[0-9]*\\).*/\\1/p'");
    geometry.push_back(value.empty() ? -1 : std::atoi(value.c_str()));
  }
  return geometry;
}

int QuitWithControlQ(DesktopProcess& program, const std::string& window) {
  int status = -1;
  (void)KTest::WaitUntil([&] {
    Key(window, "ctrl+q");
    status = program.Wait(4000);
    return status != -1;
  });
  return status;
}

}  // namespace

TEST_F(XvfbMainWindowTest, FilterWithTheKeyboardOpenAnItemWithReturnAndFindTheFilterAgain) {
  {
    DesktopProcess program;
    ASSERT_TRUE(program.Start({}, home.Environment()));
    const std::string window = FindWindow("^Kestrova by Orrindale Software - Xvfb Hardware");
    ASSERT_FALSE(window.empty()) << program.Output();
    (void)Shell("sleep 1; echo done");
    // The list has the keyboard. Find the hammer (Ctrl+F, part of its code,
    // Return): its row is selected and keeps the keyboard, and Return opens it.
    Key(window, "ctrl+f");
    const std::string find = FindWindow("^Find Item$");
    ASSERT_FALSE(find.empty()) << WindowNames();
    (void)Shell("xdotool type --delay 50 ham; echo done");
    KeyToActive("Return");
    // The search is done when its box has gone.
    EXPECT_TRUE(KTest::WaitUntil([&] { return FindWindow("^Find Item$", 0).empty(); })) << WindowNames();
    Key(window, "Return");
    // The item's sheet is up over the main window.
    const std::string opened = FindWindow("^Edit Existing Item$");
    (void)Shell("sleep 0.5; import -window root '" + Screens() + "/xvfb-main-window-item-opened.png'; echo x");
    EXPECT_FALSE(opened.empty()) << WindowNames();
    KeyToActive("Escape");
    EXPECT_TRUE(KTest::WaitUntil([&] { return FindWindow("^Edit Existing Item$", 0).empty(); }))
        << "Escape closes it: " << WindowNames();
    // Tab reaches the category pull-down, where typing a letter chooses the
    // category: only the tools are listed.
    Key(window, "Tab");
    Key(window, "t");
    (void)Shell("sleep 0.5; import -window " + window + " '" + Screens() + "/xvfb-main-window-filtered.png'; echo x");
    EXPECT_TRUE(KTest::FileExists(Screens() + "/xvfb-main-window-filtered.png"));
    EXPECT_EQ(QuitWithControlQ(program, window), 0) << program.Output();
  }
  EXPECT_EQ(SavedFilter("Category"), "2") << "Tools, chosen with the keyboard";
  {
    // The next start shows the list filtered as it was left.
    DesktopProcess program;
    ASSERT_TRUE(program.Start({}, home.Environment()));
    const std::string window = FindWindow("^Kestrova by Orrindale Software - Xvfb Hardware");
    ASSERT_FALSE(window.empty()) << program.Output();
    (void)Shell("sleep 1; import -window " + window + " '" + Screens() + "/xvfb-main-window-restarted.png'; echo x");
    EXPECT_TRUE(KTest::FileExists(Screens() + "/xvfb-main-window-restarted.png"));
    EXPECT_EQ(QuitWithControlQ(program, window), 0) << program.Output();
  }
}

// A later start hands the running program a stock of 10^20 for the primer and
// then a stock of 7 for the hammer: the commands run in order, so once the
// hammer holds 7 the first one has run, and it stored nothing.
TEST_F(XvfbMainWindowTest, ASetStockLaterStartsHandOverIsRefusedWhenNoStockRowHoldsIt) {
  const std::string items = home.Shared() + "/Items/";
  const std::string primer = KTest::ReadFile(items + "1.dat");
  ASSERT_NE(primer.find("Name=PRIMER"), std::string::npos) << primer;
  ASSERT_NE(KTest::ReadFile(items + "2.dat").find("Name=HAMMER"), std::string::npos);
  DesktopProcess program;
  ASSERT_TRUE(program.Start({}, home.Environment()));
  const std::string window = FindWindow("^Kestrova by Orrindale Software - Xvfb Hardware");
  ASSERT_FALSE(window.empty()) << program.Output();
  {
    DesktopProcess later;
    ASSERT_TRUE(later.Start({"--setstock", "PRIMER", "100000000000000000000", "--setstock", "HAMMER", "7"},
                            home.Environment()));
    EXPECT_EQ(later.Wait(KTest::PatienceMs()), 0) << later.Output();
  }
  std::string hammer;
  (void)KTest::WaitUntil([&] {
    hammer = KTest::ReadFile(items + "2.dat");
    return hammer.find("Quantity=7.000000") != std::string::npos;
  });
  EXPECT_EQ(hammer, "Name=HAMMER&Category=2&LocationsAndQuantities=%221%2F7.00%2F0.00%2F0.00%22%2C&Quantity=7.000000");
  EXPECT_EQ(KTest::ReadFile(items + "1.dat"), primer) << "the primer's stock stays 4";
  EXPECT_EQ(primer, "Name=PRIMER&Category=1&LocationsAndQuantities=%221%2F4%2F0%2F0%22%2C");
  int status = -1;
  for (int attempt = 0; attempt < 5 && status == -1; ++attempt) {
    Key(window, "ctrl+q");
    status = program.Wait(4000);
  }
  EXPECT_EQ(status, 0) << program.Output();
}

// The main window was left reaching past the bottom of a 1366x768 screen
// (the person dragged it down before quitting). Each start pulls it back on
// the screen at the height it had, also on a busy machine: three starts in a row, the same height,
// and the same height kept for the next, never a little less each time.
TEST_F(XvfbMainWindowTest, TheMainWindowLeftPastTheBottomComesBackAtTheSameHeightAtEachStart) {
  const std::string screenHeight = Shell("xwininfo -root | sed -n 's/^ *Height: *//p'");
  if (screenHeight != "768") GTEST_SKIP() << "runs on a 1366x768 screen, not " << screenHeight;
  // On a busy machine, where the window manager answers late.
  const KXvfbTest::BusyLoops busy(8);
  std::vector<int> heights;
  std::vector<std::string> stored;
  for (int start = 0; start < 3; ++start) {
    SetSettings({{"MainWindow/Maximized", "0"},
                 {"MainWindow/X", "80"},
                 {"MainWindow/Y", "520"},
                 {"MainWindow/Width", "1000"},
                 {"MainWindow/Height", start == 0 ? "602" : stored.back().c_str()}});
    DesktopProcess program;
    ASSERT_TRUE(program.Start({}, home.Environment()));
    const std::string window = FindWindow("^Kestrova by Orrindale Software - Xvfb Hardware");
    ASSERT_FALSE(window.empty()) << program.Output();
    // Pulled up until the whole client area is on the screen.
    std::vector<int> geometry;
    EXPECT_TRUE(KTest::WaitUntil([&] {
      geometry = ClientGeometry(window);
      return geometry[1] >= 0 && geometry[1] + geometry[3] <= 768;
    })) << "client area "
        << geometry[0] << "," << geometry[1] << " " << geometry[2] << "x" << geometry[3];
    heights.push_back(geometry[3]);
    (void)Shell("import -window root '" + Screens() + "/xvfb-main-window-from-past-the-bottom-" +
                std::to_string(start + 1) + ".png'; echo x");
    EXPECT_EQ(QuitWithControlQ(program, window), 0) << program.Output();
    stored.push_back(Setting("MainWindow/Height"));
  }
  EXPECT_EQ(stored, std::vector<std::string>(3, "602"));
  ASSERT_EQ(heights.size(), 3u);
  EXPECT_EQ(heights[1], heights[0]);
  EXPECT_EQ(heights[2], heights[0]);
}
