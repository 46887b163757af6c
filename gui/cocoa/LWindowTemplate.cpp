// Dialogs made from templates, the standard button row and the measuring
// helpers that build functions lay controls out with.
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
  LMessageBox box(window->pView, text, title);
  box.iAlertStyle = style;
  (void)box.Run();
}

}  // namespace

bool LWindow::CreateFromTemplate(const LDialogTemplate* dialogTemplate) {
  if (!dialogTemplate) return false;
  if (pView) {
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
  if (!pNSWindow || !(pNSWindow->styleMask() & kLStyleTitled)) return;
  pNSWindow->setWindowTitle(LQStringFromUTF8(text));
}

void LWindow::LayoutDialogButtons(i32 x, i32 y, i32 w, i32 h) {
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

i32 LWindow::MeasureTextWidth(i32 id, const char* text) const {
  QFont font = QApplication::font();
  if (id > 0) {
    QWidget* control = FindControlById(pView, id);
    if (!control) return 0;
    font = control->font();
  }
  const double width = QFontMetricsF(font).horizontalAdvance(LQStringFromUTF8(text));
  return i32(std::ceil(width * GetScale()));
}

i32 LWindow::MeasureItemTextWidth(i32 id) const {
  char text[kLTextSize];
  GetLabelText(id, text);
  return MeasureTextWidth(id, text);
}

i32 LWindow::MeasureTextHeight(const QFont* font, const char* text, i32 width) const {
  if (!font || !text || !*text) return 0;
  const double scale = GetScale();
  QString value = LQStringFromUTF8(text);
  value.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(value, *font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  int lines = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width / scale);
    ++lines;
  }
  layout.endLayout();
  if (lines == 0) return 0;
  const double pointSize = font->pointSizeF() > 0 ? font->pointSizeF() : font->pixelSize();
  const double gap = std::floor(pointSize / 3);
  return i32(std::ceil(scale * (lines * pointSize + (lines + 1) * gap)));
}

i32 LWindow::MeasureLabelTextHeight(const char* text, i32 width) const {
  QFont label = QApplication::font();
  label.setPointSize(LGetSystemFontSize());
  return MeasureTextHeight(&label, text, width);
}

i32 LWindow::MeasureItemTextHeight(i32 id, i32 width) const {
  QWidget* control = FindControlById(pView, id);
  if (!control) return 0;
  char text[kLTextSize];
  GetLabelText(id, text);
  const QFont font = control->font();
  return MeasureTextHeight(&font, text, width);
}

void LWindow::SetControlFont(QWidget* view, const LGuiFont* font) {
  if (!view || !font || !font->pFont) return;
  QWidget* target = view;
  if (auto* scroller = qobject_cast<QScrollArea*>(view); scroller && scroller->widget()) target = scroller->widget();
  QFont applied = *font->pFont;
  const double scale = GetBackingScale(target);
  applied.setPointSizeF(std::max(1.0, font->pFont->pointSizeF() / scale));
  applied.setUnderline(font->bUnderline);
  applied.setStrikeOut(font->bStrikeout);
  target->setFont(applied);
}

void LWindow::GetViewFont(LGuiFont* font, QWidget* view, i32 delta, bool bBold, bool bUnderline) {
  if (!font) return;
  const bool bOwnFont = view && view->testAttribute(Qt::WA_SetFont);
  if (bOwnFont) {
    const QFont current = view->font();
    const QByteArray family = current.family().toUtf8();
    font->BuildFont(family.constData(), bBold, /*italic=*/false, /*weight=*/0, float(current.pointSizeF() + delta));
  } else {
    font->BuildFont(nullptr, bBold, /*italic=*/false, /*weight=*/0, float(LGetSystemFontSize() + delta));
  }
  font->bUnderline = bUnderline;
}

i32 LWindow::GetButtonIdealWidth(i32 id) const {
  auto* button = LFindControl<LCocoaButtonImpl>(this, id);
  if (!button) return 0;
  return i32(double(button->sizeHint().width() + 4) * GetScale());
}

i32 LWindow::GetOKButtonWidth() const {
  return std::max(GetButtonIdealWidth(i32(kLCmdOK)), i32(96 * GetScale()));
}

i32 LWindow::GetCharWidths24() const {
  return i32(24 * fCharWidth + 0.5f);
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
