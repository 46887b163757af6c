#pragma once

#include <QObject>

#include "foundation/LTypes.h"

class LWindow;
class QLineEdit;

// The editing behaviour every one-line text input of a window shares while
// it is edited: the selection always shows in the system's selection
// colours, a field with a paste command attached refuses pasting and sends
// that command instead, a click sends the field's click command, taking the
// focus its focus command, leaving it collapses the selection to the start
// (coming back shows no old selection) and redraws the window, and Tab and
// Shift-Tab move between fields without typing anything. Undo is the
// field's own. One editor per field, owned by the field.
class LCocoaTextInputFieldEditor : public QObject {
 public:
  // The field's editor, made on first use.
  static LCocoaTextInputFieldEditor* ForField(QLineEdit* field);
  bool readFromPasteboardDisabled() const { return bReadFromPasteboardDisabled; }
  void setReadFromPasteboardDisabled(bool b) { bReadFromPasteboardDisabled = b; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit LCocoaTextInputFieldEditor(QLineEdit* field);
  // True when the paste was refused.
  bool RefusePaste();
  void Send(int kind);

  QLineEdit* pField;
  bool bReadFromPasteboardDisabled = false;
};

// Keeps a text field to the digits 0 to 9 while set: a change whose text
// holds anything else is refused whole; deletions always go through.
class LCocoaTextViewDelegate : public QObject {
 public:
  explicit LCocoaTextViewDelegate(QObject* parent) : QObject(parent) {}
  bool allowsPositiveIntegersOnly() const { return bAllowsPositiveIntegersOnly; }
  void setAllowsPositiveIntegersOnly(bool b) { bAllowsPositiveIntegersOnly = b; }
  // Whether a change replacing text with replacement is accepted.
  bool shouldChangeText(const QString& replacement) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool bAllowsPositiveIntegersOnly = false;
};

namespace LWindowTextViews {
// Gives every one-line text input of the window its field editor; a field
// with a paste command attached refuses pasting.
void AttachFieldEditors(LWindow* window);
}  // namespace LWindowTextViews
