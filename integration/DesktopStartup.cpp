/*
 * Stops a running agent of another version, installs a missing or stale copy and starts it, in
 * that order, and asks the service to restart its web server when web settings change.
 */
#include <unistd.h>

#include <string>

#include "foundation/LStandardFolders.h"
#include "foundation/LSyncJobContext.h"
#include "integration/DesktopEntry.h"
#include "net/LWebServer.h"
#include "webaccess/LServicePipeHeader.h"

void PrepareServiceAgentAtStartup() {
  char version[kLTextSize];
  if (LServiceAgent::IsAgentRunning() && LServiceAgent::GetVersion(version) &&
      std::string(version) != kServiceVersionText) {
    LSyncJobContext job;
    (void)LServiceAgent::StopTask(&job);
  }
  if (!LServiceAgent::IsInstalledAndCurrent()) (void)LServiceAgent::Install();
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  const std::string marker = std::string(shared) + "/ServiceDisabled";
  // Tested after the install step, so the marker holds back the start, not the update.
  if (access(marker.c_str(), F_OK) == 0 || LServiceAgent::IsAgentRunning()) return;
  (void)LServiceAgent::EnsureRunning();
}

void HandleMainWindowEngineNotify(LServiceEngineProxy* link, u32 id) {
  if (id == ServiceMsgWebSettingsChanged && IsWebServerEnabled()) link->Notify(ServiceMsgRestartWebServer, nullptr, 0);
}
