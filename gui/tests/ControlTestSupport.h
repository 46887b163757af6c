#pragma once

#include <functional>
#include <vector>

#include "WindowTestSupport.h"
#include "gui/LDialog.h"
#include "gui/cocoa/LCocoaWindowImpl.h"

class QWidget;

// A dialog that records every command it receives (except the 'wrdy' of its
// own showing) and builds its controls with fnBuild in OnCreate.
class ControlDialog : public LDialog {
 public:
  std::vector<u32> commands;
  std::function<void(ControlDialog*)> fnBuild;
  std::function<void()> fnOnReady;
  std::function<bool()> fnOnOK;

  void OnCreate() override;
  void OnReady() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  bool OnOK() override;
  // Commands received since the last call, then forgets them.
  std::vector<u32> TakeCommands();
};

// A ControlDialog shown modelessly for the length of a test; destroyed with
// the fixture object.
class ShownControlDialog {
 public:
  explicit ShownControlDialog(std::function<void(ControlDialog*)> fnBuild, int width = 400, int height = 300);
  ~ShownControlDialog();
  ControlDialog* operator->() { return &dialog; }
  ControlDialog& get() { return dialog; }
  // The control with the id.
  QWidget* Control(i32 id);

 private:
  ControlDialog dialog;
};
