#pragma once

#include "views/LDrawTextFormat.h"
#include "views/LGuiColor.h"
#include "views/LLaidOutText.h"

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>

class LPaintContext;
class QTextLayout;

// Line-break modes kept by the engine between calls.
enum : int {
  kLBreakWordWrap = 0,
  kLBreakCharWrap = 1,
  kLBreakTruncateTail = 2,
};

// The text engine: lays one text out in a box and draws or measures it.
//
// Layout rules: lines fill the box width and break at word boundaries (a word
// longer than the line breaks between characters), or anywhere in character
// mode; text is aligned left, centred, right or naturally within the box;
// lines that do not fit the box height are not laid out (the first line
// always is), and in tail-truncation mode the last line that fits ends in an
// ellipsis when text was cut off. A box of zero size with left alignment
// lays out on a practically unbounded 10000 x 10000 area. Font sizes are in
// the context's units: text is laid out on a fine 72-dpi-based reference, where a point
// is one unit, whatever the painter's device.
//
// The main thread shares one engine (sharedTextManager); on other threads a
// paint context keeps one for the thread drawing on it, which starts every
// call as a new engine would (startAsNew), so engines are never shared
// between threads. The line-break modes persist in the main thread's engine
// from call to call; box, text, alignment and context are set by every call.
class LCocoaTextManagerImpl {
 public:
  LCocoaTextManagerImpl() = default;
  explicit LCocoaTextManagerImpl(LPaintContext* paintData) : ppd(paintData) {}
  LCocoaTextManagerImpl(const LCocoaTextManagerImpl&) = delete;
  LCocoaTextManagerImpl& operator=(const LCocoaTextManagerImpl&) = delete;

  // The font text in the given font (with those flags) is laid out in:
  // bound to the layout's reference device, unhinted.
  static QFont layoutFont(const QFont& given, bool bUnderline, bool bStrikeout);

  // The engine of the main thread, created on first use.
  static LCocoaTextManagerImpl* sharedTextManager();

  void drawText(LPaintContext* paintData, const QString& text, const LDrawTextFormat& format,
                const LBoundingBox2T<float>& box, bool bTransparent);
  QSizeF measureText(LPaintContext* paintData, const QString& text, const LDrawTextFormat& format,
                     const LBoundingBox2T<float>& box);
  // Lays the text out once for a box of that width, with the format's
  // alignment, wrapping and line-break mode (which persist as drawText's
  // do), to be measured and drawn (see LLaidOutText).
  // A text laid out for another thread to draw is handed over with the
  // drawing thread's font (see LTextLayouter.h), pDrawingFont; null keeps
  // the engine's own. bGlyphsOnly: the text is to be drawn on PDF pages
  // only, so when its glyphs can go out as they are, the layout itself is
  // not kept (a text that then reaches another device is laid out anew).
  LLaidOutText layOutText(LPaintContext* paintData, const QString& text, const LDrawTextFormat& format, float width,
                          const QFont* pDrawingFont = nullptr, bool bGlyphsOnly = false);
  // Draws laid-out texts in their boxes as drawText would draw each text
  // there: from its layout when the font and modes are still those it was
  // laid out in, it is top-aligned and every line fits the height, else
  // laid out anew. Texts drawn from their layouts in a row share one
  // painter state, which a PDF page then writes once for them all; on a PDF
  // page their glyphs (see LLaidOutGlyphs) also go out as one text object
  // instead of one per line of each text.
  // While the context records (see LPaintRecording), what this draws is
  // kept instead: the gathered glyphs as glyphs, other texts as text.
  void drawLaidOut(LPaintContext* paintData, const LPlacedText* texts, int count);
  // Glyphs of the face of the context's font at positions in layout pixels
  // (see LPaintContext::DrawGlyphs).
  void drawGlyphs(LPaintContext* paintData, const quint32* indexes, const QPointF* positions, size_t count);

