/*
 * Checks number input as it is edited and remembers the last non-empty text it accepted, so that
 * editingString can give that back in place of the value's text.
 */
#include "gui/cocoa/LNumberValueFormatter.h"

namespace {

constexpr char kNotANumber[] = "You can only type a number here.";

}  // namespace

bool LIsIntegerText(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text.at(i).isSpace()) ++i;
  if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) ++i;
  const qsizetype firstDigit = i;
  while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9') ++i;
  // No digit was passed: for "+" both i and firstDigit are 1, so a bare sign is no integer.
  if (i == firstDigit) return false;
  while (i < n && text.at(i).isSpace()) ++i;
  return i == n;
}

QValidator::State LNumberValueFormatter::validate(QString& input, int& pos) const {
  szErrorDescription.clear();
  if (input.isEmpty()) return Acceptable;
  if (IsTooLong(input)) return Invalid;
  // A lone minus has no digit and would fail the integer test, so it is let through by itself.
  if (input != QStringLiteral("-") && !LIsIntegerText(input)) {
    szErrorDescription = QString::fromLatin1(kNotANumber);
    return Invalid;
  }
  szPartialString = input;
  return Acceptable;
}

QString LNumberValueFormatter::editingString(const QString& value) const {
  if (!szPartialString.isNull()) return szPartialString;
  return value;
}
