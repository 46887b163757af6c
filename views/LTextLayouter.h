#pragma once

#include "views/LLaidOutText.h"

#include <QFont>

#include <memory>

class LCocoaTextManagerImpl;
class LGuiFont;
class LPaintContext;

// Texts laid out on one thread and drawn on another: the cells of a long
// table laid out on worker threads while the pages before them are drawn.
//
// A font resolves its glyph engines for the thread that uses it, in a font
// object it changes as it goes, so no font object is used by two threads:
//  - the drawing thread makes an LDrawingFont of every font it will draw
//    such texts in, before the workers start;
//  - each worker lays its texts out with a layouter of its own, in fonts of
//    its own (built for it, equal to the drawing ones), and hands every
//    layout over with the drawing font; it never looks into the layout again;
//  - the drawing thread draws the layouts as it draws those it laid out
//    itself (LPaintContext::DrawLaidOutTexts), with glyph engines of its own.
// What a worker hands over draws exactly as the drawing thread's own layout
// of the same text would: the layout in an equal font is the same.

// A font as the drawing thread's text engine lays text out in it; made on
// the drawing thread, and only copied (never used) by the workers.
class LDrawingFont {
 public:
  LDrawingFont() = default;
  explicit LDrawingFont(const LGuiFont& font);

 private:
  friend class LTextLayouter;
  QFont font_;
};

// The text engine of one worker thread: made, used and destroyed there.
class LTextLayouter {
 public:
  LTextLayouter();
  ~LTextLayouter();
  LTextLayouter(const LTextLayouter&) = delete;
  LTextLayouter& operator=(const LTextLayouter&) = delete;

  // The text laid out in font (the worker's own) as LPaintContext::LayOutText
  // lays it out in that font, handed over to be drawn in the drawing font
  // made of an equal font. Null or empty text gives an empty layout.
  // bGlyphsOnly: the text goes to PDF pages only, and the layout itself is
  // not kept where its glyphs serve (see LCocoaTextManagerImpl::layOutText):
  // it is freed here, on the thread that made it, and what is handed over
  // is small enough to be kept by the thousand.
  [[nodiscard]] LLaidOutText LayOut(const LGuiFont& font, const LDrawingFont& drawing, const char* text, float w,
                                    int align, int wrap, int lineBreak, bool bGlyphsOnly = false);

 private:
  std::unique_ptr<LPaintContext> context_;
  std::unique_ptr<LCocoaTextManagerImpl> engine_;
  const LGuiFont* current_ = nullptr;  // the font the context holds a copy of
};
