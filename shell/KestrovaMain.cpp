// Entry point of the kestrova executable: the worker host, the command API's
// answers and the background service by their options, otherwise the
// desktop program.

#include <sys/resource.h>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "foundation/LCommandApiHandler.h"
#include "foundation/LExeWorkerHost.h"
#include "foundation/LLibraryStartup.h"
#include "foundation/LProcessSetup.h"
#include "foundation/LThreadNames.h"
#include "integration/DesktopEntry.h"
#include "resources/desktop/LResourceIcons.h"
#include "startup/desktop/LAppDelegate.h"
#include "webaccess/ServiceMain.h"
#include "windows/main/AppStatics.h"

namespace {

// The application's static start-up runs first (the window the desktop
// makes), then the library's process-wide objects are built, before main;
// they are torn down at exit in reverse order.
const bool gApplicationStarted = (InitApplicationStatics(), true);
const bool gLibraryStarted = (LLibraryStartup(), true);

// Each folder monitor keeps descriptors open while it watches, so the soft
// limit is raised; the hard limit is left as it is.
void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  rlim_t wanted = 4096;
  if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max) wanted = limit.rlim_max;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur >= wanted) return;
  limit.rlim_cur = wanted;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// The process state every later step relies on. The file-creation mask is
// left as the user set it, so the data we write stays private to the user.
void PrepareProcess(int argc, char** argv) {
  LRegisterThreadName("MAIN");
  LSetProcessArguments(argc, argv);
  LSetupCLocale(LC_ALL);
  RaiseOpenFileLimit();
}

bool IsCommandApiArgument(const char* argument) {
  return std::strcmp(argument, "-version") == 0 || std::strcmp(argument, "-testapi") == 0;
}

// Answers a command of the command API on standard output; exit status 0
// when the command succeeded.
int AnswerCommand(int count, char** arguments) {
  LCommandApiHandler handler;
  char reply[kLCommandReplySize];
  const int result = handler.Handle(count, arguments, reply);
  std::printf("%s\n", reply);
  return result == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  PrepareProcess(argc, argv);
  const int count = LGetProcessArgumentCount();
  char** arguments = LGetProcessArguments();

  MarkSqlDatabaseMigrated();
  if (count > 2 && std::strcmp(arguments[1], "-exe") == 0) {
    // A worker host for the parent that started us; it speaks in frames on
    // standard output, so nothing else may be written there. Without a
    // worker name it is no worker start.
    return LExeWorkerHost::Run(arguments[2]) == kLJobDone ? 0 : 1;
  }
  // Elevation is never granted here.
  if (count > 2 && std::strcmp(arguments[1], "-elevated") == 0) return 1;
  if (count > 1 && IsCommandApiArgument(arguments[1])) return AnswerCommand(count - 1, arguments + 1);
  if (count == 2 && std::strcmp(arguments[1], "-service") == 0) return ServiceMain();
  // Every process from here on may show windows (the desktop, the crash
  // handler): they find the program's pictures and open help pages alike.
  LInstallDesktopResources(&DesktopOpenUrl);
  // The agent's install options, the crash handler and the deferred launch commands.
  if (int status = 0; RunDesktopSpecialMode(count, arguments, &status)) return status;

  return LRunDesktop();
}
