#include "documents/render/CellTextCache.h"

#include "gui/views/LPaintContext.h"

LLaidOutText CellTextCache::LayOut(LPaintContext* pContext, int fontKey, const std::string& text, int width,
                                   int align) {
  // The text, then the numbers as they lie in memory: the key only has to
  // tell the cases apart.
  const int numbers[3] = {fontKey, width, align};
  key_.assign(text);
  key_.push_back('\0');
  key_.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  auto found = texts_.find(key_);
  if (found != texts_.end()) return found->second;
  if (texts_.size() >= kMaxTexts) texts_.clear();
  LLaidOutText laidOut = pContext->LayOutText(text.c_str(), static_cast<float>(width), align, /*wrap=*/1,
                                              /*lineBreak=*/0);
  return texts_.emplace(key_, std::move(laidOut)).first->second;
}
