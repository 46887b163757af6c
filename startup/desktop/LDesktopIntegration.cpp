#include "startup/desktop/LDesktopIntegration.h"

#include "desktop/LCrashHandler.h"
#include "desktop/LHelpAddresses.h"
#include "desktop/LRunMarker.h"
#include "desktop/LServiceAgent.h"
#include "desktop/LUsageCounters.h"
#include "gui/frame/LMainWindowHooks.h"
#include "gui/frame/LMainWindowStartup.h"
#include "startup/desktop/LAppDelegate.h"

void LInstallDesktopIntegration() {
  LInstallDesktopHelp();

  LMainWindowHooks window;
  window.makerPageUrl = &GetMakerPageUrl;
  window.loadUsageCounters = &LUsageCounters::Load;
  window.saveUsageCounters = &LUsageCounters::Save;
  LSetMainWindowHooks(window);

  LMainWindowStartupHooks startup;
  startup.isAgentRunning = [] { return LServiceAgent::IsAgentRunning(); };
  // An agent of another version, or one running on a first start, is
  // stopped; it comes back from its agent file when the user wants it.
  startup.removeAgent = [] { (void)LServiceAgent::Stop(); };
  startup.agentVersion = [](char out[kLTextSize]) { return LServiceAgent::GetVersion(out); };
  startup.isAgentInstalledAndCurrent = [] { return LServiceAgent::IsInstalledAndCurrent(); };
  startup.installAgent = [] { (void)LServiceAgent::Install(); };
  startup.ensureAgentRunning = [] { (void)LServiceAgent::EnsureRunning(); };
  startup.disableWebServerIfEnabled = [] { (void)DisableWebServerIfEnabled(); };
  startup.checkAbnormalTermination = &CheckAbnormalTermination;
  startup.removeRunMarker = &RemoveRunMarker;
  LSetMainWindowStartupHooks(startup);

  LDesktopHooks desktop = LGetDesktopHooks();
  desktop.installCrashCatcher = [] { (void)LCrashHandler::Install(); };
  LSetDesktopHooks(desktop);
}
