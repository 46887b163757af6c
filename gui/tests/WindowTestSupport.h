#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "foundation/LTypes.h"

class QWidget;

// Helpers of the window tests: a widgets application on the offscreen
// platform with the library's main loop installed, and a fixture that checks
// that no window is left over after each test.
namespace KWindowTest {

// Creates the QApplication (offscreen unless a platform was chosen) and
// installs the Qt main loop, once per process.
void EnsureApp();
// The backing scale the process was started for (QT_SCALE_FACTOR), and
// whether the screens report it.
double ExpectedScale();
// Runs fn on the main thread after ms (inside whatever loop runs then).
void After(int ms, std::function<void()> fn);
// Runs the event loop until cond holds or ms passed; cond's last answer.
bool WaitFor(const std::function<bool()>& cond, int ms = 5000);
// Saves a picture of what the widget shows (its window frame left out) as
// <build tree>/screens/<name>.png, so a reader can look at it; fails the
// test when it cannot be written.
void SaveScreen(QWidget* widget, const char* name);
// Deletes the windows whose deletion is pending and answers how many
// top-level windows remain.
int CountRemainingWindows();

}  // namespace KWindowTest

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
