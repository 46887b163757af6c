/*
 * Brings a refusal to the control it concerns as a bubble tip, and wraps the message box for
 * two-button questions and plain notices. A settings page that is hidden when it refuses keeps the
 * control id and the text, and shows them when it is next activated.
 */
#include "windows/settings/SettingsWindowSupport.h"

#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "gui/LWindow.h"

i32 RefusalControl(const LRefusal& refusal, std::initializer_list<LRefusalControl> controls, i32 fallbackId) {
  for (const LRefusalControl& control : controls) {
    if (refusal.IsField(control.field)) return control.id;
  }
  return fallbackId;
}

void ShowRefusalAt(LWindow* window, const LRefusal& refusal, std::initializer_list<LRefusalControl> controls,
                   i32 fallbackId) {
  if (!refusal.IsRefused()) return;
  window->ShowBubbleTipAtControl(RefusalControl(refusal, controls, fallbackId), refusal.szMessage);
}

void LSettingsPage::ShowRefusal(const LRefusal& refusal, std::initializer_list<LRefusalControl> controls,
                                i32 fallbackId) {
  if (!refusal.IsRefused()) return;
  const i32 id = RefusalControl(refusal, controls, fallbackId);
  if (IsVisible()) {
    ShowBubbleTipAtControl(id, refusal.szMessage);
    return;
  }
  // There is one pending slot, so a later refusal replaces an earlier one. The message is copied
  // because the refusal may be gone by the time the page is shown.
  iPendingTipId = id;
  LStrCopyN(szPendingTip, refusal.szMessage, kLTextSize);
}

void LSettingsPage::OnPageActivated() {
  if (iPendingTipId == 0) return;
  const i32 id = iPendingTipId;
  // Cleared before the tip is shown, so coming back to the page later does not repeat it. Zero
  // stands for nothing pending.
  iPendingTipId = 0;
  ShowBubbleTipAtControl(id, szPendingTip);
}

bool AskFirstButton(QWidget* owner, const char* heading, const char* text, const char* first, const char* second) {
  LMessageBox box(owner, text, heading);
  LStrCopyN(box.szFirstButton, first, kLTextSize);
  LStrCopyN(box.szSecondButton, second, kLTextSize);
  // Every result other than 1 counts as a no.
  return box.Run() == 1;
}

void ShowNotice(QWidget* owner, const char* heading, const char* text) {
  LMessageBox box(owner, text, heading);
  (void)box.Run();
}
