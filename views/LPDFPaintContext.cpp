#include "views/LPDFPaintContext.h"

#include "views/LPaperSizes.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <malloc.h>

#include <cmath>

namespace {

// The whole number nearest to v, halves away from zero.
double RoundHalfAway(double v) {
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
  fPageWidth = static_cast<float>(RoundHalfAway(widthMm / 25.4 * dpi));
  fPageHeight = static_cast<float>(RoundHalfAway(heightMm / 25.4 * dpi));
  fDpi = static_cast<float>(dpi);
  if (!path || !*path || fPageWidth <= 0 || fPageHeight <= 0) return;

  // The document goes to a temporary file beside the target, which replaces
  // the target only once the document was written whole.
  auto file = std::make_unique<QSaveFile>(QString::fromUtf8(path));
  if (!file->open(QIODevice::WriteOnly)) return;
  auto writer = std::make_unique<QPdfWriter>(file.get());
  writer->setResolution(72);
  writer->setTitle(QStringLiteral("Orrindale PDF File"));
  writer->setCreator(QStringLiteral("Orrindale Software"));
  const double toPoints = 72.0 / dpi;
  const QPageSize pageSize(QSizeF(fPageWidth * toPoints, fPageHeight * toPoints), QPageSize::Point, QString(),
                           QPageSize::ExactMatch);
  writer->setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(writer.get())) return;
  file_ = std::move(file);
  writer_ = std::move(writer);
  painter_ = std::move(painter);
  paintContext.pCGContext = painter_.get();
}

LPDFPaintContext::~LPDFPaintContext() {
  (void)Close();
}

void LPDFPaintContext::BeginPage() {
  QPainter* painter = paintContext.pCGContext;
  if (!painter) return;
  if (iPagesBegun > 0) writer_->newPage();
  ++iPagesBegun;
  painter->save();
  const double toPoints = 72.0 / fDpi;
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
  if (!painter_) return false;
  while (iOpenPages > 0) EndPage();
  const bool ended = painter_->end();
  paintContext.pCGContext = nullptr;
  painter_.reset();
  writer_.reset();
  const bool written = ended && file_->commit();
  file_.reset();  // without a commit the temporary file goes and the target stays
  // What the document's buffers left at the heap's top goes back now.
  malloc_trim(0);
  return written;
}
