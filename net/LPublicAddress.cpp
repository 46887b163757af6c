/*
 * Determines the addresses shown for this machine and asks a remote test service how it looks from
 * outside. Local modes choose between interface, host name and public address; the public address
 * comes from the Routing settings, with the machine's own address as fallback. Lookup and port
 * test fetch a short text answer over HTTP and search it for marked lines. The routing error kept
 * in the settings is read here and written by the routing wizard.
 */
#include "net/LPublicAddress.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LTextRoutines.h"
#include "net/LHttpClient.h"
#include "net/LIPv4.h"
#include "net/LMailExchanger.h"
#include "net/LMakerEndpoints.h"

namespace {

constexpr char kRouting[] = "Routing";
constexpr u32 kServiceWaitMs = 16024;
constexpr u64 kAnswerSize = 1024;

// 0 means no override, so address 0 itself cannot be simulated.
std::atomic<u32> gMachineForTesting{0};

const char* const kLocalLabels[] = {"Automatic", "Static IP", "Computer Host", "Host FQDN", "Use public IP"};

void AddressText(u32 iAddress, char out[kLTextSize]) {
  LIPv4ToText(iAddress, out, kLTextSize);
}

// The rest of the line after the marker ("\nIP ", ...) up to CR or LF;
// false when the marker is missing.
bool LineAfter(const char* szAnswer, const char* szMarker, char out[kLTextSize]) {
  const char* p = std::strstr(szAnswer, szMarker);
  if (p == nullptr) return false;
  LCopyUntilAny(p + std::strlen(szMarker), "\r\n", out);
  return true;
}

// Port 0 asks for the address only; any other port is added as a query, so 8080 ends the URL with
// "?port=8080".
void ServiceUrl(char out[kLTextSize], u16 iPort) {
  char szHost[kLTextSize];
  LGetTestServiceHost(szHost);
  if (iPort == 0) {
    LFormatToBuffer(out, kLTextSize, "http://%s/cgi-bin/pingme.exe", szHost);
    return;
  }
  LFormatToBuffer(out, kLTextSize, "http://%s/cgi-bin/pingme.exe?port=%d", szHost, static_cast<int>(iPort));
}

}  // namespace

u32 LGetMachineIPv4() {
  const u32 iTest = gMachineForTesting.load();
  if (iTest != 0) return iTest;
  u32 iAddress = 0;
  if (GetHostIPv4(&iAddress)) return iAddress;
  if (GetLocalPrivateIPv4(&iAddress)) return iAddress;
  return 0;
}

void LSetMachineIPv4ForTesting(u32 iAddress) {
  gMachineForTesting.store(iAddress);
}

void GetAddressByMode(i32 iMode, char out[kLTextSize]) {
  out[0] = 0;
  switch (iMode) {
    case 2:
      if (gethostname(out, kLTextSize - 1) != 0) out[0] = 0;
      // gethostname may leave a truncated name without a terminator, so the last byte is set here.
      out[kLTextSize - 1] = 0;
      return;
    case 3:
      LGetLocalHostName(out);
      return;
    case 4:
      // The public mode is a setting of its own: local mode 4 only says to use whatever that one
      // selects.
      GetPublicAddress(LPreferencesStore::ReadUserInt(kRouting, "PublicAddressMode", 0), out);
      return;
    default: {
      u32 iAddress = 0;
      (void)GetLocalPrivateIPv4(&iAddress);
      AddressText(iAddress, out);
      return;
    }
  }
}

void FormatAddressMode(u32 iMode, char out[kLTextSize]) {
  // Keeps the index inside the five labels and runs before the cast to i32. Mode 7 is shown as
  // "Automatic".
  if (iMode > 4) iMode = 0;
  char szAddress[kLTextSize];
  GetAddressByMode(static_cast<i32>(iMode), szAddress);
  LFormatToBuffer(out, kLTextSize, "%s [%s]", kLocalLabels[iMode], szAddress);
}

// Only mode 2 reads DomainName; every other mode, 3 included, reads StaticIPAddress.
// SetPublicAddress picks the key by the same test, so the two must change together.
void GetPublicAddress(i32 iPublicMode, char out[kLTextSize]) {
  LPreferencesStore::ReadUserString(kRouting, iPublicMode == 2 ? "DomainName" : "StaticIPAddress", "", out);
  if (out[0] == 0) AddressText(LGetMachineIPv4(), out);
}

void SetPublicAddress(u32 iPublicMode, const char* szText) {
  // Mode 3 has no address to keep, so the stored StaticIPAddress is left untouched.
  if (iPublicMode == 3) return;
  (void)LSetPreferenceString(kRouting, iPublicMode == 2 ? "DomainName" : "StaticIPAddress", szText);
}

int LLookupPublicIP(LJobContext* pJob, char out[kLTextSize]) {
  out[0] = 0;
  char szUrl[kLTextSize];
  ServiceUrl(szUrl, 0);
  char szAnswer[kAnswerSize];
  const int iResult = LHttpGet(pJob, szUrl, szAnswer, sizeof szAnswer, kServiceWaitMs);
  if (iResult != kLJobDone) return iResult;
  // An answer that arrives without an "IP" line is a failure, and out is then no usable address.
  return LineAfter(szAnswer, "\nIP ", out) ? kLJobDone : kLJobFailed;
}

int LTestPublicPort(LJobContext* pJob, u16 iPort, char szDetail[kLTextSize]) {
  szDetail[0] = 0;
  char szUrl[kLTextSize];
  ServiceUrl(szUrl, iPort);
  char szAnswer[kAnswerSize];
  const int iResult = LHttpGet(pJob, szUrl, szAnswer, sizeof szAnswer, kServiceWaitMs);
  // The stop flag is checked as well, since any other failure of the request is turned into
  // kLJobDone below and would hide the stop.
  if (iResult == kLJobCancelled || pJob->IsStopRequested()) return kLJobCancelled;
  // An unreachable test service is not a problem of the user's network.
  if (iResult != kLJobDone) return kLJobDone;
  // The newline belongs to the marker: without it, "CONNECT " would also match inside "NOCONNECT
  // ".
  if (LineAfter(szAnswer, "\nCONNECT ", szDetail)) return kLJobDone;
  (void)LineAfter(szAnswer, "\nNOCONNECT ", szDetail);
  return kLJobFailed;
}

// Both outputs are filled even when the result is false; the error text alone decides whether
// there is a problem.
bool GetRoutingError(char szText[kLTextSize], u32* pKb) {
  LPreferencesStore::ReadUserString(kRouting, "Error", "", szText);
  *pKb = static_cast<u32>(LPreferencesStore::ReadUserInt(kRouting, "ErrorKB", 0));
  return szText[0] != 0;
}

bool ShouldShowRoutingError(char szText[kLTextSize], u32* pKb) {
  if (!GetRoutingError(szText, pKb)) return false;
  char szShown[kLTextSize];
  LPreferencesStore::ReadUserString(kRouting, "ErrorDisplayed", "", szShown);
  if (std::strcmp(szShown, "1") == 0) return false;
  (void)LSetPreferenceString(kRouting, "ErrorDisplayed", "1");
  return true;
}
