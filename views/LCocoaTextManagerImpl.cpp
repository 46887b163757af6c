#include "views/LCocoaTextManagerImpl.h"

#include "views/LGuiColor.h"
#include "views/LPaintContext.h"
#include "views/LPaintRecording.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <climits>
#include <cmath>

namespace {

// Text is laid out on a reference device of 72 x kLayoutScale dpi: a font's
// point size times kLayoutScale is its size in layout pixels, so one context
// unit is kLayoutScale layout pixels. The font engine rounds line metrics to
// whole pixels; at this scale that rounding stays below a tenth of a unit.
constexpr double kLayoutScale = 16;

QPaintDevice* ReferenceDevice() {
  thread_local QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(static_cast<int>(2835 * kLayoutScale));
    image.setDotsPerMeterY(static_cast<int>(2835 * kLayoutScale));
    return image;
  }();
  return &device;
}

// Line ends become line separators, which the layout breaks at.
QString WithLineSeparators(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  out.replace(QLatin1Char('\r'), QChar::LineSeparator);
  out.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return out;
}

constexpr double kFitTolerance = 0.01;
constexpr double kUnboundedSide = 10000;
// The height of the box a text is laid out in to be measured and drawn later.
constexpr float kUnboundedHeight = 1.0e7f;
// Boxes are capped where the layout's fixed-point lengths still hold them;
// far beyond any page.
constexpr double kLargestSide = 1000000;

// A side of the box in layout pixels: not-a-number and negative sides count
// as 0, huge ones as the largest side.
double LayoutExtent(double side) {
  if (!(side > 0)) return 0;
  return (side < kLargestSide ? side : kLargestSide) * kLayoutScale;
}

// Fonts that lay text out alike; a copy is the same font at once.
bool SameFont(const QFont& a, const QFont& b) {
  return a.isCopyOf(b) || a == b;
}

}  // namespace

QFont LCocoaTextManagerImpl::layoutFont(const QFont& given, bool bUnderline, bool bStrikeout) {
  QFont font = given;
  font.setUnderline(bUnderline);
  font.setStrikeOut(bStrikeout);
  font.setHintingPreference(QFont::PreferNoHinting);
  return QFont(font, ReferenceDevice());
}

LCocoaTextManagerImpl* LCocoaTextManagerImpl::sharedTextManager() {
  // Lives for the whole process (never destroyed, so no font outlives Qt).
  static LCocoaTextManagerImpl* shared = new LCocoaTextManagerImpl();
  return shared;
}

void LCocoaTextManagerImpl::drawText(LPaintContext* paintData, const QString& text, const LDrawTextFormat& format,
                                     const LBoundingBox2T<float>& box, bool bTransparent) {
  setPaintData(paintData);
  setText(text);
  setBoundingRect(box);
  setFormat(format);
  setTransparentBackground(bTransparent);
  draw();
}

QSizeF LCocoaTextManagerImpl::measureText(LPaintContext* paintData, const QString& text, const LDrawTextFormat& format,
                                          const LBoundingBox2T<float>& box) {
  setPaintData(paintData);
  setText(text);
  setBoundingRect(box);
  setFormat(format);
  return measure();
}

void LCocoaTextManagerImpl::startAsNew() {
  iParagraphBreakMode = kLBreakWordWrap;
  iContainerBreakMode = kLBreakWordWrap;
  if (ppd && ppd->font.pFont) return;
  // Without a font of the context's own a new engine lays text out in the
  // default font, not in the one this engine saw last.
  fontSeen = QFont();
  fontText = QFont();
  bFontReady = false;
  bRawTextReady = false;
  bFontMatched = false;
}

void LCocoaTextManagerImpl::setBoundingRect(const LBoundingBox2T<float>& box) {
  nsSizeContainer = QSizeF(box.right - box.left, box.bottom - box.top);
  originPoint = QPointF(box.left, box.top);
}

