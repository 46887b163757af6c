#pragma once

#include "foundation/LTypes.h"

class LMainWindow;
struct LRunLock;
class QWidget;

// What the start-up and the close of the main window ask of the desktop
// integration: the version check, the survey schedule, the background
// service's launch agent, and the question after an abnormal end of the last
// run. The desktop start-up fills the hooks of the parts that exist; a null
// hook is skipped as noted.
struct LMainWindowStartupHooks {
  // True lets start-up go on. Null: go on.
  bool (*startupVersionCheck)(bool bOsCheckRequired) = nullptr;
  // True: the process was started only for the survey, start-up ends. Null:
  // go on.
  bool (*handleSurveyScheduleArgument)(bool* pScheduled) = nullptr;
  // A later start by the survey schedule: the survey runs now, or, while
  // another window runs modally, its schedule moves 120 seconds on (with
  // this program's executable). Null: nothing happens.
  void (*runLikeSurvey)() = nullptr;
  void (*rescheduleLikeSurvey)(const char* executable, u32 delaySeconds) = nullptr;
  // The launch agent of the background service. Null: nothing is done (the
  // agent's version reads as unknown).
  void (*removeAgent)() = nullptr;
  // Null: a process of the agent's name runs.
  bool (*isAgentRunning)() = nullptr;
  bool (*agentVersion)(char out[kLTextSize]) = nullptr;
  bool (*isAgentInstalledAndCurrent)() = nullptr;
  void (*installAgent)() = nullptr;
  void (*ensureAgentRunning)() = nullptr;
  void (*disableWebServerIfEnabled)() = nullptr;
  // The owner of the agent's progress windows (starting and stopping the web
  // server): taken by the window while it closes, given up once it has gone.
  // Null: those windows are not shown over the main window.
  void (*takeAgentTaskOwner)(QWidget* view) = nullptr;
  void (*releaseAgentTaskOwner)(QWidget* view) = nullptr;
  // The run marker: made at window creation (a marker of the last run still
  // there means that run crashed or hung, and the user may be asked about
  // it) and removed at the clean exit. Null: a plain file is made and
  // removed, and a left-over one is only logged.
  void (*checkAbnormalTermination)(LRunLock* record) = nullptr;
  void (*removeRunMarker)(LRunLock* record) = nullptr;
};

void LSetMainWindowStartupHooks(const LMainWindowStartupHooks& hooks);
const LMainWindowStartupHooks& LGetMainWindowStartupHooks();

// The background service's process name.
inline constexpr char kLAgentProcessName[] = "KestrovaAgent";

// The start-up of the desktop instance: hands the command line to a running
// instance (false: this process ends), starts the listener for later starts,
// runs the version check and the first-run and background-service
// housekeeping. True: go on and create the window.
bool MainWindowStartup(LMainWindow* window);
// Builds the window (menus, status bar, info bar, placement, the
// application's content) and shows it unless "Settings"/
// "MainWindowShownAtStartup" begins with '0'.
void CreateMainWindow(LMainWindow* window);
// The quit command and request: refused (false) while another window runs
// modally or the application refuses; otherwise the window closes and the
// main loop is asked to end.
bool RequestQuit(LMainWindow* window);
// The orderly end of the window: placement, key handler, the window itself,
// the run statistics, the listener and its connection threads, the run
// marker.
void ShutdownMainWindow(LMainWindow* window);
void SaveRunStatistics(LMainWindow* window);
// enable true deletes the "ServiceDisabled" marker of the Shared folder,
// false creates it; true when the marker is as asked afterwards.
[[nodiscard]] bool SetServiceDisabled(bool bEnable);
// The marker's path.
void LServiceDisabledMarkerPath(char out[kLTextSize]);
// True when the running background service reports the current version.
bool LIsAgentVersionCurrent();
void LActivateApp(LMainWindow* window);
// The content view of another window running modally (not the main
// window's); null when none.
QWidget* GetOtherModalView(LMainWindow* window);
// Cancels that window ('not!'); false when there is none.
bool CloseOtherModalWindow(LMainWindow* window);
