/*
 * Lays out text with a context and engine of its own and pairs the result with the font it will be
 * drawn in. The context keeps a copy of the last font, replaced when LayOut is given a different
 * font object.
 */
#include "views/LTextLayouter.h"

#include "views/LCocoaTextManagerImpl.h"
#include "views/LDrawTextFormat.h"
#include "views/LGuiFont.h"
#include "views/LPaintContext.h"
#include "views/LQStringFromUTF8.h"

LDrawingFont::LDrawingFont(const LGuiFont& font)
    : font_(LCocoaTextManagerImpl::layoutFont(font.pFont ? *font.pFont : QFont(), font.bUnderline, font.bStrikeout)) {}

// The engine is given the context's address, so context_ is declared first: it is built before the
// engine and destroyed after it.
LTextLayouter::LTextLayouter()
    : context_(std::make_unique<LPaintContext>()), engine_(std::make_unique<LCocoaTextManagerImpl>(context_.get())) {}

LTextLayouter::~LTextLayouter() = default;

LLaidOutText LTextLayouter::LayOut(const LGuiFont& font, const LDrawingFont& drawing, const char* text, float w,
                                   int align, int wrap, int lineBreak, bool bGlyphsOnly) {
  if (!text || !*text) return LLaidOutText();
  if (&font != current_) {
    context_->font = font;
    current_ = &font;
  }
  const LDrawTextFormat format{align, /*verticalAlign=*/0, wrap, lineBreak, 0, true, 0};
  return engine_->layOutText(context_.get(), LQStringFromUTF8(text), format, w, &drawing.font_, bGlyphsOnly);
}
