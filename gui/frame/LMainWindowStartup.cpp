#include "gui/frame/LMainWindowStartup.h"

#include <QApplication>
#include <QMetaObject>
#include <QRect>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "foundation/LFileReplace.h"
#include "foundation/LFileSystem.h"
#include "foundation/LFormat.h"
#include "foundation/LLibraryStartup.h"
#include "foundation/LLog.h"
#include "foundation/LPath.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LProcessSetup.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LWaitForCondition.h"
#include "gui/LScreens.h"
#include "gui/LSystemServices.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LMacWindowManager.h"
#include "gui/frame/LMainWindow.h"
#include "gui/frame/LMainWindowHooks.h"
#include "gui/frame/LMainWindowKeyMonitor.h"
#include "views/dialogs/LAboutBox.h"

namespace {

LMainWindowStartupHooks gStartupHooks;

constexpr char kMarkerText[] = "// This file is for disabling service autorun.\r\n";
static_assert(sizeof(kMarkerText) - 1 == 48, "the marker file holds 48 bytes");
constexpr char kAgentVersion[] = "8.04EN";
constexpr char kPlacementName[] = "MainWindow";

// A settings flag: set when its text is not empty and does not begin with '0'.
bool ReadFlag(const char* section, const char* key) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(section, key, "", value);
  return value[0] != 0 && value[0] != '0';
}

bool AgentRuns() {
  if (gStartupHooks.isAgentRunning) return gStartupHooks.isAgentRunning();
  return LIsProcessRunning(kLAgentProcessName);
}

// Turning browser access off while the window closes stops the agent, in a
// progress window over this one. The window gives the progress windows up
// when the close ends: its view is gone then, and nothing may be shown over
// it afterwards.
class AgentTaskOwnerDuringClose {
 public:
  explicit AgentTaskOwnerDuringClose(QWidget* view) : pView(view) {
    if (pView != nullptr && gStartupHooks.takeAgentTaskOwner) gStartupHooks.takeAgentTaskOwner(pView);
  }
  ~AgentTaskOwnerDuringClose() {
    if (pView != nullptr && gStartupHooks.releaseAgentTaskOwner) gStartupHooks.releaseAgentTaskOwner(pView);
  }
  AgentTaskOwnerDuringClose(const AgentTaskOwnerDuringClose&) = delete;
  AgentTaskOwnerDuringClose& operator=(const AgentTaskOwnerDuringClose&) = delete;

 private:
  QWidget* pView;
};

void RemoveAgent() {
  if (gStartupHooks.removeAgent) gStartupHooks.removeAgent();
}

// The run-lock file of this run: the last run's file still there means that
// run did not end normally. This run's file is made and held open until the
// clean exit removes it.
void CheckAbnormalTermination() {
  LRunLock* lock = LGetRunLockRecord();
  if (!lock || !lock->szPath[0]) return;
  const bool bLeftOver = LFileExists(lock->szPath);
  if (bLeftOver) LogText("The last run of the program did not end normally");
  if (gStartupHooks.checkAbnormalTermination) {
    gStartupHooks.checkAbnormalTermination(lock);
    return;
  }
  lock->fd.Reset(open(lock->szPath, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
}

void RemoveRunMarker() {
  LRunLock* lock = LGetRunLockRecord();
  if (!lock) return;
  if (gStartupHooks.removeRunMarker) {
    gStartupHooks.removeRunMarker(lock);
    return;
  }
  if (!lock->fd.IsValid()) return;
  lock->fd.Reset();
  unlink(lock->szPath);
}

}  // namespace

void LSetMainWindowStartupHooks(const LMainWindowStartupHooks& hooks) {
  gStartupHooks = hooks;
}

const LMainWindowStartupHooks& LGetMainWindowStartupHooks() {
  return gStartupHooks;
}

void LServiceDisabledMarkerPath(char out[kLTextSize]) {
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  LPathJoin(out, shared, "ServiceDisabled", "");
}

bool SetServiceDisabled(bool bEnable) {
  char path[kLTextSize];
  LServiceDisabledMarkerPath(path);
  const bool bExists = LFileExists(path);
  if (bEnable) return !bExists || unlink(path) == 0;
  if (bExists) return true;
  char folder[kLTextSize];
  LGetSharedFolder(folder);
  (void)LCreateFolderPath(folder, 0700);
  return LReplaceFileContents(path, kMarkerText, sizeof(kMarkerText) - 1, 0644);
}

bool LIsAgentVersionCurrent() {
  char version[kLTextSize] = {};
  if (!gStartupHooks.agentVersion || !gStartupHooks.agentVersion(version)) return false;
  return std::strcmp(version, kAgentVersion) == 0;
}

void LActivateApp(LMainWindow* window) {
  if (!window || !window->PlatformWindow()) return;
  LCocoaWindowImpl* platform = window->PlatformWindow();
  if (platform->isMinimized()) platform->showNormal();
  platform->raise();
  platform->activateWindow();
}

QWidget* GetOtherModalView(LMainWindow* window) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return nullptr;
  auto* platform = dynamic_cast<LCocoaWindowImpl*>(modal);
  QWidget* view = platform ? static_cast<QWidget*>(platform->contentView()) : modal;
  if (window && view == window->View()) return nullptr;
  return view;
}

