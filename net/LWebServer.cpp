/*
 * Turns the "WebServer" settings into running listeners and carries changes of them from the
 * desktop to the service. Start and ApplySettings read the settings and hand over to
 * RestartListener, which decides whether one or two listeners run. The routing check runs on its
 * own thread and may replace the public certificate, so publicTlsLock orders it against restarts.
 * On the desktop side, the setters write a setting first and then notify the service, which reads
 * it again.
 */
#include "net/LWebServer.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "foundation/LLog.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LSyncJobContext.h"
#include "net/LNetHooksInstalled.h"
#include "net/LRoutingWizard.h"
#include "net/LServiceEngineNotify.h"
#include "net/LWebAccessSettings.h"
#include "net/LWebServerAddress.h"
#include "net/LWebServerTls.h"
#include "net/LWebStaticInstall.h"

namespace {

constexpr char kPath[] = "WebServer";

// Guards both globals below. Readers take a copy under the lock and call the functions after
// releasing it, so a callback may take its time or set the hooks itself.
std::mutex gHooksLock;
LWebRoutingHooks gRoutingHooks;
LWebServiceLink gServiceLink;

// A missing value reads as empty and is off. The first character decides: "0" and "01" are off,
// "1" and even "no" are on.
bool ReadFlag(const char* szName) {
  char szValue[kLTextSize];
  LPreferencesStore::ReadUserString(kPath, szName, "", szValue);
  return szValue[0] != 0 && szValue[0] != '0';
}

LWebRoutingHooks RoutingHooks() {
  std::lock_guard<std::mutex> lock(gHooksLock);
  return gRoutingHooks;
}

LWebServiceLink ServiceLink() {
  std::lock_guard<std::mutex> lock(gHooksLock);
  return gServiceLink;
}

}  // namespace

bool IsWebServerEnabled() {
  return ReadFlag("Enabled");
}

bool IsWebServerPublicEnabled() {
  return ReadFlag("PublicEnabled");
}

u16 GetWebServerPort() {
  const u16 iPort = static_cast<u16>(LPreferencesStore::ReadUserInt(kPath, "Port", 0));
  return iPort == 0 ? kLDefaultWebServerPort : iPort;
}

void LWebSetRoutingHooksForTesting(const LWebRoutingHooks& hooks) {
  std::lock_guard<std::mutex> lock(gHooksLock);
  gRoutingHooks = hooks;
}

// A positive wizard result is a problem, while the address check reports one with any value but 0.
int CheckRouting(LJobContext* pJob) {
  if (!IsWebServerEnabled()) return 0;
  LSyncJobContext own;
  if (pJob == nullptr) pJob = &own;
  const LWebRoutingHooks hooks = RoutingHooks();
  if (!ReadFlag("AutoRouting")) {
    const int iResult = hooks.pRunRoutingWizard ? hooks.pRunRoutingWizard(pJob) : RunRoutingWizard(pJob);
    return iResult > 0 ? 1 : 0;
  }
  pJob->SetIndeterminate();
  u16 iPublicPort = static_cast<u16>(LWebPublicServerPort());
  // The router forwards the public port to the listener of internet access,
  // which listens on that same port (TLS).
  const int iProblem = hooks.pCheckPublicAddress ? hooks.pCheckPublicAddress(pJob, iPublicPort, &iPublicPort)
                                                 : CheckPublicAddress(pJob, iPublicPort, &iPublicPort);
  // Cleared before the result is looked at, so that a failed check does not leave the job
  // indeterminate.
  pJob->ClearIndeterminate();
  if (iProblem != 0) return 1;
  char szPort[16];
  LFormatToBuffer(szPort, sizeof szPort, "%d", iPublicPort);
  (void)LPreferencesStore::WriteString(kLCurrentUser, kPath, "PublicPort", szPort);
  return 0;
}

// The result of the check is not used here: renewal and notification follow a failed check too,
// and one that returned at once because Enabled is off.
void LRoutingCheckThread::Run() {
  (void)CheckRouting(this);
  if (pServer != nullptr) pServer->RenewPublicCertificate();
  LNotifyServiceEngine(kLNotifyRoutingCheckFinished, nullptr, 0);
}

// The thread just stores the pointer here; it must not run before Start, as publicListener and
// publicTlsLock are constructed after it.
LWebServer::LWebServer() : routingThread(this) {
  char szShared[kLTextSize];
  LGetSharedSubfolder("Web", szShared);
  std::memcpy(listener.szWebRoot, szShared, sizeof szShared);
  std::memcpy(publicListener.szWebRoot, szShared, sizeof szShared);
}

// The thread has to end here: publicTlsLock and publicListener are declared after it and would be
// destroyed first, while its Run may still use them.
LWebServer::~LWebServer() {
  StopAll();
}

// The routing thread goes first because it reaches publicListener through RenewPublicCertificate.
// Do not hold publicTlsLock here, as that thread may be waiting for it.
void LWebServer::StopAll() {
  routingThread.Stop();
  listener.StopAll();
  publicListener.StopAll();
}

