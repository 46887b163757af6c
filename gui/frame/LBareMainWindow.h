#pragma once

#include <memory>

#include "gui/frame/LMainWindow.h"

// The plain main window the desktop start-up makes while the application
// installs no main window of its own: the frame with its menus and status
// bar, answering command lines of later starts through the command API.
class LBareMainWindow : public LMainWindow {
 public:
  void OnCreate() override;
  void ShowPreferences() override {}
  // Hands the arguments after the program path to the command API.
  void OnPipeMessage(char** argv, i32 count) override;
  void ShowBackgroundMenu() override {}
  void LayoutContent(i32 x, i32 y, i32 width, i32 height) override;
};

// How the desktop start-up makes its main window: the application installs
// its maker (at static start-up, before main); none gives the bare window.
using LMainWindowMaker = std::unique_ptr<LMainWindow> (*)();
void LSetMainWindowMaker(LMainWindowMaker fnMake);
bool LIsMainWindowMakerSet();
std::unique_ptr<LMainWindow> LMakeMainWindow();
