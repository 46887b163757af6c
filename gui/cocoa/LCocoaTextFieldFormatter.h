#pragma once

#include <QString>
#include <QValidator>

#include "foundation/LTypes.h"

// The formatter of every text input: passes every text through, except one
// longer than the maximum length when a maximum is set (0 = no limit, as
// the program leaves it). A refusal may carry a message for the user; the
// input shows it at itself.
class LCocoaTextFieldFormatter : public QValidator {
 public:
  explicit LCocoaTextFieldFormatter(QObject* parent = nullptr) : QValidator(parent) {}

  State validate(QString& input, int& pos) const override;

  void setMaximumTextLength(u64 length) { uMaximumTextLength = length; }
  u64 maximumTextLength() const { return uMaximumTextLength; }
  // The message of the last refusal; empty when it gave none.
  const QString& errorDescription() const { return szErrorDescription; }

 protected:
  // Whether the text exceeds the maximum length.
  bool IsTooLong(const QString& input) const;

  u64 uMaximumTextLength = 0;
  mutable QString szErrorDescription;
};
