/*
 * Builds the "host:port" texts under which the server is reached, locally and publicly. Each is
 * put together from a host, chosen by the "Routing" settings or by a test function, and a port
 * from the "WebServer" settings. Both halves have fallbacks, so missing settings still lead to an
 * address.
 */
#include "net/LWebServerAddress.h"

#include <unistd.h>

#include <atomic>

#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LTextRoutines.h"
#include "net/LIPv4.h"

namespace {

std::atomic<LWebHostFunction> gLocalHost{nullptr};
std::atomic<LWebHostFunction> gPublicHost{nullptr};

void DottedAddress(u32 iAddress, char out[kLTextSize]) {
  LIPv4ToText(iAddress, out, kLTextSize);
}

// The machine's address: of its host name, else of its first private interface.
void MachineAddress(char out[kLTextSize]) {
  u32 iAddress = 0;
  if (!GetHostIPv4(&iAddress)) (void)GetLocalPrivateIPv4(&iAddress);
  DottedAddress(iAddress, out);
}

// Mode 2 takes DomainName, any other mode StaticIPAddress; an empty value falls back to the
// machine's own address.
void PublicHost(char out[kLTextSize]) {
  if (const LWebHostFunction host = gPublicHost.load()) {
    host(out);
    return;
  }
  const i32 iMode = LPreferencesStore::ReadUserInt("Routing", "PublicAddressMode", 0);
  LPreferencesStore::ReadUserString("Routing", iMode == 2 ? "DomainName" : "StaticIPAddress", "", out);
  if (out[0] == 0) MachineAddress(out);
}

// Mode 4 borrows the public host, though GetLocalServerAddress still adds the local port. Modes 2
// and 3 use the host name; if that fails, they go on like the remaining modes to the private
// address, then to 127.0.0.1.
void LocalHost(char out[kLTextSize]) {
  if (const LWebHostFunction host = gLocalHost.load()) {
    host(out);
    return;
  }
  const i32 iMode = LPreferencesStore::ReadUserInt("Routing", "LocalAddressMode", 0);
  if (iMode == 4) {
    PublicHost(out);
    return;
  }
  if ((iMode == 2 || iMode == 3) && gethostname(out, kLTextSize - 1) == 0 && out[0] != 0) {
    // gethostname may leave a cut name without its ending zero.
    out[kLTextSize - 1] = 0;
    return;
  }
  u32 iAddress = 0;
  if (!GetLocalPrivateIPv4(&iAddress)) {
    LStrCopyN(out, "127.0.0.1", kLTextSize);
    return;
  }
  DottedAddress(iAddress, out);
}

}  // namespace

// Port 80 is the default of http and is left out: "box" with 80 stays "box", with 1097 it becomes
// "box:1097".
void LWebFormatServerAddress(char out[kLTextSize], const char* szHost, u32 iPort) {
  if (iPort == 80) {
    LStrCopyN(out, szHost, kLTextSize);
    return;
  }
  LFormatToBuffer(out, kLTextSize, "%s:%u", szHost, iPort);
}

u32 LWebLocalServerPort() {
  const i32 iPort = LPreferencesStore::ReadUserInt("WebServer", "Port", 0);
  return iPort > 0 && iPort < 65536 ? static_cast<u32>(iPort) : kLWebDefaultPort;
}

// Falls back to the local port when PublicPort is missing or out of range (70000, say);
// RestartListener then serves both kinds of access on one port.
u32 LWebPublicServerPort() {
  const i32 iPort = LPreferencesStore::ReadUserInt("WebServer", "PublicPort", 0);
  return iPort > 0 && iPort < 65536 ? static_cast<u32>(iPort) : LWebLocalServerPort();
}

void GetLocalServerAddress(char out[kLTextSize]) {
  char szHost[kLTextSize];
  LocalHost(szHost);
  LWebFormatServerAddress(out, szHost, LWebLocalServerPort());
}

void GetPublicServerAddress(char out[kLTextSize]) {
  char szHost[kLTextSize];
  PublicHost(szHost);
  LWebFormatServerAddress(out, szHost, LWebPublicServerPort());
}

// A null function brings back the choice by settings.
void LWebSetServerHostFunctionsForTesting(LWebHostFunction local, LWebHostFunction publicHost) {
  gLocalHost.store(local);
  gPublicHost.store(publicHost);
}
