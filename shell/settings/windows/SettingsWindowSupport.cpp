/*
 * Helpers that point a refusal at its control, ask two-button questions, show notices and enable
 * controls by id.
 */
#include "shell/settings/windows/SettingsWindowSupport.h"

#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "gui/LWindow.h"

void ShowRefusalAt(LWindow* window, const LRefusal& refusal, std::initializer_list<LRefusalControl> controls,
                   i32 fallbackId) {
  if (!refusal.IsRefused()) return;
  i32 id = fallbackId;
  for (const LRefusalControl& control : controls) {
    // The loop runs on after a match, so the last matching control in the list gets the tip;
    // without a match the fallback id stays.
    if (refusal.IsField(control.field)) id = control.id;
  }
  window->ShowBubbleTipAtControl(id, refusal.szMessage);
}

bool AskFirstButton(QWidget* owner, const char* heading, const char* text, const char* first, const char* second) {
  LMessageBox box(owner, text, heading);
  LStrCopyN(box.szFirstButton, first, kLTextSize);
  LStrCopyN(box.szSecondButton, second, kLTextSize);
  // Only a result of 1 counts as the first button; any other returns false.
  return box.Run() == 1;
}

void ShowNotice(QWidget* owner, const char* heading, const char* text) {
  LMessageBox box(owner, text, heading);
  (void)box.Run();
}

void EnableControl(LWindow* window, i32 id, bool bEnable) {
  LWindow::EnableView(LWindow::FindControlById(window->View(), id), bEnable);
}
