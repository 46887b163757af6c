/*
 * Refuses text longer than the maximum, counted in UTF-16 units, and leaves no message when it
 * does.
 */
#include "gui/cocoa/LCocoaTextFieldFormatter.h"

bool LCocoaTextFieldFormatter::IsTooLong(const QString& input) const {
  return uMaximumTextLength > 0 && u64(input.size()) > uMaximumTextLength;
}

QValidator::State LCocoaTextFieldFormatter::validate(QString& input, int& pos) const {
  szErrorDescription.clear();
  return IsTooLong(input) ? Invalid : Acceptable;
}
