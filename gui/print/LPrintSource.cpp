/*
 * Sets a printer's paper from a page format and takes a source through one print job on an
 * LPrintCanvas.
 */
#include "gui/print/LPrintSource.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "gui/print/LPrintCanvas.h"
#include "views/LPaperSizes.h"

bool LSetPrinterPageFormat(QPrinter* printer, u32 format) {
  double widthMm = 0, heightMm = 0;
  if (!LPaperSizeById(format, &widthMm, &heightMm) || widthMm <= 0 || heightMm <= 0) return false;
  // The size is turned upright and the orientation set apart, so 792 by 612 points becomes 612 by
  // 792 with Landscape.
  const bool landscape = widthMm > heightMm;
  const QSizeF portrait = landscape ? QSizeF(heightMm, widthMm) : QSizeF(widthMm, heightMm);
  // A standard paper gets its id, which is how print queues name their paper.
  const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  printer->setPageSize(size);
  printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  return true;
}

bool LPrintToPrinter(QPrinter* printer, LPrintSource* source) {
  if (!printer || !source || !source->Prepare()) return false;
  LPrintCanvas canvas(printer);
  if (!canvas.paintContext.pCGContext) return false;
  source->Print(&canvas);
  const bool drewPages = canvas.PrintedPageCount() > 0;
  // A page range that skips every page leaves the count at 0, so the answer is false even when
  // Close succeeds.
  return canvas.Close() && drewPages;
}