bool CloseOtherModalWindow(LMainWindow* window) {
  QWidget* view = GetOtherModalView(window);
  LWindow* other = LWindowFromView(view);
  if (!other) return false;
  other->PostCommand(kLCmdCancel);
  return true;
}

bool MainWindowStartup(LMainWindow* window) {
  if (HandOverToRunningInstance()) return false;
  const int argc = LGetProcessArgumentCount();
  char** argv = LGetProcessArguments();
  if (argc >= 2 && std::strcmp(argv[1], "-scheduled_launch") == 0) gScheduledLaunch = true;

  LMainWindowPipeListener& listener = window->PipeListener();
  listener.Stop();
  if (!listener.Start(kLThreadPriorityNormal)) LogText("The listener for later starts could not be started");

  // The system check answers as the newest supported system on this
  // platform, so nothing refuses to start here.
  const bool bOsCheckRequired = ReadFlag("Settings", "OSCheckRequired");
  if (gStartupHooks.startupVersionCheck && !gStartupHooks.startupVersionCheck(bOsCheckRequired)) return false;
  (void)LDeleteSetting("Settings", "OSCheckRequired");
  LActivateApp(window);

  if (gStartupHooks.handleSurveyScheduleArgument && gStartupHooks.handleSurveyScheduleArgument(&gScheduledLaunch))
    return false;

  if (!ReadFlag("Settings", "FirstRun")) {
    // On a first start the background service does not start by itself
    // until the user turns it on.
    if (!SetServiceDisabled(false)) LogText("The marker that keeps the background service off could not be made");
    if (AgentRuns()) RemoveAgent();
  }
  if (AgentRuns() && !LIsAgentVersionCurrent()) RemoveAgent();
  if (gStartupHooks.isAgentInstalledAndCurrent && !gStartupHooks.isAgentInstalledAndCurrent() &&
      gStartupHooks.installAgent)
    gStartupHooks.installAgent();
  char marker[kLTextSize];
  LServiceDisabledMarkerPath(marker);
  if (LFileExists(marker) || AgentRuns()) return true;
  if (gStartupHooks.ensureAgentRunning) gStartupHooks.ensureAgentRunning();
  return true;
}

void CreateMainWindow(LMainWindow* window) {
  QRect screen;
  LGetScreenFrame(&screen, nullptr);
  const double scale = LWindow::GetBackingScale(nullptr);
  window->Create(i32(screen.width() * scale), i32(screen.height() * scale),
                 kLStyleTitled | kLStyleClosable | kLStyleMiniaturizable | kLStyleResizable, /*bPanel=*/false,
                 /*ownerView=*/nullptr);
  if (!window->View()) return;
  window->SetDocumentTitle("");
  BuildAppMenu(window);
  window->LStatusBar::Create(window->View());
  window->InfoBar().Create();
  CheckAbnormalTermination();
  window->PostCommand(kLCmdProcessPendingCommandLine);
  // The explorer bar and other monitors see the events of the whole window.
  if (auto* view = dynamic_cast<LCocoaViewBase*>(window->View())) view->bFrameWindowMark = true;
  window->RestoreResizablePlacement(window, kPlacementName, 133, 43, 133, 30);
  char shown[kLTextSize];
  LPreferencesStore::ReadUserString("Settings", "MainWindowShownAtStartup", "", shown);
  const bool bShow = shown[0] != '0';
  // The application builds its content, menus, toolbar and explorer bar
  // here (OnCreate), then the window's controls are brought up to date.
  (void)window->ShowModeless(nullptr, kLPlaceAsCreated, bShow);
  // Escape does not close the main window.
  if (window->Manager()) window->Manager()->setCloseWindowByEsc(false);
  (void)LSetPreferenceString("Settings", "FirstRun", "1");
  window->LKeyHandler::Attach(window);
  // Goes with the window's platform window.
  if (window->PlatformWindow()) (void)new LMainWindowKeyMonitor(window, window->PlatformWindow());
  if (window->PlatformWindow()) window->PlatformWindow()->setEnabledFlag(true);
  LWindow::KeepOnScreen(window, window);
  window->SetMenuItemText(kLCmdToggleToolbar, window->IsShown() ? "Hide Toolbar" : "Show Toolbar");
  window->pNotificationManager = std::make_unique<LUserNotificationManager>(window, window);
}

