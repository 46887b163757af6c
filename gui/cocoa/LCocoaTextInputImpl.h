#pragma once

#include <QLineEdit>

#include <functional>

#include "foundation/LTypes.h"

class LWindow;
class LCocoaTextFieldFormatter;

// A one-line text input. It reports editing to its window as commands:
// every change (typed or set by the program) sends the command attached to
// the text-changed event kind, or the control's own id when none is
// attached; the first change after the input took the focus sends the
// attached command once more (editing began); losing the focus sends the
// command attached to the lost-focus event kind, or the own id. A right
// click sends the right-click command and shows no menu. Typing that the
// formatter refuses is not taken; when the formatter says why, that text is
// shown as the window's bubble tip at the input on the next turn of the
// event loop.
class LCocoaTextInputImpl : public QLineEdit {
 public:
  LCocoaTextInputImpl(QWidget* parent, const QRect& frame);

  // Sets the text (UTF-8) and reports it as a change, as typing does.
  void setText(const char* text);
  // A read-only flagged input stays not editable when enabled again.
  void setReadOnlyFlag(bool b);
  bool readOnlyFlag() const { return bReadOnlyFlag; }
  void setControlEnabled(bool bEnable);
  void setPrompt(const char* text);
  // Set at every change; only the owner clears it.
  bool isTextChanged() const { return bTextChanged; }
  void setTextChangedFlag(bool b) { bTextChanged = b; }
  bool acceptsFirstResponder() const { return focusPolicy() != Qt::NoFocus; }
  // Replaces the formatter by a number-only one that keeps the maximum
  // text length.
  void setNumberOnly();
  LCocoaTextFieldFormatter* formatter() const { return pFormatter; }
  // Whether editing (typing since the focus came) is under way.
  bool isEditingText() const { return bEditing; }

  // Told after every change and when editing ends (for inputs built on this
  // one, such as numeric up-down inputs).
  std::function<void()> fnOnChanged;
  std::function<void()> fnOnEndEditing;

  LWindow* llibWindow() const;

 protected:
  // Whether the input reports the start of editing and falls back to its
  // own id when no command is attached (password inputs do neither).
  virtual bool HasFullEditingCallbacks() const { return true; }
  void textDidChange();
  void textDidEndEditing();

  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void UserEdited();
  void InputRejected();

  LCocoaTextFieldFormatter* pFormatter = nullptr;
  bool bReadOnlyFlag = false;
  bool bTextChanged = false;
  bool bEditing = false;
};
