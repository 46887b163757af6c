#pragma once

#include "foundation/LTypes.h"

// One process-wide object of the library: how it is built and how it is torn
// down when the process exits (null when it needs no clean-up).
struct LStartupStep {
  const char* name;
  void (*build)();
  void (*cleanup)();
};

// Builds the steps in order; each step's clean-up is registered for process
// exit right after its object was built, so clean-ups run in the reverse
// order of construction.
void LRunStartupSteps(const LStartupStep* steps, u64 count);

// Builds the library's own process-wide objects, once per process. The
// executable calls it during its static initialisation, after the
// application's static objects exist and before main runs.
void LLibraryStartup();
bool LIsLibraryStarted();

struct LRunLock;
// The process's run-lock record (its path is set by the start-up). The main
// window's start-up creates the file and keeps it open; at a normal exit the
// file is closed and removed, so a file left behind means the last run did not
// end normally. A process that never opened the file leaves it alone: it may
// belong to an instance that is still running.
LRunLock* LGetRunLockRecord();
