/*
 * Opens a test main window for a scope and shuts it down at the end if its view still exists.
 */
#include "FrameTestSupport.h"

#include "gui/frame/LMainWindowStartup.h"
#include "resources/desktop/tests/ShippedPictures.h"

OpenedMainWindow::OpenedMainWindow(TestMainWindow* window) : pWindow(window) {
  CreateMainWindow(window);
  window->Show(true);
  KWindowTest::WaitFor([window] { return window->IsVisible(); });
  // The window's own command line is processed once the loop runs.
  KWindowTest::WaitFor([window] { return window->Saw(kLCmdProcessPendingCommandLine); });
  // Drops what start-up recorded, so that tests compare only their own commands.
  window->commands.clear();
  window->commandLines.clear();
}

OpenedMainWindow::~OpenedMainWindow() {
  if (pWindow->View()) ShutdownMainWindow(pWindow);
}
