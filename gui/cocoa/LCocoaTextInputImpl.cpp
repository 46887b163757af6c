/*
 * Turns the events of a line edit into window commands. Typing that the validator lets through
 * arrives in UserEdited, the program's text in setText, and both go on to textDidChange; losing
 * the focus leads to textDidEndEditing. These two look up the attached command, fall back to the
 * control's tag where HasFullEditingCallbacks allows it, send, and then call the owner's function.
 * bEditing is shared between them: typing sets it, gaining the focus or ending the editing clears
 * it.
 */
#include "gui/cocoa/LCocoaTextInputImpl.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTimer>

#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LNumberValueFormatter.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LQStringFromUTF8.h"

LCocoaTextInputImpl::LCocoaTextInputImpl(QWidget* parent, const QRect& frame) : QLineEdit(parent) {
  setGeometry(frame);
  setFrame(true);
  pFormatter = new LCocoaTextFieldFormatter(this);
  setValidator(pFormatter);
  connect(this, &QLineEdit::textEdited, this, [this] { UserEdited(); });
  connect(this, &QLineEdit::inputRejected, this, [this] { InputRejected(); });
}

LWindow* LCocoaTextInputImpl::llibWindow() const {
  return LWindow::FromView(const_cast<LCocoaTextInputImpl*>(this));
}

void LCocoaTextInputImpl::setText(const char* text) {
  {
    // The program's text is taken as it is, then reported like typing.
    const QSignalBlocker quiet(this);
    QLineEdit::setText(LQStringFromUTF8(text));
  }
  if (auto* numbers = dynamic_cast<LNumberValueFormatter*>(pFormatter)) numbers->clearPartialString();
  // Setting text does not emit textEdited, so the change is reported here and bEditing stays as it
  // was.
  textDidChange();
}

void LCocoaTextInputImpl::setReadOnlyFlag(bool b) {
  bReadOnlyFlag = b;
  if (b) setReadOnly(true);
}

void LCocoaTextInputImpl::setControlEnabled(bool bEnable) {
  setEnabled(bEnable);
  if (!bReadOnlyFlag) setReadOnly(!bEnable);
  update();
}

void LCocoaTextInputImpl::setPrompt(const char* text) {
  setPlaceholderText(LQStringFromUTF8(text));
}

void LCocoaTextInputImpl::setNumberOnly() {
  auto* numbers = new LNumberValueFormatter(this);
  numbers->setMaximumTextLength(pFormatter ? pFormatter->maximumTextLength() : 0);
  // The new formatter is installed before the old one is deleted, so the line edit is not left
  // with a deleted validator.
  setValidator(numbers);
  delete pFormatter;
  pFormatter = numbers;
}

void LCocoaTextInputImpl::UserEdited() {
  if (!bEditing && HasFullEditingCallbacks()) {
    // Set before sending, so a handler that asks isEditingText already gets true.
    bEditing = true;
    (void)LWindowSpecific::SendCommandWithKey(this, LEventKind::kTextChanged, llibWindow());
  }
  textDidChange();
}

void LCocoaTextInputImpl::textDidChange() {
  LWindow* window = llibWindow();
  if (window) window->HideBubbleTip();
  bTextChanged = true;
  i32 command = LWindowSpecific::GetCommandId(this, LEventKind::kTextChanged);
  // A password input with nothing attached keeps the negative command here.
  if (command < 0 && HasFullEditingCallbacks()) command = i32(LGetViewTag(this));
  (void)LWindowSpecific::SendCommand(this, command, window);
  if (fnOnChanged) fnOnChanged();
}

void LCocoaTextInputImpl::textDidEndEditing() {
  bEditing = false;
  i32 command = LWindowSpecific::GetCommandId(this, LEventKind::kLostFocus);
  if (command < 0 && HasFullEditingCallbacks()) command = i32(LGetViewTag(this));
  (void)LWindowSpecific::SendCommand(this, command, llibWindow());
  if (fnOnEndEditing) fnOnEndEditing();
}

void LCocoaTextInputImpl::InputRejected() {
  if (!pFormatter || pFormatter->errorDescription().isEmpty()) return;
  // Copied now, because the next validation clears the formatter's message before the timer may
  // run.
  const QByteArray message = pFormatter->errorDescription().toUtf8();
  // After the keystroke is fully handled; dropped with the input.
  QTimer::singleShot(0, this, [this, message] {
    LWindow* window = llibWindow();
    if (window && window->IsCreated()) window->ShowBubbleTipAtControl(i32(LGetViewTag(this)), message.constData());
  });
}

void LCocoaTextInputImpl::focusInEvent(QFocusEvent* event) {
  // Coming back from the background or a menu starts afresh too: focusOutEvent left bEditing set,
  // and the next typed change counts as a first one again.
  bEditing = false;
  QLineEdit::focusInEvent(event);
}

void LCocoaTextInputImpl::focusOutEvent(QFocusEvent* event) {
  // The window going to the background or a menu opening does not end the
  // editing; every other loss of the focus does.
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) textDidEndEditing();
  QLineEdit::focusOutEvent(event);
}

void LCocoaTextInputImpl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    (void)LWindowSpecific::SendCommandWithKey(this, LEventKind::kRightClick, llibWindow());
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void LCocoaTextInputImpl::contextMenuEvent(QContextMenuEvent* event) {
  // Accepting without calling the base class suppresses the standard edit menu and keeps the event
  // from reaching the parent.
  event->accept();
}
