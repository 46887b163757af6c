/*
 * Small helpers for windows: enabling a control by id, asking and warning in message boxes, and
 * converting the line ends of multi-line text on its way out of and into a control.
 */
#include "inventory/windows/WindowControlHelpers.h"

#include <string>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "gui/LWindow.h"
#include "gui/views/text/LWindowTextViews.h"

void EnableControl(LWindow* window, i32 id, bool bEnable) {
  LWindow::EnableView(LWindow::FindControlById(window->View(), id), bEnable);
}

bool AskTwoButtons(LWindow* window, const char* text, const char* heading, const char* first, const char* second) {
  LMessageBox box(window ? window->View() : nullptr, text, heading);
  LStrCopyN(box.szFirstButton, first, sizeof box.szFirstButton);
  LStrCopyN(box.szSecondButton, second, sizeof box.szSecondButton);
  // Only the first button counts as yes; any other result is a no.
  return box.Run() == 1;
}

void ShowWarning(LWindow* window, const char* text, const char* heading) {
  LMessageBox box(window ? window->View() : nullptr, text, heading);
  box.iAlertStyle = 2;
  (void)box.Run();
}

void GetMultilineText(LWindow* window, i32 id, LStringLongTemplate<char>* out) {
  LStringLongTemplate<char> typed;
  LWindowTextViews::GetItemTextLong(window, id, &typed);
  std::string text;
  // Dropping each '\r' before adding one per '\n' turns both "a\nb" and "a\r\nb" into "a\r\nb".
  for (const char* p = typed.c_str(); *p; ++p) {
    if (*p == '\r') continue;
    if (*p == '\n') text += '\r';
    text += *p;
  }
  out->Assign(text.c_str());
}

void SetMultilineText(LWindow* window, i32 id, const char* text) {
  std::string shown;
  // The reverse of GetMultilineText: "a\r\nb" is shown as "a\nb".
  for (const char* p = text; *p; ++p) {
    if (*p != '\r') shown += *p;
  }
  LWindowTextViews::SetItemText(window, id, shown.c_str());
}
