#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gui/frame/LMainWindow.h"
#include "gui/tests/WindowTestSupport.h"

// A main window for the frame's tests: it records every command that reaches
// its handler and every command line handed to it. Commands in `swallowed`
// stop there (so that a test can press every item without quitting or
// opening pages); the rest go on to the main window's own handling.
class TestMainWindow : public LMainWindow {
 public:
  std::vector<u32> commands;
  std::set<u32> swallowed;
  std::vector<std::vector<std::string>> commandLines;
  std::function<void(TestMainWindow*)> fnOnCreate;
  std::function<void(i32, i32, i32, i32)> fnLayout;
  std::function<void()> fnOnShutdown;

  void OnCreate() override {
    if (fnOnCreate) fnOnCreate(this);
  }
  void OnCommand(u32 command, u32 extraDetail) override {
    if (command != kLCmdWindowReady) commands.push_back(command);
    if (swallowed.count(command)) return;
    LMainWindow::OnCommand(command, extraDetail);
  }
  void ShowPreferences() override { commands.push_back(kLCmdPreferences | 0x80000000u); }
  void OnPipeMessage(char** argv, i32 count) override {
    std::vector<std::string> line;
    for (i32 i = 0; i < count; ++i) line.emplace_back(argv[i]);
    commandLines.push_back(std::move(line));
  }
  void ShowBackgroundMenu() override {}
  void OnShutdown() override {
    if (fnOnShutdown) fnOnShutdown();
  }
  void LayoutContent(i32 x, i32 y, i32 width, i32 height) override {
    if (fnLayout) fnLayout(x, y, width, height);
  }
  bool Saw(u32 command) const {
    for (u32 c : commands) {
      if (c == command) return true;
    }
    return false;
  }
};

// Builds and shows the window as the desktop start-up does; closes it in
// order at the end of the scope.
class OpenedMainWindow {
 public:
  explicit OpenedMainWindow(TestMainWindow* window);
  ~OpenedMainWindow();
  OpenedMainWindow(const OpenedMainWindow&) = delete;
  OpenedMainWindow& operator=(const OpenedMainWindow&) = delete;

 private:
  TestMainWindow* pWindow;
};
