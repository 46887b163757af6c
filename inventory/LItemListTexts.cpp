/*
 * Numbers each distinct text; Clear drops store and remembered numbers together, since those
 * numbers point into it.
 */
#include "inventory/LItemListTexts.h"

LItemListTexts::LItemListTexts() : pTexts_(std::make_unique<LInternedTexts>()) {}

u32 LItemListTexts::Intern(std::string_view text) {
  bool bNew = false;
  return pTexts_->Intern(text, &bNew);
}

void LItemListTexts::Clear() {
  pTexts_ = std::make_unique<LInternedTexts>();
  made_.clear();
}
