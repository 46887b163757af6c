/*
 * Keeps the web server's ports, addresses and public access switch in the current user's
 * preferences and applies changes to them. The values lie under the keys WebServer and Routing,
 * which the functions share as their only state. RunRoutingWizard stores the port the wizard
 * settles on, SetPublicAccessEnabled notifies the service and takes back a router mapping, and
 * SaveAdvancedRouting stores edited values.
 */
#include "net/LWebAccessSettings.h"

#include <cstdio>
#include <cstring>

#include "foundation/LPreferencesStore.h"
#include "net/LPublicAddress.h"
#include "net/LRoutingWizard.h"
#include "net/LServiceEngineNotify.h"
#include "net/LUpnp.h"
#include "net/LWebServer.h"

namespace {

constexpr char kWebServer[] = "WebServer";
constexpr char kRouting[] = "Routing";

void WriteInt(const char* path, const char* name, i32 value) {
  // The longest value, "-2147483648", needs 12 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  (void)LPreferencesStore::WriteString(kLCurrentUser, path, name, text);
}

}  // namespace

u16 StoredPublicPort() {
  const i32 port = LPreferencesStore::ReadUserInt(kWebServer, "PublicPort", 0);
  // A missing port reads as 0; that or a value such as 70000 falls back to the web server's own
  // port.
  return port > 0 && port <= 65535 ? static_cast<u16>(port) : GetWebServerPort();
}

int RunRoutingWizard(LJobContext* pJob) {
  pJob->SetStatusText("Routing Test Wizard", 0);
  if (!IsWebServerEnabled()) return 0;
  u16 publicPort = StoredPublicPort();
  // The router forwards to the listener of internet access, which listens
  // on the public port itself (TLS), not to the plain local one.
  if (RunRoutingWizardCore(pJob, publicPort, &publicPort) == kLJobCancelled) return 1;
  (void)LPreferencesStore::WriteString(kLCurrentUser, kWebServer, "AutoRouting", "1");
  // Reached only when the wizard was not stopped; a stop returns 1 above and leaves the stored
  // port as it was.
  WriteInt(kWebServer, "PublicPort", publicPort);
  return 0;
}

void NoteRoutingWizardStopped() {
  (void)LPreferencesStore::WriteString(kLCurrentUser, kRouting, "Error", kRoutingWizardStopped);
  (void)LPreferencesStore::WriteString(kLCurrentUser, kRouting, "ErrorKB", "0");
}

int SetPublicAccessEnabled(LJobContext* pJob, bool bEnabled) {
  (void)LPreferencesStore::WriteString(kLCurrentUser, kWebServer, "PublicEnabled", bEnabled ? "1" : "0");
  // The service starts or stops the listener of internet access.
  LNotifyServiceEngine(kLNotifyWebSettingsChanged, nullptr, 0);
  if (bEnabled) return 0;
  char mapped[kLTextSize];
  LPreferencesStore::ReadUserString(kRouting, "UpdateuPNP", "", mapped);
  // Only a mapping noted as made through UPnP is removed; an empty value or "0" means there is
  // nothing to undo.
  if (mapped[0] == 0 || mapped[0] == '0') return 0;
  const LUniqueFd socket = LUpnpOpenSearchSocket();
  if (!socket.IsValid()) return 2;
  const int fd = socket.Get();
  const int result = LUpnpUnmapPort(pJob, &fd, StoredPublicPort(), /*bUdp=*/false);
  // The note is cleared only after a successful removal, so after a failure the next switch-off
  // tries again. Public access stays off either way.
  if (result == 0) (void)LPreferencesStore::WriteString(kLCurrentUser, kRouting, "UpdateuPNP", "0");
  return result;
}

bool IsBrowserBlockedPort(u16 port) {
  // Port 21 belongs to FTP, and web browsers refuse to open pages on it, so SaveAdvancedRouting
  // wants it confirmed.
  return port == 21;
}

bool SaveAdvancedRouting(const LAdvancedRoutingEdit& edit) {
  bool bChanged = false;
  if (edit.localMode != LPreferencesStore::ReadUserInt(kRouting, "LocalAddressMode", 0)) {
    WriteInt(kRouting, "LocalAddressMode", edit.localMode);
    bChanged = true;
  }
  if (IsBrowserBlockedPort(edit.localPort) && !edit.bConfirmLocalPort) return false;
  if (edit.localPort != GetWebServerPort()) {
    SetWebServerPort(edit.localPort);
    bChanged = true;
  }
  if (edit.publicMode != LPreferencesStore::ReadUserInt(kRouting, "PublicAddressMode", 0)) {
    WriteInt(kRouting, "PublicAddressMode", edit.publicMode);
    bChanged = true;
  }
  char stored[kLTextSize];
  // Read for the mode being saved, so the comparison is with that mode's own address.
  GetPublicAddress(edit.publicMode, stored);
  if (std::strcmp(stored, edit.publicAddress) != 0) {
    SetPublicAddress(static_cast<u32>(edit.publicMode), edit.publicAddress);
    bChanged = true;
  }
  if (IsBrowserBlockedPort(edit.publicPort) && !edit.bConfirmPublicPort) return false;
  // Without a stored public port this compares with the web server's port; an equal value is not
  // written, so the public port goes on following the local one.
  if (edit.publicPort != StoredPublicPort()) {
    WriteInt(kWebServer, "PublicPort", edit.publicPort);
    bChanged = true;
  }
  // An earlier test result says nothing about changed settings, so it is withdrawn; saving
  // identical values keeps it.
  if (bChanged) (void)LPreferencesStore::WriteString(kLCurrentUser, kRouting, "Tested", "0");
  return true;
}
