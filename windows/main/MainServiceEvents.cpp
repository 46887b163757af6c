// The main window's side of the background service: its link, the service's
// events shown in the window, the web server restarts the window asks for,
// and the stock-warning thread that starts once the link is set up.

#include "integration/DesktopEntry.h"
#include "net/LWebServer.h"
#include "webaccess/LServicePipeHeader.h"
#include "windows/main/MainDialog.h"
#include "windows/net/LBrowserAccessPage.h"

static_assert(MainDialog::kWebSettingsChangedMessage == LBrowserAccessPage::kSettingsChangedMessage,
              "the browser access settings tell the main window under its number");

void MainDialog::OpenServiceLink() {
  link_.ClosePipe();
  (void)link_.ConnectPipeOnly();
}

void MainDialog::ApplyWebState() {
  SetWebServerEnabled(IsWebServerEnabled());
  if (!warnings_.IsRunning()) (void)warnings_.Start(kLThreadPriorityBackground);
}

void MainDialog::RestartWebServer() {
  if (IsWebServerEnabled()) ShowWebServerStartNotice();
  link_.Notify(ServiceMsgRestartWebServer, nullptr, 0);
}

void MainDialog::StopBackgroundWork() {
  warnings_.Stop();
  link_.ClosePipe();
}

void MainDialog::OnEngineNotify(u32 id, const void*, i64) {
  if (id == ServiceMsgWebSettingsChanged) {
    if (IsWebServerEnabled()) ShowWebServerStartNotice();
    HandleMainWindowEngineNotify(&link_, id);
  } else if (id == ServiceMsgRoutingChecked) {
    (void)ShowRoutingError(View());
  }
}