void LCocoaTextManagerImpl::updateFont() {
  if (!ppd) return;
  const QFont* given = ppd->font.pFont;
  const bool bSameFont = bFontReady && ppd->font.bUnderline == bSeenUnderline &&
                         ppd->font.bStrikeout == bSeenStrikeout && (!given || SameFont(*given, fontSeen));
  if (!bSameFont) {
    if (given) fontSeen = *given;
    // Bound to the reference device as the layouts bind it, so that they
    // share this font and its engine instead of resolving it anew.
    fontText = layoutFont(given ? *given : fontText, ppd->font.bUnderline, ppd->font.bStrikeout);
    dLineHeight = QFontMetricsF(fontText, ReferenceDevice()).lineSpacing() / kLayoutScale;
    bSeenUnderline = ppd->font.bUnderline;
    bSeenStrikeout = ppd->font.bStrikeout;
    bFontReady = true;
    bRawTextReady = false;
    bFontMatched = false;
  }
  attributes = QTextCharFormat();
  bOutlined = ppd->bOutline;
  if (bOutlined) {
    // The stroke width is a percentage of the font size; the glyphs are
    // stroked and filled.
    attributes.setForeground(QBrush(LToQColor(ppd->crText)));
    const double size = fontText.pointSizeF() > 0 ? fontText.pointSizeF() : 12.0;
    attributes.setTextOutline(QPen(LToQColor(ppd->crOutline), ppd->fOutlineWidth * size / 100.0 * kLayoutScale));
  }
}

void LCocoaTextManagerImpl::setFormat(const LDrawTextFormat& format) {
  switch (format.iAlign) {
    case 0:
      alignment = Qt::AlignLeft;
      break;
    case 1:
      alignment = Qt::AlignHCenter;
      break;
    case 2:
      alignment = Qt::AlignRight;
      break;
    default:
      alignment = Qt::AlignLeading;
      break;
  }
  // The vertical offset is taken from the text as it lies before this
  // call's wrapping and line-break settings apply. Top-aligned text in a
  // font of a unit or more lies at the top: it needs no measure.
  updateFont();
  dOriginPointOffset = 0;
  if (format.iVerticalAlign == 1 || format.iVerticalAlign == 2 || dLineHeight < 1) {
    const QSizeF measured = measure();
    dOriginPointOffset = dLineHeight < 1 ? measured.height() : 0;
    const double slack = nsSizeContainer.height() - measured.height();
    if (format.iVerticalAlign == 2) dOriginPointOffset += slack;
    if (format.iVerticalAlign == 1) dOriginPointOffset += slack / 2;
  }
  applyModes(format);
}

void LCocoaTextManagerImpl::applyModes(const LDrawTextFormat& format) {
  if (format.iWrap == 1) {
    iParagraphBreakMode = kLBreakWordWrap;
  } else if (nsSizeContainer.width() == 0 && nsSizeContainer.height() == 0) {
    if (format.iAlign == 0) {
      nsSizeContainer = QSizeF(kUnboundedSide, kUnboundedSide);
      alignment = Qt::AlignLeft;
    } else {
      iParagraphBreakMode = kLBreakWordWrap;
    }
  }
  switch (format.iLineBreak) {
    case 1:
      iContainerBreakMode = kLBreakCharWrap;
      break;
    case 2:
      iContainerBreakMode = kLBreakWordWrap;
      break;
    case 3:
      iContainerBreakMode = kLBreakTruncateTail;
      break;
    default:
      break;
  }
}

namespace {

struct LaidOut {
  int lines = 0;            // lines that fit the box
  qsizetype lastStart = 0;  // where the last of them starts in the text
  bool overflow = false;    // text was left over below them
};

// Lays the text out line by line down the box until it ends, a line no
// longer fits the height (the first always does) or maxLines are made. A
// line that did not fit may remain in the layout beyond `lines`.
LaidOut FillLines(QTextLayout* layout, const QString& text, const QTextOption& option,
                  const QTextCharFormat* attributes, double width, double height, int maxLines) {
  layout->setText(text);
  layout->setTextOption(option);
  // Plain text is drawn in the painter's pen; only an outline needs the
  // text's own formats (which cost the layout a format collection).
  if (attributes) {
    QTextLayout::FormatRange range;
    range.start = 0;
    range.length = static_cast<int>(text.size());
    range.format = *attributes;
    layout->setFormats(QList<QTextLayout::FormatRange>{range});
  }
  LaidOut result;
  layout->beginLayout();
  double y = 0;
  while (result.lines < maxLines) {
    QTextLine line = layout->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    if (result.lines > 0 && y + line.height() > height + kFitTolerance * kLayoutScale) {
      result.overflow = true;
      break;
    }
    result.lastStart = line.textStart();
    y += line.height();
    ++result.lines;
  }
  layout->endLayout();
  return result;
}

}  // namespace

