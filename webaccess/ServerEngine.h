#pragma once

#include "foundation/LTypes.h"
#include "net/LWebServer.h"

// Receives the engine's notifications (the service passes them on to its
// pipe clients).
class LEngineNotifyHandler {
 public:
  virtual ~LEngineNotifyHandler() = default;
  virtual void OnEngineNotify(u32 id, const void* data, u32 length) = 0;
};

// The engine's own receiver until the service installs one: does nothing.
class LEngineNotifyHandlerStub : public LEngineNotifyHandler {
 public:
  void OnEngineNotify(u32, const void*, u32) override {}
};

// The application's web server: registers the page routes every time before
// the kit's server starts listening.
class WebAccessServer : public LWebServer {
 public:
  void Start() override;
};

// The web-server engine of the background service. Start, restart and stop
// run on the service's main thread, one at a time, so at most one listener
// runs.
struct ServerEngine {
  LEngineNotifyHandlerStub stub;
  LEngineNotifyHandler* pOwner = &stub;
  WebAccessServer webServer;
};

void StartServerEngine(ServerEngine* pEngine);
void StopServerEngine(ServerEngine* pEngine);
void RestartWebServer(ServerEngine* pEngine);
// Every notification of the service, from a pipe client or from inside.
void HandleServerEngineNotify(ServerEngine* pEngine, u32 id, const void* data, u32 length);
