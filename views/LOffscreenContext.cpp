#include "views/LOffscreenContext.h"

#include <QImage>
#include <QPainter>

namespace {

// Images carry 72 dpi, so text laid out in units keeps its size on them.
constexpr int kDotsPerMeter72 = 2835;

// The painter draws images up to 32767 pixels a side; beyond 1 GiB of pixels
// the memory is treated as not to be had (an overcommitting system would
// promise it and fail later).
constexpr int kMaxSide = 32767;
constexpr u64 kMaxBytes = 1ull << 30;

}  // namespace

void LOffscreenContext::CreateBitmap(int width, int height) {
  if (pPixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
  if (static_cast<u64>(width) * static_cast<u64>(height) * 4 > kMaxBytes) return;
  // QImage reports a failed allocation as a null image rather than throwing.
  auto* pixels = new QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  if (pixels->isNull()) {
    delete pixels;
    return;
  }
  pixels->fill(Qt::transparent);
  pixels->setDotsPerMeterX(kDotsPerMeter72);
  pixels->setDotsPerMeterY(kDotsPerMeter72);
  pPixels = pixels;
  iWidth = width;
  iHeight = height;
  auto* painter = new QPainter(pPixels);
  painter->setRenderHint(QPainter::Antialiasing, false);
  paintContext.pCGContext = painter;
  paintContext.rcBounds = LPaintRect{0, 0, static_cast<double>(width), static_cast<double>(height)};
}

LOffscreenContext::~LOffscreenContext() {
  if (pImgTarget) pImgTarget->Clear();
  if (QPainter* painter = paintContext.pCGContext) {
    painter->end();
    delete painter;
    paintContext.pCGContext = nullptr;
  }
  if (pPixels && pImgTarget) pImgTarget->InitFromCGImages(pPixels, nullptr);
  delete pPixels;
  pPixels = nullptr;
}
