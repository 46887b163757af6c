/*
 * Renders each page into a new image at the end of the caller's list: BeginPage opens a painter on
 * it and offers it to the document through paintContext, and EndPage takes it away. The list must
 * outlive the canvas, whose destructor may still have a page to end.
 */
#include "views/dialogs/LPrintPreviewCanvas.h"

#include <QPainter>

#include <algorithm>

#include "foundation/LPaperSizes.h"
#include "views/LPaperSizes.h"

LPrintPreviewCanvas::LPrintPreviewCanvas(std::vector<QImage>* pages, u32 paperCode, double backingScale)
    : pPages(pages), iPaperCode(paperCode), dPixelScale(backingScale > 1 ? backingScale : 1) {
  double widthMm = 0, heightMm = 0;
  if (!LPaperSizeById(paperCode, &widthMm, &heightMm) || widthMm <= 0 || heightMm <= 0) {
    const LPaperSize* a4 = LFindPaperSize(kLPaperSizeA4);
    widthMm = a4->widthMm;
    heightMm = a4->heightMm;
  }
  // The whole paper is the page: the preview shows it to its edges.
  fPageWidth = float(widthMm / 25.4 * 72);
  // For A4, 297 mm become 841.89 points, and 1683 pixels at a scale of 2.
  fPageHeight = float(heightMm / 25.4 * 72);
}

LPrintPreviewCanvas::~LPrintPreviewCanvas() {
  if (pPainter) EndPage();
}

void LPrintPreviewCanvas::BeginPage() {
  // An open page ends before the list grows, because growing may move the image its painter draws
  // on.
  if (pPainter) EndPage();
  const i32 width = i32(fPageWidth * dPixelScale);
  const i32 height = i32(fPageHeight * dPixelScale);
  pPages->emplace_back(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
  QImage& page = pPages->back();
  page.fill(Qt::white);
  pPainter = std::make_unique<QPainter>(&page);
  pPainter->setRenderHint(QPainter::Antialiasing, true);
  pPainter->setRenderHint(QPainter::TextAntialiasing, true);
  // The document draws in points; only the picture of the page has the
  // screen's density.
  pPainter->scale(dPixelScale, dPixelScale);
  paintContext.pCGContext = pPainter.get();
}

void LPrintPreviewCanvas::EndPage() {
  // Cleared first, so that the context never points at a deleted painter.
  paintContext.pCGContext = nullptr;
  pPainter.reset();
}
