#pragma once

#include "foundation/LTypes.h"
#include "views/LGuiColor.h"
#include "views/LGuiFont.h"
#include "views/LLaidOutText.h"

#include <QTransform>

#include <memory>
#include <thread>
#include <vector>

class LBitmap;
class LCocoaTextManagerImpl;
class LPaintRecording;
class QPainter;
class QPaintDevice;
class LGuiSolidBrush;
struct LDrawTextFormat;
template <class T>
struct LBoundingBox2T;

// The area being painted.
struct LPaintRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Everything a drawing operation needs: the drawing target (a painter set up
// by the surface that owns it), the area being painted, the current font and
// colours and a few flags. A context lives for one paint pass, one image, one
// bitmap surface or one print or PDF job, on one thread at a time. It owns its
// fonts and saved transforms, not the drawing target nor the view.
//
// Units: the surface sets the painter up so that y grows downwards; one unit
// is a device pixel on screen and in images, 1/dpi inch on a PDF page of a
// page format, a point on a printed page. A null drawing target makes every
// drawing call do nothing.
class LPaintContext {
 public:
  QPainter* pCGContext = nullptr;
  QPaintDevice* pView = nullptr;
  LPaintRect rcBounds;
  LGuiFont font;
  LGuiColorAlpha crText;
  LGuiColorAlpha crOutline;
  LGuiColorAlpha crExtra;
  float fOutlineWidth = 1.5f;
  float fReserved1 = 0;
  float fReserved2 = 0;
  bool bOutline = false;
  bool bReserved1 = true;
  bool bReserved2 = true;
  float fAlpha = 1.0f;
  bool bNoHalfPixel = false;
  std::vector<QTransform> listTransforms;
  u64 uReserved = 0;
  LGuiFont fontPrevious;
  QTransform mtxBase;
  // While set, lines, texts and glyphs are kept in the recording instead of
  // being drawn (see LPaintRecording); the context does not own it.
  LPaintRecording* pRecording = nullptr;

  // The defaults: the system's label font at the system font size (marked as
  // system font), black text, outline and extra colours, no target.
  LPaintContext();
  virtual ~LPaintContext();
  LPaintContext(const LPaintContext&) = delete;
  LPaintContext& operator=(const LPaintContext&) = delete;

  // With a view, its size in device pixels; otherwise the size of rcBounds.
  virtual void GetPixelSize(int* width, int* height) const;

  // Fills the rectangle with the brush (solid, linear or radial gradient,
  // image pattern); any other kind draws nothing.
  void FillRect(const LGuiSolidBrush* brush, float x, float y, float w, float h);
  void FillSolid(const LGuiSolidBrush* brush, float x, float y, float w, float h);
  void FillLinearGradient(const LGuiSolidBrush* brush, float x, float y, float w, float h);
  void FillRadialGradient(const LGuiSolidBrush* brush, float x, float y, float w, float h);
  void FillPattern(const LGuiSolidBrush* brush, float x, float y, float w, float h);
  // Two-colour gradient across the rectangle, top to bottom when vertical,
  // else left to right; edges not antialiased.
  void FillGradientRect(const LGuiColorAlpha* from, const LGuiColorAlpha* to, bool vertical, int x, int y, int w,
                        int h);
  // Clears rcBounds (without a view, to transparent) and fills it with the colour.
  void ClearToColour(const LGuiColorAlpha* colour);
  // Strokes a line with the target's current pen; coordinates are offset by
  // 0.5 unless bNoHalfPixel is set, so one-pixel lines fall on pixel centres.
  void DrawLine(int x1, int y1, int x2, int y2);

  // Draws the bitmap scaled into the rectangle with the opacity, upright;
  // the painter's opacity and fAlpha are restored afterwards.
  void DrawCGImageFlipped(const LBitmap* bitmap, float x, float y, float w, float h, float alpha);

  // Text in the box x, y, w, h (see LCocoaTextManagerImpl for the layout).
  void DrawText(const char* text, int x, int y, int w, int h, int align, int verticalAlign, int wrap, int lineBreak);
  void DrawTextEx(const char* text, int align, int verticalAlign, int wrap, int lineBreak, bool bTransparent, float x,
                  float y, float w, float h);
  // Size of the text laid out in the box; 0, 0 for null or empty text.
  void MeasureText(float* outWidth, float* outHeight, const char* text, const LBoundingBox2T<float>* box,
                   const LDrawTextFormat* format);
  // The text laid out once in the current font for a box of width w and
  // any height, with DrawText's alignment, wrapping and line-break mode: its
  // size is what MeasureText gives for that box, and DrawLaidOutText draws
  // it as DrawText draws the text in the box x, y, w, h. A text that is
  // measured and then drawn is so laid out once.
  [[nodiscard]] LLaidOutText LayOutText(const char* text, float w, int align, int wrap, int lineBreak);
  void DrawLaidOutText(const LLaidOutText& text, float x, float y, float h);
  // The same for a number of texts (a table row), which a PDF page then
  // writes under one graphics state.
  void DrawLaidOutTexts(const LPlacedText* texts, int count);
  // Glyphs of the current font's own face (by their indexes in it) at
  // positions in the text engine's layout pixels on the page, in the text
  // colour: what drawing laid-out texts on a PDF page puts there, as a
  // recording keeps it.
  void DrawGlyphs(const quint32* indexes, const QPointF* positions, size_t count);

 private:
  class TextEngineForCall;
  // Off the main thread, the text engine of the thread that draws on this
  // context, kept from call to call: a document drawn on a worker (a report
  // a browser downloads) would otherwise resolve its font, metrics and glyph
  // face anew for every text or table row it draws.
  std::unique_ptr<LCocoaTextManagerImpl> threadEngine_;
  std::thread::id threadEngineOwner_;
};

// The colour of a window's background (computed once per process).
LRGBColor* GetWindowBackgroundRGB(LRGBColor* out);
