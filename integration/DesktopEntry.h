#pragma once

// What the desktop program calls of desktop integration, in one place: the
// special modes of the command line, the steps of start-up and shut-down
// around the main window, the main window's link to the background service,
// and the commands of the help menu. The declarations live in the headers
// included here.
//
// Start-up, in this order:
//   LInstallDesktopResources(&DesktopOpenUrl) (main, for every process that
//     may show windows: the desktop and the crash handler)
//   RunDesktopSpecialMode (main, before anything else of the desktop)
//   LInstallDesktopIntegration of the desktop start-up (startup/desktop:
//     the crash catcher, the service link, the help addresses and the main
//     window's hooks). The main window's
//     start-up (gui/frame) then runs the version check, the agent's steps
//     and the question after an abnormal end through its hooks; a start-up
//     of its own calls StartupVersionCheck, PrepareServiceAgentAtStartup and
//     CheckAbnormalTermination instead.
//   LUsageCounters::Load
//   a MainEngineProxy owned by the main window, SetOwner(its handler), and
//     StartAgentIfNeeded when neither IsAgentRunning nor QueryRunning
// Shut-down: LUsageCounters::Save, RemoveRunMarker (the clean exit). Schedule
//   changes made while started by a schedule run by themselves at exit.

#include "integration/LCrashHandler.h"        // the crash catcher
#include "integration/LCrashReports.h"        // crash reports, the bug page
#include "integration/LHelpAddresses.h"       // OpenHelpTopic, DesktopOpenUrl, OpenMakerPage
#include "integration/LLaunchAgent.h"         // scheduled launches, gbScheduledLaunch
#include "integration/LLikeSurvey.h"          // the survey and its schedule's start
#include "integration/LRunMarker.h"           // CheckAbnormalTermination, RemoveRunMarker
#include "integration/LServiceAgent.h"        // agent control, gpServiceTaskOwner
#include "integration/LServiceEngineProxy.h"  // MainEngineProxy, LEngineNotifyHandler
#include "integration/LUpdateCheck.h"         // CheckForUpdates, StartupVersionCheck
#include "integration/LUsageCounters.h"       // LUsageCounters::Load / Save

// The special modes of the command line ("-service -install", "-service
// -uninstall", "-call_launchctl_script <file>", "-crashhandler"): true when
// the arguments name one; *exitStatus is then the process's exit status.
// A launch by a schedule ("-scheduled_launch") goes on as the desktop; the
// survey's ("-scheduled_launch -surveysched") as "-surveysched" alone, which
// the start-up (HandleSurveyScheduleArgument) or a running program takes.
[[nodiscard]] bool RunDesktopSpecialMode(int count, char** arguments, int* exitStatus);

// The agent at start-up: an agent of another version is stopped, a missing
// or stale copy installed, and browser access re-applied unless the marker
// "ServiceDisabled" lies in the Shared folder or an agent runs already.
void PrepareServiceAgentAtStartup();

// What the main window does with a service event beyond showing it: a
// changed setting of browser access makes the service restart its web server
// (when browser access is on). Call it from the main window's
// LEngineNotifyHandler::OnEngineNotify.
void HandleMainWindowEngineNotify(LServiceEngineProxy* link, u32 id);
