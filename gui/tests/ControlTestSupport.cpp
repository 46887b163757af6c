/*
 * Lets a test drive a dialog through callbacks and read back the commands it received.
 * ShownControlDialog creates and shows the dialog, and TakeCommands hands out what arrived since.
 */
#include "ControlTestSupport.h"

#include <QTest>
#include <QWidget>

#include "gui/cocoa/LCocoaWindowImpl.h"

void ControlDialog::OnCreate() {
  if (fnBuild) fnBuild(this);
}

void ControlDialog::OnReady() {
  if (fnOnReady) fnOnReady();
}

void ControlDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command != kLCmdWindowReady) commands.push_back(command);
  LDialog::OnCommand(command, extraDetail);
}

bool ControlDialog::OnOK() {
  return fnOnOK ? fnOnOK() : true;
}

std::vector<u32> ControlDialog::TakeCommands() {
  std::vector<u32> taken;
  taken.swap(commands);
  return taken;
}

ShownControlDialog::ShownControlDialog(std::function<void(ControlDialog*)> fnBuild, int width, int height) {
  // Must be set before Create, since OnCreate reads it.
  dialog.fnBuild = std::move(fnBuild);
  dialog.Create(width, height, kLStyleDialog, /*bPanel=*/false, nullptr);
  (void)dialog.ShowModeless(nullptr, kLPlaceOnScreen, /*bShow=*/true);
  // Focus moves only inside the active window.
  if (dialog.PlatformWindow()) (void)QTest::qWaitForWindowActive(dialog.PlatformWindow(), 2000);
  // Drops whatever the showing sent, so tests start with an empty record.
  dialog.commands.clear();
}

ShownControlDialog::~ShownControlDialog() {
  // A test may already have ended the dialog, for example with OK.
  if (dialog.View()) dialog.Destroy();
}

QWidget* ShownControlDialog::Control(i32 id) {
  return LWindow::FindControlById(dialog.View(), id);
}
