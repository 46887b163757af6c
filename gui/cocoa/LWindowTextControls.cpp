// The control API by id: operations on any control, text inputs and static
// texts.
#include "gui/LWindowControls.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cmath>
#include <cstdio>

#include "foundation/LFormat.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LControlKinds.h"
#include "gui/LScrollView.h"
#include "gui/cocoa/LCocoaButtonImpl.h"
#include "gui/cocoa/LCocoaHyperLinkImpl.h"
#include "gui/cocoa/LCocoaTextInputImpl.h"
#include "gui/cocoa/LCocoaTextInputPasswdImpl.h"
#include "gui/cocoa/LCocoaTextStaticImpl.h"
#include "gui/cocoa/LControlPlacement.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LCustomCocoaScrollView.h"
#include "gui/cocoa/LTextFieldAdditions.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LGuiBrush.h"
#include "views/LGuiColor.h"

namespace {

// Shared by AddTextInput and CreateTextInput, which differ in the frame and in bUnplaced. The id
// and the format are set before the input is shown. Gives null when the window has no view.
LCocoaTextInputImpl* MakeTextInput(LWindowControls* window, i32 id, const LTextInputFormat* format, const QRect& frame,
                                   bool bUnplaced) {
  if (!window->View()) return nullptr;
  // Stands in for a null format. It is declared outside the condition because format points to it
  // until the function returns.
  const LTextInputFormat plain;
  if (!format) format = &plain;
  LCocoaTextInputImpl* input = format->password ? new LCocoaTextInputPasswdImpl(window->View(), frame)
                                                : new LCocoaTextInputImpl(window->View(), frame);
  LSetViewTag(input, id);
  LTextFieldSetAlignment(input, format->alignment);
  if (format->numberOnly) input->setNumberOnly();
  // A password input ignores the read-only setting of its format.
  if (format->readOnly && !format->password) {
    input->setReadOnly(true);
    // Made unplaced for a later layout, the input stays read-only even when
    // it is enabled again.
    if (bUnplaced) input->setReadOnlyFlag(true);
  }
  LShowAddedControl(input);
  return input;
}

// Makes the label for both the placed and the unplaced static texts; the callers add alignment and
// truncation afterwards, and must expect null when there is no view.
LCocoaTextStaticImpl* MakeStaticText(LWindowControls* window, i32 id, const char* text, const QRect& frame) {
  if (!window->View()) return nullptr;
  auto* label = new LCocoaTextStaticImpl(window->View(), frame);
  LSetViewTag(label, id);
  LTextFieldSetText(label, text);
  LShowAddedControl(label);
  return label;
}

}  // namespace

void LWindowControls::SetItemRect(i32 id, i32 x, i32 y, i32 w, i32 h) {
  // Qt's controls draw their visible shape within their frame, so the frame
  // is the rectangle the layouts compute, without platform insets.
  QWidget* control = FindControlById(View(), id);
  if (!control) return;
  // A scroll container with a scroll host is placed by its host, which
  // fits the document to it.
  if (auto* container = dynamic_cast<LCustomCocoaScrollView*>(control); container && container->llibScrollView()) {
    // The host sets the container's frame, so the direct placement below must be skipped.
    container->llibScrollView()->SetRect(x, y, w, h);
    return;
  }
  SetViewFrame(control, x, y, w, h);
}

void LWindowControls::SetItemWidth(i32 id, i32 w) {
  i32 x = 0, y = 0, oldW = 0, h = 0;
  // Position and height are read back and passed on unchanged. When the rectangle can't be read,
  // the control is left as it is.
  if (!GetItemRect(id, &x, &y, &oldW, &h)) return;
  SetItemRect(id, x, y, w, h);
}

void LWindowControls::ShowItem(i32 id, bool bShow) {
  ShowView(FindControlById(View(), id), bShow);
}

void LWindowControls::EnableControl(i32 id, bool bEnable) {
  EnableView(FindControlById(View(), id), bEnable);
}

