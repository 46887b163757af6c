#pragma once

#include <string>
#include <unordered_map>

#include "views/LLaidOutText.h"

class LDrawingFont;
class LGuiFont;
class LPaintContext;
class LTextLayouter;

// The laid-out texts of a table's cells, kept by text, font, width and
// alignment: a long table repeats many of its cell texts (locations,
// categories, quantities, prices, the column titles of every page), and
// each distinct one is laid out once while it is kept. The cache holds a
// bounded number of texts and starts afresh when full. A cache belongs to
// one thread.
class CellTextCache {
 public:
  // Texts kept by default: full layouts, a kilobyte or two each.
  static constexpr size_t kMaxTexts = 4096;
  // Texts kept by a worker whose layouts keep only their glyphs (a few
  // hundred bytes each): enough to span the prices and quantities a long
  // report repeats a few thousand rows apart.
  static constexpr size_t kMaxGlyphTexts = 16384;

  explicit CellTextCache(size_t maxTexts = kMaxTexts) : maxTexts_(maxTexts) {}

  // The text laid out in the context's current font (fontKey tells fonts
  // apart) for a cell of that width, word-wrapped, with the alignment
  // (0 left, 1 centred, 2 right).
  [[nodiscard]] LLaidOutText LayOut(LPaintContext* pContext, int fontKey, const std::string& text, int width,
                                    int align);
  // The same laid out on a worker thread in the worker's font, for the
  // drawing thread to draw in the drawing font (see LTextLayouter.h); with
  // bGlyphsOnly for PDF pages only. One cache serves one of the two kinds.
  [[nodiscard]] LLaidOutText LayOut(LTextLayouter* pLayouter, const LGuiFont& font, const LDrawingFont& drawing,
                                    int fontKey, const std::string& text, int width, int align,
                                    bool bGlyphsOnly = false);

 private:
  // The kept layout of the case, or null; the case's key is left in key_.
  const LLaidOutText* Find(int fontKey, const std::string& text, int width, int align);
  // Keeps the layout under key_.
  const LLaidOutText& Keep(LLaidOutText laidOut);

  size_t maxTexts_;
  std::unordered_map<std::string, LLaidOutText> texts_;
  std::string key_;  // reused for every look-up
};
