/*
 * Writes a PDF through a QPainter on a QPdfWriter, which writes into a QSaveFile. The constructor
 * turns a page format into a whole number of units per page and opens the three objects; if that
 * fails, no painter is set and the other methods return at once. Pages are drawn between BeginPage
 * and EndPage in the format's own units, and Close ends the document and puts it in place of the
 * target.
 */
#include "gui/views/LPDFPaintContext.h"

#include "gui/views/LPaperSizes.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace {

// The whole number nearest to v, halves away from zero.
double RoundHalfAway(double v) {
  // Adding 0.5 and flooring would take -2.5 to -2, so negative values go through ceil and give -3,
  // as 2.5 gives 3.
  return v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
}

}  // namespace

LPDFPaintContext::LPDFPaintContext(const char* path, u32 format) {
  double widthMm = 0, heightMm = 0;
  if (!LIsPdfPageFormat(format) || !LPaperSizeById(format, &widthMm, &heightMm)) {
    fPageWidth = fPageHeight = fDpi = 0;
    return;
  }
  const double dpi = LPdfResolutionByFormat[format];
  // Format 3, Letter at 150 units per inch, is 216 / 25.4 * 150 = 1275.6 wide, so 1276 units.
  fPageWidth = static_cast<float>(RoundHalfAway(widthMm / 25.4 * dpi));
  fPageHeight = static_cast<float>(RoundHalfAway(heightMm / 25.4 * dpi));
  fDpi = static_cast<float>(dpi);
  if (!path || !*path || fPageWidth <= 0 || fPageHeight <= 0) return;

  // The document goes to a temporary file beside the target, which replaces
  // the target only once the document was written whole.
  pFile = new QSaveFile(QString::fromUtf8(path));
  if (!pFile->open(QIODevice::WriteOnly)) {
    delete pFile;
    pFile = nullptr;
    return;
  }
  pWriter = new QPdfWriter(pFile);
  pWriter->setResolution(72);
  pWriter->setTitle(QStringLiteral("Orrindale PDF File"));
  pWriter->setCreator(QStringLiteral("Orrindale Software"));
  const double toPoints = 72.0 / dpi;
  // ExactMatch keeps the size computed from whole units; a fuzzy match could replace 612.48 x
  // 791.04 points by the standard Letter page.
  const QPageSize pageSize(QSizeF(fPageWidth * toPoints, fPageHeight * toPoints), QPageSize::Point, QString(),
                           QPageSize::ExactMatch);
  pWriter->setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  auto* painter = new QPainter();
  if (!painter->begin(pWriter)) {
    delete painter;
    delete pWriter;
    pWriter = nullptr;
    delete pFile;
    pFile = nullptr;
    return;
  }
  paintContext.pCGContext = painter;
}

LPDFPaintContext::~LPDFPaintContext() {
  (void)Close();
}

void LPDFPaintContext::BeginPage() {
  QPainter* painter = paintContext.pCGContext;
  if (!painter) return;
  // The writer starts with a page of its own, so only the second and later calls add one.
  if (iPagesBegun > 0) pWriter->newPage();
  ++iPagesBegun;
  painter->save();
  const double toPoints = 72.0 / fDpi;
  // At 150 units per inch the scale is 0.48 points per unit; the half unit after it is therefore
  // half a unit, not half a point.
  painter->scale(toPoints, toPoints);
  painter->translate(0.5, 0.5);
  ++iOpenPages;
}

void LPDFPaintContext::EndPage() {
  QPainter* painter = paintContext.pCGContext;
  if (!painter || iOpenPages == 0) return;
  painter->translate(-0.5, -0.5);
  painter->restore();
  --iOpenPages;
}

bool LPDFPaintContext::Close() {
  QPainter* painter = paintContext.pCGContext;
  if (!painter) return false;
  while (iOpenPages > 0) EndPage();
  // The painter must end and the writer go before the commit, as both still write to the file.
  // With the painter cleared, a second Close, or the destructor after Close, returns false and
  // touches nothing.
  const bool ended = painter->end();
  paintContext.pCGContext = nullptr;
  delete painter;
  delete pWriter;
  pWriter = nullptr;
  const bool written = ended && pFile->commit();
  delete pFile;  // without a commit the temporary file goes and the target stays
  pFile = nullptr;
  return written;
}
