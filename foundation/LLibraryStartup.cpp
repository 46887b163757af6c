#include "foundation/LLibraryStartup.h"

#include <atomic>
#include <cstdlib>

#include "foundation/LFolderMonitorHandler.h"
#include "foundation/LStandardFolders.h"

#include <unistd.h>

namespace {

std::atomic<bool> gStarted{false};

class IgnoringFolderMonitorHandler final : public LFolderMonitorHandler {
 public:
  void OnFolderChanged(const char*) override {}
};

IgnoringFolderMonitorHandler* gBuiltInFolderMonitorHandler = nullptr;
LRunLock gRunLock;

void BuildRunLock() { LGetRunLockPath(&gRunLock); }

void CleanUpRunLock() {
  if (gRunLock.fd < 0) return;
  close(gRunLock.fd);
  gRunLock.fd = -1;
  unlink(gRunLock.szPath);
}

void BuildFolderMonitorHandler() {
  // Never destroyed: a monitor thread may still report to it while the
  // process exits.
  static IgnoringFolderMonitorHandler handler;
  gBuiltInFolderMonitorHandler = &handler;
}

// The library's process-wide objects in the order they are built. The paper
// sizes are constant data and need no step.
const LStartupStep kLibrarySteps[] = {
    {"run-lock record", BuildRunLock, CleanUpRunLock},
    {"built-in folder-monitor handler", BuildFolderMonitorHandler, nullptr},
};

}  // namespace

void LRunStartupSteps(const LStartupStep* steps, u64 count) {
  for (u64 i = 0; i < count; ++i) {
    if (steps[i].build) steps[i].build();
    if (steps[i].cleanup) std::atexit(steps[i].cleanup);
  }
}

void LLibraryStartup() {
  bool expected = false;
  if (!gStarted.compare_exchange_strong(expected, true)) return;
  LRunStartupSteps(kLibrarySteps, sizeof kLibrarySteps / sizeof kLibrarySteps[0]);
}

bool LIsLibraryStarted() { return gStarted.load(); }

LFolderMonitorHandler* LGetBuiltInFolderMonitorHandler() {
  // A monitor made before the start-up (by another static object) still gets
  // the ignoring handler.
  if (!gBuiltInFolderMonitorHandler) BuildFolderMonitorHandler();
  return gBuiltInFolderMonitorHandler;
}

LRunLock* LGetRunLockRecord() { return &gRunLock; }
