#pragma once

#include <QCoreApplication>

#include "platform/LQtMainLoop.h"

// The one application object of a test process (no display needed), created
// on first use on the test's main thread, with the Qt main loop installed.
inline QCoreApplication* QtTestApp() {
  static int iArgc = 1;
  static char szName[] = "platform_tests";
  static char* arrArgv[] = {szName, nullptr};
  static QCoreApplication* pApp = [] {
    auto* pNew = new QCoreApplication(iArgc, arrArgv);
    LInstallQtMainLoop();
    return pNew;
  }();
  return pApp;
}
