/*
 * Finds a router by UDP search and adds or removes a port mapping on it through SOAP calls over
 * HTTP. LUpnpMapPort and LUpnpUnmapPort pack their arguments into a request struct and run
 * Discover, which fetches the description of each router that answers and passes it to MapOnRouter
 * or UnmapOnRouter. Those try the services of kServices in turn, and a failed result makes
 * Discover wait for the next answer. The search address and wait time are shared between threads
 * under gDiscoveryMutex. The caller opens the socket first, with LUpnpOpenSearchSocket, and owns
 * it throughout.
 */
#include "net/LUpnp.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"
#include "net/LHttpClient.h"
#include "net/LIPv4.h"
#include "net/LSocketIO.h"
#include "net/LTcpConnect.h"
#include "net/LUrl.h"

namespace {

// The array ends in a zero byte that must not be sent, hence "sizeof kSearch - 1" at the send. The
// HOST line stays the same when a test redirects the search.
constexpr char kSearch[] =
    "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 2\r\n"
    "ST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n\r\n";
constexpr int kMaxSearches = 10;
// Answers looked at in one search; a flood of them cannot hold the caller.
constexpr int kMaxAnswers = 64;
constexpr u32 kAnswerWaitMs = 1000;
constexpr u64 kDatagramSize = 8192;
constexpr u64 kDescriptionSize = 8192;
constexpr u32 kDescriptionMs = 60000;
constexpr u32 kSoapMs = 23192;
constexpr u64 kSoapSize = 8192;
// The order matters: MapOnRouter treats the entry at index 1 as the last resort.
const char* const kServices[] = {"WANIPConnection:1", "WANPPPConnection:1"};

// Guards the three variables below.
std::mutex gDiscoveryMutex;
bool gHasTestAddress = false;
sockaddr_in gTestAddress{};
u32 gWaitMs = kAnswerWaitMs;

// Copies address and wait time under one lock, so a search never mixes old and new test settings.
sockaddr_in DiscoveryAddress(u32* pWaitMs) {
  std::lock_guard<std::mutex> hold(gDiscoveryMutex);
  *pWaitMs = gWaitMs;
  if (gHasTestAddress) return gTestAddress;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(1900);
  address.sin_addr.s_addr = inet_addr("239.255.255.250");
  return address;
}

// The router being talked to. Discover fills szHost from the answer's URL; the service name and
// control path are set anew for each service tried.
struct Gateway {
  char szHost[kLTextSize] = {};
  char szService[32] = {};
  char szControl[kLTextSize] = {};
};

// The text after the element's start up to the next '<'; false when absent.
bool ElementValue(const char* szText, const char* szElement, char out[kLTextSize]) {
  // Callers pass the element without its ">", so a tag with attributes is found too:
  // "<NewNATEnabled" on "<NewNATEnabled a="b">1</NewNATEnabled>" gives "1". Only the first
  // occurrence counts.
  const char* p = std::strstr(szText, szElement);
  if (p == nullptr) return false;
  p = std::strchr(p, '>');
  if (p == nullptr) return false;
  LCopyUntilAny(p + 1, "<", out);
  return true;
}

// One SOAP call; false only when the connection failed. The answer is
// whatever arrived until the router closed (zero-terminated).
bool SoapCall(LJobContext* pJob, const Gateway& gateway, const char* szAction, const char* szArguments, char* szAnswer,
              u64 size) {
  // Emptied first, so the caller has a valid string even when the call fails early.
  szAnswer[0] = 0;
  const LStringLong body = LFormatString(
      "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:%s "
      "xmlns:u=\"urn:schemas-upnp-org:service:%s\">%s</u:%s></s:Body></s:Envelope>\r\n",
      szAction, gateway.szService, szArguments, szAction);
  const LStringLong request = LFormatString(
      "POST %s HTTP/1.1\r\nHost: %s\r\nCONTENT-LENGTH: %d\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\n"
      "SOAPACTION: \"urn:schemas-upnp-org:service:%s#%s\"\r\n\r\n%s",
      gateway.szControl, gateway.szHost, static_cast<long long>(body.length), gateway.szService, szAction, body);
  // A request that is too long is refused whole, not cut, since its CONTENT-LENGTH would no longer
  // be true.
  if (request.length > kSoapSize - 1) return false;
  LUniqueFd fd;
  if (LHttpConnect(pJob, fd.Slot(), gateway.szHost, kSoapMs) != kLJobDone) return false;
  if (LSocketSendAllPoll(pJob, fd.Slot(), request.data, request.length, kSoapMs) != kLJobDone) return false;
  // The result of the receive is ignored on purpose: an answer that broke off or timed out may
  // still hold the element the caller looks for. One byte of the buffer is kept for the
  // terminator.
  u64 iReceived = 0;
  (void)LSocketRecvAll(pJob, fd.Slot(), szAnswer, size - 1, &iReceived, kSoapMs);
  szAnswer[iReceived] = 0;
  return true;
}

// Steps a-e for one service of a router description.
int TryService(LJobContext* pJob, Gateway* pGateway, const char* szDescription, const char* szService,
               const char* szInternalClient, u16 iInternalPort, u16 iExternalPort, bool bUdp,
               char szExternalIp[kLTextSize], bool* pbRefused) {
  // Kept in the gateway because SoapCall puts it into both the envelope and the SOAPACTION header.
  LStrCopyN(pGateway->szService, szService, sizeof pGateway->szService);
  char szMarker[96];
  LFormatToBuffer(szMarker, sizeof szMarker, "<serviceType>urn:schemas-upnp-org:service:%s", szService);
  const char* p = std::strstr(szDescription, szMarker);
  if (p == nullptr) return kLJobFailed;
  // Searched from the service's own marker onwards, because a description lists several services,
  // each with its own control URL. 12 is the length of "<controlURL>".
  p = std::strstr(p, "<controlURL>");
  if (p == nullptr) return kLJobFailed;
  LCopyUntilAny(p + 12, "<", pGateway->szControl);
  if (pGateway->szControl[0] == 0) return kLJobFailed;

  char szAnswer[kSoapSize];
  char szValue[kLTextSize];
  // This check and the next can only rule a service out. A router that does not answer the
  // question, or leaves the element out, is still tried; only a clear "Unconfigured" or a NAT
  // value beginning with 0, F or f ends the attempt.
  if (SoapCall(pJob, *pGateway, "GetConnectionTypeInfo", "", szAnswer, sizeof szAnswer) &&
      ElementValue(szAnswer, "<NewConnectionType", szValue) && std::strstr(szValue, "Unconfigured") != nullptr) {
    return kLJobFailed;
  }
  if (SoapCall(pJob, *pGateway, "GetNATRSIPStatus", "", szAnswer, sizeof szAnswer) &&
      ElementValue(szAnswer, "<NewNATEnabled", szValue) &&
      (szValue[0] == '0' || szValue[0] == 'F' || szValue[0] == 'f')) {
    return kLJobFailed;
  }
  // Unlike the two questions above, this one must be answered: without an external address no
  // mapping is requested, and the caller's text is emptied.
  if (!SoapCall(pJob, *pGateway, "GetExternalIPAddress", "", szAnswer, sizeof szAnswer) ||
      !ElementValue(szAnswer, "<NewExternalIPAddress", szExternalIp)) {
    szExternalIp[0] = 0;
    return kLJobFailed;
  }
  const char* szProtocol = bUdp ? "UDP" : "TCP";
  char szDescriptionText[64];
  LFormatToBuffer(szDescriptionText, sizeof szDescriptionText, "Kestrova Stock Manager %s Redirection", szProtocol);
  // The empty remote host admits any sender, and a lease duration of 0 asks for a mapping without
  // an expiry time.
  const LStringLong arguments = LFormatString(
      "<NewRemoteHost></NewRemoteHost><NewExternalPort>%d</NewExternalPort><NewProtocol>%s</NewProtocol>"
      "<NewInternalPort>%d</NewInternalPort><NewInternalClient>%s</NewInternalClient><NewEnabled>1</NewEnabled>"
      "<NewPortMappingDescription>%s</NewPortMappingDescription><NewLeaseDuration>0</NewLeaseDuration>",
      static_cast<int>(iExternalPort), szProtocol, static_cast<int>(iInternalPort), szInternalClient,
      szDescriptionText);
  if (!SoapCall(pJob, *pGateway, "AddPortMapping", arguments.c_str(), szAnswer, sizeof szAnswer)) {
    return kLJobFailed;
  }
  // SoapCall reports only whether the exchange took place, so a refusal shows up as a fault
  // element in the text. The flag lets the caller tell a refusal from a router that could not be
  // reached.
  if (std::strstr(szAnswer, "<faultstring>") != nullptr) {
    *pbRefused = true;
    return kLJobFailed;
  }
  return kLJobDone;
}

bool UsableExternalAddress(const char* szAddress) {
  u8 octets[4];
  u16 iPort = 0;
  if (ParseIPv4WithPort(szAddress, octets, &iPort)) {
    return std::strchr(szAddress, ':') == nullptr && (octets[0] | octets[1] | octets[2] | octets[3]) != 0;
  }
  LIPv4AddressList list;
  ResolveIPv4(&list, szAddress);
  return szAddress[0] != 0 && list.iCount > 0;
}

// What to do with each router that answers the search: 0 ends the search
// with success, 2 waits for the next answer, 1 stops.
using RouterStep = int (*)(LJobContext* pJob, Gateway* pGateway, const char* szDescription, void* pContext);

// Sends the search and handles the answers one at a time until a step succeeds, the job is stopped
// or the tries run out.
int Discover(LJobContext* pJob, const int* pUdpSocket, RouterStep step, void* pContext) {
  u32 iWaitMs = kAnswerWaitMs;
  const sockaddr_in target = DiscoveryAddress(&iWaitMs);
  const auto sendSearch = [&] {
    (void)sendto(*pUdpSocket, kSearch, sizeof kSearch - 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&target),
                 sizeof target);
  };
  sendSearch();
  int iResends = 0;
  // Timeouts use up turns as well. At most nine of them lead to another search, so at least 55 of
  // the 64 turns are left for datagrams.
  for (int iAnswers = 0; iAnswers < kMaxAnswers; ++iAnswers) {
    const int iWait = LSocketWaitReadableSelect(pJob, pUdpSocket, iWaitMs);
    if (iWait == kLJobCancelled) return kLJobCancelled;
    if (iWait != kLJobDone) {
      // The first search is not a resend, so the limit is 9: after ten waits without an answer the
      // search fails, about 10 seconds with the default wait.
      if (iResends >= kMaxSearches - 1) return kLJobFailed;
      ++iResends;
      sendSearch();
      continue;
    }
    char szDatagram[kDatagramSize];
    // MSG_DONTWAIT keeps the call from blocking if the datagram is gone despite the wait. One byte
    // is left for the terminator.
    const ssize_t iGot = recv(*pUdpSocket, szDatagram, sizeof szDatagram - 1, MSG_DONTWAIT);
    if (iGot <= 0) continue;
    szDatagram[iGot] = 0;
    // Header names have no fixed case, so "Location:" must match as well; 9 is the length of
    // "LOCATION:".
    const char* pLocation = strcasestr(szDatagram, "LOCATION:");
    if (pLocation == nullptr) continue;
    pLocation += 9;
    while (*pLocation == ' ' || *pLocation == '\t') ++pLocation;
    char szUrl[kLTextSize];
    LCopyUntilAny(pLocation, "\r\n", szUrl);
    Gateway gateway;
    // Only the host is needed here, so a tiny path buffer is enough; the path is cut to 7
    // characters.
    char szPath[8];
    LHttpSplitUrl(szUrl, gateway.szHost, szPath, sizeof szPath);
    // One buffer per thread, so searches on different threads do not overwrite each other's
    // description. It must stay unchanged until step returns.
    static thread_local char szDescription[kDescriptionSize];
    const int iGet = LHttpGet(pJob, szUrl, szDescription, sizeof szDescription, kDescriptionMs);
    if (iGet == kLJobCancelled) return kLJobCancelled;
    // Apart from a stop, the text decides and not the result: a description that arrived in part
    // is still tried.
    if (szDescription[0] == 0) continue;
    const int iStep = step(pJob, &gateway, szDescription, pContext);
    // Done and cancelled both end the search; failed means this router was of no use and the next
    // answer is awaited.
    if (iStep != kLJobFailed) return iStep;
    if (pJob->IsStopRequested()) return kLJobCancelled;
  }
  return kLJobFailed;
}

