#include "integration/DesktopEntry.h"

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "foundation/LProcessSetup.h"
#include "integration/LCrashReports.h"
#include "platform/LQtMainLoop.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != 0) return true;
  }
  return false;
}

// The "-crashhandler" process: asks about the crash that started it. Without
// a display nobody can be asked; the next start's question still comes.
int RunCrashHandlerProcess(int count, char** arguments) {
  if (!HasDisplay()) return 0;
  const time_t started = time(nullptr);
  int argc = count;
  QApplication application(argc, arguments);
  (void)LInstallQtMainLoop();
  RunCrashReporter(started);
  LRemoveQtMainLoop();
  return 0;
}

// The survey's schedule starts "-scheduled_launch -surveysched": the program
// goes on with the survey's argument alone, which is also what a running
// program is handed by a later start and takes as its survey's turn.
void TakeSurveyScheduleLaunch(char** arguments) {
  static char* kept[3];
  kept[0] = arguments[0];
  kept[1] = arguments[2];
  kept[2] = nullptr;
  LSetProcessArguments(2, kept);
}

}  // namespace

bool RunDesktopSpecialMode(int count, char** arguments, int* exitStatus) {
  *exitStatus = 0;
  if (count < 2) return false;
  const char* mode = arguments[1];
  if (std::strcmp(mode, "-service") == 0 && count > 2) {
    // "-service" with a further word manages the launch agent; other words
    // are accepted and do nothing.
    if (std::strcmp(arguments[2], "-install") == 0) (void)LServiceAgent::Install();
    if (std::strcmp(arguments[2], "-uninstall") == 0) *exitStatus = LServiceAgent::Uninstall() ? 0 : 1;
    return true;
  }
  // A launch by a schedule goes on as the desktop, deferring its own
  // schedule changes until it has ended.
  if (std::strcmp(mode, "-scheduled_launch") == 0) {
    gbScheduledLaunch = true;
    if (count == 3 && std::strcmp(arguments[2], "-surveysched") == 0) TakeSurveyScheduleLaunch(arguments);
    return false;
  }
  if (count == 2 && std::strcmp(mode, "-crashhandler") == 0) {
    *exitStatus = RunCrashHandlerProcess(count, arguments);
    return true;
  }
  // A deferred script runs and the process ends well whether the script was
  // still there or not (a later run may have taken it); without a file name
  // the word is no mode and the desktop starts.
  if (count > 2 && std::strcmp(mode, "-call_launchctl_script") == 0) {
    (void)LLaunchAgent::RunLaunchctlScript(arguments[2]);
    *exitStatus = 0;
    return true;
  }
  return false;
}
