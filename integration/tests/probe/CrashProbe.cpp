// A program that crashes on purpose, for the crash tests: with no argument it
// starts like the desktop (run marker, crash catcher) and then writes through
// a null pointer; with the desktop's special arguments ("-crashhandler") it
// is the crash handler process, as the program itself would be.

#include "foundation/LProcessSetup.h"
#include "foundation/LStandardFolders.h"
#include "integration/DesktopEntry.h"
#include "integration/LCrashHandler.h"
#include "integration/LRunMarker.h"

namespace {

// The fault itself, left to the processor also in the sanitizer build, whose
// undefined-behaviour check (of the null store) would otherwise end the probe
// before the fault. GCC leaves out no single check: all of them go here.
[[gnu::no_sanitize("undefined")]] void WriteThroughNull() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

}  // namespace

int main(int argc, char** argv) {
  LSetProcessArguments(argc, argv);
  if (int status = 0; RunDesktopSpecialMode(argc, argv, &status)) return status;
  LRunLock marker;
  LGetRunLockPath(&marker);
  CheckAbnormalTermination(&marker);
  if (!LCrashHandler::Install()) return 3;
  WriteThroughNull();
  return 0;
}
