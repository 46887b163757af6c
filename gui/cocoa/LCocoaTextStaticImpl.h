#pragma once

#include <QColor>
#include <QLabel>

#include "foundation/LTypes.h"

// A static text (label): plain text in the label font, no border, no
// background, not selectable, wrapping unless it truncates. A label in the
// default colour turns grey when disabled and back when enabled; a label
// given a colour of its own keeps it in both states.
class LCocoaTextStaticImpl : public QLabel {
 public:
  LCocoaTextStaticImpl(QWidget* parent, const QRect& frame);

  void setControlEnabled(bool bEnable);
  void setTextColor(const QColor& colour);
  // 0 none (the text wraps), 1 cut in the middle, 2 cut at the end.
  void setTruncation(u32 truncation);
  u32 truncation() const { return uTruncation; }
  // 0 top, 1 centre, 2 bottom.
  void setTextVertAlignment(i32 vAlign);
  i32 textVertAlignment() const { return iVAlign; }
  // The background colour; drawn only when bDraw is set.
  void setBackgroundColor(const QColor& colour, bool bDraw);
  // The height (points) of text wrapped to width points in font as a
  // wrapping label draws it: broken between words, and inside a word only
  // when the word is longer than the line.
  static qreal wrappedTextHeight(const QFont& font, const QString& text, int width);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A label as high as a text input (21 points or more) starts its text
  // lower, so that it lines up with the input's text beside it.
  void resizeEvent(QResizeEvent* event) override;

 private:
  u32 uTruncation = 0;
  i32 iVAlign = 0;
};

// The grey of a disabled label in the default colour.
QColor LDisabledLabelColor();
