#include "foundation/LLibraryStartup.h"

#include <atomic>
#include <cstdlib>

#include "foundation/LErrorMailer.h"
#include "foundation/LFolderMonitorHandler.h"
#include "foundation/LLog.h"
#include "foundation/LLogRepeatFilter.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LThreadNames.h"

#include <unistd.h>

namespace {

std::atomic<bool> gStarted{false};

class IgnoringFolderMonitorHandler final : public LFolderMonitorHandler {
 public:
  void OnFolderChanged(const char*) override {}
};

IgnoringFolderMonitorHandler* gBuiltInFolderMonitorHandler = nullptr;
LRunLock gRunLock;

void BuildRunLock() {
  LGetRunLockPath(&gRunLock);
}

void CleanUpRunLock() {
  if (!gRunLock.fd) return;
  gRunLock.fd.Reset();
  unlink(gRunLock.szPath);
}

void BuildFolderMonitorHandler() {
  // Never destroyed: a monitor thread may still report to it while the
  // process exits.
  static IgnoringFolderMonitorHandler handler;
  gBuiltInFolderMonitorHandler = &handler;
}

// Objects that live in function-local statics are built by their first use;
// their destructors then run at exit in the same reverse order as the
// clean-ups registered here.
void BuildLogRepeatFilter() {
  (void)LGetLogRepeatFilter();
}
void BuildThreadNameTable() {
  (void)LCountThreadNames();
}
void BuildErrorMailer() {
  (void)LGetErrorMailer();
}

// The library's process-wide objects in the order they are built: the log
// first, so that everything built later can report, and torn down last, so
// that the error mailer has stopped before the log is disabled. The paper
// sizes are constant data and need no step.
const LStartupStep kLibrarySteps[] = {
    {"repeat filter of the log", BuildLogRepeatFilter, nullptr},
    {"log", LLogStart, LLogEnd},
    {"run-lock record", BuildRunLock, CleanUpRunLock},
    {"thread-name table", BuildThreadNameTable, nullptr},
    {"error mailer", BuildErrorMailer, LErrorMailerShutdown},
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

bool LIsLibraryStarted() {
  return gStarted.load();
}

LFolderMonitorHandler* LGetBuiltInFolderMonitorHandler() {
  // A monitor made before the start-up (by another static object) still gets
  // the ignoring handler.
  if (!gBuiltInFolderMonitorHandler) BuildFolderMonitorHandler();
  return gBuiltInFolderMonitorHandler;
}

LRunLock* LGetRunLockRecord() {
  return &gRunLock;
}
