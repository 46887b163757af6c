// The edit view's character and paragraph formats over ranges of its text,
// each change a step of the view's own undo.
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cstring>

#include "views/text/LCocoaEditViewImpl.h"

namespace {

// A format with the properties set sets; merged, it changes only those.
QTextCharFormat Chars(const std::function<void(QTextCharFormat&)>& set) {
  QTextCharFormat format;
  set(format);
  return format;
}

// The paragraph counterpart of Chars. The function runs before this returns, so callers can pass
// lambdas that capture their own parameters by reference.
QTextBlockFormat Blocks(const std::function<void(QTextBlockFormat&)>& set) {
  QTextBlockFormat format;
  set(format);
  return format;
}

}  // namespace

// Both ends are held to the text, as a cursor can't be placed beyond it. In a text of 10, location
// 8 with length 5 selects 8 to 10, and location 12 gives an empty cursor at 10. The cursor is a
// separate one, so the user's own selection stays where it is.
QTextCursor LCocoaEditViewImpl::RangeCursor(u64 location, u64 length) const {
  QTextCursor cursor(document());
  const int end = int(std::min<u64>(location + length, u64(toPlainText().size())));
  cursor.setPosition(std::min(int(location), end));
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  return cursor;
}

// A caret at 5 reports location 4 and length 1, a caret at 0 reports 0 and 1, and an empty text
// reports 0 and 0. A length of 1 is therefore no proof that something is selected.
void LCocoaEditViewImpl::getSelectionRange(u64* location, u64* length) const {
  const QTextCursor cursor = textCursor();
  const int size = int(toPlainText().size());
  if (cursor.hasSelection() || size == 0) {
    *location = u64(cursor.selectionStart());
    *length = u64(cursor.selectionEnd() - cursor.selectionStart());
    return;
  }
  // A caret stands for the character before it (the first one at the start).
  *location = u64(std::max(0, cursor.position() - 1));
  *length = 1;
}

// Only the colours change; the selection itself stays, so it can be shown again later.
void LCocoaEditViewImpl::showSelection(bool bShow, bool bFocused) {
  QPalette palette = this->palette();
  // The default palette supplies the colours, since the view's own may still hold the transparent
  // or grey ones of an earlier call.
  const QPalette system;
  if (!bShow) {
    palette.setColor(QPalette::Highlight, Qt::transparent);
    palette.setColor(QPalette::HighlightedText, system.color(QPalette::Text));
  } else {
    palette.setColor(QPalette::Highlight, bFocused ? system.color(QPalette::Highlight) : QColor(Qt::lightGray));
    palette.setColor(QPalette::HighlightedText, system.color(QPalette::HighlightedText));
  }
  setPalette(palette);
}

// The first selected character is the reference, and whole formats are compared, so a difference
// in colour alone is enough for false.
bool LCocoaEditViewImpl::isSelectionSameCharProperties() const {
  const QTextCursor cursor = textCursor();
  const QTextCharFormat first = FormatAt(u64(cursor.selectionStart()), 1);
  return EveryChar(u64(cursor.selectionStart()), u64(cursor.selectionEnd() - cursor.selectionStart()),
                   [&first](const QTextCharFormat& format) { return format == first; });
}

// The first character speaks for the whole range. Qt's charFormat describes the character before
// the cursor, hence location + 1: for location 3 the cursor goes to 4. With length 0 the answer is
// the format that typed text would take.
QTextCharFormat LCocoaEditViewImpl::FormatAt(u64 location, u64 length) const {
  if (length == 0) return currentCharFormat();
  QTextCursor cursor(document());
  cursor.setPosition(int(std::min<u64>(location + 1, u64(toPlainText().size()))));
  return cursor.charFormat();
}

// Stops at the first character that fails the test. A range that starts at or past the end of the
// text has nothing to test and gives true.
bool LCocoaEditViewImpl::EveryChar(u64 location, u64 length,
                                   const std::function<bool(const QTextCharFormat&)>& test) const {
  if (length == 0) return test(currentCharFormat());
  const u64 end = std::min<u64>(location + length, u64(toPlainText().size()));
  QTextCursor cursor(document());
  for (u64 at = location; at < end; at++) {
    cursor.setPosition(int(at + 1));
    if (!test(cursor.charFormat())) return false;
  }
  return true;
}

