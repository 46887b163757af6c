#pragma once

#include <string>
#include <vector>

#include "views/LGuiColor.h"
#include "views/LGuiFont.h"

#include <QPointF>

class LPaintContext;

// The lines and texts drawn on a paint context, kept to be drawn again on
// another context, on another thread if need be: how the pages of a long
// PDF document go to the threads that paint them. Each call keeps the font
// and colours the context had when it was made. Texts drawn from their
// layouts are kept as the glyphs a PDF page gets of them (plain numbers,
// nothing shared with the thread that laid them out); other texts as text,
// laid out again where they are drawn. Only lines and texts are kept: fills
// and pictures, and drawing straight on a painter, are not (the documents
// whose pages are recorded draw nothing else after their first page).
class LPaintRecording {
 public:
  void AddLine(const LPaintContext& from, int x1, int y1, int x2, int y2);
  void AddText(const LPaintContext& from, const char* text, int align, int verticalAlign, int wrap, int lineBreak,
               bool bTransparent, float x, float y, float w, float h);
  // Glyphs of the context's font's own face at positions in layout pixels
  // (see LPaintContext::DrawGlyphs).
  void AddGlyphs(const LPaintContext& from, const quint32* indexes, const QPointF* positions, size_t count);

  // Draws the kept calls on the context in the order they were made, each in
  // its font and colours; the context keeps the last ones.
  void Replay(LPaintContext* pTarget) const;

 private:
  // What the calls take from the context they are made on.
  struct State {
    LGuiFont font;
    LGuiColorAlpha crText;
    LGuiColorAlpha crOutline;
    float fOutlineWidth = 0;
    bool bOutline = false;
    float fAlpha = 1;
    bool bNoHalfPixel = false;
  };
  enum class Kind : u8 { kLine, kText, kGlyphs };
  struct Call {
    Kind kind = Kind::kLine;
    u32 state = 0;
    // A line's ends (x1, y1, x2, y2); a text's format (align, vertical
    // alignment, wrap, line break).
    int values[4] = {};
    size_t first = 0;  // glyphs: the first in indexes_ and positions_, and their count
    size_t count = 0;
    float box[4] = {};  // a text's box (x, y, w, h)
    u32 text = 0;       // a text's index in texts_
    bool bTransparent = false;
  };
  // The index of the context's state, kept anew when it differs from the last.
  u32 StateOf(const LPaintContext& from);
  static void Apply(const State& state, LPaintContext* pTarget);

  std::vector<State> states_;
  std::vector<Call> calls_;
  std::vector<std::string> texts_;
  std::vector<quint32> indexes_;
  std::vector<QPointF> positions_;
};
