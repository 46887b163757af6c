/*
 * Builds a multi-line text control on QTextEdit that filters what the user enters and reports to
 * its window through commands. Printable keys, line breaks and pasted text meet in
 * replaceSelection, which checks the length limit and applies the case or digit filter; setText,
 * setInt and setTextFromFile write straight to the document and skip both. Qt's change signals
 * lead to TextDidChange and SelectionDidChange, which decide whether a command goes out. The
 * focus, mouse and key handlers share the saved and pressed selection ranges, so their order
 * matters.
 */
#include "views/text/LCocoaEditViewImpl.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/LStringLongTemplate.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LQStringFromUTF8.h"

namespace {

// Copies at most size - 1 bytes and then the terminator. Size 0 is turned away first, since the
// subtraction would wrap to a huge count. Size 5 and "hello" give "hell".
void CopyCut(char* buf, u64 size, const QByteArray& text) {
  if (!buf || size == 0) return;
  const u64 n = std::min<u64>(u64(text.size()), size - 1);
  memcpy(buf, text.constData(), n);
  buf[n] = 0;
}

}  // namespace

LCocoaEditViewImpl::LCocoaEditViewImpl(QWidget* parent, const QRect& frame, i64 id, const LEditFlags& flags)
    : QTextEdit(parent),
      bIsUppercase(flags.bUppercase),
      bIsLowercase(flags.bLowercase),
      bIsNumber(flags.bNumber),
      bIsSingleline(flags.bSingleLine),
      bRich(flags.bRichText) {
  setGeometry(frame);
  LSetViewTag(this, id);
  setAcceptRichText(flags.bRichText);
  if (flags.iAlignment >= 0 && flags.iAlignment <= 2) {
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    setAlignment(alignments[flags.iAlignment]);
  }
  setReadOnly(flags.bReadOnly);
  setFrameShape(flags.bBorder ? QFrame::StyledPanel : QFrame::NoFrame);
  setVerticalScroll(flags.bVerticalScroll);
  setHorizontalScroll(flags.bHorizontalScroll);
  // Must follow setReadOnly, which sets the interaction flags anew and would drop the link flag.
  if (flags.bDetectLinks && flags.bRichText)
    setTextInteractionFlags(textInteractionFlags() | Qt::LinksAccessibleByMouse);
  connect(this, &QTextEdit::textChanged, this, [this] { TextDidChange(); });
  connect(this, &QTextEdit::selectionChanged, this, [this] { SelectionDidChange(); });
  connect(this, &QTextEdit::cursorPositionChanged, this, [this] { SelectionDidChange(); });
}

LCocoaEditViewImpl::~LCocoaEditViewImpl() = default;

i64 LCocoaEditViewImpl::tag() const {
  return LGetViewTag(this);
}

// Two signals lead here and one action can raise both, so the range is compared with the last one
// told. A bare caret is an empty range: moving it from 4 to 5 is told as a change.
void LCocoaEditViewImpl::SelectionDidChange() {
  const QTextCursor cursor = textCursor();
  const i32 start = cursor.selectionStart();
  const i32 end = cursor.selectionEnd();
  if (start == iToldStart && end == iToldEnd) return;
  iToldStart = start;
  iToldEnd = end;
  Send(int(LEventKind::kEditSelectionChanged));
}

void LCocoaEditViewImpl::Send(int kind) {
  LWindowSpecific::SendCommandWithKey(this, LEventKind(kind), LWindow::FromView(this));
}

// --- Text ---

void LCocoaEditViewImpl::setText(const char* text) {
  setPlainText(LQStringFromUTF8(text));
}

bool LCocoaEditViewImpl::setTextFromFile(const char* path) {
  QFile file(QString::fromUtf8(path ? path : ""));
  // An unreadable file leaves the text as it was.
  if (!file.open(QIODevice::ReadOnly)) return false;
  setPlainText(QString::fromUtf8(file.readAll()));
  return true;
}

void LCocoaEditViewImpl::setInt(i32 value) {
  setPlainText(QString::number(value));
}

void LCocoaEditViewImpl::getText(char* buf, u64 size) const {
  CopyCut(buf, size, toPlainText().toUtf8());
}

void LCocoaEditViewImpl::getTextLong(LStringLongTemplate<char>* out) const {
  if (out) out->Assign(toPlainText().toUtf8().constData());
}

i32 LCocoaEditViewImpl::getInt() const {
  return i32(std::strtol(toPlainText().toUtf8().constData(), nullptr, 10));
}

void LCocoaEditViewImpl::setPrompt(const char* text) {
  setPlaceholderText(LQStringFromUTF8(text));
}

