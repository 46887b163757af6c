/*
 * Sets up and checks how the web server is reached from outside, keeping its results in the
 * Routing settings. RunRoutingWizardCore tests the stored address first, then tries a UPnP mapping
 * if the machine's address is private, or uses that address directly if it is not.
 * CheckPublicAddress is the smaller check: it looks whether the automatically found address has
 * changed and renews the mapping if the wizard made one. The two share the settings, above all
 * StaticIPAddress and UpdateuPNP. Finished runs set "Tested"; a stop returns without it but keeps
 * what was already saved.
 */
#include "net/LRoutingWizard.h"

#include <unistd.h>

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "net/LIPv4.h"
#include "net/LPublicAddress.h"
#include "net/LUpnp.h"

namespace {

constexpr char kRouting[] = "Routing";

void Set(const char* szName, const char* szValue) {
  (void)LSetPreferenceString(kRouting, szName, szValue);
}

// GetRoutingError goes by the "Error" text, so deleting it ends the problem; the article number
// goes with it.
void ClearError() {
  (void)LPreferencesStore::DeleteValue(kLCurrentUser, kRouting, "Error");
  (void)LPreferencesStore::DeleteValue(kLCurrentUser, kRouting, "ErrorKB");
}

template <class... A>
void SetError(const char* szKb, const char* szFormat, const A&... args) {
  // Twice the usual text size, because these messages are long sentences with an address and ports
  // filled in.
  char szText[kLTextSize * 2];
  LFormatToBuffer(szText, sizeof szText, szFormat, args...);
  Set("Error", szText);
  Set("ErrorKB", szKb);
}

bool IsPrivate(u32 iAddress) {
  u8 octets[4];
  LIPv4Octets(iAddress, octets);
  return IsPrivateIPv4(octets);
}

void Text(u32 iAddress, char out[kLTextSize]) {
  LIPv4ToText(iAddress, out, kLTextSize);
}

// One UPnP mapping of the public port to this machine (TCP).
int MapThroughRouter(LJobContext* pJob, const char* szPrivate, u16 iLocalPort, u16 iPublicPort,
                     char szExternal[kLTextSize], bool* pbRefused) {
  *pbRefused = false;
  szExternal[0] = 0;
  LUniqueFd fd = LUpnpOpenSearchSocket();
  // Without a socket bRefused stays false, so the wizard advises configuring the router rather
  // than enabling UPnP.
  if (!fd) return kLJobFailed;
  return LUpnpMapPort(pJob, fd.Slot(), szPrivate, iLocalPort, szExternal, iPublicPort, pbRefused, false);
}

}  // namespace

// Returns kLJobDone when the port test passed or its service could not be reached, kLJobFailed
// with the reason stored as "Error", or kLJobCancelled. pPublicPort is input for the tests and the
// mapping, and is overwritten only when the machine's address is not private.
int RunRoutingWizardCore(LJobContext* pJob, u16 iLocalPort, u16* pPublicPort) {
  pJob->SetStatusText("Routing Test Wizard", 0);
  pJob->SetProgress(0.1);
  pJob->SetStatusText("Checking for private address", 1);
  u32 iPrivate = 0;
  Set("LocalAddressMode", GetLocalPrivateIPv4(&iPrivate) && IsPrivate(iPrivate) ? "0" : "1");

  pJob->SetProgress(0.2);
  pJob->SetStatusText("Checking for public address", 1);
  const i32 iMode = LPreferencesStore::ReadUserInt(kRouting, "PublicAddressMode", 0);
  char szPublic[kLTextSize];
  LPreferencesStore::ReadUserString(kRouting, iMode == 2 ? "DomainName" : "StaticIPAddress", "", szPublic);
  if (iMode != 2) {
    u8 octets[4];
    u16 iPort = 0;
    // A stored private address cannot be reached from outside, so it is dropped and the setup
    // below runs as if none were stored. A domain name is not examined.
    if (ParseIPv4WithPort(szPublic, octets, &iPort) && IsPrivateIPv4(octets)) szPublic[0] = 0;
  }
  char szDetail[kLTextSize];
  // If the stored address still passes, nothing is reconfigured. If the test fails, control falls
  // through to the full setup.
  if (szPublic[0] != 0) {
    const int iResult = LTestPublicPort(pJob, *pPublicPort, szDetail);
    if (iResult == kLJobCancelled) return kLJobCancelled;
    if (iResult == kLJobDone) {
      ClearError();
      Set("Tested", "1");
      // An unreachable test service gives no detail: the address stays as it is.
      if (szDetail[0] != 0) Set("StaticIPAddress", szDetail);
      return kLJobDone;
    }
  }

  const u32 iMachine = LGetMachineIPv4();
  char szMachine[kLTextSize];
  Text(iMachine, szMachine);
  // A private address means that a router stands between this machine and the public network, so a
  // port mapping is needed.
  if (IsPrivate(iMachine)) {
    pJob->SetProgress(0.4);
    pJob->SetStatusText("Checking for a UPnP NAT", 1);
    char szExternal[kLTextSize];
    bool bRefused = false;
    const int iMap = MapThroughRouter(pJob, szMachine, iLocalPort, *pPublicPort, szExternal, &bRefused);
    pJob->SetProgress(0.6);
    if (iMap == kLJobCancelled) return kLJobCancelled;
    if (iMap != kLJobDone) {
      pJob->SetStatusText("Preparing for manual configuration", 1);
      char szFound[kLTextSize];
      // Even without a mapping the public address is worth storing, since a manual port forwarding
      // will need it. A failed lookup only skips the saving; the error below is recorded either
      // way.
      const int iLookup = LLookupPublicIP(pJob, szFound);
      if (iLookup == kLJobCancelled) return kLJobCancelled;
      if (iLookup == kLJobDone) {
        pJob->SetStatusText("Saving routing information", 1);
        Set("PublicAddressMode", "0");
        Set("StaticIPAddress", szFound);
        Set("UpdateuPNP", "0");
      }
      if (bRefused) {
        SetError("10046",
                 "Router uPNP Disabled. Please log into your router and add TCP/IP port forwarding from public port %d "
                 "to %s port %d or enable uPNP and try again.",
                 static_cast<int>(*pPublicPort), szMachine, static_cast<int>(iLocalPort));
      } else {
        SetError("10046",
                 "Router configuration required. Please log into your router and add TCP/IP port forwarding from "
                 "public port %d to %s port %d.",
                 static_cast<int>(*pPublicPort), szMachine, static_cast<int>(iLocalPort));
      }
      Set("Tested", "1");
      return kLJobFailed;
    }
    pJob->SetStatusText("Saving routing information", 1);
    Set("PublicAddressMode", "0");
    Set("StaticIPAddress", szExternal);
    // Tells CheckPublicAddress to renew the mapping on later runs. The other two paths that save
    // an address store "0".
    Set("UpdateuPNP", "1");
    pJob->SetProgress(0.8);
    pJob->SetStatusText("Verifying connection", 1);
    // The mapping alone does not prove that the port is reachable, as a firewall may still block
    // it. The settings saved above stay even if this test fails.
    const int iTest = LTestPublicPort(pJob, *pPublicPort, szDetail);
    if (iTest == kLJobCancelled) return kLJobCancelled;
    // An unreachable test service also gives kLJobDone, so it clears the error too.
    if (iTest == kLJobDone) {
      ClearError();
    } else {
      SetError(
          "10221",
          "Connection test failed. Please check router's firewall is not blocking TCP/IP port %d and your computer "
          "firewall is not blocking port %d.",
          static_cast<int>(*pPublicPort), static_cast<int>(iLocalPort));
    }
    Set("Tested", "1");
    pJob->SetProgress(1.0);
    pJob->SetStatusText("Completed", 1);
    return iTest;
  }

  Set("PublicAddressMode", "0");
  Set("StaticIPAddress", szMachine);
  Set("UpdateuPNP", "0");
  *pPublicPort = iLocalPort;
  const int iTest = LTestPublicPort(pJob, iLocalPort, szDetail);
  if (iTest == kLJobCancelled) return kLJobCancelled;
  if (iTest == kLJobDone) {
    ClearError();
  } else {
    SetError("10221",
             "Connection test failed. Please check your firewall settings that it is not blocking TCP/IP port %d.",
             static_cast<int>(iLocalPort));
  }
  Set("Tested", "1");
  return iTest;
}

