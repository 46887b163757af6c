#pragma once

#include "gui/cocoa/LCocoaTextFieldFormatter.h"

// The formatter of number-only inputs: while typing it accepts an integer
// (optional sign, digits, blanks around), a lone minus sign and the empty
// text, and refuses anything else with "You can only type a number here.".
// The last accepted text is kept, so an unfinished number such as "-" is
// shown back exactly as typed while editing.
class LNumberValueFormatter : public LCocoaTextFieldFormatter {
 public:
  explicit LNumberValueFormatter(QObject* parent = nullptr) : LCocoaTextFieldFormatter(parent) {}

  State validate(QString& input, int& pos) const override;

  // The text to show while editing: the kept text when there is one, else
  // the value's own text.
  QString editingString(const QString& value) const;
  void clearPartialString() { szPartialString.clear(); }
  // Recorded by up-down inputs; validation does not use it.
  void setMinimumValue(i32 value) { iMinimumValue = value; }
  i32 minimumValue() const { return iMinimumValue; }

 private:
  mutable QString szPartialString;
  i32 iMinimumValue = 0;
};

// Whether text is a whole integer as number inputs take it: blanks, an
// optional sign, at least one digit, blanks.
bool LIsIntegerText(const QString& text);
