/*
 * Starts, stops and restarts the web server and sorts the notifications that reach the engine. A
 * settings change is passed to the current owner, a restart request is carried out here, and other
 * ids are ignored.
 */
#include "webaccess/ServerEngine.h"

#include "foundation/LLog.h"
#include "webaccess/LServicePipeHeader.h"
#include "webaccess/WebRouteTable.h"

void WebAccessServer::Start() {
  RegisterWebRoutes();
  LWebServer::Start();
}

void StartServerEngine(ServerEngine* pEngine) {
  LogText("Starting server engine...");
  if (!IsWebServerEnabled()) return;
  LogText("Starting web server...");
  pEngine->webServer.Start();
}

void StopServerEngine(ServerEngine* pEngine) {
  LogText("Stopping server engine");
  if (pEngine->webServer.IsListenerRunning()) LogText("Stopping web server (Non-secure)");
  pEngine->webServer.StopAll();
}

void RestartWebServer(ServerEngine* pEngine) {
  if (pEngine->webServer.IsListenerRunning()) LogText("Stopping web server (Non-secure)");
  pEngine->webServer.StopAll();
  // Asked only after the stop, so a web server that is no longer enabled goes down and stays down.
  if (!IsWebServerEnabled()) return;
  LogText("Restarting web server");
  pEngine->webServer.Start();
}

void HandleServerEngineNotify(ServerEngine* pEngine, u32 id, const void* data, u32 length) {
  if (id == ServiceMsgWebSettingsChanged) {
    pEngine->pOwner->OnEngineNotify(id, data, length);
    return;
  }
  if (id == ServiceMsgRestartWebServer) RestartWebServer(pEngine);
}
