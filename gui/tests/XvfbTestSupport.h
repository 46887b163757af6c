#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <vector>

#include "gui/tests/WindowTestSupport.h"

class QProcess;
class QWidget;

// Helpers of the tests that run on a real X display (under Xvfb): what a
// person does with the mouse, done by xdotool.
namespace KXvfbTest {

// Whether the process runs on an X display (the tests run under Xvfb).
bool OnXDisplay();
// Presses at from (screen pixels), moves in steps through the points of via
// to to and lets go, as a person drags; the tool runs on while the
// program's drag loop takes its events, so the caller waits for the drop
// and then for the tool's end.
void DragWithTheMouse(QProcess& tool, QPoint from, QPoint to, const std::vector<QPoint>& via = {});

// The output of an X tool run to its end; the number after "name:" in it
// (-1 when there is none).
QString RunTool(const QString& tool, const QStringList& args);
int Field(const QString& text, const char* name);

// The window's frame as the X server has it (pixels): the client window's
// place and size (xwininfo) grown by the frame the window manager reports
// drawing around it (_NET_FRAME_EXTENTS: left, right, top, bottom). With
// client, the client window's place and size seen in the same look.
QRect XFrame(QWidget* window, QRect* client = nullptr);

// A window just opened: waits until the window manager framed it (a test
// failure when it never does), then until its frame, as XFrame shows it,
// stands where placed says (a frame the window manager still moves or sizes
// stops for a moment elsewhere, and its answers come late on a busy
// machine). The frame seen last.
QRect SettledFrame(QWidget* window, const std::function<bool(const QRect& frame)>& placed);

// Loops that keep every processor busy for as long as the object lives, as
// a loaded machine is: the window manager's answers then come late and in
// any order.
class BusyLoops {
 public:
  explicit BusyLoops(int count);
  ~BusyLoops();
  BusyLoops(const BusyLoops&) = delete;
  BusyLoops& operator=(const BusyLoops&) = delete;
  [[nodiscard]] const std::vector<pid_t>& Processes() const { return loops; }

 private:
  std::vector<pid_t> loops;
};

// The fixture of window tests that need the real display: skipped
// elsewhere (the offscreen run of the same test program).
class XvfbWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!OnXDisplay()) GTEST_SKIP() << "needs an X display (run by the test program's xvfb entry)";
  }
};

}  // namespace KXvfbTest
