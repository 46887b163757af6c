/*
 * Runs one Qt print job through a QPainter opened in the constructor and handed to drawing code as
 * paintContext.pCGContext. BeginPage counts the page and points that context either at the job's
 * painter, scaled to points, or at a scratch painter when the page is outside the range. EndPage
 * undoes this, and Close ends the job.
 */
#include "gui/print/LPrintCanvas.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

LPrintCanvas::LPrintCanvas(QPrinter* printer) : pPrinter(printer) {
  if (!printer) return;
  const QPageLayout layout = printer->pageLayout();
  const QRectF paper = layout.fullRect(QPageLayout::Point);
  const QRectF printable = layout.paintRect(QPageLayout::Point);
  fPageWidth = static_cast<float>(printable.width());
  fPageHeight = static_cast<float>(printable.height());
  fOriginX = static_cast<float>(printable.left() - paper.left());
  fOriginY = static_cast<float>(printable.top() - paper.top());
  auto* painter = new QPainter();
  if (!painter->begin(printer)) {
    delete painter;
    return;
  }
  paintContext.pCGContext = painter;
  paintContext.pView = printer;
  pJobPainter = painter;
  if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
    iFirstPage = u32(printer->fromPage());
    iLastPage = u32(printer->toPage() > 0 ? printer->toPage() : printer->fromPage());
  }
}

LPrintCanvas::LPrintCanvas() = default;

LPrintCanvas::~LPrintCanvas() {
  (void)Close();
}

void LPrintCanvas::BeginPage() {
  QPainter* painter = pJobPainter;
  if (!painter) return;
  ++iPagesBegun;
  // Page numbers count from 1 and both ends of the range print: with 2 to 3, pages 1 and 4 are
  // skipped.
  bPageSkipped = iFirstPage > 0 && (iPagesBegun < iFirstPage || iPagesBegun > iLastPage);
  if (bPageSkipped) {
    if (!pScratchPainter) {
      pScratch = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32_Premultiplied);
      pScratchPainter = std::make_unique<QPainter>(pScratch.get());
    }
    paintContext.pCGContext = pScratchPainter.get();
    ++iOpenPages;
    return;
  }
  paintContext.pCGContext = painter;
  // Starting the painter already opened the first sheet, so a new one here before anything is
  // printed would leave a blank sheet in front.
  if (iPagesPrinted > 0) pPrinter->newPage();
  ++iPagesPrinted;
  painter->save();
  // Device pixels of the printer to points, from the printable area's corner.
  const double toDevice = pPrinter->resolution() / 72.0;
  painter->scale(toDevice, toDevice);
  ++iOpenPages;
}

void LPrintCanvas::EndPage() {
  if (!pJobPainter || iOpenPages == 0) return;
  --iOpenPages;
  if (bPageSkipped) {
    bPageSkipped = false;
    paintContext.pCGContext = pJobPainter;
    return;
  }
  // Takes off the scale set by BeginPage; without it the next page would be scaled twice.
  pJobPainter->restore();
}

bool LPrintCanvas::Close() {
  QPainter* painter = pJobPainter;
  if (!painter) return false;
  while (iOpenPages > 0) EndPage();
  const bool ended = painter->end();
  paintContext.pCGContext = nullptr;
  paintContext.pView = nullptr;
  pJobPainter = nullptr;
  // The scratch painter goes before the image it paints on.
  pScratchPainter.reset();
  delete painter;
  return ended && pPrinter->printerState() != QPrinter::Error && pPrinter->printerState() != QPrinter::Aborted;
}
