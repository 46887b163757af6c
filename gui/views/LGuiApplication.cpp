#include "gui/views/LGuiApplication.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <cstdlib>
#include <mutex>

bool LEnsureGuiApplication() {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  if (QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  // The application object keeps pointers to argc and argv for its lifetime.
  static int argc = 1;
  static char name[] = "kestrova";
  static char* argv[] = {name, nullptr};
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Created once and kept for the life of the process: fonts and PDF writers
  // may be used by any later caller.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return app != nullptr;
}

bool LIsGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}
