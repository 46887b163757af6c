#pragma once

#include <vector>

#include "views/LGuiFont.h"

class LPaintContext;
class LPDFPaintContext;
class LPrintCanvas;

// The one surface every document renderer draws on: a PDF page or a print
// canvas seen through the same paint context, so that the printed page, the
// preview and the PDF file come out of one drawing path. The two differ only
// in what this class answers:
//  - the page bracket: a PDF page set up by the PDF surface, or the canvas's
//    page (both y downwards);
//  - the resolution: the page format's dots per inch, or 72 on the canvas;
//  - font sizes: as written on PDF, times the canvas's scale (rounded half
//    away from zero) on print;
//  - the printable origin, which print margins subtract (0 on PDF).
// The surface is borrowed; it belongs to whoever created the PDF file or runs
// the print job.
class DocumentSurface {
 public:
  explicit DocumentSurface(LPDFPaintContext* pPdf);
  explicit DocumentSurface(LPrintCanvas* pCanvas);

  [[nodiscard]] LPaintContext* Context() const;
  // Page width and height in whole surface units.
  [[nodiscard]] int Width() const;
  [[nodiscard]] int Height() const;
  // Surface units per inch.
  [[nodiscard]] double Resolution() const;
  // The printable origin times the canvas scale, truncated; 0 on PDF.
  [[nodiscard]] int OriginOffsetX() const;
  [[nodiscard]] int OriginOffsetY() const;
  // A nominal font size as drawn on this surface.
  [[nodiscard]] int FontSize(int nominal) const;
  // Helvetica of that nominal size and weight as drawn on this surface. A
  // font is looked up the first time a document asks for it and kept for the
  // rest of the document: the look-up goes through the system's font
  // configuration, which a long table would otherwise ask a few times a page.
  [[nodiscard]] const LGuiFont& DocumentFont(int size, int weight) const;
  // A font of its own, equal to DocumentFont(size, weight), for another
  // thread to lay text out in.
  void MakeDocumentFont(int size, int weight, LGuiFont* pFont) const;
  [[nodiscard]] bool IsPrint() const { return pCanvas_ != nullptr; }

  void BeginPage();
  void EndPage();

 private:
  struct KeptFont {
    int size = 0;
    int weight = 0;
    LGuiFont font;
  };

  LPDFPaintContext* pPdf_ = nullptr;
  LPrintCanvas* pCanvas_ = nullptr;
  mutable std::vector<KeptFont> fonts_;
};
