#pragma once

class DocumentSurface;
class LPaintContext;

// Fonts and text measures of printed documents: every document is drawn in
// Helvetica, sizes in surface units.

inline constexpr int kFontRegular = 400;
inline constexpr int kFontBold = 700;

// Makes Helvetica of that nominal size (scaled as the surface draws fonts)
// and weight the surface's current font.
void SetDocumentFont(const DocumentSurface* pSurface, int size, int weight);

// Height of the text in the current font, word-wrapped to width when bWrap
// is set (else on one line), rounded up; 0 for an empty text.
[[nodiscard]] int MeasureTextHeight(LPaintContext* pContext, const char* text, int width, bool bWrap);
// Width of the text on one line in the current font, rounded up.
[[nodiscard]] int MeasureTextWidth(LPaintContext* pContext, const char* text);

// Draws the text left-aligned and word-wrapped to width at (x, y) in the
// current font; returns the height it took (0 for an empty text).
int DrawWrappedText(LPaintContext* pContext, const char* text, int x, int y, int width);

// Draws a horizontal or vertical rule.
void DrawRule(LPaintContext* pContext, int x1, int y1, int x2, int y2);
