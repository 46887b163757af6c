#pragma once

// What the desktop program calls of desktop integration: the special modes
// of the command line, the start-up and shut-down steps around the main
// window, the main window's link to the background service, and the
// commands of its help menu. The declarations live in the headers named
// here; this is the one header to include.

#include "desktop/LLaunchAgent.h"         // scheduled launches, gbScheduledLaunch
#include "desktop/LServiceAgent.h"        // agent control, gpServiceTaskOwner
#include "desktop/LServiceEngineProxy.h"  // MainEngineProxy, LEngineNotifyHandler

// The special modes of the command line ("-service -install", "-service
// -uninstall", "-call_launchctl_script <file>", "-crashhandler"): true when
// the arguments name one; *exitStatus is then the process's exit status.
[[nodiscard]] bool RunDesktopSpecialMode(int count, char** arguments, int* exitStatus);