// The merge leaves properties that the format doesn't carry as they were. With length 0 the
// location is ignored and the view's current format changes, which applies to text typed next, or
// to the selection if there is one.
void LCocoaEditViewImpl::ApplyCharFormat(const QTextCharFormat& format, u64 location, u64 length) {
  if (length == 0) {
    mergeCurrentCharFormat(format);
    return;
  }
  // One edit block is one step of undo.
  QTextCursor cursor = RangeCursor(location, length);
  cursor.beginEditBlock();
  cursor.mergeCharFormat(format);
  cursor.endEditBlock();
}

// Turning bold off writes the normal weight explicitly, because a merge can set a property but not
// take one away.
void LCocoaEditViewImpl::setBold(bool b, u64 location, u64 length) {
  ApplyCharFormat(Chars([&](QTextCharFormat& f) { f.setFontWeight(b ? QFont::Bold : QFont::Normal); }), location,
                  length);
}

void LCocoaEditViewImpl::setItalic(bool b, u64 location, u64 length) {
  ApplyCharFormat(Chars([&](QTextCharFormat& f) { f.setFontItalic(b); }), location, length);
}

void LCocoaEditViewImpl::setUnderline(bool b, u64 location, u64 length) {
  ApplyCharFormat(Chars([&](QTextCharFormat& f) { f.setFontUnderline(b); }), location, length);
}

void LCocoaEditViewImpl::setStrikeOut(bool b, u64 location, u64 length) {
  ApplyCharFormat(Chars([&](QTextCharFormat& f) { f.setFontStrikeOut(b); }), location, length);
}

void LCocoaEditViewImpl::setFontSize(double size, u64 location, u64 length) {
  ApplyCharFormat(Chars([&](QTextCharFormat& f) { f.setFontPointSize(size); }), location, length);
}

void LCocoaEditViewImpl::setFont(const char* family, u64 location, u64 length) {
  ApplyCharFormat(Chars([&](QTextCharFormat& f) { f.setFontFamilies({QString::fromUtf8(family ? family : "")}); }),
                  location, length);
}

void LCocoaEditViewImpl::setFontColor(const QColor* colour, u64 location, u64 length) {
  const QColor shown = colour ? *colour : QColor(Qt::black);
  // Read before the change is applied; afterwards it would equal the new colour and the comparison
  // below could not tell a change.
  const QColor before = getFontColorForRange(location, length);
  QTextCharFormat format;
  format.setForeground(shown);
  // Underlines carry a colour of their own, so it is set along with the text's to keep the two
  // alike.
  format.setUnderlineColor(shown);
  ApplyCharFormat(format, location, length);
  if (shown != before) TextDidChange();
}

// A null colour means no background at all, which takes another path from setting one.
void LCocoaEditViewImpl::setBackColor(const QColor* colour, u64 location, u64 length) {
  if (colour) {
    QTextCharFormat format;
    format.setBackground(*colour);
    ApplyCharFormat(format, location, length);
    return;
  }
  if (length == 0) {
    // setCurrentCharFormat replaces the whole format, so it starts from a copy of the current one
    // to keep font, weight and the rest.
    QTextCharFormat format = currentCharFormat();
    format.clearBackground();
    setCurrentCharFormat(format);
    return;
  }
  // Removing a property is no merge: each run is rewritten without it.
  QTextCursor cursor = RangeCursor(location, length);
  // Edit blocks belong to the document, so the changes made through the other cursors below are
  // gathered into this one undo step.
  cursor.beginEditBlock();
  const u64 end = std::min<u64>(location + length, u64(toPlainText().size()));
  // Characters go one at a time because setCharFormat replaces everything: one format over a range
  // with a bold and a plain letter would make both alike.
  for (u64 at = location; at < end; at++) {
    QTextCursor one(document());
    one.setPosition(int(at));
    one.setPosition(int(at + 1), QTextCursor::KeepAnchor);
    QTextCharFormat format = one.charFormat();
    format.clearBackground();
    one.setCharFormat(format);
  }
  cursor.endEditBlock();
}

bool LCocoaEditViewImpl::getBoldForRange(u64 location, u64 length) const {
  // Weights heavier than bold count as bold too, and one lighter character makes the answer false.
  return EveryChar(location, length, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; });
}

bool LCocoaEditViewImpl::getItalicForRange(u64 location, u64 length) const {
  return EveryChar(location, length, [](const QTextCharFormat& f) { return f.fontItalic(); });
}

bool LCocoaEditViewImpl::getUnderlineForRange(u64 location, u64 length) const {
  return EveryChar(location, length, [](const QTextCharFormat& f) { return f.fontUnderline(); });
}

bool LCocoaEditViewImpl::getStrikeOutForRange(u64 location, u64 length) const {
  return EveryChar(location, length, [](const QTextCharFormat& f) { return f.fontStrikeOut(); });
}

