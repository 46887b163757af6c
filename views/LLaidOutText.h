#pragma once

#include "views/LDrawTextFormat.h"

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QTextLayout;

// The glyphs of a laid-out text, all in its font's own face (none taken from
// a fallback font), each placed in layout pixels from the top left of its
// box: what drawing the layout's lines puts on a page, ready to go out with
// the glyphs of other texts in one piece. Plain data, so that a text laid out
// on one thread may be drawn on another.
struct LLaidOutGlyphs {
  std::vector<quint32> indexes;
  std::vector<QPointF> positions;
};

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

  QString text_;            // as given, for drawing it anew where the layout cannot serve
  LDrawTextFormat format_;  // as given
  float width_ = 0;         // the box width laid out for
  // The font drawing must have for the layout to serve; none without a
  // layout or glyphs (a default QFont would ask the application for its
  // font, under a lock every thread laying text out takes).
  std::optional<QFont> font_;
  // Null when drawing must lay the text out anew, or when the glyphs are all
  // a PDF page needs and the layout was not kept.
  std::shared_ptr<const QTextLayout> layout_;
  // The layout's glyphs; null when some are in another face or the font
  // draws decorations, and the lines are drawn instead.
  std::shared_ptr<const LLaidOutGlyphs> glyphs_;
  int paragraphMode_ = 0;  // the engine's line-break modes it was laid out in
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
