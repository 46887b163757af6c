#include "documents/render/CellTextCache.h"

#include "gui/views/LPaintContext.h"

const LLaidOutText& CellTextCache::LayOut(LPaintContext* pContext, int fontKey, const std::string& text, int width,
                                          int align) {
  key_.assign(text);
  key_.push_back('\0');
  key_.append(std::to_string(fontKey)).push_back(' ');
  key_.append(std::to_string(width)).push_back(' ');
  key_.append(std::to_string(align));
  auto found = texts_.find(key_);
  if (found != texts_.end()) return found->second;
  if (texts_.size() >= kMaxTexts) texts_.clear();
  LLaidOutText laidOut = pContext->LayOutText(text.c_str(), static_cast<float>(width), align, /*wrap=*/1,
                                              /*lineBreak=*/0);
  return texts_.emplace(key_, std::move(laidOut)).first->second;
}
