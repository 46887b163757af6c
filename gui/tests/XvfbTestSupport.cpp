#include "XvfbTestSupport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStringList>

namespace KXvfbTest {

BusyLoops::BusyLoops(int count) {
  for (int i = 0; i < count; ++i) {
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    process->waitForStarted();
    loops.push_back(std::move(process));
  }
}

BusyLoops::~BusyLoops() {
  for (auto& process : loops) {
    process->kill();
    process->waitForFinished();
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
  move((last + to) / 2);
  move(to);
  move(to + QPoint(4, 4));
  args << "mouseup"
       << "1";
  tool.start(QStringLiteral("xdotool"), args);
}

}  // namespace KXvfbTest