// Inputs and static texts have an enabled state of their own, which is set through
// setControlEnabled, so they must be caught before the general Qt call. A null view is ignored,
// which lets EnableControl pass on a failed lookup.
void LWindowControls::EnableView(QWidget* view, bool bEnable) {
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

void LWindowControls::SetFocus(i32 id) {
  if (QWidget* control = FindControlById(View(), id)) control->setFocus(Qt::OtherFocusReason);
}

bool LWindowControls::IsEditing(i32 id) const {
  QWidget* control = FindControlById(View(), id);
  if (!control) return false;
  if (auto* input = dynamic_cast<LCocoaTextInputImpl*>(control)) return input->hasFocus();
  // Controls other than text inputs must also accept focus by policy to count as being edited.
  return control->hasFocus() && control->focusPolicy() != Qt::NoFocus;
}

// Finds the widget that commands are registered on, which need not be the one carrying the id. The
// control's kind is asked first, then the widget inside a scroll container is taken, and otherwise
// the control itself. The setters for text, focus and date commands all go through here, so they
// agree on the widget.
QWidget* LWindowControls::GetCommandTarget(i32 id) const {
  QWidget* control = FindControlById(View(), id);
  if (QWidget* target = LControlKindCommandTarget(control)) return target;
  if (auto* container = dynamic_cast<LCustomCocoaScrollView*>(control); container && container->widget())
    return container->widget();
  return control;
}

QWidget* LWindowControls::GetActiveFieldEditor(i32 id) const {
  // The input edits its text itself; it is its own editor while focused.
  auto* input = LFindControl<QLineEdit>(this, id);
  // Only a focused QLineEdit qualifies. GetEditSelection and SelectEditChar rely on this and leave
  // unfocused or multi-line controls alone.
  return input && input->hasFocus() ? input : nullptr;
}

void LWindowControls::SetTextChangeCommand(i32 id, i32 command) {
  LWindowSpecific::SetCommandId(GetCommandTarget(id), LEventKind::kTextChanged, command);
}

void LWindowControls::SetLostFocusCommand(i32 id, i32 command) {
  LWindowSpecific::SetCommandId(GetCommandTarget(id), LEventKind::kLostFocus, command);
}

void LWindowControls::AddTextInput(i32 id, const LTextInputFormat* format, i32 x, i32 y, i32 w) {
  (void)MakeTextInput(this, id, format, LControlFrame(this, x, y, w, kLTextInputHeight), /*bUnplaced=*/false);
}

// The size given here is a placeholder until the layout places the input, for example through
// SetItemRect. Unlike AddTextInput, it makes a read-only format stick when the input is enabled
// again.
void LWindowControls::CreateTextInput(i32 id, const LTextInputFormat* format) {
  (void)MakeTextInput(this, id, format, LUnplacedFrame(kLDefaultControlWidth, kLTextInputHeight),
                      /*bUnplaced=*/true);
}

void LWindowControls::SetItemText(i32 id, const char* text) {
  QWidget* control = FindControlById(View(), id);
  // Kinds with their own way of setting text report true; whatever is left is treated as a text
  // field.
  if (LControlKindSetText(control, text)) return;
  LTextFieldSetText(control, text);
}

void LWindowControls::SetItemTextLong(i32 id, const LStringLongTemplate<char>* text) {
  // A null string clears the text.
  SetItemText(id, text ? text->c_str() : "");
}

// A null buffer or zero size returns null at once. Otherwise the buffer is terminated before the
// lookup, and null then means that the control gave no text.
char* LWindowControls::GetItemTextBuf(i32 id, char* buf, u32 size) const {
  if (!buf || size == 0) return nullptr;
  buf[0] = 0;
  QWidget* control = FindControlById(View(), id);
  LStringLong text;
  if (LControlKindGetText(control, &text)) {
    // The text is read whole and then cut to the caller's size, since this path does not know its
    // length beforehand.
    LStrCopyN(buf, text.c_str(), size);
    return buf;
  }
  if (!LTextFieldGetText(control, buf, i32(size))) return nullptr;
  return buf;
}

void LWindowControls::GetItemTextTrimmed(i32 id, char* buf) const {
  // Trimming works in the caller's buffer, which must therefore be as large as GetItemText
  // requires.
  GetItemText(id, buf);
  LTrimSpaces(buf);
}

void LWindowControls::GetItemTextLong(i32 id, LStringLongTemplate<char>* text) const {
  if (!text) return;
  // Cleared first, so that text from an earlier use does not survive a failed read.
  text->Clear();
  QWidget* control = FindControlById(View(), id);
  if (LControlKindGetText(control, text)) return;
  (void)LTextFieldGetTextLong(control, text);
}

void LWindowControls::SetItemInt(i32 id, i32 value) {
  // The longest value, -2147483648, takes 11 characters and a terminator, well within 32.
  char text[32];
  LFormatToBuffer(text, sizeof(text), "%d", value);
  SetItemText(id, text);
}

i32 LWindowControls::GetItemInt(i32 id) const {
  return LTextFieldGetInt(FindControlById(View(), id));
}

void LWindowControls::GetEditSelection(i32 id, i32* start, i32* end) const {
  *start = *end = 0;
  auto* input = dynamic_cast<QLineEdit*>(GetActiveFieldEditor(id));
  if (!input) return;
  const i32 location = input->hasSelectedText() ? i32(input->selectionStart()) : i32(input->cursorPosition());
  // The end is inclusive. Characters 3 to 5 selected give start 3, length 3 and end 5. With no
  // selection the length is 0 and the end lies one before the start: a cursor at 4 gives 4 and 3.
  const i32 length = input->hasSelectedText() ? i32(input->selectedText().size()) : 0;
  *start = location;
  *end = location + length - 1;
}

void LWindowControls::SelectEditChar(i32 id, i32 pos) {
  // Selects the single character at pos, and only while the input has the focus.
  if (auto* input = dynamic_cast<QLineEdit*>(GetActiveFieldEditor(id))) input->setSelection(pos, 1);
}

void LWindowControls::SetTextInputPrompt(i32 id, const char* text) {
  if (auto* input = LFindControl<LCocoaTextInputImpl>(this, id)) input->setPrompt(text);
}

void LWindowControls::AddStaticText(i32 id, const char* text, const LStaticTextFormat* format, i32 x, i32 y, i32 w,
                                    i32 h) {
  LCocoaTextStaticImpl* label = MakeStaticText(this, id, text, LControlFrame(this, x, y, w, h));
  if (!label || !format) return;
  LTextFieldSetAlignment(label, format->alignment);
  // Other truncation values leave the label's default in place.
  if (format->truncation == 1 || format->truncation == 2) label->setTruncation(format->truncation);
}

void LWindowControls::CreateStaticText(i32 id, const char* text) {
  // The height of one line: the pixel metric taken as points.
  const i32 h = i32(std::lround(CharHeight() * 1.23));
  (void)MakeStaticText(this, id, text, LUnplacedFrame(8, h));
}

void LWindowControls::CreateStaticTextWithFormat(i32 id, const char* text, const LStaticTextFormat* format) {
  CreateStaticText(id, text);
  // CreateStaticText returns nothing, so the new label is looked up by its id. It is null when the
  // window has no view.
  auto* label = LFindControl<LCocoaTextStaticImpl>(this, id);
  if (!label || !format) return;
  // An alignment above 2 is skipped here, whereas AddStaticText passes the value on as it is.
  if (format->alignment <= 2) LTextFieldSetAlignment(label, format->alignment);
  if (format->truncation == 1 || format->truncation == 2) label->setTruncation(format->truncation);
}

void LWindowControls::SetStaticText(i32 id, const char* text) {
  // Narrower than SetItemText: an id that belongs to another kind of control is ignored.
  if (auto* label = LFindControl<LCocoaTextStaticImpl>(this, id)) LTextFieldSetText(label, text);
}

// Reads static texts, hyperlinks and buttons; any other control, or none, gives an empty string.
// The buffer must hold kLTextSize bytes, the size the text is read with. The measuring functions
// take their text from here.
void LWindowControls::GetLabelText(i32 id, char* buf) const {
  buf[0] = 0;
  QWidget* control = FindControlById(View(), id);
  if (dynamic_cast<LCocoaTextStaticImpl*>(control) || dynamic_cast<LCocoaHyperLinkImpl*>(control)) {
    (void)LTextFieldGetText(control, buf, kLTextSize);
  } else if (auto* button = dynamic_cast<LCocoaButtonImpl*>(control)) {
    button->getText(buf);
  }
}

void LWindowControls::SetStaticTextColor(i32 id, const LRGBColor* colour) {
  if (!colour) return;
  if (auto* label = LFindControl<LCocoaTextStaticImpl>(this, id)) label->setTextColor(LToQColor(*colour));
}

void LWindowControls::SetStaticBackgroundColor(i32 id, const LGuiSolidBrush* brush) {
  auto* label = LFindControl<LCocoaTextStaticImpl>(this, id);
  if (!label || !brush) return;
  // An alpha of 0 switches the background off through the second argument, though the colour is
  // still passed.
  label->setBackgroundColor(LToQColor(brush->colour.rgb), brush->colour.alpha > 0);
}

// A focused read-only editor does not count. With no focused widget all three casts give null and
// the answer is false.
bool LWindowControls::IsEditableTextFocused() {
  QWidget* focus = GetFocusedView();
  if (auto* input = qobject_cast<QLineEdit*>(focus)) return !input->isReadOnly();
  if (auto* edit = qobject_cast<QTextEdit*>(focus)) return !edit->isReadOnly();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) return !plain->isReadOnly();
  return false;
}

QWidget* LWindowControls::GetFocusedView() {
  QWidget* active = QApplication::activeWindow();
  // There is no active window while another application is in front, so callers must expect null.
  return active ? active->focusWidget() : nullptr;
}
