#include "startup/desktop/LDesktopIntegration.h"

#include <ctime>

#include "gui/LFrameWindow.h"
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
#include "startup/desktop/LAppDelegate.h"
#include "windows/integration/suite/SuiteWindowsEntry.h"
#include "windows/reports/ReportWindowsEntry.h"

void LInstallAgentHooks() {
  LMainWindowStartupHooks startup = LGetMainWindowStartupHooks();
  if (!startup.isAgentRunning) startup.isAgentRunning = [] { return LServiceAgent::IsAgentRunning(); };
  // An agent of another version, or one running on a first start, is
  // stopped; it comes back from its agent file when the user wants it.
  if (!startup.removeAgent) startup.removeAgent = [] { (void)LServiceAgent::Stop(); };
  if (!startup.agentVersion) startup.agentVersion = [](char out[kLTextSize]) { return LServiceAgent::GetVersion(out); };
  if (!startup.isAgentInstalledAndCurrent)
    startup.isAgentInstalledAndCurrent = [] { return LServiceAgent::IsInstalledAndCurrent(); };
  if (!startup.installAgent) startup.installAgent = [] { (void)LServiceAgent::Install(); };
  if (!startup.ensureAgentRunning) startup.ensureAgentRunning = [] { (void)LServiceAgent::EnsureRunning(); };
  if (!startup.disableWebServerIfEnabled) startup.disableWebServerIfEnabled = [] { (void)DisableWebServerIfEnabled(); };
  if (!startup.takeAgentTaskOwner) startup.takeAgentTaskOwner = &LTakeServiceTaskOwner;
  if (!startup.releaseAgentTaskOwner) startup.releaseAgentTaskOwner = &LReleaseServiceTaskOwner;
  LSetMainWindowStartupHooks(startup);
}

void LInstallDesktopIntegration() {
  LInstallDesktopHelp();
  LInstallDesktopServiceLink();

  // Hooks the application set already are kept.
  LMainWindowHooks window = LGetMainWindowHooks();
  if (!window.makerPageUrl) window.makerPageUrl = &GetMakerPageUrl;
  if (!window.loadUsageCounters) window.loadUsageCounters = &LUsageCounters::Load;
  if (!window.saveUsageCounters) window.saveUsageCounters = &LUsageCounters::Save;
  if (!window.shareOnSocialSite) window.shareOnSocialSite = &ShareOnSocialSite;
  if (!window.runSuiteDialog) window.runSuiteDialog = &RunSuiteDialog;
  if (!window.runExitPrompts)
    window.runExitPrompts = [](LMainWindow* main) { RunSurveyPrompts(main ? main->View() : nullptr); };
  LSetMainWindowHooks(window);
  // The other frame windows' suite command opens it too, without an owner.
  LSetSuiteDialogRunner([](const char* name) { RunSuiteDialog(nullptr, name); });

  LInstallAgentHooks();
  LMainWindowStartupHooks startup = LGetMainWindowStartupHooks();
  if (!startup.startupVersionCheck) startup.startupVersionCheck = &StartupVersionCheck;
  if (!startup.handleSurveyScheduleArgument) startup.handleSurveyScheduleArgument = &HandleSurveyScheduleArgument;
  if (!startup.runLikeSurvey) startup.runLikeSurvey = [] { (void)RunLikeSurvey(nullptr); };
  if (!startup.rescheduleLikeSurvey) {
    startup.rescheduleLikeSurvey = [](const char* executable, u32 delaySeconds) {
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
    desktop.runInstaller = [] {
      LComponentManager::InstallBundledComponents();
      if (!LInstaller::Run(LInstaller::HasInstallerOption())) return false;
      (void)ReportUnfinishedRestore(nullptr);
      return true;
    };
  }
  if (!desktop.addToDock) desktop.addToDock = [] { LInstaller::AddToDock(gInstalledAppPath); };
  if (!desktop.installCrashCatcher) desktop.installCrashCatcher = [] { (void)LCrashHandler::Install(); };
  LSetDesktopHooks(desktop);
}