int LCocoaTextManagerImpl::LayOut(QTextLayout* layout) const {
  const QString text = WithLineSeparators(nszText);
  QTextOption option(alignment);
  // Unhinted, fractional metrics: page units are not device pixels.
  option.setUseDesignMetrics(true);
  const bool anywhere = iContainerBreakMode == kLBreakCharWrap || iParagraphBreakMode == kLBreakCharWrap;
  option.setWrapMode(anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Layout pixels from here on.
  const double width = LayoutExtent(nsSizeContainer.width());
  const double height = LayoutExtent(nsSizeContainer.height());

  const LaidOut first = FillLines(layout, text, option, bOutlined ? &attributes : nullptr, width, height, INT_MAX);
  if (!first.overflow || iContainerBreakMode != kLBreakTruncateTail) return first.lines;
  // The last line that fits ends in an ellipsis after as much of the rest
  // as the width takes.
  QString rest = text.mid(first.lastStart);
  rest.replace(QChar::LineSeparator, QLatin1Char(' '));
  const QFontMetricsF metrics(fontText, ReferenceDevice());
  const QString shown = text.left(first.lastStart) + metrics.elidedText(rest, Qt::ElideRight, width);
  return FillLines(layout, shown, option, bOutlined ? &attributes : nullptr, width, height, first.lines).lines;
}

QSizeF LCocoaTextManagerImpl::measure() {
  updateFont();
  if (nszText.isEmpty()) return QSizeF(0, 0);
  QTextLayout layout(QString(), fontText, ReferenceDevice());
  const int lines = LayOut(&layout);
  return UsedSize(layout, lines, nullptr);
}

QSizeF LCocoaTextManagerImpl::UsedSize(const QTextLayout& layout, int lines, double* lastLineBottom) const {
  double usedWidth = 0;
  double usedHeight = 0;
  for (int i = 0; i < lines; ++i) {
    const QTextLine line = layout.lineAt(i);
    usedWidth = std::max(usedWidth, line.naturalTextWidth() / kLayoutScale);
    usedHeight = (line.y() + line.height()) / kLayoutScale;
    if (lastLineBottom) *lastLineBottom = line.y() + line.height();
  }
  const double size = fontText.pointSizeF();
  if (usedHeight < 1 && size > 0 && size < 1) {
    usedHeight = lines * size + (lines + 1) * std::floor(size / 3);
  }
  return QSizeF(usedWidth, usedHeight);
}

void LCocoaTextManagerImpl::draw() {
  updateFont();
  if (!ppd || !ppd->pCGContext || nszText.isEmpty()) return;
  QTextLayout layout(QString(), fontText, ReferenceDevice());
  const int lines = LayOut(&layout);
  drawLines(layout, lines, QPointF(originPoint.x(), originPoint.y() + dOriginPointOffset));
}

void LCocoaTextManagerImpl::beginTextDrawing() const {
  QPainter* painter = ppd->pCGContext;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setRenderHint(QPainter::TextAntialiasing, true);
  // The background of the glyph range carries no colour of its own, so
  // nothing is painted for it even when the call is not transparent.
  if (!bOutlined) painter->setPen(QPen(QBrush(LToQColor(ppd->crText)), 0));
}

void LCocoaTextManagerImpl::drawLines(const QTextLayout& layout, int lines, QPointF origin) const {
  QPainter* painter = ppd->pCGContext;
  beginTextDrawing();
  painter->translate(origin);
  painter->scale(1 / kLayoutScale, 1 / kLayoutScale);
  for (int i = 0; i < lines; ++i) layout.lineAt(i).draw(painter, QPointF(0, 0));
  painter->restore();
}

LLaidOutText LCocoaTextManagerImpl::layOutText(LPaintContext* paintData, const QString& text,
                                               const LDrawTextFormat& format, float width, const QFont* pDrawingFont,
                                               bool bGlyphsOnly) {
  setPaintData(paintData);
  setText(text);
  setBoundingRect(LBoundingBox2T<float>{0, 0, width, kUnboundedHeight});
  setFormat(format);
  LLaidOutText laidOut;
  laidOut.text_ = text;
  laidOut.format_ = format;
  laidOut.width_ = width;
  laidOut.paragraphMode_ = iParagraphBreakMode;
  laidOut.containerMode_ = iContainerBreakMode;
  if (nszText.isEmpty()) return laidOut;
  auto layout = std::make_shared<QTextLayout>(QString(), fontText, ReferenceDevice());
  const int lines = LayOut(layout.get());
  laidOut.size_ = UsedSize(*layout, lines, &laidOut.lastLineBottom_);
  laidOut.lines_ = lines;
  // Outlined text and text placed below the top of its box are drawn as
  // drawText draws them, from a layout of their own.
  const bool bTop = format.iVerticalAlign != 1 && format.iVerticalAlign != 2;
  if (width > 0 && bTop && dLineHeight >= 1 && !bOutlined) {
    // The lines stay as laid out; drawing resolves the new font's engines
    // on the thread that draws.
    laidOut.glyphs_ = glyphsOf(*layout, lines);
    laidOut.font_ = pDrawingFont ? *pDrawingFont : layout->font();
    // Made and freed on the thread that laid it out, when the glyphs are
    // all that will be drawn.
    if (bGlyphsOnly && laidOut.glyphs_) return laidOut;
    if (pDrawingFont) layout->setFont(*pDrawingFont);
    laidOut.layout_ = std::move(layout);
  }
  return laidOut;
}

const QRawFont& LCocoaTextManagerImpl::primaryFace() {
  if (!bRawTextReady) {
    rawText = QRawFont::fromFont(fontText);
    bRawTextReady = true;
  }
  return rawText;
}

std::shared_ptr<const LLaidOutGlyphs> LCocoaTextManagerImpl::glyphsOf(const QTextLayout& layout, int lines) {
  // Decorations are drawn with the lines, not with the glyphs.
  if (fontText.underline() || fontText.strikeOut() || fontText.overline()) return nullptr;
  const QRawFont& face = primaryFace();
  if (!face.isValid()) return nullptr;
  auto glyphs = std::make_shared<LLaidOutGlyphs>();
  for (int i = 0; i < lines; ++i) {
    for (const QGlyphRun& run : layout.lineAt(i).glyphRuns()) {
      if (run.rawFont() != face) return nullptr;
      const QList<quint32> indexes = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      if (indexes.size() != positions.size()) return nullptr;
      glyphs->indexes.insert(glyphs->indexes.end(), indexes.begin(), indexes.end());
      glyphs->positions.insert(glyphs->positions.end(), positions.begin(), positions.end());
    }
  }
  return glyphs;
}

void LCocoaTextManagerImpl::drawGatheredGlyphs() {
  if (gatheredIndexes.empty()) return;
  if (ppd->pRecording) {
    ppd->pRecording->AddGlyphs(*ppd, gatheredIndexes.data(), gatheredPositions.data(), gatheredIndexes.size());
  } else {
    QGlyphRun run;
    run.setRawFont(primaryFace());
    run.setRawData(gatheredIndexes.data(), gatheredPositions.data(), static_cast<int>(gatheredIndexes.size()));
    ppd->pCGContext->drawGlyphRun(QPointF(0, 0), run);
  }
  gatheredIndexes.clear();
  gatheredPositions.clear();
}

void LCocoaTextManagerImpl::drawGlyphs(LPaintContext* paintData, const quint32* indexes, const QPointF* positions,
                                       size_t count) {
  setPaintData(paintData);
  QPainter* painter = ppd ? ppd->pCGContext : nullptr;
  if (!painter || count == 0) return;
  updateFont();
  // As drawLaidOut draws the glyphs it gathers.
  beginTextDrawing();
  painter->scale(1 / kLayoutScale, 1 / kLayoutScale);
  QGlyphRun run;
  run.setRawFont(primaryFace());
  run.setRawData(indexes, positions, static_cast<int>(count));
  painter->drawGlyphRun(QPointF(0, 0), run);
  painter->restore();
}

bool LCocoaTextManagerImpl::drawsFromLayout(const LPlacedText& placed, bool bGlyphs) {
  const LLaidOutText& text = *placed.text;
  // A layout or glyphs always come with their font.
  if (!text.font_ || (!text.layout_ && !(bGlyphs && text.glyphs_))) return false;
  updateFont();
  const int paragraphMode = iParagraphBreakMode, containerMode = iContainerBreakMode;
  setBoundingRect(LBoundingBox2T<float>{placed.x, placed.y, placed.x + text.width_, placed.y + placed.height});
  applyModes(text.format_);
  // Texts laid out in one font (as a table's cells are) share it: once it
  // matched, the next ones match without a comparison.
  const QFont& layoutFont = *text.font_;
  bool bSameFont = bFontMatched && layoutFont.isCopyOf(fontMatched);
  if (!bSameFont && SameFont(layoutFont, fontText)) {
    fontMatched = layoutFont;
    bFontMatched = true;
    bSameFont = true;
  }
  const bool bSameLayout = nsSizeContainer.width() == text.width_ && bSameFont &&
                           iParagraphBreakMode == text.paragraphMode_ && iContainerBreakMode == text.containerMode_ &&
                           !bOutlined &&
                           (text.lines_ <= 1 || text.lastLineBottom_ <= LayoutExtent(nsSizeContainer.height()) +
                                                                            kFitTolerance * kLayoutScale);
  if (!bSameLayout) {
    // drawText applies the modes itself, after measuring with the old ones.
    iParagraphBreakMode = paragraphMode;
    iContainerBreakMode = containerMode;
  }
  return bSameLayout;
}

void LCocoaTextManagerImpl::drawLaidOut(LPaintContext* paintData, const LPlacedText* texts, int count) {
  setPaintData(paintData);
  LPaintRecording* recording = ppd ? ppd->pRecording : nullptr;
  QPainter* painter = ppd && !recording ? ppd->pCGContext : nullptr;
  // A PDF page writes every drawn line as a text object with its own state
  // and font set-up; the glyphs of the texts go out together instead, in the
  // order and at the places drawing their lines puts them. Other devices
  // draw the lines. A recording is of PDF pages.
  const bool bGather =
      recording || (painter && painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Pdf);
  bool bDrawing = false;
  const auto endDrawing = [&] {
    if (!bDrawing) return;
    drawGatheredGlyphs();
    if (painter) painter->restore();
    bDrawing = false;
  };
  for (int i = 0; i < count; ++i) {
    const LPlacedText& placed = texts[i];
    // What drawText leaves out: empty text and empty boxes.
    if (!placed.text || placed.text->IsEmpty() || !(placed.text->width_ > 0) || !(placed.height > 0)) continue;
    const bool bFromLayout = drawsFromLayout(placed, bGather);
    // A recording keeps no layout: one drawn as lines is laid out anew
    // where the recording is drawn.
    if (!bFromLayout || (recording && !placed.text->glyphs_)) {
      endDrawing();
      const LLaidOutText& text = *placed.text;
      if (recording) {
        const QByteArray utf8 = text.text_.toUtf8();
        recording->AddText(*ppd, utf8.constData(), text.format_.iAlign, text.format_.iVerticalAlign, text.format_.iWrap,
                           text.format_.iLineBreak, /*bTransparent=*/false, placed.x, placed.y, text.width_,
                           placed.height);
      } else {
        const LBoundingBox2T<float> box{placed.x, placed.y, placed.x + text.width_, placed.y + placed.height};
        drawText(paintData, text.text_, text.format_, box, /*bTransparent=*/false);
      }
      continue;
    }
    if (!painter && !recording) continue;
    if (!bDrawing) {
      // One painter state for the run: the layout's scale, and each text
      // placed by its position in layout pixels instead of a transform.
      if (painter) {
        beginTextDrawing();
        painter->scale(1 / kLayoutScale, 1 / kLayoutScale);
      }
      bDrawing = true;
    }
    const QPointF origin(placed.x * kLayoutScale, placed.y * kLayoutScale);
    if (bGather && placed.text->glyphs_) {
      const LLaidOutGlyphs& glyphs = *placed.text->glyphs_;
      gatheredIndexes.insert(gatheredIndexes.end(), glyphs.indexes.begin(), glyphs.indexes.end());
      for (const QPointF& at : glyphs.positions) gatheredPositions.push_back(origin + at);
      continue;
    }
    drawGatheredGlyphs();
    for (int line = 0; line < placed.text->lines_; ++line) placed.text->layout_->lineAt(line).draw(painter, origin);
  }
  endDrawing();
}
