#pragma once

#include "foundation/LTypes.h"

// The crash catcher: signal handlers for a bad memory access, an illegal
// instruction or an arithmetic fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE),
// running on an alternate stack. On such a signal the handler writes the
// program's own crash report into the crash reports folder, starts
// "<program> -crashhandler" (the path resolved when the catcher was
// installed) and lets the crash go on with the signal's default action.
//
// The handler only calls async-signal-safe functions: everything it needs
// (paths, the report's fixed lines, the argument vector) is prepared by
// Install. The report holds the process, path, identifier, version, time,
// signal and fault address, and the stack's return addresses; nothing of the
// settings or the environment.
class LCrashHandler {
 public:
  // Installs the handlers once; false (catcher off, no message) when the
  // alternate stack or a handler could not be set up.
  static bool Install();
  // Restores the default actions.
  static void Remove();
  // "<caches>/CrashReports", created 0700.
  static void GetReportsFolder(char out[kLTextSize]);
  // Writes a report for the signal as the handler would, without crashing;
  // its path in out.
  static bool WriteReportForTesting(int signalNumber, char out[kLTextSize]);
};