// Carries the arguments of LUpnpMapPort through Discover's void pointer. The pointers belong to
// that caller and are used only during the call.
struct MapRequest {
  const char* szInternalClient;
  u16 iInternalPort;
  u16 iExternalPort;
  bool bUdp;
  char* szExternalIp;
  bool* pbRefused;
};

int MapOnRouter(LJobContext* pJob, Gateway* pGateway, const char* szDescription, void* pContext) {
  const MapRequest* pRequest = static_cast<const MapRequest*>(pContext);
  for (const char* szService : kServices) {
    const int iResult =
        TryService(pJob, pGateway, szDescription, szService, pRequest->szInternalClient, pRequest->iInternalPort,
                   pRequest->iExternalPort, pRequest->bUdp, pRequest->szExternalIp, pRequest->pbRefused);
    // Checked before the result, so a stop during the SOAP calls is reported as cancelled and not
    // as a failed service.
    if (pJob->IsStopRequested()) return kLJobCancelled;
    if (iResult != kLJobDone) continue;
    if (std::strcmp(szService, kServices[1]) == 0 || UsableExternalAddress(pRequest->szExternalIp)) return kLJobDone;
  }
  return kLJobFailed;
}

struct UnmapRequest {
  u16 iExternalPort;
  bool bUdp;
};

