/*
 * Reads and writes the text of labels and one-line inputs through a plain QWidget pointer, finding
 * the kind of control by casts. The readers share TextOf, which fetches the text as a QString, and
 * then convert it to UTF-8. The integer reader builds on the buffer reader, so it sees the same
 * cut text.
 */
#include "gui/cocoa/LTextFieldAdditions.h"

#include <QLabel>
#include <QLineEdit>

#include <cstdlib>

#include "foundation/LTextRoutines.h"
#include "gui/cocoa/LCocoaTextInputImpl.h"
#include "views/LQStringFromUTF8.h"

namespace {

bool TextOf(const QWidget* view, QString* text) {
  if (auto* label = qobject_cast<const QLabel*>(view)) {
    *text = label->text();
    return true;
  }
  if (auto* edit = qobject_cast<const QLineEdit*>(view)) {
    *text = edit->text();
    return true;
  }
  return false;
}

Qt::Alignment HorizontalAlignment(u32 alignment) {
  if (alignment == 1) return Qt::AlignHCenter;
  if (alignment == 2) return Qt::AlignRight;
  return Qt::AlignLeft;
}

}  // namespace

bool LIsTextField(const QWidget* view) {
  return qobject_cast<const QLabel*>(view) || qobject_cast<const QLineEdit*>(view);
}

bool LTextFieldSetText(QWidget* view, const char* text) {
  const QString value = LQStringFromUTF8(text);
  // Asked before the toolkit's own kinds, so that this input takes the text through its own
  // setText.
  if (auto* input = dynamic_cast<LCocoaTextInputImpl*>(view)) {
    input->setText(text);
    return true;
  }
  if (auto* label = qobject_cast<QLabel*>(view)) {
    label->setText(value);
    return true;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(view)) {
    edit->setText(value);
    return true;
  }
  return false;
}

bool LTextFieldGetText(const QWidget* view, char* buffer, i32 size) {
  if (!buffer || size <= 0) return false;
  // Terminated before the view is looked at, so a failed read still leaves an empty string.
  buffer[0] = 0;
  QString text;
  if (!TextOf(view, &text)) return false;
  LStrCopyN(buffer, text.toUtf8().constData(), u64(size));
  return true;
}

bool LTextFieldGetTextLong(const QWidget* view, LStringLong* text) {
  if (!text) return false;
  text->Clear();
  QString value;
  if (!TextOf(view, &value)) return false;
  text->Assign(value.toUtf8().constData());
  return true;
}

u64 LTextFieldGetTextLength(const QWidget* view) {
  QString text;
  if (!TextOf(view, &text)) return 0;
  return u64(text.toUtf8().size());
}

// A code above 2 changes nothing. A label keeps its vertical alignment, while a line edit is
// centred vertically.
void LTextFieldSetAlignment(QWidget* view, u32 alignment) {
  if (alignment > 2) return;
  if (auto* label = qobject_cast<QLabel*>(view)) {
    label->setAlignment(HorizontalAlignment(alignment) | (label->alignment() & Qt::AlignVertical_Mask));
  } else if (auto* edit = qobject_cast<QLineEdit*>(view)) {
    edit->setAlignment(HorizontalAlignment(alignment) | Qt::AlignVCenter);
  }
}

// Parsing stops at the first character that is no digit, so "12 px" gives 12.
i32 LTextFieldGetInt(const QWidget* view) {
  char buffer[kLTextSize];
  if (!LTextFieldGetText(view, buffer, kLTextSize)) return 0;
  return i32(std::strtol(buffer, nullptr, 10));
}
