/*
 * Supplies a plain main window and the hook that replaces it: LMakeMainWindow calls the installed
 * maker, or builds the bare window when there is none.
 */
#include "gui/frame/LBareMainWindow.h"

#include <algorithm>

#include "foundation/LCommandApiHandler.h"

namespace {

constexpr i32 kWelcomeId = 1;
// Constant-initialised, so a maker installed during static start-up is not overwritten later.
LMainWindowMaker gfnMakeMainWindow = nullptr;

}  // namespace

void LBareMainWindow::OnCreate() {
  // No menus of its own: the Window and Help menus follow the application
  // menu.
  CreateMainMenu(nullptr, 0, nullptr, 0);
  AddStaticText(kWelcomeId, "Kestrova Stock Manager", nullptr, 20, 20, 300, 20);
  SetPartText("Ready", 0);
}

void LBareMainWindow::OnPipeMessage(char** argv, i32 count) {
  // The first argument is the program path; a count of 3 hands 2 arguments on.
  if (count < 2) return;
  LCommandApiHandler handler;
  char reply[kLCommandReplySize];
  (void)handler.Handle(count - 1, argv + 1, reply);
}

void LBareMainWindow::LayoutContent(i32 x, i32 y, i32 width, i32 height) {
  // A width of 30 would give -10, so it stops at 0.
  SetItemRect(kWelcomeId, x + 20, y + 20, std::max(0, width - 40), 24);
}

void LSetMainWindowMaker(LMainWindowMaker fnMake) {
  gfnMakeMainWindow = fnMake;
}

bool LIsMainWindowMakerSet() {
  return gfnMakeMainWindow != nullptr;
}

std::unique_ptr<LMainWindow> LMakeMainWindow() {
  if (gfnMakeMainWindow) return gfnMakeMainWindow();
  return std::make_unique<LBareMainWindow>();
}