// Asks each service the description lists to delete the mapping and stops at the first that does
// so without a fault. Port and protocol must be those used for mapping, since they identify the
// entry on the router.
int UnmapOnRouter(LJobContext* pJob, Gateway* pGateway, const char* szDescription, void* pContext) {
  const UnmapRequest* pRequest = static_cast<const UnmapRequest*>(pContext);
  for (const char* szService : kServices) {
    LStrCopyN(pGateway->szService, szService, sizeof pGateway->szService);
    char szMarker[96];
    LFormatToBuffer(szMarker, sizeof szMarker, "<serviceType>urn:schemas-upnp-org:service:%s", szService);
    const char* p = std::strstr(szDescription, szMarker);
    if (p == nullptr || (p = std::strstr(p, "<controlURL>")) == nullptr) continue;
    LCopyUntilAny(p + 12, "<", pGateway->szControl);
    const LStringLong arguments = LFormatString(
        "<NewRemoteHost></NewRemoteHost><NewExternalPort>%d</NewExternalPort><NewProtocol>%s</NewProtocol>",
        static_cast<int>(pRequest->iExternalPort), pRequest->bUdp ? "UDP" : "TCP");
    char szAnswer[kSoapSize];
    if (SoapCall(pJob, *pGateway, "DeletePortMapping", arguments.c_str(), szAnswer, sizeof szAnswer) &&
        std::strstr(szAnswer, "<faultstring>") == nullptr) {
      return kLJobDone;
    }
    if (pJob->IsStopRequested()) return kLJobCancelled;
  }
  return kLJobFailed;
}

}  // namespace