void LCocoaEditViewImpl::setEnabledState(bool bEnable) {
  if (bEnable == bEnabled) return;
  bEnabled = bEnable;
  // Still settable by the program, and readable; only the user is kept out.
  setReadOnly(!bEnable);
  QPalette palette = this->palette();
  // The widget stays enabled as far as Qt knows and would keep its active colours, so the disabled
  // text colour is put into every colour group.
  palette.setColor(QPalette::Text,
                   QApplication::palette().color(bEnable ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  setPalette(palette);
  update();
}

void LCocoaEditViewImpl::setVerticalScroll(bool bOn) {
  setVerticalScrollBarPolicy(bOn ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void LCocoaEditViewImpl::setHorizontalScroll(bool bOn) {
  setHorizontalScrollBarPolicy(bOn ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setLineWrapMode(bOn ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
}

// A change to plain text without the focus neither sends the command nor sets bIsTextChanged.
// bHandlingTextChange keeps a handler that edits the text from setting off the command again from
// within itself.
void LCocoaEditViewImpl::TextDidChange() {
  if (bHandlingTextChange) return;
  if (!hasFocus() && !bRich) return;
  bIsTextChanged = true;
  bHandlingTextChange = true;
  Send(int(LEventKind::kTextChanged));
  bHandlingTextChange = false;
}

bool LCocoaEditViewImpl::replaceSelection(const QString& replacement) {
  if (!bEnabled || isReadOnly()) return false;
  QTextCursor cursor = textCursor();
  // The length is that of the text with the replacement in place, measured before any filter runs.
  // With a limit of 10 and 3 of 8 characters selected, 5 new ones give 8 - 3 + 5 = 10 and are
  // refused, while 4 give 9 and pass.
  const i64 selected = cursor.selectionEnd() - cursor.selectionStart();
  const i64 length = toPlainText().size() - selected + replacement.size();
  if (length >= i64(uTextMaximumLength)) {
    Send(int(LEventKind::kTextTooLong));
    return false;
  }
  QString text = replacement;
  // The digit filter applies only when neither case flag is set. It keeps 0 to 9 alone, so a line
  // break typed in a number view is dropped too.
  if (bIsUppercase) {
    text = text.toUpper();
  } else if (bIsLowercase) {
    text = text.toLower();
  } else if (bIsNumber) {
    text.removeIf([](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); });
  }
  // A replacement that loses every character still deletes the selection.
  cursor.insertText(text);
  setTextCursor(cursor);
  return true;
}

// --- Lines ---

u64 LCocoaEditViewImpl::getNumberOfLinesBasedOnLineBreaks() const {
  const QString text = toPlainText();
  if (text.isEmpty()) return 0;
  // Breaks plus one, less one when the text ends in a break: "a\nb" and "a\nb\n" both give 2.
  u64 lines = u64(text.count(QLatin1Char('\n'))) + 1;
  if (text.endsWith(QLatin1Char('\n'))) lines--;
  return lines;
}

u64 LCocoaEditViewImpl::getNumberOfLinesWrappedText() const {
  u64 lines = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    if (block.layout()) lines += u64(std::max(0, block.layout()->lineCount()));
  }
  // An empty document still holds one block, so its line count is forced to 0 here.
  return toPlainText().isEmpty() ? 0 : lines;
}

u64 LCocoaEditViewImpl::getCharIndexOfLine(u64 line) const {
  const QString text = toPlainText();
  u64 start = 0;
  for (u64 n = 0; n < line; n++) {
    const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'), qsizetype(start));
    if (lineBreak < 0) return 0;
    start = u64(lineBreak) + 1;
  }
  // A line past the last one (after a final line break) has no characters.
  return start >= u64(text.size()) && line > 0 ? 0 : start;
}

u64 LCocoaEditViewImpl::getLineLength(u64 index) const {
  const QString text = toPlainText();
  if (index > u64(text.size())) return 0;
  // Index 0 is handled apart because lastIndexOf takes a start of -1 as the last character. For
  // "ab\ncd", index 1 has begin 0 and a break at 2, so the length is 3 with the break counted;
  // index 4 has begin 3 and no break, so it is 5 - 3 = 2.
  const qsizetype begin = index == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), qsizetype(index) - 1) + 1;
  const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'), qsizetype(index));
  return u64((lineBreak < 0 ? text.size() : lineBreak + 1) - begin);
}

u64 LCocoaEditViewImpl::getLineFromCharIndex(u64 index) const {
  const QString text = toPlainText();
  if (index >= u64(text.size())) return 0;
  return u64(text.left(qsizetype(index)).count(QLatin1Char('\n')));
}

// --- Events ---

void LCocoaEditViewImpl::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool bBreak = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (bIsSingleline && (bBreak || key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
    event->ignore();
    return;
  }
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    QTextEdit::keyPressEvent(event);
    return;
  }
  const QString text = bBreak ? QStringLiteral("\n") : event->text();
  const bool bTyped = !text.isEmpty() && (bBreak || text.at(0).isPrint()) &&
                      !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
  // Arrows, Backspace and shortcuts keep QTextEdit's own handling. The paste shortcut comes back
  // through insertFromMimeData and so still meets the filters.
  if (!bTyped) {
    QTextEdit::keyPressEvent(event);
    return;
  }
  (void)replaceSelection(text);
  event->accept();
}

// QTextEdit calls this for drops as well as pastes. Only plain text is taken, so formatting in the
// source is not carried over.
void LCocoaEditViewImpl::insertFromMimeData(const QMimeData* source) {
  if (source && source->hasText()) (void)replaceSelection(source->text());
}

void LCocoaEditViewImpl::focusInEvent(QFocusEvent* event) {
  QTextEdit::focusInEvent(event);
  // The text may be shorter than when the focus left: 3..8 saved, with 5 characters now, comes
  // back as 3..5. This precedes the command, so its handler sees the restored selection.
  if (bValidSavedSelectionRange) {
    const int length = int(toPlainText().size());
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(iSavedStart, length));
    cursor.setPosition(std::min(iSavedEnd, length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
  }
  Send(int(LEventKind::kGotFocus));
}

void LCocoaEditViewImpl::focusOutEvent(QFocusEvent* event) {
  iSavedStart = textCursor().selectionStart();
  iSavedEnd = textCursor().selectionEnd();
  bValidSavedSelectionRange = true;
  bLeftSincePress = true;
  Send(int(LEventKind::kLostFocus));
  QTextEdit::focusOutEvent(event);
}

// Puts the selection back after QTextEdit has turned a click inside it into a bare caret. The
// range at the press must equal the saved one, which fails if the selection was changed after the
// focus came back. With 3..8 in both, a caret at 5 or 8 brings back 3..8, and one at 10 stays.
void LCocoaEditViewImpl::KeepSavedSelection() {
  if (iPressStart < 0 || iSavedStart == iSavedEnd) return;
  if (iSavedStart != iPressStart || iSavedEnd != iPressEnd) return;
  QTextCursor cursor = textCursor();
  if (cursor.hasSelection()) return;
  const int caret = cursor.position();
  if (caret < iPressStart || caret > iPressEnd) return;
  cursor.setPosition(iPressStart);
  cursor.setPosition(iPressEnd, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void LCocoaEditViewImpl::mousePressEvent(QMouseEvent* event) {
  if (!bEnabled) return;
  if (event->button() == Qt::RightButton) {
    bValidSavedSelectionRange = false;
    if (LWindowSpecific::SendCommandWithKey(this, LEventKind::kRightClick, LWindow::FromView(this))) return;
    QTextEdit::mousePressEvent(event);
    return;
  }
  bIsDoubleClick = false;
  bIsSelection = false;
  iPressStart = iPressEnd = -1;
  bLeftSincePress = false;
  if (bValidSavedSelectionRange) {
    // Read before QTextEdit handles the press and moves the caret.
    iPressStart = textCursor().selectionStart();
    iPressEnd = textCursor().selectionEnd();
  }
  QTextEdit::mousePressEvent(event);
  KeepSavedSelection();
  // A single click is told once no second click followed it.
  QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] {
    // The flags are read when the timer fires, so a double click or a drag in the meantime cancels
    // the click. With this as the timer's context, a view destroyed before then gets no call.
    if (bIsDoubleClick || bIsSelection || !LWindow::FromView(this)) return;
    // A view the click did not focus takes the focus now; one that a person
    // has left since (Shift+Tab, a click elsewhere) is not pulled back, or the
    // keys typed after leaving would land in it.
    if (!hasFocus() && !bLeftSincePress) setFocus(Qt::MouseFocusReason);
    Send(int(LEventKind::kClick));
  });
}

void LCocoaEditViewImpl::mouseMoveEvent(QMouseEvent* event) {
  QTextEdit::mouseMoveEvent(event);
  // Dragging out a selection is not a click.
  if ((event->buttons() & Qt::LeftButton) && textCursor().hasSelection()) bIsSelection = true;
}

void LCocoaEditViewImpl::mouseReleaseEvent(QMouseEvent* event) {
  if (!bEnabled) return;
  // The click ends here: a release inside a selection would put the caret
  // there.
  QTextEdit::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // Tried again because the release can collapse the selection too. Both ranges are dropped
  // afterwards, so the next click places the caret normally.
  KeepSavedSelection();
  iPressStart = iPressEnd = -1;
  bValidSavedSelectionRange = false;
}

void LCocoaEditViewImpl::keyReleaseEvent(QKeyEvent* event) {
  // Once a key has been used, the next press records no range to keep.
  bValidSavedSelectionRange = false;
  QTextEdit::keyReleaseEvent(event);
}

void LCocoaEditViewImpl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!bEnabled) return;
  bIsDoubleClick = true;
  QTextEdit::mouseDoubleClickEvent(event);
  Send(int(LEventKind::kEditDoubleClick));
}
