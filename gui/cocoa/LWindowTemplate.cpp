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
#include "gui/views/LGuiFont.h"
#include "gui/views/LQStringFromUTF8.h"

namespace {

constexpr i32 kRowMargin = 20;  // points around the button row
constexpr i32 kRowGap = 12;     // points between OK and Cancel
constexpr i32 kMinRowButtonHeight = 21;

bool IsPanelDialog(const LWindow* window) {
  auto* dialog = dynamic_cast<const LDialog*>(window);
  return dialog && dialog->bIsPanel;
}

void RunMessageBox(LWindow* window, const char* text, const char* title, i32 style) {
  LMessageBox box(window->View(), text, title);
  box.iAlertStyle = style;
  (void)box.Run();
}

}  // namespace

bool LWindow::CreateFromTemplate(const LDialogTemplate* dialogTemplate) {
  if (!dialogTemplate) return false;
  if (View()) {
    CenterOnOwner();
    Show(true);
    return true;
  }
  const double scale = GetBackingScale(nullptr);
  const u64 style = dialogTemplate->closable ? kLStyleDialog : kLStyleTitled;
  Create(i32(dialogTemplate->width * scale), i32(dialogTemplate->height * scale), style, IsPanelDialog(this), nullptr);
  SetTitle(dialogTemplate->title);
  if (dialogTemplate->build) dialogTemplate->build(this, 0, 0, 1);
  LayoutDialogButtons(0, 0, i32(dialogTemplate->width * scale), i32(dialogTemplate->height * scale));
  return true;
}

void LWindow::SetTitle(const char* text) {
  LCocoaWindowImpl* window = PlatformWindow();
  if (!window || !(window->styleMask() & kLStyleTitled)) return;
  window->setWindowTitle(LQStringFromUTF8(text));
}

void LWindowControls::LayoutDialogButtons(i32 x, i32 y, i32 w, i32 h) {
  auto* ok = LFindControl<LCocoaButtonImpl>(this, i32(kLCmdOK));
  auto* cancel = LFindControl<LCocoaButtonImpl>(this, i32(kLCmdCancel));
  auto* help = LFindControl<LCocoaButtonImpl>(this, i32(kLCmdHelp));
  if (!ok && !cancel && !help) return;
  const double scale = GetScale();
  i32 rowHeightPt = kMinRowButtonHeight;
  for (LCocoaButtonImpl* button : {ok, cancel}) {
    if (button) rowHeightPt = std::max(rowHeightPt, button->sizeHint().height());
  }
  const i32 rowHeight = i32(rowHeightPt * scale);
  const i32 margin = i32(kRowMargin * scale);
  const i32 top = y + h - margin - rowHeight;
  const i32 width = std::max(GetOKButtonWidth(), GetButtonIdealWidth(i32(kLCmdCancel)));
  i32 right = x + w - margin;
  if (ok) {
    SetViewFrame(ok, right - width, top, width, rowHeight);
    right -= width + i32(kRowGap * scale);
  }
  if (cancel) SetViewFrame(cancel, right - width, top, width, rowHeight);
  if (help) SetViewFrame(help, x + margin, top, rowHeight, rowHeight);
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

bool LDialog::RunModalFromTemplate(QWidget* parentView, const LDialogTemplate* dialogTemplate) {
  if (!CreateFromTemplate(dialogTemplate)) return false;
  return DoModal(LWindowFromView(parentView), kLPlaceOnScreen);
}

bool LDialog::CreateAndRunModal(QWidget* parentView, i32 width, i32 height) {
  const double scale = GetBackingScale(nullptr);
  Create(i32(width * 2 * scale), i32(height * 2 * scale), kLStyleDialog, bIsPanel, nullptr);
  return DoModal(LWindowFromView(parentView), kLPlaceOnScreen);
}
