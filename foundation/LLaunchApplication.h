#pragma once

#include <sys/types.h>

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// Applications: bundles (a folder "Name.app" whose program lies in
// Contents/MacOS, with its identifier in Contents/Info.plist) or plain
// programs, started from an argument vector in a session of their own, found
// among the running processes, and watched until they end.

// The first entry of the bundle's "Contents/MacOS" folder; empty when that
// folder cannot be listed.
void LFindBundleExecutable(char out[kLTextSize], const char* applicationPath);

// The bundle's identifier (CFBundleIdentifier of Contents/Info.plist); false
// (out empty) when it has none.
[[nodiscard]] bool LReadBundleIdentifier(char out[kLTextSize], const char* applicationPath);

// Starts the application (a bundle or a program) with the arguments, split
// like a command line (blanks separate, double quotes group, no shell).
// Shows "Launching %s" (the file title) on status line 0. Unless a new
// instance is asked for, an application that already runs is not started
// again. Returns kLJobDone when it runs, kLJobFailed when it could not be
// started.
[[nodiscard]] int LLaunchApplication(LJobContext* job, const char* applicationPath, const char* arguments,
                                     bool bNewInstance);

// The first running process of the application (a bundle's program, or the
// program itself). False (*pid = 0) when none runs or a stop was requested.
[[nodiscard]] bool LFindRunningApplication(LJobContext* job, pid_t* pid, const char* applicationPath);

// Watches one running application until it ends: its exited descriptor
// becomes readable then, to be waited on through a job.
class LAppTerminationWatcher {
 public:
  LAppTerminationWatcher() = default;
  LAppTerminationWatcher(const LAppTerminationWatcher&) = delete;
  LAppTerminationWatcher& operator=(const LAppTerminationWatcher&) = delete;
  ~LAppTerminationWatcher() { Destroy(); }

  // Starts watching the process; when it does not run, reports "%s is not
  // running." (the application's name) through the job and marks the
  // watcher failed.
  void Init(LJobContext* job, const char* applicationPath, pid_t pid);
  void Destroy();

  bool Failed() const { return bFailed; }
  int ExitedFd() const { return exitedFd_.Get(); }
  const char* Name() const { return szName; }

 private:
  LJobContext* pJob = nullptr;
  pid_t iPid = 0;
  LUniqueFd exitedFd_;
  bool bFailed = false;
  char szName[kLTextSize] = {};
};
