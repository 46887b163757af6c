// The control API by id: operations on any control, text inputs and static
// texts.
#include "gui/LWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cmath>
#include <cstdio>

#include "foundation/LFormat.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/cocoa/LCocoaButtonImpl.h"
#include "gui/cocoa/LCocoaTextInputImpl.h"
#include "gui/cocoa/LCocoaTextInputPasswdImpl.h"
#include "gui/cocoa/LCocoaTextStaticImpl.h"
#include "gui/cocoa/LControlFormats.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LTextFieldAdditions.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "gui/views/LGuiBrush.h"
#include "gui/views/LGuiColor.h"

namespace {

LCocoaTextInputImpl* MakeTextInput(LWindow* window, i32 id, const LTextInputFormat* format, const QRect& frame,
                                   bool bUnplaced) {
  if (!window->pView) return nullptr;
  const LTextInputFormat plain;
  if (!format) format = &plain;
  LCocoaTextInputImpl* input = format->password ? new LCocoaTextInputPasswdImpl(window->pView, frame)
                                                : new LCocoaTextInputImpl(window->pView, frame);
  LSetViewTag(input, id);
  LTextFieldSetAlignment(input, format->alignment);
  if (format->numberOnly) input->setNumberOnly();
  if (format->readOnly && !format->password) {
    input->setReadOnly(true);
    // Made unplaced for a later layout, the input stays read-only even when
    // it is enabled again.
    if (bUnplaced) input->setReadOnlyFlag(true);
  }
  LShowAddedControl(input);
  return input;
}

LCocoaTextStaticImpl* MakeStaticText(LWindow* window, i32 id, const char* text, const QRect& frame) {
  if (!window->pView) return nullptr;
  auto* label = new LCocoaTextStaticImpl(window->pView, frame);
  LSetViewTag(label, id);
  LTextFieldSetText(label, text);
  LShowAddedControl(label);
  return label;
}

}  // namespace

void LWindow::SetItemRect(i32 id, i32 x, i32 y, i32 w, i32 h) {
  // Qt's controls draw their visible shape within their frame, so the frame
  // is the rectangle the layouts compute, without platform insets.
  QWidget* control = FindControlById(pView, id);
  if (!control) return;
  SetViewFrame(control, x, y, w, h);
}

void LWindow::SetItemWidth(i32 id, i32 w) {
  i32 x = 0, y = 0, oldW = 0, h = 0;
  if (!GetItemRect(id, &x, &y, &oldW, &h)) return;
  SetItemRect(id, x, y, w, h);
}

void LWindow::ShowItem(i32 id, bool bShow) {
  ShowView(FindControlById(pView, id), bShow);
}

void LWindow::EnableView(QWidget* view, bool bEnable) {
  if (!view) return;
  if (auto* input = dynamic_cast<LCocoaTextInputImpl*>(view)) {
    input->setControlEnabled(bEnable);
    return;
  }
  if (auto* label = dynamic_cast<LCocoaTextStaticImpl*>(view)) {
    label->setControlEnabled(bEnable);
    return;
  }
  view->setEnabled(bEnable);
  view->update();
}

void LWindow::SetFocus(i32 id) {
  if (QWidget* control = FindControlById(pView, id)) control->setFocus(Qt::OtherFocusReason);
}

bool LWindow::IsEditing(i32 id) const {
  QWidget* control = FindControlById(pView, id);
  if (!control) return false;
  if (auto* input = dynamic_cast<LCocoaTextInputImpl*>(control)) return input->hasFocus();
  return control->hasFocus() && control->focusPolicy() != Qt::NoFocus;
}

QWidget* LWindow::GetCommandTarget(i32 id) const {
  return FindControlById(pView, id);
}

QWidget* LWindow::GetActiveFieldEditor(i32 id) const {
  // The input edits its text itself; it is its own editor while focused.
  auto* input = LFindControl<QLineEdit>(this, id);
  return input && input->hasFocus() ? input : nullptr;
}

void LWindow::SetTextChangeCommand(i32 id, i32 command) {
  LWindowSpecific::SetCommandId(GetCommandTarget(id), LEventKind::kTextChanged, command);
}

void LWindow::SetLostFocusCommand(i32 id, i32 command) {
  LWindowSpecific::SetCommandId(GetCommandTarget(id), LEventKind::kLostFocus, command);
}

void LWindow::AddTextInput(i32 id, const LTextInputFormat* format, i32 x, i32 y, i32 w) {
  (void)MakeTextInput(this, id, format, LControlFrame(this, x, y, w, kLTextInputHeight), /*bUnplaced=*/false);
}

