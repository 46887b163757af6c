#pragma once

#include <mutex>

#include "foundation/LJobContext.h"
#include "foundation/LThread.h"
#include "foundation/LTypes.h"
#include "net/LWebServerListener.h"

// The web server controller of the background service: owns the listener and
// the public-access check thread and starts, restarts and stops them from the
// settings under "WebServer" (Enabled, PublicEnabled, Port, PublicPort,
// AutoRouting). A flag is on when its text is not empty and does not begin
// with "0". The desktop changes the settings through SetWebServerEnabled and
// SetWebServerPort, which tell the service.
//
// Internet access (Enabled and PublicEnabled on) runs a second listener on
// the public port (PublicPort, else Port) that speaks TLS only, with the
// certificate of LWebServerTls.h; a plain request there is redirected to
// https. When the public port is the local port, that one port speaks both:
// a connection that begins a TLS handshake gets TLS, a plain one from the
// local network (a private address) is served plainly, and a plain one from
// elsewhere is redirected to https. Without a usable certificate internet
// access is not served at all (never plain).

inline constexpr u16 kLDefaultWebServerPort = 1097;
// Notifications and commands between the desktop and the service.
inline constexpr u32 kLNotifyWebSettingsChanged = 0x1000005;
inline constexpr u32 kLCommandStartService = 0x100000d;
inline constexpr u32 kLCommandStopService = 0x100000e;

bool IsWebServerEnabled();
bool IsWebServerPublicEnabled();
// Port, 1097 when 0 or missing.
u16 GetWebServerPort();

// 0 when Enabled is off or the routing works; otherwise a problem (1). With
// AutoRouting on, the public-access layer's quick check of the public address
// (CheckPublicAddress) on the public port, which is written back to
// PublicPort when the check went through; with it off, the routing wizard
// (RunRoutingWizard). A null job runs on the calling thread without stops.
int CheckRouting(LJobContext* pJob);

// Tests: stand-ins for the two checks CheckRouting runs (a null member, or
// all null, runs the real one).
struct LWebRoutingHooks {
  // The quick check on the public port; may change *pPublicPort. 0 when
  // checked, else a problem.
  int (*pCheckPublicAddress)(LJobContext* pJob, u16 iPort, u16* pPublicPort) = nullptr;
  // The routing test; a positive result is a problem.
  int (*pRunRoutingWizard)(LJobContext* pJob) = nullptr;
};
void LWebSetRoutingHooksForTesting(const LWebRoutingHooks& hooks);

class LWebServer;

// The thread that runs one routing check and announces its end. The check may
// find a new public address: the server's internet access then gets a
// certificate for it before the end is announced.
class LRoutingCheckThread : public LThread {
 public:
  explicit LRoutingCheckThread(LWebServer* pServer = nullptr) : pServer(pServer) {}
  ~LRoutingCheckThread() override { Stop(); }

 protected:
  void Run() override;

 private:
  LWebServer* pServer;
};

class LWebServer {
 public:
  LWebServer();
  virtual ~LWebServer();
  LWebServer(const LWebServer&) = delete;
  LWebServer& operator=(const LWebServer&) = delete;

  // Starts the public-access check when PublicEnabled is on, and (when
  // Enabled is on) the listener on the configured port. Installs the client
  // files into the Web folder first.
  virtual void Start();
  // Restarts or stops the listener after the settings changed.
  virtual void ApplySettings();

  // Stops the listeners and every connection.
  void StopAll();
  bool IsListenerRunning() { return listener.IsRunning(); }

  LWebServerListener listener;
  LRoutingCheckThread routingThread;
  // Internet access over TLS; runs only while internet access is on.
  LWebServerListener publicListener;

 protected:
  // Stops the listeners, sets their ports (and the public one's certificate)
  // and starts those the settings ask for.
  void RestartListener();
  // Stops internet access and ends its connections.
  void StopPublicListener();

 private:
  friend class LRoutingCheckThread;
  // While internet access is served: its certificate loaded again, so a
  // self-signed one follows the current public address (connections from now
  // on get it).
  void RenewPublicCertificate();

  // Orders certificate changes of the routing check against restarts.
  std::mutex publicTlsLock;
};

// The desktop's link to the service, installed by the desktop.
struct LWebServiceLink {
  // Posts a command to the link's main-thread handler.
  void (*pPostCommand)(u32 iCommand) = nullptr;
  bool (*pIsConnected)() = nullptr;
  // Connects a new pipe to the service (replacing the old one) and starts the
  // link's thread when it connected; true when connected.
  bool (*pReconnect)() = nullptr;
};
// Installs the link (all null: no link).
void LWebSetServiceLink(const LWebServiceLink& link);

// Desktop: writes Port and tells the service when the port changed.
void SetWebServerPort(u16 iPort);
// Desktop: writes Enabled and starts or stops the service through the link.
void SetWebServerEnabled(bool bEnabled);
