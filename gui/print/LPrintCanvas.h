#pragma once

#include "foundation/LTypes.h"
#include "views/LPaintContext.h"
#include "views/LPaintSurface.h"

#include <memory>

class QImage;
class QPainter;
class QPrinter;

// The print surface of one print run on a printer set up by the caller (the
// print panel, the preview, or a printer in PDF output mode).
//
// Units are points (72 per inch) from the printable area's top-left corner:
// the drawable width and height are the printer's imageable page size and
// (fOriginX, fOriginY) is where that area starts on the paper, so a document
// that wants a margin from the paper's edge subtracts the origin. The scale
// factor is 1.0 as the canvas is created.
//
// Construction starts the print job; each page is bracketed by BeginPage and
// EndPage (y grows downwards); Close ends the job, which the destructor also
// does. When the printer was given a page range, pages outside it are drawn
// on a scratch surface and never reach the printer. A printer that refuses to start leaves the canvas without a drawing
// target: drawing then does nothing and Close answers false. The printer
// belongs to the caller and must outlive the canvas.
class LPrintCanvas : public LPaintSurface {
 public:
  LPaintContext paintContext;
  float fPageWidth = 0;   // imageable width, points
  float fPageHeight = 0;  // imageable height, points
  float fOriginX = 0;     // imageable origin on the paper, points
  float fOriginY = 0;
  float fDpi = 72;
  double dScale = 1.0;

  explicit LPrintCanvas(QPrinter* printer);
  ~LPrintCanvas() override;
  LPrintCanvas(const LPrintCanvas&) = delete;
  LPrintCanvas& operator=(const LPrintCanvas&) = delete;

  // Starts a page (a new sheet after the first printed one) with the point
  // transform set up.
  virtual void BeginPage();
  // Ends the page begun last.
  virtual void EndPage();
  // Ends the job; true when the printer accepted every page. Drawing
  // afterwards does nothing.
  [[nodiscard]] bool Close();
  // Pages begun so far, printed or not.
  [[nodiscard]] u32 PageCount() const { return iPagesBegun; }
  // Pages that reached the printer.
  [[nodiscard]] u32 PrintedPageCount() const { return iPagesPrinted; }

 protected:
  // A canvas without a printer, for surfaces that keep their pages
  // themselves (the print preview); its pages are its own to bracket.
  LPrintCanvas();

 private:
  QPrinter* pPrinter = nullptr;
  QPainter* pJobPainter = nullptr;  // the job's painter while a printed page is open
  u32 iPagesBegun = 0;
  u32 iPagesPrinted = 0;
  u32 iOpenPages = 0;
  u32 iFirstPage = 0;  // the printer's page range; 0 for all pages
  u32 iLastPage = 0;
  bool bPageSkipped = false;
  // Where the pages outside the range are drawn.
  std::unique_ptr<QImage> pScratch;
  std::unique_ptr<QPainter> pScratchPainter;
};
