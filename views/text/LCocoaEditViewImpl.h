#pragma once

#include <QTextEdit>

#include <functional>

#include "foundation/LTypes.h"

template <class C>
class LStringLongTemplate;

// The creation flags of an edit view.
struct LEditFlags {
  bool bAutoResize = false;
  bool bLowercase = false;
  bool bUppercase = false;
  bool bNumber = false;
  bool bReadOnly = false;
  bool bBorder = false;
  bool bHorizontalScroll = false;
  bool bVerticalScroll = false;
  bool bSingleLine = false;
  bool bRichText = false;
  bool bDetectLinks = false;
  // 0 left, 1 centred, 2 right; other values keep the default.
  i32 iAlignment = 0;
};

// The multi-line text control (its own scroll container, tagged with the
// control id). What is typed or pasted is filtered: turned to upper or lower
// case, or reduced to its digits, and refused whole (with the text-too-long
// command) when the text would reach the length limit, so it holds at most
// the limit less one character. A single-line view swallows Tab and line
// breaks. The text-changed command goes out for changes made while the view
// has the focus (or holds rich text); the view also reports focus, clicks,
// double clicks and right clicks, and keeps its selection across focus
// changes: the selection it had when it lost the focus comes back with the
// focus, and the click that brings the focus back inside that selection
// leaves it selected (a click outside it places the caret as usual; a key
// typed then replaces the selection as usual). Undo is the view's own.
// Main thread only.
class LCocoaEditViewImpl : public QTextEdit {
 public:
  // frame in points of the parent view.
  LCocoaEditViewImpl(QWidget* parent, const QRect& frame, i64 id, const LEditFlags& flags);
  ~LCocoaEditViewImpl() override;

  // --- Text ---
  void setText(const char* text);
  bool setTextFromFile(const char* path);
  void setInt(i32 value);
  // buf holds size bytes: the text cut to size - 1 bytes.
  void getText(char* buf, u64 size) const;
  void getTextLong(LStringLongTemplate<char>* out) const;
  i32 getInt() const;
  // RTF has no codec here: setting does nothing, reading leaves out as it is.
  void setRTFText(const char* data, u64 length) {}
  void getRTFTextLong(LStringLongTemplate<char>* out) const {}
  void setMaximumTextLength(u32 length) { uTextMaximumLength = length; }
  u32 maximumTextLength() const { return uTextMaximumLength; }
  void setReadonly(bool b) { setReadOnly(b); }
  void setPrompt(const char* text);
  bool isTextChanged() const { return bIsTextChanged; }
  void setTextChanged(bool b) { bIsTextChanged = b; }
  void setEnabledState(bool bEnable);
  bool isEnabledState() const { return bEnabled; }
  void setVerticalScroll(bool bOn);
  void setHorizontalScroll(bool bOn);
  i64 tag() const;

  // --- Lines (ended by line breaks unless said) ---
  u64 getNumberOfLinesBasedOnLineBreaks() const;
  // Laid-out lines, wrapping counted.
  u64 getNumberOfLinesWrappedText() const;
  u64 getCharIndexOfLine(u64 line) const;
  u64 getLineLength(u64 index) const;
  u64 getLineFromCharIndex(u64 index) const;

  // --- Rich-text formats (LCocoaEditViewFormats.cpp) ---
  // A range is (location, length) in characters; an empty range addresses
  // what the next typed text gets, without undo. A setter on a range is one
  // step of the view's undo.
  void getSelectionRange(u64* location, u64* length) const;
  void showSelection(bool bShow, bool bFocused);
  bool isSelectionSameCharProperties() const;
  void setBold(bool b, u64 location, u64 length);
  void setItalic(bool b, u64 location, u64 length);
  void setUnderline(bool b, u64 location, u64 length);
  void setStrikeOut(bool b, u64 location, u64 length);
  void setFontSize(double size, u64 location, u64 length);
  void setFont(const char* family, u64 location, u64 length);
  // colour null: black (text) or none (background).
  void setFontColor(const QColor* colour, u64 location, u64 length);
  void setBackColor(const QColor* colour, u64 location, u64 length);
  bool getBoldForRange(u64 location, u64 length) const;
  bool getItalicForRange(u64 location, u64 length) const;
  bool getUnderlineForRange(u64 location, u64 length) const;
  bool getStrikeOutForRange(u64 location, u64 length) const;
  double getFontSizeForRange(u64 location, u64 length) const;
  QColor getFontColorForRange(u64 location, u64 length) const;
  QColor getBackColorForRange(u64 location, u64 length) const;
  // buf: 260 bytes; false and "" when the range mixes families.
  bool getFontForRange(u64 location, u64 length, char* buf) const;
  void setFirstLineHeadIndent(float indent, u64 location, u64 length);
  void setParagraphSpaceBefore(float space, u64 location, u64 length);
  void setParagraphSpaceAfter(float space, u64 location, u64 length);
  // 0 left, 1 centred, 2 right.
  void setAlignmentX(i32 alignment, u64 location, u64 length);
  float getFirstLineHeadIndent(u64 location, u64 length) const;
  float getParagraphSpaceBefore(u64 location, u64 length) const;
  float getParagraphSpaceAfter(u64 location, u64 length) const;
  // -1 for a paragraph without an alignment of its own.
  i32 getAlignmentX(u64 location, u64 length) const;

  // Text offered by typing or pasting goes through the filters; false when
  // refused.
  bool replaceSelection(const QString& replacement);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  // While the saved selection still holds, a click that would put the
  // caret inside it (ends included) leaves it selected instead.
  void KeepSavedSelection();
  // The selection changed command, once per change of the selection or of
  // the caret.
  void SelectionDidChange();
  void TextDidChange();
  QTextCursor RangeCursor(u64 location, u64 length) const;
  void ApplyCharFormat(const QTextCharFormat& format, u64 location, u64 length);
  // True when every character of the range passes test.
  bool EveryChar(u64 location, u64 length, const std::function<bool(const QTextCharFormat&)>& test) const;
  QTextCharFormat FormatAt(u64 location, u64 length) const;
  void ApplyBlockFormat(const QTextBlockFormat& format, u64 location, u64 length);
  void Send(int kind);

  bool bIsUppercase = false;
  bool bIsLowercase = false;
  bool bIsNumber = false;
  bool bIsSingleline = false;
  bool bIsTextChanged = false;
  bool bIsDoubleClick = false;
  bool bIsSelection = false;
  u32 uTextMaximumLength = 32767;
  bool bEnabled = true;
  i32 iSavedStart = 0;
  i32 iSavedEnd = 0;
  bool bValidSavedSelectionRange = false;
  // The selection when the mouse went down, while the saved selection held.
  i32 iPressStart = -1;
  i32 iPressEnd = -1;
  // The focus went elsewhere after the last mouse-down (a key or a click on
  // another control): the click told later leaves the focus where it went.
  bool bLeftSincePress = false;
  // The selection last told to the window.
  i32 iToldStart = 0;
  i32 iToldEnd = 0;
  bool bHandlingTextChange = false;
  bool bRich = false;
};
