// A program that crashes on purpose, for the crash tests: with no argument it
// starts like the desktop (run marker, crash catcher) and then writes through
// a null pointer; with the desktop's special arguments ("-crashhandler") it
// is the crash handler process, as the program itself would be.

#include "foundation/LProcessSetup.h"
#include "foundation/LStandardFolders.h"
#include "integration/DesktopEntry.h"
#include "integration/LCrashHandler.h"
#include "integration/LRunMarker.h"

int main(int argc, char** argv) {
  LSetProcessArguments(argc, argv);
  if (int status = 0; RunDesktopSpecialMode(argc, argv, &status)) return status;
  LRunLock marker;
  LGetRunLockPath(&marker);
  CheckAbnormalTermination(&marker);
  if (!LCrashHandler::Install()) return 3;
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 0;
}
