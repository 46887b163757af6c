#include "gui/print/LPrintCanvas.h"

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
}

LPrintCanvas::~LPrintCanvas() {
  (void)Close();
}

void LPrintCanvas::BeginPage() {
  QPainter* painter = paintContext.pCGContext;
  if (!painter) return;
  if (iPagesBegun > 0) pPrinter->newPage();
  ++iPagesBegun;
  painter->save();
  // Device pixels of the printer to points, from the printable area's corner.
  const double toDevice = pPrinter->resolution() / 72.0;
  painter->scale(toDevice, toDevice);
  ++iOpenPages;
}

void LPrintCanvas::EndPage() {
  QPainter* painter = paintContext.pCGContext;
  if (!painter || iOpenPages == 0) return;
  painter->restore();
  --iOpenPages;
}

bool LPrintCanvas::Close() {
  QPainter* painter = paintContext.pCGContext;
  if (!painter) return false;
  while (iOpenPages > 0) EndPage();
  const bool ended = painter->end();
  paintContext.pCGContext = nullptr;
  paintContext.pView = nullptr;
  delete painter;
  return ended && pPrinter->printerState() != QPrinter::Error && pPrinter->printerState() != QPrinter::Aborted;
}
