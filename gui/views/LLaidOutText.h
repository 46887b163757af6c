#pragma once

#include "gui/views/LDrawTextFormat.h"

#include <QSizeF>
#include <QString>

#include <memory>

class QTextLayout;

// A text laid out once by the text engine for a box of a given width and
// unbounded height, in the font, alignment, wrapping and line-break mode the
// engine would use to draw it there. Its size is what measuring the text in
// that box gives, and drawing it in a box of the same width draws what
// drawing the text itself would, so a text measured before it is drawn (a
// table cell, whose row height comes from its cells) is laid out once and
// may be drawn any number of times. It keeps no colour: it is drawn in the
// colours of the context it is drawn on. Copies share the layout.
class LLaidOutText {
 public:
  LLaidOutText() = default;

  // The size of the laid-out lines in context units; 0 x 0 for empty text.
  [[nodiscard]] float Width() const { return static_cast<float>(size_.width()); }
  [[nodiscard]] float Height() const { return static_cast<float>(size_.height()); }
  // The width of the box it was laid out for.
  [[nodiscard]] float BoxWidth() const { return width_; }
  [[nodiscard]] bool IsEmpty() const { return text_.isEmpty(); }

 private:
  friend class LCocoaTextManagerImpl;

  QString text_;                               // as given, for drawing it anew where the layout cannot serve
  LDrawTextFormat format_;                     // as given
  float width_ = 0;                            // the box width laid out for
  std::shared_ptr<const QTextLayout> layout_;  // null when drawing must lay the text out anew
  int paragraphMode_ = 0;                      // the engine's line-break modes it was laid out in
  int containerMode_ = 0;
  int lines_ = 0;
  double lastLineBottom_ = 0;  // in layout pixels
  QSizeF size_;
};

// A laid-out text placed in the box x, y, its box width, height.
struct LPlacedText {
  const LLaidOutText* text = nullptr;
  float x = 0;
  float y = 0;
  float height = 0;
};
