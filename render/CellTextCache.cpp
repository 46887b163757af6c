/*
 * Serves cell layouts from memory when text, font, width and alignment repeat. Both LayOut forms
 * ask Find first; on a miss they hand a new layout to Keep, which files it under the key Find left
 * in key_, so no other look-up may come between the two.
 */
#include "render/CellTextCache.h"

#include "views/LPaintContext.h"
#include "views/LTextLayouter.h"

const LLaidOutText* CellTextCache::Find(int fontKey, const std::string& text, int width, int align) {
  // The text, then the numbers as they lie in memory: the key only has to
  // tell the cases apart.
  const int numbers[3] = {fontKey, width, align};
  key_.assign(text);
  key_.push_back('\0');
  // The numbers fill a fixed-size tail, so "1" at width 12 and "11" at width 2 get different keys.
  key_.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  auto found = texts_.find(key_);
  return found != texts_.end() ? &found->second : nullptr;
}

const LLaidOutText& CellTextCache::Keep(LLaidOutText laidOut) {
  // Clearing before the insertion keeps the returned reference valid.
  if (texts_.size() >= maxTexts_) texts_.clear();
  return texts_.emplace(key_, std::move(laidOut)).first->second;
}

LLaidOutText CellTextCache::LayOut(LPaintContext* pContext, int fontKey, const std::string& text, int width,
                                   int align) {
  if (const LLaidOutText* kept = Find(fontKey, text, width, align)) return *kept;
  return Keep(pContext->LayOutText(text.c_str(), static_cast<float>(width), align, /*wrap=*/1, /*lineBreak=*/0));
}

LLaidOutText CellTextCache::LayOut(LTextLayouter* pLayouter, const LGuiFont& font, const LDrawingFont& drawing,
                                   int fontKey, const std::string& text, int width, int align, bool bGlyphsOnly) {
  if (const LLaidOutText* kept = Find(fontKey, text, width, align)) return *kept;
  return Keep(pLayouter->LayOut(font, drawing, text.c_str(), static_cast<float>(width), align, /*wrap=*/1,
                                /*lineBreak=*/0, bGlyphsOnly));
}
