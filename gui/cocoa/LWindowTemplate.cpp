// Dialogs made from templates, the standard button row and message boxes.
#include "gui/LWindow.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "gui/LDialog.h"
#include "gui/LDialogTemplate.h"
#include "gui/LMessageBox.h"
#include "gui/cocoa/LCocoaButtonImpl.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "gui/cocoa/LControlPlacement.h"
#include "views/LGuiFont.h"
#include "views/LQStringFromUTF8.h"

namespace {

// A window that is not an LDialog fails the cast and counts as no panel.
bool IsPanelDialog(const LWindow* window) {
  auto* dialog = dynamic_cast<const LDialog*>(window);
  return dialog && dialog->bIsPanel;
}

// The box lives on the stack for the length of Run, and the answer is dropped, so this suits
// messages with nothing to choose.
void RunMessageBox(LWindow* window, const char* text, const char* title, i32 style) {
  LMessageBox box(window->View(), text, title);
  box.iAlertStyle = style;
  (void)box.Run();
}

}  // namespace

bool LWindow::CreateFromTemplate(const LDialogTemplate* dialogTemplate) {
  if (!dialogTemplate) return false;
  // A window that already exists is only centred and shown again. The template is not applied a
  // second time, so its build function does not run twice.
  if (View()) {
    CenterOnOwner();
    Show(true);
    return true;
  }
  // Template sizes are in points. No window exists yet to ask for its scale, so null is passed;
  // 400 at scale 2 creates 800 pixels.
  const double scale = GetBackingScale(nullptr);
  const u64 style = dialogTemplate->closable ? kLStyleDialog : kLStyleTitled;
  Create(i32(dialogTemplate->width * scale), i32(dialogTemplate->height * scale), style, IsPanelDialog(this), nullptr);
  SetTitle(dialogTemplate->title);
  if (dialogTemplate->build) dialogTemplate->build(this, 0, 0, 1);
  // Must follow build, since the buttons are looked up by id and would not be found earlier.
  LayoutDialogButtons(0, 0, i32(dialogTemplate->width * scale), i32(dialogTemplate->height * scale));
  return true;
}

void LWindow::SetTitle(const char* text) {
  LCocoaWindowImpl* window = PlatformWindow();
  // The title needs a created window with the titled style; in other cases the call has no effect.
  if (!window || !(window->styleMask() & kLStyleTitled)) return;
  window->setWindowTitle(LQStringFromUTF8(text));
}

void LWindowControls::LayoutDialogButtons(i32 x, i32 y, i32 w, i32 h) {
  // In the window's character units: the row sits 0.94 characters above the
  // bottom, 2 characters in from the sides, with 1.25 characters between OK
  // and Cancel; a button is never narrower than 96 points.
  auto* ok = LFindControl<LCocoaButtonImpl>(this, i32(kLCmdOK));
  auto* cancel = LFindControl<LCocoaButtonImpl>(this, i32(kLCmdCancel));
  auto* help = LFindControl<LCocoaButtonImpl>(this, i32(kLCmdHelp));
  if (!ok && !cancel && !help) return;
  const auto round = [](float value) { return i32(value + 0.5f); };
  const float cw = CharWidth(), ch = CharHeight();
  const i32 rowHeight = round(1.23f * ch);
  // With a character height of 30 the row is 37 high and the margin 28, so in a height of 600 the
  // top lies at 535.
  const i32 top = y + h - rowHeight - round(0.94f * ch);
  const i32 minWidth = i32(96 * GetScale());
  // Help is a square of the row's height at the left edge.
  if (help) SetViewFrame(help, x + round(2 * cw), top, rowHeight, rowHeight);
  i32 right = x + w - round(2 * cw);
  if (ok) {
    const i32 width = std::max(GetButtonIdealWidth(i32(kLCmdOK)), minWidth);
    SetViewFrame(ok, right - width, top, width, rowHeight);
    // Moves only when there is an OK button, so a lone Cancel takes the right edge itself.
    right -= width + round(1.25f * cw);
  }
  if (cancel) {
    const i32 width = std::max(GetButtonIdealWidth(i32(kLCmdCancel)), minWidth);
    SetViewFrame(cancel, right - width, top, width, rowHeight);
  }
}

void LWindow::MessageBox(const char* text, const char* title) {
  RunMessageBox(this, text, title, 1);
}

void LWindow::MessageBoxStyle2(const char* text, const char* title) {
  RunMessageBox(this, text, title, 2);
}

void LWindow::MessageBoxWithProductTitle(const char* text) {
  RunMessageBox(this, text, "Kestrova", 2);
}

// False can mean that the template was null and nothing ran, or be the result of DoModal.
bool LDialog::RunModalFromTemplate(QWidget* parentView, const LDialogTemplate* dialogTemplate) {
  if (!CreateFromTemplate(dialogTemplate)) return false;
  return DoModal(LWindowFromView(parentView), kLPlaceOnScreen);
}

bool LDialog::CreateAndRunModal(QWidget* parentView, i32 width, i32 height) {
  const double scale = GetBackingScale(nullptr);
  // One unit of width or height is two points: 200 at scale 2 creates 800 pixels. No build
  // function or button layout runs here.
  Create(i32(width * 2 * scale), i32(height * 2 * scale), kLStyleDialog, bIsPanel, nullptr);
  return DoModal(LWindowFromView(parentView), kLPlaceOnScreen);
}
