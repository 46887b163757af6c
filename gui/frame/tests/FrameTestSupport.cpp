#include "FrameTestSupport.h"

#include "gui/frame/LMainWindowStartup.h"
#include "gui/views/LGuiImage.h"
#include "resources/LHelpTopics.h"

namespace {

// The pictures the program ships, found as the desktop start-up finds them,
// before the first window loads one.
const bool gResourcesFound = (LSetResourcesFolderLookup(&LGetApplicationResourcesFolder), true);

}  // namespace

OpenedMainWindow::OpenedMainWindow(TestMainWindow* window) : pWindow(window) {
  CreateMainWindow(window);
  window->Show(true);
  KWindowTest::WaitFor([window] { return window->IsVisible(); }, 2000);
  // The window's own command line is processed once the loop runs.
  KWindowTest::WaitFor([window] { return window->Saw(kLCmdProcessPendingCommandLine); }, 2000);
  window->commands.clear();
  window->commandLines.clear();
}

OpenedMainWindow::~OpenedMainWindow() {
  if (pWindow->View()) ShutdownMainWindow(pWindow);
}