// Takes publicTlsLock itself, and a std::mutex cannot be locked twice by one thread, so callers
// must have released it. The null context makes a later RenewPublicCertificate return without
// loading anything.
void LWebServer::StopPublicListener() {
  if (publicListener.IsRunning()) LogInfo("Stopping web server (Secure)");
  publicListener.StopAll();
  std::lock_guard<std::mutex> lock(publicTlsLock);
  publicListener.SetTls(nullptr);
}

// The new certificate is loaded before the old one is replaced, so a failed load leaves the old
// one in use.
void LWebServer::RenewPublicCertificate() {
  std::lock_guard<std::mutex> lock(publicTlsLock);
  // Internet access that is not served loads its certificate when it starts.
  if (!publicListener.Tls()) return;
  char szError[kLTextSize];
  std::shared_ptr<const LTlsServerContext> pTls = LWebLoadPublicTls(szError);
  if (!pTls) {
    LogError("Internet access keeps its certificate: %s", szError);
    return;
  }
  publicListener.SetTls(std::move(pTls));
}

// Both listeners stop before either starts, since the two may trade or share a port. With Port
// 1097 and no PublicPort, both ports are 1097: publicListener serves plain requests too and
// listener stays stopped. With PublicPort 8443 both run, each on its own port.
void LWebServer::RestartListener() {
  listener.Stop();
  const u16 iPort = GetWebServerPort();
  const u16 iPublicPort = static_cast<u16>(LWebPublicServerPort());
  bool bLocal = true;
  if (IsWebServerPublicEnabled()) {
    std::unique_lock<std::mutex> lock(publicTlsLock);
    publicListener.Stop();
    char szError[kLTextSize];
    std::shared_ptr<const LTlsServerContext> pTls = LWebLoadPublicTls(szError);
    if (pTls) {
      publicListener.SetTls(std::move(pTls));
      LogInfo("Starting web server (Secure)");
      publicListener.port = iPublicPort;
      // One port for both: each connection's first byte tells TLS from plain
      // HTTP; the local network keeps its plain address, the internet gets
      // TLS only (a plain request from outside is redirected).
      bLocal = iPublicPort != iPort;
      publicListener.SetPlainServed(!bLocal);
      (void)publicListener.Start(kLThreadPriorityNormal);
    } else {
      // Released because StopPublicListener locks it again. bLocal is still true, so the local
      // network is served even without a certificate.
      lock.unlock();
      LogError("Internet access is not served: %s", szError);
      StopPublicListener();
    }
  } else {
    StopPublicListener();
  }
  if (!bLocal) return;
  listener.port = iPort;
  (void)listener.Start(kLThreadPriorityNormal);
}

// The routing check depends on PublicEnabled alone; with Enabled off it ends quickly and still
// announces its end.
void LWebServer::Start() {
  if (IsWebServerPublicEnabled()) (void)routingThread.Start(kLThreadPriorityBackground);
  if (!IsWebServerEnabled()) return;
  (void)LWebInstallStaticFiles(nullptr, listener.szWebRoot);
  LogInfo("Starting web server (Non-secure)");
  RestartListener();
}

void LWebServer::ApplySettings() {
  const bool bRunning = listener.IsRunning();
  if (!IsWebServerEnabled()) {
    if (bRunning) LogInfo("Stopping web server (Non-secure)");
    listener.Stop();
    // Stopped whatever bRunning says: with one shared port, publicListener is the one that runs.
    StopPublicListener();
    return;
  }
  (void)LWebInstallStaticFiles(nullptr, listener.szWebRoot);
  LogInfo("%s (Non-secure)", bRunning ? "Restarting web server" : "Starting web server");
  RestartListener();
}

void LWebSetServiceLink(const LWebServiceLink& link) {
  std::lock_guard<std::mutex> lock(gHooksLock);
  gServiceLink = link;
}

bool LWebIsServiceLinkSet() {
  const LWebServiceLink link = ServiceLink();
  return link.pPostCommand != nullptr && link.pIsConnected != nullptr && link.pReconnect != nullptr;
}

// Compares with the port in effect, so 1097 is not written when Port is missing. A 0 is written as
// it is and reads back as 1097.
void SetWebServerPort(u16 iPort) {
  if (iPort == GetWebServerPort()) return;
  char szPort[16];
  LFormatToBuffer(szPort, sizeof szPort, "%d", iPort);
  (void)LPreferencesStore::WriteString(kLCurrentUser, kPath, "Port", szPort);
  LNotifyServiceEngine(kLNotifyWebSettingsChanged, nullptr, 0);
}

// Without a link the setting is just stored. Switching on starts the service and connects if
// needed before notifying; switching off notifies while the service is still there and posts the
// stop command last.
void SetWebServerEnabled(bool bEnabled) {
  (void)LPreferencesStore::WriteString(kLCurrentUser, kPath, "Enabled", bEnabled ? "1" : "0");
  const LWebServiceLink link = ServiceLink();
  if (link.pPostCommand == nullptr) return;
  if (bEnabled) {
    link.pPostCommand(kLCommandStartService);
    if (link.pIsConnected != nullptr && !link.pIsConnected() && link.pReconnect != nullptr) (void)link.pReconnect();
  }
  if (link.pIsConnected != nullptr && link.pIsConnected()) {
    LNotifyServiceEngine(kLNotifyWebSettingsChanged, nullptr, 0);
  }
  if (!bEnabled) link.pPostCommand(kLCommandStopService);
}
