// Text drawing and measuring of the paint context.

#include "views/LCocoaTextManagerImpl.h"
#include "views/LGuiApplication.h"
#include "views/LPaintContext.h"
#include "views/LPaintRecording.h"
#include "views/LQStringFromUTF8.h"

#include <optional>

// The engine one call of the context uses: the main thread's shared one;
// on another thread the one the context keeps for it (made on first use);
// on a thread other than the one the kept engine was made for, one of the
// call's own, so no engine is used by two threads.
class LPaintContext::TextEngineForCall {
 public:
  // The owner is recorded only when the kept engine is made. A second worker thread therefore
  // builds an engine for each of its calls, while the first goes on using the kept one.
  explicit TextEngineForCall(LPaintContext* pContext) {
    if (LIsGuiThread()) {
      pEngine_ = LCocoaTextManagerImpl::sharedTextManager();
      return;
    }
    const std::thread::id self = std::this_thread::get_id();
    if (!pContext->threadEngine_) {
      pContext->threadEngine_ = std::make_unique<LCocoaTextManagerImpl>(pContext);
      pContext->threadEngineOwner_ = self;
    }
    if (pContext->threadEngineOwner_ == self) {
      pEngine_ = pContext->threadEngine_.get();
      // The kept engine may have served earlier calls, so it is given this context and started
      // anew before each use; a newly made one takes the same steps.
      pEngine_->setPaintData(pContext);
      pEngine_->startAsNew();
      return;
    }
    // The engine is built inside own_ and is destroyed with this object, at the end of the call.
    pEngine_ = &own_.emplace(pContext);
  }
  // Not copyable, since pEngine_ may point into own_ and a copy would then refer to the other
  // object's engine.
  TextEngineForCall(const TextEngineForCall&) = delete;
  TextEngineForCall& operator=(const TextEngineForCall&) = delete;

  LCocoaTextManagerImpl* operator->() const { return pEngine_; }

 private:
  std::optional<LCocoaTextManagerImpl> own_;
  LCocoaTextManagerImpl* pEngine_ = nullptr;
};

// Defined where LCocoaTextManagerImpl is a complete type, which the unique_ptr needs to delete it;
// the header only declares the class.
LPaintContext::~LPaintContext() = default;

void LPaintContext::DrawText(const char* text, int x, int y, int w, int h, int align, int verticalAlign, int wrap,
                             int lineBreak) {
  DrawTextEx(text, align, verticalAlign, wrap, lineBreak, /*bTransparent=*/false, static_cast<float>(x),
             static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

void LPaintContext::DrawTextEx(const char* text, int align, int verticalAlign, int wrap, int lineBreak,
                               bool bTransparent, float x, float y, float w, float h) {
  // Written as !(w > 0) so that NaN is turned away along with zero and negative sizes. The test
  // precedes the recording, so such texts are not recorded either.
  if (!text || !*text || !(w > 0) || !(h > 0)) return;
  if (pRecording) {
    pRecording->AddText(*this, text, align, verticalAlign, wrap, lineBreak, bTransparent, x, y, w, h);
    return;
  }
  const LDrawTextFormat format{align, verticalAlign, wrap, lineBreak, 0, true, 0};
  // The box holds edges, not a size: x 10, y 20, w 100, h 30 gives 10, 20, 110, 50.
  const LBoundingBox2T<float> box{x, y, x + w, y + h};
  const QString converted = LQStringFromUTF8(text);
  const TextEngineForCall engine(this);
  engine->drawText(this, converted, format, box, bTransparent);
}

void LPaintContext::MeasureText(float* outWidth, float* outHeight, const char* text, const LBoundingBox2T<float>* box,
                                const LDrawTextFormat* format) {
  *outWidth = 0;
  *outHeight = 0;
  // The outputs are already zeroed, so leaving here reports 0, 0; both output pointers must be
  // valid.
  if (!text || !*text || !box || !format) return;
  const QString converted = LQStringFromUTF8(text);
  const TextEngineForCall engine(this);
  const QSizeF size = engine->measureText(this, converted, *format, *box);
  *outWidth = static_cast<float>(size.width());
  *outHeight = static_cast<float>(size.height());
}

LLaidOutText LPaintContext::LayOutText(const char* text, float w, int align, int wrap, int lineBreak) {
  if (!text || !*text) return LLaidOutText();
  // Vertical alignment is 0 because no height is known yet; the height comes with the placed text
  // when it is drawn.
  const LDrawTextFormat format{align, /*verticalAlign=*/0, wrap, lineBreak, 0, true, 0};
  const QString converted = LQStringFromUTF8(text);
  const TextEngineForCall engine(this);
  return engine->layOutText(this, converted, format, w);
}

void LPaintContext::DrawLaidOutText(const LLaidOutText& text, float x, float y, float h) {
  const LPlacedText placed{&text, x, y, h};
  DrawLaidOutTexts(&placed, 1);
}

// Unlike DrawTextEx and DrawGlyphs, this does not test pRecording: the texts go to the engine
// together with the context.
void LPaintContext::DrawLaidOutTexts(const LPlacedText* texts, int count) {
  const TextEngineForCall engine(this);
  engine->drawLaidOut(this, texts, count);
}

// The two arrays run in parallel and must each hold count entries.
void LPaintContext::DrawGlyphs(const quint32* indexes, const QPointF* positions, size_t count) {
  if (pRecording) {
    pRecording->AddGlyphs(*this, indexes, positions, count);
    return;
  }
  const TextEngineForCall engine(this);
  engine->drawGlyphs(this, indexes, positions, count);
}