  // Puts the engine in the state a newly made one starts a call in: the
  // default line-break modes, and, when the context has no font, the
  // default font. The fonts, metrics and glyph face it resolved for the
  // context's fonts stay, which is what keeping an engine saves.
  void startAsNew();

  void setPaintData(LPaintContext* paintData) { ppd = paintData; }
  void setText(const QString& text) { nszText = text; }
  void setBoundingRect(const LBoundingBox2T<float>& box);
  void setFormat(const LDrawTextFormat& format);
  void setTransparentBackground(bool bTransparent) { bIsTransparent = bTransparent; }
  // Applies the context's font and colours to the text.
  void updateFont();
  QSizeF measure();
  void draw();

  double VerticalOffset() const { return dOriginPointOffset; }
  QSizeF ContainerSize() const { return nsSizeContainer; }
  int ContainerBreakMode() const { return iContainerBreakMode; }

 private:
  // Lays the text out (lines that fit, ellipsis applied); returns the number
  // of lines.
  int LayOut(QTextLayout* layout) const;
  // The size its first lines take in context units; lastLineBottom (may be
  // null) receives the bottom of the last of them in layout pixels.
  QSizeF UsedSize(const QTextLayout& layout, int lines, double* lastLineBottom) const;
  // The wrapping and line-break modes of the format (the box must be set).
  void applyModes(const LDrawTextFormat& format);
  // Draws the first lines of the layout with the box's top left at origin,
  // in the context's text colour unless the text is outlined (its layout
  // then carries the colours).
  void drawLines(const QTextLayout& layout, int lines, QPointF origin) const;
  // Saves the painter and sets it up to draw text in layout pixels, in the
  // context's text colour unless the text is outlined; restore it after.
  void beginTextDrawing() const;
  // True when the laid-out text may be drawn from its layout in its box
  // (see drawLaidOut), or from its glyphs where bGlyphs says they are drawn
  // (a text whose layout was not kept has only those); the engine's modes
  // are then those drawText would leave.
  bool drawsFromLayout(const LPlacedText& placed, bool bGlyphs);
  // The glyphs of the first lines of the layout, when all are in the face of
  // fontText; else null.
  std::shared_ptr<const LLaidOutGlyphs> glyphsOf(const QTextLayout& layout, int lines);
  // The face of fontText that its layouts draw most glyphs in, on this thread.
  const QRawFont& primaryFace();
  // Draws the glyphs gathered by drawLaidOut, in the face of fontText, and
  // forgets them.
  void drawGatheredGlyphs();

  // The context's font as last seen and the font laid out with, which is
  // bound to the layout's reference device and carries the context's
  // underline and strike-out: made again only when the context's font
  // changes, so that text after text in one font reuses the font's engine.
  QFont fontSeen;
  bool bSeenUnderline = false;
  bool bSeenStrikeout = false;
  bool bFontReady = false;
  bool bOutlined = false;  // the text is stroked: its layout carries the colours
  double dLineHeight = 0;  // of fontText, in context units
  // Made of fontText when first needed: this thread's font objects only.
  QRawFont rawText;
  bool bRawTextReady = false;
  // The last layout font found to lay text out as fontText does: a layout
  // sharing it is known to match without comparing the fonts again.
  QFont fontMatched;
  bool bFontMatched = false;
  // The glyphs drawLaidOut gathers, in layout pixels on the page.
  std::vector<quint32> gatheredIndexes;
  std::vector<QPointF> gatheredPositions;

  QString nszText;
  QPointF originPoint;
  double dOriginPointOffset = 0;
  QSizeF nsSizeContainer;
  LPaintContext* ppd = nullptr;
  bool bIsTransparent = false;
  Qt::Alignment alignment = Qt::AlignLeading;
  int iParagraphBreakMode = kLBreakWordWrap;
  int iContainerBreakMode = kLBreakWordWrap;
  QFont fontText;
  QTextCharFormat attributes;
};
