/*
 * Adds window commands, paste control and focus movement to line edits by means of event filters,
 * which see an event before the field does and swallow it by returning true. AttachFieldEditors
 * goes through a window's fields and obtains an editor for those it accepts from ForField, then
 * sets whether pasting is refused. LCocoaTextViewDelegate is a separate filter that can limit
 * typed and pasted text to digits.
 */
#include "views/text/LCocoaTextInputFieldEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "gui/LWindow.h"
#include "gui/cocoa/LWindowViewMethods.h"

namespace {

constexpr char kEditorProperty[] = "kestrovaFieldEditor";

}  // namespace

// The field is the editor's parent and so deletes it, which keeps pField valid for the editor's
// whole life.
LCocoaTextInputFieldEditor::LCocoaTextInputFieldEditor(QLineEdit* field) : QObject(field), pField(field) {
  field->installEventFilter(this);
  // The selection looks the same whether or not the window is active.
  QPalette palette = field->palette();
  const QPalette system = QApplication::palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Highlight, system.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(group, QPalette::HighlightedText, system.color(QPalette::Active, QPalette::HighlightedText));
  }
  field->setPalette(palette);
  connect(field, &QLineEdit::editingFinished, this, [this] {
    LWindow* window = LWindow::FromView(pField);
    LWindow* top = window ? window->GetTopLevelWindow() : nullptr;
    if (top && top->View()) top->View()->update();
  });
}

LCocoaTextInputFieldEditor* LCocoaTextInputFieldEditor::ForField(QLineEdit* field) {
  if (!field) return nullptr;
  // The editor is remembered in a property of the field. A second one would install a second
  // filter, and the field's commands would go out twice.
  if (auto* editor = field->property(kEditorProperty).value<LCocoaTextInputFieldEditor*>()) return editor;
  auto* editor = new LCocoaTextInputFieldEditor(field);
  field->setProperty(kEditorProperty, QVariant::fromValue(editor));
  return editor;
}

void LCocoaTextInputFieldEditor::Send(int kind) {
  LWindowSpecific::SendCommandWithKey(pField, LEventKind(kind), LWindow::FromView(pField));
}

// True tells the caller to swallow the event: the window gets the paste command and the field
// inserts nothing.
bool LCocoaTextInputFieldEditor::RefusePaste() {
  if (!bReadFromPasteboardDisabled) return false;
  Send(int(LEventKind::kPaste));
  return true;
}

bool LCocoaTextInputFieldEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched != pField) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Paste)) return RefusePaste();
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        // Tab moves on, Shift-Tab back, and neither types anything.
        const bool bBack = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        QWidget* next = bBack ? pField->previousInFocusChain() : pField->nextInFocusChain();
        // Passes over widgets that do not take focus by Tab. Coming back round to pField means
        // there is no other candidate; the focus then stays, and the key is swallowed all the
        // same.
        while (next && next != pField && !(next->focusPolicy() & Qt::TabFocus)) {
          next = bBack ? next->previousInFocusChain() : next->nextInFocusChain();
        }
        if (next && next != pField) next->setFocus(bBack ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonPress:
      // The middle button pastes the selection on X11, so it is held to the same rule as the
      // shortcut. The button is tested first because RefusePaste sends a command.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton && RefusePaste()) return true;
      Send(int(LEventKind::kTextClick));
      return false;
    case QEvent::FocusIn:
      Send(int(LEventKind::kGotFocus));
      return false;
    case QEvent::FocusOut:
      // Coming back to the field shows no old selection.
      pField->setCursorPosition(0);
      pField->deselect();
      return false;
    default:
      return false;
  }
}

// The replacement is taken or refused whole: "12" passes, "12a" and "-5" do not. Empty text
// passes, so deleting is still possible. The range test also refuses digits of other scripts.
bool LCocoaTextViewDelegate::shouldChangeText(const QString& replacement) const {
  if (!bAllowsPositiveIntegersOnly || replacement.isEmpty()) return true;
  for (QChar c : replacement) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

bool LCocoaTextViewDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->matches(QKeySequence::Paste)) {
    return !shouldChangeText(QApplication::clipboard()->text());
  }
  const QString text = key->text();
  // Keys that type nothing printable, such as arrows and Backspace, go through unchecked.
  if (text.isEmpty() || !text.at(0).isPrint()) return false;
  return !shouldChangeText(text);
}

namespace LWindowTextViews {

// Can be run again on the same window: ForField returns the existing editors, and the paste
// setting is worked out afresh.
void AttachFieldEditors(LWindow* window) {
  if (!window || !window->View()) return;
  for (QLineEdit* field : window->View()->findChildren<QLineEdit*>()) {
    // The fields Qt makes inside other controls (spin boxes, list cells)
    // keep their owners' behaviour; a combo box's field is its own.
    QWidget* holder = field->parentWidget();
    if (holder && holder != window->View() && !qobject_cast<QComboBox*>(holder)) continue;
    LCocoaTextInputFieldEditor* editor = LCocoaTextInputFieldEditor::ForField(field);
    QWidget* commandView = qobject_cast<QComboBox*>(holder) ? holder : field;
    // A paste command set on the view, meaning an id of 0 or more, takes the place of the field's
    // own pasting. For a combo box the id is looked up on the box, not on its inner field.
    editor->setReadFromPasteboardDisabled(LWindowSpecific::GetCommandId(commandView, LEventKind::kPaste) >= 0);
  }
}

}  // namespace LWindowTextViews
