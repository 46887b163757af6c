/*
 * Keeps lines, texts and glyph runs as a list of calls and plays them back in order on another
 * context. Each added call refers by index to a snapshot of the source context's font and colours,
 * and texts and glyphs lie in arrays of their own that the calls also index. Replay puts the
 * snapshots onto the target and issues the same drawing methods again. The target must not be
 * recording into this same object, as the lists would grow while they are being walked.
 */
#include "views/LPaintRecording.h"

#include <QFont>

#include "views/LPaintContext.h"

namespace {

bool SameColour(const LGuiColorAlpha& a, const LGuiColorAlpha& b) {
  return a.rgb.r == b.rgb.r && a.rgb.g == b.rgb.g && a.rgb.b == b.rgb.b && a.alpha == b.alpha;
}

bool SameFont(const LGuiFont& a, const LGuiFont& b) {
  if (a.bSystemFont != b.bSystemFont || a.bUnderline != b.bUnderline || a.bStrikeout != b.bStrikeout) return false;
  // With a font missing on either side, the two match only if both are missing. Below, isCopyOf is
  // the quick test for shared data, tried before the full comparison.
  if (!a.pFont || !b.pFont) return a.pFont == b.pFont;
  return a.pFont->isCopyOf(*b.pFont) || *a.pFont == *b.pFont;
}

}  // namespace

u32 LPaintRecording::StateOf(const LPaintContext& from) {
  // Only the last state is compared, so settings A, B, A give three states. A field added to State
  // has to be handled in this comparison, in the copy below and in Apply.
  if (!states_.empty()) {
    const State& last = states_.back();
    if (SameColour(last.crText, from.crText) && SameColour(last.crOutline, from.crOutline) &&
        last.fOutlineWidth == from.fOutlineWidth && last.bOutline == from.bOutline && last.fAlpha == from.fAlpha &&
        last.bNoHalfPixel == from.bNoHalfPixel && SameFont(last.font, from.font)) {
      return static_cast<u32>(states_.size() - 1);
    }
  }
  State& state = states_.emplace_back();
  state.font = from.font;
  state.crText = from.crText;
  state.crOutline = from.crOutline;
  state.fOutlineWidth = from.fOutlineWidth;
  state.bOutline = from.bOutline;
  state.fAlpha = from.fAlpha;
  state.bNoHalfPixel = from.bNoHalfPixel;
  return static_cast<u32>(states_.size() - 1);
}

void LPaintRecording::AddLine(const LPaintContext& from, int x1, int y1, int x2, int y2) {
  calls_.push_back(Call{.kind = Kind::kLine, .state = StateOf(from), .values = {x1, y1, x2, y2}});
}

void LPaintRecording::AddText(const LPaintContext& from, const char* text, int align, int verticalAlign, int wrap,
                              int lineBreak, bool bTransparent, float x, float y, float w, float h) {
  // The text's index is the list's size before the text is appended: with three texts kept, the
  // new one gets 3. The append below must therefore follow.
  calls_.push_back(Call{.kind = Kind::kText,
                        .state = StateOf(from),
                        .values = {align, verticalAlign, wrap, lineBreak},
                        .box = {x, y, w, h},
                        .text = static_cast<u32>(texts_.size()),
                        .bTransparent = bTransparent});
  texts_.emplace_back(text);
}

void LPaintRecording::AddGlyphs(const LPaintContext& from, const quint32* indexes, const QPointF* positions,
                                size_t count) {
  // An empty run is dropped, so Replay can take the address of a run's first element.
  if (count == 0) return;
  // With 10 glyphs kept, a run of 4 gets first 10 and fills 10 to 13. One offset serves both
  // arrays because they grow by the same count.
  calls_.push_back(Call{.kind = Kind::kGlyphs, .state = StateOf(from), .first = indexes_.size(), .count = count});
  indexes_.insert(indexes_.end(), indexes, indexes + count);
  positions_.insert(positions_.end(), positions, positions + count);
}

void LPaintRecording::Apply(const State& state, LPaintContext* pTarget) {
  pTarget->font = state.font;
  pTarget->crText = state.crText;
  pTarget->crOutline = state.crOutline;
  pTarget->fOutlineWidth = state.fOutlineWidth;
  pTarget->bOutline = state.bOutline;
  pTarget->fAlpha = state.fAlpha;
  pTarget->bNoHalfPixel = state.bNoHalfPixel;
}

void LPaintRecording::Replay(LPaintContext* pTarget) const {
  // One past the last state index, a value no call holds, so the first call always applies its
  // state; later ones do so only on a change.
  u32 applied = static_cast<u32>(states_.size());
  for (const Call& call : calls_) {
    if (call.state != applied) {
      Apply(states_[call.state], pTarget);
      applied = call.state;
    }
    switch (call.kind) {
      case Kind::kLine:
        pTarget->DrawLine(call.values[0], call.values[1], call.values[2], call.values[3]);
        break;
      case Kind::kText:
        pTarget->DrawTextEx(texts_[call.text].c_str(), call.values[0], call.values[1], call.values[2], call.values[3],
                            call.bTransparent, call.box[0], call.box[1], call.box[2], call.box[3]);
        break;
      case Kind::kGlyphs:
        pTarget->DrawGlyphs(&indexes_[call.first], &positions_[call.first], call.count);
        break;
    }
  }
}
