#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "testsupport/TestPatience.h"

class QWidget;

// Helpers of the window tests: a widgets application on the offscreen
// platform with the library's main loop installed, and a fixture that checks
// that no window is left over after each test.
namespace KWindowTest {

// Creates the QApplication (offscreen unless a platform was chosen) and
// installs the Qt main loop, once per process.
void EnsureApp();
// Before the application exists: the offscreen platform shows the screens
// of configFile (a configuration of Qt's offscreen platform), also when
// plain "offscreen" was chosen in the environment, whose own 800 x 600
// screen would squeeze wider windows. Another platform chosen (an X server)
// is kept.
void UseOffscreenScreens(const char* configFile);
// The backing scale the process was started for (QT_SCALE_FACTOR), and
// whether the screens report it.
double ExpectedScale();
// Runs fn on the main thread after ms (inside whatever loop runs then).
void After(int ms, std::function<void()> fn);
// Runs the event loop until cond holds or ms passed (the one deadline of a
// wait for a state unless told); cond's last answer.
bool WaitFor(const std::function<bool()>& cond, int ms = KTest::PatienceMs());
// Saves a picture of what the widget shows (its window frame left out) as
// <build tree>/screens/<name>.png, so a reader can look at it; fails the
// test when it cannot be written, and when a button of the widget's window
// has no accessible name (UnnamedButtons): every window a test pictures is
// checked so.
void SaveScreen(QWidget* widget, const char* name);
// The buttons shown in the widget's window that a screen reader could not
// name (an icon or a "?" without a caption or a name of its own), each as
// "<class> <id> <width>x<height>"; empty when every one has a name.
std::vector<std::string> UnnamedButtons(QWidget* widget);
// Deletes the windows whose deletion is pending and answers how many
// top-level windows remain.
int CountRemainingWindows();

// Records the title of every titled window shown while it exists (a window
// may be up for a moment only, too short for a timer to find it); with a
// picture prefix, each is also saved as <prefix>-<n>.
class ShownWindows : public QObject {
 public:
  explicit ShownWindows(const char* picturePrefix = nullptr);
  ~ShownWindows() override;
  bool eventFilter(QObject* object, QEvent* event) override;
  bool Saw(const std::string& title) const;
  std::vector<std::string> titles;

 private:
  std::string prefix;
};

}  // namespace KWindowTest

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
