/*
 * Reads and drives an X display through command line tools: xwininfo and xprop tell where a window
 * and its frame stand, and xdotool moves the mouse. SettledFrame asks XFrame again and again, with
 * events running in between, until the caller's test accepts the frame. RunTool blocks without
 * running the event loop, whereas DragWithTheMouse only starts its tool and leaves the waiting to
 * the caller.
 */
#include "XvfbTestSupport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace KXvfbTest {

QString RunTool(const QString& tool, const QStringList& args) {
  QProcess process;
  process.start(tool, args);
  // A tool that does not start or finish within ten seconds gives an empty text, which Field turns
  // into -1.
  if (!process.waitForFinished(10000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

int Field(const QString& text, const char* name) {
  const QRegularExpression pattern(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)"));
  const QRegularExpressionMatch match = pattern.match(text);
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QRect XFrame(QWidget* window, QRect* client) {
  const QString id = QString::number(window->winId());
  const QString info = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
  QRect frame(Field(info, "Absolute upper-left X"), Field(info, "Absolute upper-left Y"), Field(info, "Width"),
              Field(info, "Height"));
  if (client) *client = frame;
  const QString extents =
      RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
  if (m.hasMatch()) {
    // The property lists left, right, top, bottom, but adjust takes left, top, right, bottom. A
    // 300x120 client at (105,130) with extents 5, 5, 30, 5 gives a 310x155 frame at (100,100).
    frame.adjust(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
  }
  return frame;
}

QRect SettledFrame(QWidget* window, const std::function<bool(const QRect& frame)>& placed) {
  EXPECT_TRUE(KWindowTest::WaitFor([&] {
    QWindow* handle = window->windowHandle();
    return handle && handle->isExposed() && handle->frameMargins().top() > 0;
  })) << "never framed";
  QRect frame;
  (void)KWindowTest::WaitFor([&] {
    frame = XFrame(window);
    return placed(frame);
  });
  return frame;
}

BusyLoops::BusyLoops(int count) {
  const pid_t self = getpid();
  for (int i = 0; i < count; ++i) {
    const pid_t loop = fork();
    if (loop == 0) {
      // A loop ends with the test that started it, even one that is killed
      // (a time-out) or crashes before its destructor runs: left behind, it
      // would load the machine for every later test.
      (void)prctl(PR_SET_PDEATHSIG, SIGKILL);
      // If the parent died before prctl took effect, its death signal would never come; a changed
      // parent id shows that.
      if (getppid() != self) _exit(0);
      execlp("sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
      _exit(127);
    }
    // A failed fork returns -1 and must stay out of the list, since kill(-1) signals every process
    // it may.
    if (loop > 0) loops.push_back(loop);
  }
}

BusyLoops::~BusyLoops() {
  for (const pid_t loop : loops) {
    (void)kill(loop, SIGKILL);
    (void)waitpid(loop, nullptr, 0);
  }
}

bool OnXDisplay() {
  return QGuiApplication::platformName() == QStringLiteral("xcb");
}

void DragWithTheMouse(QProcess& tool, QPoint from, QPoint to, const std::vector<QPoint>& via) {
  QStringList args;
  auto move = [&](QPoint p) {
    args << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep"
         << "0.2";
  };
  move(from);
  args << "mousedown"
       << "1"
       << "sleep"
       << "0.2";
  move(from + QPoint(8, 8));
  move(from + QPoint(30, 20));
  QPoint last = from;
  for (QPoint p : via) {
    move((last + p) / 2);
    move(p);
    last = p;
  }
  // Going through the midpoint gives the windows between more than one move to see.
  move((last + to) / 2);
  move(to);
  move(to + QPoint(4, 4));
  args << "mouseup"
       << "1";
  tool.start(QStringLiteral("xdotool"), args);
}

}  // namespace KXvfbTest
