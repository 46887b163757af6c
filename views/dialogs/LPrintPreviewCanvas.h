#pragma once

#include <QImage>

#include <memory>
#include <vector>

#include "foundation/LTypes.h"
#include "gui/print/LPrintCanvas.h"

class QPainter;

// The canvas the print preview renders a document on: every page becomes an
// image of the page format's paper at the screen's resolution (72 dots per
// inch times the backing scale), filled white before the document draws on
// it in points. The document sees a page of points at 72 dpi whatever the
// screen: its layout (line breaks, column widths, page breaks) is the
// printed one, and only the picture is denser on a denser screen. A page
// format without paper renders A4 pages.
class LPrintPreviewCanvas : public LPrintCanvas {
 public:
  LPrintPreviewCanvas(std::vector<QImage>* pages, u32 paperCode, double backingScale);
  ~LPrintPreviewCanvas() override;

  void BeginPage() override;
  void EndPage() override;

 private:
  std::vector<QImage>* pPages;
  u32 iPaperCode;
  double dPixelScale;  // image pixels per point
  std::unique_ptr<QPainter> pPainter;
};
