#include "views/LPDFPaintContext.h"

#include "views/LPDFJoin.h"
#include "views/LPDFPagePainters.h"
#include "views/LPaintRecording.h"
#include "views/LPaperSizes.h"

#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>

#include "foundation/LHeapPolicy.h"

namespace {

// This thread's own part, first among the parts of a document with page
// painters (theirs are named by LPDFPagePainters).
const QString kFirstPart = QStringLiteral("part0.pdf");

// The whole number nearest to v, halves away from zero.
double RoundHalfAway(double v) {
  return v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
}

}  // namespace

LPDFPaintContext::LPDFPaintContext(const char* path, u32 format, u32 pagePainters) {
  double widthMm = 0, heightMm = 0;
  if (!LIsPdfPageFormat(format) || !LPaperSizeById(format, &widthMm, &heightMm)) {
    fPageWidth = fPageHeight = fDpi = 0;
    return;
  }
  const double dpi = LPdfResolutionByFormat[format];
  fPageWidth = static_cast<float>(RoundHalfAway(widthMm / 25.4 * dpi));
  fPageHeight = static_cast<float>(RoundHalfAway(heightMm / 25.4 * dpi));
  fDpi = static_cast<float>(dpi);
  uFormat = format;
  if (!path || !*path || fPageWidth <= 0 || fPageHeight <= 0) return;

  // The document goes to a temporary file beside the target, which replaces
  // the target only once the document was written whole. With page painters
  // this writer's file is the first part, in a hidden folder of parts made
  // beside the target (on its file system, as the temporary file is).
  QString written = QString::fromUtf8(path);
  if (pagePainters > 0) {
    const QString folder = QFileInfo(written).absolutePath();
    auto parts = std::make_unique<QTemporaryDir>(folder + QStringLiteral("/.pdf-parts-XXXXXX"));
    if (parts->isValid()) {
      target_ = path;
      iPagePainters = pagePainters;
      written = parts->filePath(kFirstPart);
      parts_ = std::move(parts);
    }
  }
  auto file = std::make_unique<QSaveFile>(written);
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
  if (!painter_ || recording_) return;
  if (iPagesBegun > 0 && iPagePainters > 0) {
    if (!painters_)
      painters_ = std::make_unique<LPDFPagePainters>(parts_->path().toStdString(), uFormat, iPagePainters);
    if (painters_->Started()) {
      // Kept for a painter; nothing is drawn here until the page ends.
      recording_ = std::make_unique<LPaintRecording>();
      paintContext.pRecording = recording_.get();
      paintContext.pCGContext = nullptr;
      ++iPagesBegun;
      ++iOpenPages;
      return;
    }
  }
  paintContext.pCGContext = painter_.get();
  QPainter* painter = paintContext.pCGContext;
  if (iPagesBegun > 0) writer_->newPage();
  if (iPagePainters > 0) pages_.push_back(LPDFJoinedPage{0, iPagesHere});
  ++iPagesHere;
  ++iPagesBegun;
  painter->save();
  const double toPoints = 72.0 / fDpi;
  painter->scale(toPoints, toPoints);
  painter->translate(0.5, 0.5);
  ++iOpenPages;
}

void LPDFPaintContext::EndPage() {
  if (iOpenPages == 0) return;
  if (recording_) {
    paintContext.pRecording = nullptr;
    pages_.push_back(painters_->Paint(std::move(recording_)));
    --iOpenPages;
    return;
  }
  QPainter* painter = paintContext.pCGContext;
  if (!painter) return;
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
  bool written = ended && file_->commit();
  file_.reset();  // without a commit the temporary file goes and the target stays
  if (parts_) written = JoinParts(written);
  // What the document's buffers left at the heap's top goes back now.
  LReturnFreedHeapTop();
  return written;
}

bool LPDFPaintContext::JoinParts(bool bFirstWritten) {
  std::vector<std::string> parts{parts_->filePath(kFirstPart).toStdString()};
  bool bWritten = bFirstWritten;
  if (painters_) {
    std::vector<std::string> painted;
    bWritten = painters_->Finish(&painted) && bWritten;
    parts.insert(parts.end(), painted.begin(), painted.end());
  }
  if (bWritten) {
    QSaveFile target(QString::fromStdString(target_));
    bWritten = target.open(QIODevice::WriteOnly) && LJoinPDFFiles(parts, pages_, &target) && target.commit();
  }
  painters_.reset();
  parts_.reset();  // the parts go with their folder
  return bWritten;
}