// Returns kLJobDone in every case but a stop: a problem found here is reported only through
// "Error" and "ErrorKB", so the result does not tell whether the address is still good.
int CheckPublicAddress(LJobContext* pJob, u16 iLocalPort, const u16* pPublicPort) {
  pJob->SetStatusText("Routing Test Wizard", 0);
  // Only mode 0 detects the address automatically. A specified address, a domain name or an unused
  // one is the user's choice and is not compared.
  if (LPreferencesStore::ReadUserInt(kRouting, "PublicAddressMode", 0) != 0) {
    Set("Tested", "1");
    return kLJobDone;
  }
  char szStored[kLTextSize];
  LPreferencesStore::ReadUserString(kRouting, "StaticIPAddress", "", szStored);
  char szNew[kLTextSize];
  const u32 iMachine = LGetMachineIPv4();
  if (LPreferencesStore::ReadUserInt(kRouting, "UpdateuPNP", 0) != 1) {
    Text(iMachine, szNew);
    // A private address says nothing about the public one, and an equal one has not changed. An
    // error recorded earlier is left in place here.
    if (IsPrivate(iMachine) || std::strcmp(szNew, szStored) == 0) {
      Set("Tested", "1");
      return kLJobDone;
    }
  } else {
    pJob->SetStatusText("Checking for a UPnP NAT", 1);
    char szPrivate[kLTextSize];
    u32 iPrivate = 0;
    (void)GetLocalPrivateIPv4(&iPrivate);
    // The mapping points at the machine's address when it is the private one.
    Text(IsPrivate(iMachine) ? iMachine : iPrivate, szPrivate);
    bool bRefused = false;
    // Asks for the mapping again and receives the router's external address in szNew, which the
    // comparison below needs.
    const int iMap = MapThroughRouter(pJob, szPrivate, iLocalPort, *pPublicPort, szNew, &bRefused);
    if (iMap == kLJobCancelled) return kLJobCancelled;
    if (iMap != kLJobDone) {
      Set("Error", bRefused ? "uPnp has been disabled on the router." : "uPnp router configuration changed.");
      Set("ErrorKB", "10222");
      Set("Tested", "1");
      return kLJobDone;
    }
    if (std::strcmp(szNew, szStored) == 0) {
      // The mapping was renewed and the address is the same, so an error from an earlier run no
      // longer applies.
      ClearError();
      Set("Tested", "1");
      return kLJobDone;
    }
  }
  // Reached only when the address differs from the stored one. The new one is saved at once, so
  // the next check compares against it and does not report the same change again.
  Set("StaticIPAddress", szNew);
  Set("Error",
      "Public IP address changed since configuration was last run. If your ISP cannot provide a static IP you need to "
      "use a dynamic IP service.");
  Set("ErrorKB", "10220");
  Set("Tested", "1");
  return kLJobDone;
}