bool RequestQuit(LMainWindow* window) {
  if (!window) return false;
  if (GetOtherModalView(window)) return false;
  if (!window->OnCancel()) return false;
  LCocoaWindowImpl* platform = window->PlatformWindow();
  if (platform && window->View() && LIsViewVisibleToUser(window->View()) && platform->isMinimized())
    platform->showNormal();
  window->Close();
  // The close completes first; then the main loop ends (a hidden window
  // would not end it by being closed).
  QMetaObject::invokeMethod(
      qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  return true;
}

void LMainWindow::Close() {
  (void)LSetPreferenceString("ToolBarState", Name(), IsShown() ? "1" : "0");
  if (CloseOtherModalWindow(this)) {
    // Tried again once the other window has gone.
    PostCommand(kLCmdCloseAgain);
    return;
  }
  const AgentTaskOwnerDuringClose owner(View());
  if (AgentRuns()) {
    if (gStartupHooks.disableWebServerIfEnabled) gStartupHooks.disableWebServerIfEnabled();
    LPumpEvents();
    ShutdownMainWindow(this);
    (void)SetServiceDisabled(true);
    return;
  }
  LPumpEvents();
  ShutdownMainWindow(this);
}

void ShutdownMainWindow(LMainWindow* window) {
  if (window->View()) window->OnShutdown();
  if (window->pAboutBox && window->pAboutBox->View() && !window->pAboutBox->IsClosing())
    window->pAboutBox->EndDialog(kLCmdOK);
  if (window->View()) {
    // The place is read while the window is still up: once it is hidden,
    // the window manager lets it go and moves it out of its frame.
    window->SavePlacement(kPlacementName);
    window->LWindow::Show(false);
    if (window->Manager()) window->Manager()->setResizableHandler(nullptr);
    window->LResizable::pWindow = nullptr;
  }
  window->LKeyHandler::Detach();
  window->infoBar.Detach();
  window->LStatusBar::Painter().Detach();
  if (window->View()) window->Destroy();
  window->pMainMenu.reset();
  SaveRunStatistics(window);
  // The listener and every connection thread end before the window object
  // can go.
  window->PipeListener().Stop();
  window->PipeListener().threads.StopAll();
  window->pNotificationManager.reset();
  RemoveRunMarker();
}

void SaveRunStatistics(LMainWindow* window) {
  if (window->startTime > 0) {
    const double elapsed = std::difftime(time(nullptr), window->startTime);
    char value[32];
    if (LPreferencesStore::ReadUserInt64("Settings", "FirstRunDurationSeconds", 0) == 0) {
      LFormatToBuffer(value, sizeof(value), "%lld", static_cast<long long>(elapsed));
      (void)LSetPreferenceString("Settings", "FirstRunDurationSeconds", value);
    }
    const i64 minutes = LPreferencesStore::ReadUserInt64("Settings", "MinutesRunSinceLastInstall", 0);
    LFormatToBuffer(value, sizeof(value), "%lld", static_cast<long long>(minutes + i64((elapsed + 30) / 60)));
    (void)LSetPreferenceString("Settings", "MinutesRunSinceLastInstall", value);
  }
  if (!window->bSkipExitPrompts && LGetMainWindowHooks().runExitPrompts) LGetMainWindowHooks().runExitPrompts(window);
  if (LGetMainWindowHooks().saveUsageCounters) LGetMainWindowHooks().saveUsageCounters();
}
