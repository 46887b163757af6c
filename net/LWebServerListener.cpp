#include "net/LWebServerListener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "foundation/LLog.h"
#include "foundation/LLogRepeatFilter.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LUniqueFd.h"
#include "net/LConnectionLimits.h"
#include "net/LIPRateLimiter.h"
#include "net/LIPv4.h"
#include "net/LServiceEngineNotify.h"
#include "net/LWebletConnection.h"

namespace {

constexpr u16 kDefaultWebPort = 1097;
constexpr char kReplyBusy[] =
    "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\nRetry-After: 10\r\n\r\n";

}  // namespace

LWebServerListener::~LWebServerListener() {
  StopAll();
}

void LWebServerListener::StopAll() {
  Stop();
  connections.StopAll();
}

void LWebServerListener::SetTls(std::shared_ptr<const LTlsServerContext> pContext) {
  std::lock_guard<std::mutex> lock(tlsLock);
  pTls = std::move(pContext);
}

std::shared_ptr<const LTlsServerContext> LWebServerListener::Tls() const {
  std::lock_guard<std::mutex> lock(tlsLock);
  return pTls;
}

void LWebServerListener::OnConnection(int* pSlot) {
  const u32 iAddress = peer.sin_addr.s_addr;
  LIPv4ToText(iAddress, szPeer, sizeof szPeer);
  if (LGetConnectionRateTable().CountAndCheck(iAddress, kLConnectionShortLimit, kLConnectionLongLimit)) {
    LCloseSlot(pSlot);
    LogErrorThrottled(30, "IPRateLimit: HTTP connections exceeded the limit. Block IP  %s", szPeer);
    return;
  }
  if (iConnectionCap == 0) iConnectionCap = LWebConnectionCap();
  const u64 iOpen = connections.Count();
  // A reading connection makes room for the new one; it ends within a
  // moment, so the cap is passed only by those that are ending.
  if (iOpen >= iConnectionCap && (iOpen >= iConnectionCap + kEndingSlack || !roster.MakeRoom(iConnectionCap))) {
    // A fresh socket's send buffer takes this short answer at once; the
    // listener never waits for a client.
    (void)send(*pSlot, kReplyBusy, sizeof kReplyBusy - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    // What the client already sent is taken, so the close does not reset the
    // connection before the answer is read.
    char drain[4096];
    (void)recv(*pSlot, drain, sizeof drain, MSG_DONTWAIT);
    (void)shutdown(*pSlot, SHUT_WR);
    LCloseSlot(pSlot);
    LogErrorThrottled(30, "Weblet: Too many connections (%zu); refused %s", iConnectionCap, szPeer);
    return;
  }
  // Replies and pages go out in several sends each; without this a small send
  // after another one would wait for the browser's delayed acknowledgement.
  const int iOn = 1;
  (void)setsockopt(*pSlot, IPPROTO_TCP, TCP_NODELAY, &iOn, sizeof iOn);
  // A folder that was missing is looked for again, so one made later serves.
  if (!pWebRoot || !pWebRoot->IsOpen()) pWebRoot = std::make_shared<const LWebRoot>(szWebRoot);
  auto* pConnection = new LWebletConnection(pWebRoot, iAddress);
  pConnection->pTls = Tls();
  u8 arrOctets[4];
  std::memcpy(arrOctets, &iAddress, sizeof arrOctets);
  pConnection->bPlainServed = bPlainServed.load() && IsPrivateIPv4(arrOctets);
  pConnection->iListenerPort = BoundPort();
  pConnection->pRoster = &roster;
  pConnection->socket.Attach(pSlot);
  roster.Join(pConnection, iAddress, &pConnection->socket.iSendStalledSinceMs);
  connections.Add(pConnection);
  if (pConnection->Start(&connections, kLThreadPriorityNormal) != 0) {
    // Not started (or already told to stop): the list stops and deletes it.
    roster.Leave(pConnection);
    connections.Remove(pConnection);
  }
}

void LWebServerListener::OnBindFailed() {
  // The local listener names the settings' port; internet access its own.
  i32 iPort = Tls() ? port : LPreferencesStore::ReadUserInt("WebServer", "Port", 0);
  if (iPort == 0) iPort = kDefaultWebPort;
  LogError("Webserver cannot bind to TCP/IP port.");
  LogError("Some other program may be using port %d.", iPort);
}

void LWebServerListener::OnListening() {
  // Settings may have installed or moved the folder before this start.
  pWebRoot.reset();
  LNotifyServiceEngine(kLNotifyWebServerListening, nullptr, 0);
}