double LCocoaEditViewImpl::getFontSizeForRange(u64 location, u64 length) const {
  const QTextCharFormat format = FormatAt(location, length);
  // Text without a point size of its own reads as 0 here, and the view's font then gives the size.
  return format.fontPointSize() > 0 ? format.fontPointSize() : font().pointSizeF();
}

QColor LCocoaEditViewImpl::getFontColorForRange(u64 location, u64 length) const {
  const QTextCharFormat format = FormatAt(location, length);
  return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor(Qt::black);
}

// An invalid colour means that no background is set, which a caller can tell from a real one with
// isValid.
QColor LCocoaEditViewImpl::getBackColorForRange(u64 location, u64 length) const {
  const QTextCharFormat format = FormatAt(location, length);
  return format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color() : QColor();
}

// Gives the family only if the whole range shares it. The buffer must hold kLTextSize bytes;
// longer names are cut to leave room for the closing zero.
bool LCocoaEditViewImpl::getFontForRange(u64 location, u64 length, char* buf) const {
  // Cleared first, so a mixed range leaves an empty string behind.
  buf[0] = 0;
  // Characters with no family set count as the view's own font, so they match others that name
  // that same family.
  auto familyOf = [this](const QTextCharFormat& f) {
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? font().family() : families.front();
  };
  const QString first = familyOf(FormatAt(location, length));
  if (!EveryChar(location, length, [&](const QTextCharFormat& f) { return familyOf(f) == first; })) return false;
  const QByteArray text = first.toUtf8();
  const size_t n = std::min<size_t>(size_t(text.size()), kLTextSize - 1);
  memcpy(buf, text.constData(), n);
  buf[n] = 0;
  // A null family given to setFont is stored as an empty name, and reading it back ends here with
  // false.
  return !first.isEmpty();
}

// --- Paragraphs ---

void LCocoaEditViewImpl::ApplyBlockFormat(const QTextBlockFormat& format, u64 location, u64 length) {
  // Qt applies a block format to each paragraph the selection touches, even partly. Length 0
  // therefore needs no case of its own: it changes the paragraph that holds the location.
  QTextCursor cursor = RangeCursor(location, length);
  cursor.beginEditBlock();
  cursor.mergeBlockFormat(format);
  cursor.endEditBlock();
}

void LCocoaEditViewImpl::setFirstLineHeadIndent(float indent, u64 location, u64 length) {
  ApplyBlockFormat(Blocks([&](QTextBlockFormat& f) { f.setTextIndent(indent); }), location, length);
}

void LCocoaEditViewImpl::setParagraphSpaceBefore(float space, u64 location, u64 length) {
  ApplyBlockFormat(Blocks([&](QTextBlockFormat& f) { f.setTopMargin(space); }), location, length);
}

void LCocoaEditViewImpl::setParagraphSpaceAfter(float space, u64 location, u64 length) {
  ApplyBlockFormat(Blocks([&](QTextBlockFormat& f) { f.setBottomMargin(space); }), location, length);
}

void LCocoaEditViewImpl::setAlignmentX(i32 alignment, u64 location, u64 length) {
  // Values outside 0 to 2 change nothing, and the check must come before the array is indexed.
  if (alignment < 0 || alignment > 2) return;
  const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  QTextBlockFormat format;
  format.setAlignment(alignments[alignment]);
  ApplyBlockFormat(format, location, length);
}

float LCocoaEditViewImpl::getFirstLineHeadIndent(u64 location, u64 length) const {
  // The paragraph at the location answers for the range, and length plays no part.
  return float(RangeCursor(location, 0).blockFormat().textIndent());
}

float LCocoaEditViewImpl::getParagraphSpaceBefore(u64 location, u64 length) const {
  return float(RangeCursor(location, 0).blockFormat().topMargin());
}

float LCocoaEditViewImpl::getParagraphSpaceAfter(u64 location, u64 length) const {
  return float(RangeCursor(location, 0).blockFormat().bottomMargin());
}

// Gives -1 for a paragraph whose alignment was never set, apart from 0 for left. The other numbers
// mirror setAlignmentX: 2 is stored as right and read back as 2. Justified text falls through to
// 0.
i32 LCocoaEditViewImpl::getAlignmentX(u64 location, u64 length) const {
  const QTextBlockFormat format = RangeCursor(location, 0).blockFormat();
  if (!format.hasProperty(QTextFormat::BlockAlignment)) return -1;
  const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
  if (alignment & Qt::AlignHCenter) return 1;
  if (alignment & Qt::AlignRight) return 2;
  return 0;
}