void LWindow::CreateTextInput(i32 id, const LTextInputFormat* format) {
  (void)MakeTextInput(this, id, format, LUnplacedFrame(kLDefaultControlWidth, kLTextInputHeight),
                      /*bUnplaced=*/true);
}

void LWindow::SetItemText(i32 id, const char* text) {
  LTextFieldSetText(FindControlById(pView, id), text);
}

void LWindow::SetItemTextLong(i32 id, const LStringLongTemplate<char>* text) {
  SetItemText(id, text ? text->c_str() : "");
}

char* LWindow::GetItemTextBuf(i32 id, char* buf, u32 size) const {
  if (!buf || size == 0) return nullptr;
  buf[0] = 0;
  if (!LTextFieldGetText(FindControlById(pView, id), buf, i32(size))) return nullptr;
  return buf;
}

void LWindow::GetItemTextTrimmed(i32 id, char* buf) const {
  GetItemText(id, buf);
  LTrimSpaces(buf);
}

void LWindow::GetItemTextLong(i32 id, LStringLongTemplate<char>* text) const {
  if (!text) return;
  text->Clear();
  (void)LTextFieldGetTextLong(FindControlById(pView, id), text);
}

void LWindow::SetItemInt(i32 id, i32 value) {
  char text[32];
  LFormatToBuffer(text, sizeof(text), "%d", value);
  SetItemText(id, text);
}

i32 LWindow::GetItemInt(i32 id) const {
  return LTextFieldGetInt(FindControlById(pView, id));
}

void LWindow::GetEditSelection(i32 id, i32* start, i32* end) const {
  *start = *end = 0;
  auto* input = dynamic_cast<QLineEdit*>(GetActiveFieldEditor(id));
  if (!input) return;
  const i32 location = input->hasSelectedText() ? i32(input->selectionStart()) : i32(input->cursorPosition());
  const i32 length = input->hasSelectedText() ? i32(input->selectedText().size()) : 0;
  *start = location;
  *end = location + length - 1;
}

void LWindow::SelectEditChar(i32 id, i32 pos) {
  if (auto* input = dynamic_cast<QLineEdit*>(GetActiveFieldEditor(id))) input->setSelection(pos, 1);
}

void LWindow::SetTextInputPrompt(i32 id, const char* text) {
  if (auto* input = LFindControl<LCocoaTextInputImpl>(this, id)) input->setPrompt(text);
}

void LWindow::AddStaticText(i32 id, const char* text, const LStaticTextFormat* format, i32 x, i32 y, i32 w, i32 h) {
  LCocoaTextStaticImpl* label = MakeStaticText(this, id, text, LControlFrame(this, x, y, w, h));
  if (!label || !format) return;
  LTextFieldSetAlignment(label, format->alignment);
  if (format->truncation == 1 || format->truncation == 2) label->setTruncation(format->truncation);
}

void LWindow::CreateStaticText(i32 id, const char* text) {
  // The height of one line: the pixel metric taken as points.
  const i32 h = i32(std::lround(fCharHeight * 1.23));
  (void)MakeStaticText(this, id, text, LUnplacedFrame(8, h));
}

void LWindow::SetStaticText(i32 id, const char* text) {
  if (auto* label = LFindControl<LCocoaTextStaticImpl>(this, id)) LTextFieldSetText(label, text);
}

void LWindow::GetLabelText(i32 id, char* buf) const {
  buf[0] = 0;
  QWidget* control = FindControlById(pView, id);
  if (auto* label = dynamic_cast<LCocoaTextStaticImpl*>(control)) {
    (void)LTextFieldGetText(label, buf, kLTextSize);
  } else if (auto* button = dynamic_cast<LCocoaButtonImpl*>(control)) {
    button->getText(buf);
  }
}

void LWindow::SetStaticTextColor(i32 id, const LRGBColor* colour) {
  if (!colour) return;
  if (auto* label = LFindControl<LCocoaTextStaticImpl>(this, id)) label->setTextColor(LToQColor(*colour));
}

void LWindow::SetStaticBackgroundColor(i32 id, const LGuiSolidBrush* brush) {
  auto* label = LFindControl<LCocoaTextStaticImpl>(this, id);
  if (!label || !brush) return;
  label->setBackgroundColor(LToQColor(brush->colour.rgb), brush->colour.alpha > 0);
}

bool LWindow::IsEditableTextFocused() {
  QWidget* focus = GetFocusedView();
  if (auto* input = qobject_cast<QLineEdit*>(focus)) return !input->isReadOnly();
  if (auto* edit = qobject_cast<QTextEdit*>(focus)) return !edit->isReadOnly();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) return !plain->isReadOnly();
  return false;
}

QWidget* LWindow::GetFocusedView() {
  QWidget* active = QApplication::activeWindow();
  return active ? active->focusWidget() : nullptr;
}
