#include "views/LGuiApplication.h"

#include "views/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

// Runs in a fresh process (the parent starts this binary with only this test
// and a display platform in the environment): the application must come up
// offscreen all the same.
TEST(LEnsureGuiApplication, ComesUpOffscreenWhateverTheEnvironmentSays) {
  if (getenv("KESTROVA_GUI_CHILD")) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ASSERT_TRUE(LEnsureGuiApplication());
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_TRUE(LIsGuiThread());
    EXPECT_TRUE(LEnsureGuiApplication()) << "a second call finds the application";
    return;
  }
  char self[PATH_MAX] = {0};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string out = KGuiTest::RunTool(
      "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb KESTROVA_GUI_CHILD=1 " + KGuiTest::Quote(self) +
      " --gtest_filter=LEnsureGuiApplication.ComesUpOffscreenWhateverTheEnvironmentSays 2>&1");
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace
