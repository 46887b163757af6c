/*
 * Connects the integration layer to the hook sets of the main window, its start-up and the desktop
 * program, and later checks the result. A hook set is edited as a copy: read it, fill the null
 * members, store it whole, so a value set earlier wins. LInstallDesktopIntegration runs the
 * smaller installers first and stores the desktop hooks last; LRunDesktop calls it before it uses
 * those hooks and before the window is made. LCheckDesktopHooks runs after the window's creation
 * and hands one combined list of slots to LCheckHooks.
 */
#include "startup/desktop/LDesktopIntegration.h"

#include <ctime>

#include "gui/LFrameWindow.h"
#include "gui/LGuiHooksInstalled.h"
#include "gui/frame/LMainWindow.h"
#include "gui/frame/LMainWindowHooks.h"
#include "gui/frame/LMainWindowStartup.h"
#include "integration/LComponentManager.h"
#include "integration/LCrashHandler.h"
#include "integration/LHelpAddresses.h"
#include "integration/LInstallOnDemand.h"
#include "integration/LInstaller.h"
#include "integration/LLaunchAgent.h"
#include "integration/LLikeSurvey.h"
#include "integration/LRunMarker.h"
#include "integration/LServiceAgent.h"
#include "integration/LServiceEngineProxy.h"
#include "integration/LSurveys.h"
#include "integration/LUpdateCheck.h"
#include "integration/LUsageCounters.h"
#include "net/LNetHooksInstalled.h"
#include "resources/LHelpTopics.h"
#include "startup/LHookCheck.h"
#include "startup/desktop/LAppDelegate.h"
#include "views/LBackgroundPainter.h"
#include "windows/integration/suite/SuiteWindowsEntry.h"
#include "windows/reports/ReportWindowsEntry.h"

void LInstallAgentHooks() {
  LMainWindowStartupHooks startup = LGetMainWindowStartupHooks();
  if (!startup.isAgentRunning) startup.isAgentRunning = [] { return LServiceAgent::IsAgentRunning(); };
  // An agent of another version, or one running on a first start, is
  // stopped; it comes back from its agent file when the user wants it.
  if (!startup.removeAgent) startup.removeAgent = [] { (void)LServiceAgent::Stop(); };
  // The caller supplies the buffer, which must have room for kLTextSize characters; the language
  // does not enforce the array bound written in a parameter.
  if (!startup.agentVersion) startup.agentVersion = [](char out[kLTextSize]) { return LServiceAgent::GetVersion(out); };
  if (!startup.isAgentInstalledAndCurrent)
    startup.isAgentInstalledAndCurrent = [] { return LServiceAgent::IsInstalledAndCurrent(); };
  // The results of Install and EnsureRunning are dropped, so the start-up does not learn of a
  // failure through these two hooks.
  if (!startup.installAgent) startup.installAgent = [] { (void)LServiceAgent::Install(); };
  if (!startup.ensureAgentRunning) startup.ensureAgentRunning = [] { (void)LServiceAgent::EnsureRunning(); };
  if (!startup.disableWebServerIfEnabled) startup.disableWebServerIfEnabled = [] { (void)DisableWebServerIfEnabled(); };
  if (!startup.takeAgentTaskOwner) startup.takeAgentTaskOwner = &LTakeServiceTaskOwner;
  if (!startup.releaseAgentTaskOwner) startup.releaseAgentTaskOwner = &LReleaseServiceTaskOwner;
  // The hooks chosen above take effect only here, since startup is a local copy.
  LSetMainWindowStartupHooks(startup);
}

void LInstallMainWindowHooks() {
  // Hooks the application set already are kept.
  LMainWindowHooks window = LGetMainWindowHooks();
  if (!window.makerPageUrl) window.makerPageUrl = &GetMakerPageUrl;
  // A null main is allowed: the check then gets a null owner instead of reading the view of a
  // missing window. The exit prompts below do the same.
  if (!window.checkForUpdates)
    window.checkForUpdates = [](LMainWindow* main) { CheckForUpdates(main ? main->View() : nullptr); };
  if (!window.loadUsageCounters) window.loadUsageCounters = &LUsageCounters::Load;
  if (!window.saveUsageCounters) window.saveUsageCounters = &LUsageCounters::Save;
  if (!window.shareOnSocialSite) window.shareOnSocialSite = &ShareOnSocialSite;
  if (!window.runSuiteDialog) window.runSuiteDialog = &RunSuiteDialog;
  if (!window.runExitPrompts)
    window.runExitPrompts = [](LMainWindow* main) { RunSurveyPrompts(main ? main->View() : nullptr); };
  LSetMainWindowHooks(window);
  // The other frame windows' suite command opens it too, without an owner.
  LSetSuiteDialogRunner([](const char* name) { RunSuiteDialog(nullptr, name); });
}

void LInstallDesktopIntegration() {
  LInstallDesktopHelp();
  LInstallDesktopServiceLink();
  LInstallMainWindowHooks();

  LInstallAgentHooks();
  // Read again after LInstallAgentHooks has stored its part. A copy taken before that call would
  // lack the agent's hooks, and storing it at the end would wipe them out.
  LMainWindowStartupHooks startup = LGetMainWindowStartupHooks();
  if (!startup.startupVersionCheck) startup.startupVersionCheck = &StartupVersionCheck;
  if (!startup.handleSurveyScheduleArgument) startup.handleSurveyScheduleArgument = &HandleSurveyScheduleArgument;
  if (!startup.runLikeSurvey) startup.runLikeSurvey = [] { (void)RunLikeSurvey(nullptr); };
  if (!startup.rescheduleLikeSurvey) {
    startup.rescheduleLikeSurvey = [](const char* executable, u32 delaySeconds) {
      // Both calls use the name LikeSurvey, so the earlier entry is removed before the new one is
      // made. The time passed on is counted from the moment the hook runs: a delaySeconds of 86400
      // gives the same time tomorrow.
      LLaunchAgent::Unschedule(nullptr, "LikeSurvey");
      const LLaunchSchedule once;
      (void)LLaunchAgent::Schedule(&once, "LikeSurvey", executable, "-surveysched", time(nullptr) + delaySeconds);
    };
  }
  if (!startup.checkAbnormalTermination) startup.checkAbnormalTermination = &CheckAbnormalTermination;
  if (!startup.removeRunMarker) startup.removeRunMarker = &RemoveRunMarker;
  LSetMainWindowStartupHooks(startup);

  // A restore stops the agent, which works in the data folder being replaced,
  // and starts it again afterwards.
  LRestoreServiceControl restore;
  // Set outright, unlike the hook sets: no earlier control is looked up or kept. The result of
  // StopAndWait goes back to the restore, while the result of Start is dropped.
  restore.isRunning = [] { return LServiceAgent::IsAgentRunning(); };
  restore.stop = [] { return LServiceAgent::StopAndWait(); };
  restore.restart = [] { (void)LServiceAgent::Start(); };
  SetRestoreServiceControl(restore);
  // A backup onto a disc runs the maker's disc program, installed on demand.
  SetBackupDiscBurner(&RunBackupDiscBurner);

  LDesktopHooks desktop = LGetDesktopHooks();
  // The installer step; then, before anything reads the data, what a restore
  // killed half-way left is cleared and the user told the data is as it was.
  if (!desktop.runInstaller) {
    // False travels through WillFinishLaunching to Run, which then ends with status 0 before a
    // window object is made. The bundled components come before the installer, and an unfinished
    // restore is reported only when the launch goes on.
    desktop.runInstaller = [] {
      LComponentManager::InstallBundledComponents();
      if (!LInstaller::Run(LInstaller::HasInstallerOption())) return false;
      (void)ReportUnfinishedRestore(nullptr);
      return true;
    };
  }
  // The path is read when WillTerminate calls the hook, not now, so a value given to
  // gInstalledAppPath in the meantime counts.
  if (!desktop.addToDock) desktop.addToDock = [] { LInstaller::AddToDock(gInstalledAppPath); };
  // LRunDesktop calls this hook directly after LInstallDesktopIntegration, before the QApplication
  // exists, so the catcher cannot count on Qt being there.
  if (!desktop.installCrashCatcher) desktop.installCrashCatcher = [] { (void)LCrashHandler::Install(); };
  LSetDesktopHooks(desktop);
}

// Each hook is reduced to set or not set while the list is built. A hook added to an installer
// above is checked only once it has an entry here as well. DidFinishLaunching ignores the count,
// so a missing hook is logged but does not stop the launch.
int LCheckDesktopHooks() {
  const LMainWindowHooks& window = LGetMainWindowHooks();
  const LMainWindowStartupHooks& startup = LGetMainWindowStartupHooks();
  const LDesktopHooks& desktop = LGetDesktopHooks();
  // The main window's problem report takes the kernel's name without its
  // system-information hooks, which nothing here has more to give to.
  std::vector<LHookSlot> hooks = {
      {"the maker's pages", window.makerPageUrl != nullptr},
      {"Check for New Version", window.checkForUpdates != nullptr},
      {"the share commands", window.shareOnSocialSite != nullptr},
      {"the suite launcher of the main window", window.runSuiteDialog != nullptr},
      {"the exit-time prompts", window.runExitPrompts != nullptr},
      {"loading the usage counters", window.loadUsageCounters != nullptr},
      {"saving the usage counters", window.saveUsageCounters != nullptr},
      {"the start-up version check", startup.startupVersionCheck != nullptr},
      {"the survey schedule argument", startup.handleSurveyScheduleArgument != nullptr},
      {"the like survey", startup.runLikeSurvey != nullptr},
      {"rescheduling the like survey", startup.rescheduleLikeSurvey != nullptr},
      {"removing the agent", startup.removeAgent != nullptr},
      {"whether the agent runs", startup.isAgentRunning != nullptr},
      {"the agent's version", startup.agentVersion != nullptr},
      {"whether the agent is installed and current", startup.isAgentInstalledAndCurrent != nullptr},
      {"installing the agent", startup.installAgent != nullptr},
      {"starting the agent", startup.ensureAgentRunning != nullptr},
      {"turning browser access off at the close", startup.disableWebServerIfEnabled != nullptr},
      {"taking the agent's progress windows", startup.takeAgentTaskOwner != nullptr},
      {"releasing the agent's progress windows", startup.releaseAgentTaskOwner != nullptr},
      {"the abnormal-end check", startup.checkAbnormalTermination != nullptr},
      {"removing the run marker", startup.removeRunMarker != nullptr},
      {"the installer step", desktop.runInstaller != nullptr},
      {"the crash catcher", desktop.installCrashCatcher != nullptr},
      {"adding to the launcher", desktop.addToDock != nullptr},
      {"opening addresses", LIsUrlOpenerSet()},
      {"opening help topics", LIsHelpTopicOpenerSet()},
      {"the painted controls", LIsPaintViewFactorySet()},
      {"the frame windows' About box", LIsAboutBoxRunnerSet()},
      {"the frame windows' suite launcher", LIsSuiteDialogRunnerSet()},
      {"the link to the background service", LWebIsServiceLinkSet()},
      {"the restore's control of the background service", IsRestoreServiceControlSet()},
      {"the backup's disc burner", IsBackupDiscBurnerSet()},
      {"the online help's addresses", LIsOnlineHelpUrlFunctionSet()},
      {"the background painters' window hooks", LAreBackgroundPainterWindowHooksSet()},
  };
  // The desktop role leaves out the browser pages, which LProcessStartup does not register for
  // this process and which would count as missing. Copying a slot copies only the pointer to its
  // name, so the name must outlive the temporary list, as a string literal does.
  for (const LHookSlot& hook : LProcessHookSlots(LProcessRole::kDesktop)) hooks.push_back(hook);
  // Without a function for the application's slots this adds one unset slot, so the answer is then
  // at least 1.
  for (const LHookSlot& hook : LApplicationHookSlots()) hooks.push_back(hook);
  return LCheckHooks("desktop", hooks);
}
