#include "views/dialogs/LPrintPreviewCanvas.h"

#include <QPainter>

#include <algorithm>

#include "foundation/LPaperSizes.h"
#include "views/LPaperSizes.h"

LPrintPreviewCanvas::LPrintPreviewCanvas(std::vector<QImage>* pages, u32 paperCode, double backingScale)
    : pPages(pages), iPaperCode(paperCode) {
  if (backingScale > 1) {
    fDpi = float(72 * backingScale);
    dScale = backingScale;
  }
  double widthMm = 0, heightMm = 0;
  if (!LPaperSizeById(paperCode, &widthMm, &heightMm) || widthMm <= 0 || heightMm <= 0) {
    const LPaperSize* a4 = LFindPaperSize(kLPaperSizeA4);
    widthMm = a4->widthMm;
    heightMm = a4->heightMm;
  }
  // The whole paper is the page: the preview shows it to its edges.
  fPageWidth = float(widthMm / 25.4 * 72);
  fPageHeight = float(heightMm / 25.4 * 72);
}

LPrintPreviewCanvas::~LPrintPreviewCanvas() {
  if (pPainter) EndPage();
}

void LPrintPreviewCanvas::BeginPage() {
  if (pPainter) EndPage();
  const i32 width = i32(fPageWidth / 72 * fDpi);
  const i32 height = i32(fPageHeight / 72 * fDpi);
  pPages->emplace_back(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
  QImage& page = pPages->back();
  page.fill(Qt::white);
  pPainter = std::make_unique<QPainter>(&page);
  pPainter->setRenderHint(QPainter::Antialiasing, true);
  pPainter->setRenderHint(QPainter::TextAntialiasing, true);
  // The document draws in points.
  pPainter->scale(fDpi / 72.0, fDpi / 72.0);
  paintContext.pCGContext = pPainter.get();
}

void LPrintPreviewCanvas::EndPage() {
  paintContext.pCGContext = nullptr;
  pPainter.reset();
}
