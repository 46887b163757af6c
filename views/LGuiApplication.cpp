#include "views/LGuiApplication.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <mutex>

bool LEnsureGuiApplication() {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  if (QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  // The application object keeps pointers to argc and argv for its lifetime.
  // The platform argument outranks QT_QPA_PLATFORM: a process without a
  // window never needs a display, whatever its environment says.
  static int argc = 3;
  static char name[] = "kestrova";
  static char option[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, option, platform, nullptr};
  // Created once and kept for the life of the process: fonts and PDF writers
  // may be used by any later caller.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return app != nullptr;
}

bool LIsGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}