int LUpnpMapPort(LJobContext* pJob, const int* pUdpSocket, const char* szInternalClient, u16 iInternalPort,
                 char szExternalIp[kLTextSize], u16 iExternalPort, bool* pbRefused, bool bUdp) {
  // Both outputs get defined values before the first return; TryService only ever sets the flag,
  // so it is cleared here.
  szExternalIp[0] = 0;
  *pbRefused = false;
  if (*pUdpSocket < 0) return kLJobFailed;
  MapRequest request{szInternalClient, iInternalPort, iExternalPort, bUdp, szExternalIp, pbRefused};
  return Discover(pJob, pUdpSocket, &MapOnRouter, &request);
}

int LUpnpUnmapPort(LJobContext* pJob, const int* pUdpSocket, u16 iExternalPort, bool bUdp) {
  if (*pUdpSocket < 0) return kLJobFailed;
  UnmapRequest request{iExternalPort, bUdp};
  return Discover(pJob, pUdpSocket, &UnmapOnRouter, &request);
}

LUniqueFd LUpnpOpenSearchSocket() {
  LUniqueFd fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd) return {};
  u32 iWaitMs = 0;
  // Only the address matters here; the wait time is read again by Discover. A test must therefore
  // set its address before the socket is opened, as the binding follows it.
  const sockaddr_in target = DiscoveryAddress(&iWaitMs);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  // A search aimed at this machine (tests) needs no wider binding.
  const bool bLoopback = (ntohl(target.sin_addr.s_addr) >> 24) == 127;
  local.sin_addr.s_addr = htonl(bLoopback ? INADDR_LOOPBACK : INADDR_ANY);
  // The port in local is zero, so the system picks a free one.
  if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return {};
  return fd;
}

void LUpnpSetDiscoveryForTesting(const sockaddr_in* pAddress, u32 iWaitMs) {
  std::lock_guard<std::mutex> hold(gDiscoveryMutex);
  gHasTestAddress = pAddress != nullptr;
  if (pAddress != nullptr) gTestAddress = *pAddress;
  gWaitMs = iWaitMs != 0 ? iWaitMs : kAnswerWaitMs;
}
