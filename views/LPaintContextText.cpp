// Text drawing and measuring of the paint context.

#include "views/LCocoaTextManagerImpl.h"
#include "views/LGuiApplication.h"
#include "views/LPaintContext.h"
#include "views/LQStringFromUTF8.h"

void LPaintContext::DrawText(const char* text, int x, int y, int w, int h, int align, int verticalAlign, int wrap,
                             int lineBreak) {
  DrawTextEx(text, align, verticalAlign, wrap, lineBreak, /*bTransparent=*/false, static_cast<float>(x),
             static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

void LPaintContext::DrawTextEx(const char* text, int align, int verticalAlign, int wrap, int lineBreak,
                               bool bTransparent, float x, float y, float w, float h) {
  if (!text || !*text || !(w > 0) || !(h > 0)) return;
  const LDrawTextFormat format{align, verticalAlign, wrap, lineBreak, 0, true, 0};
  const LBoundingBox2T<float> box{x, y, x + w, y + h};
  const QString converted = LQStringFromUTF8(text);
  if (LIsGuiThread()) {
    LCocoaTextManagerImpl::sharedTextManager()->drawText(this, converted, format, box, bTransparent);
    return;
  }
  LCocoaTextManagerImpl engine(this);
  engine.drawText(this, converted, format, box, bTransparent);
}

void LPaintContext::MeasureText(float* outWidth, float* outHeight, const char* text, const LBoundingBox2T<float>* box,
                                const LDrawTextFormat* format) {
  *outWidth = 0;
  *outHeight = 0;
  if (!text || !*text || !box || !format) return;
  const QString converted = LQStringFromUTF8(text);
  QSizeF size;
  if (LIsGuiThread()) {
    size = LCocoaTextManagerImpl::sharedTextManager()->measureText(this, converted, *format, *box);
  } else {
    LCocoaTextManagerImpl engine(this);
    size = engine.measureText(this, converted, *format, *box);
  }
  *outWidth = static_cast<float>(size.width());
  *outHeight = static_cast<float>(size.height());
}

LLaidOutText LPaintContext::LayOutText(const char* text, float w, int align, int wrap, int lineBreak) {
  if (!text || !*text) return LLaidOutText();
  const LDrawTextFormat format{align, /*verticalAlign=*/0, wrap, lineBreak, 0, true, 0};
  const QString converted = LQStringFromUTF8(text);
  if (LIsGuiThread()) return LCocoaTextManagerImpl::sharedTextManager()->layOutText(this, converted, format, w);
  LCocoaTextManagerImpl engine(this);
  return engine.layOutText(this, converted, format, w);
}

void LPaintContext::DrawLaidOutText(const LLaidOutText& text, float x, float y, float h) {
  const LPlacedText placed{&text, x, y, h};
  DrawLaidOutTexts(&placed, 1);
}

void LPaintContext::DrawLaidOutTexts(const LPlacedText* texts, int count) {
  if (LIsGuiThread()) {
    LCocoaTextManagerImpl::sharedTextManager()->drawLaidOut(this, texts, count);
    return;
  }
  LCocoaTextManagerImpl engine(this);
  engine.drawLaidOut(this, texts, count);
}
