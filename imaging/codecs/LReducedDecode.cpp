#include "imaging/codecs/LReducedDecode.h"

#include "imaging/LBitmap.h"

namespace {

// Measured with the system's libraries, as work units (about a nanosecond)
// per item. A JPEG: per block and scan walking it (a refining scan per
// coefficient of its band), per block turned into pixels, per block of a
// file of more than one scan (progressive or not), whose decoder keeps the
// coefficients of the whole picture: 128 bytes a block allocated and
// cleared before the first scan, however few scans follow and whatever the
// scale (on a busy machine the pages cost about a microsecond a block), per
// byte of coded data, per decoded pixel (colour conversion and sampling).
constexpr u64 kJpegScanBlockWork = 8;
constexpr u64 kJpegBlockWork = 24;
constexpr u64 kJpegKeptBlockWork = 768;
constexpr u64 kJpegByteWork = 8;
constexpr u64 kDecodedPixelWork = 8;
// Formats decoded whole, per pixel: the GIF reader draws every pixel of its
// canvas through its colour table; other readers of the library (PNG, TIFF,
// BMP by content) and the program's own readers, which also write a bitmap.
constexpr u64 kGifPixelWork = 40;
constexpr u64 kLibraryPixelWork = 24;
constexpr u64 kOwnPixelWork = 40;

u64 Pixels(i64 width, i64 height) {
  return width > 0 && height > 0 ? static_cast<u64>(width) * static_cast<u64>(height) : 0;
}

}  // namespace

LReducedDecode LPlanReducedDecode(const LImageBytesSize& size, i64 width, i64 height, i32 boxWidth, i32 boxHeight) {
  LReducedDecode plan;
  LComputeFitSize(width, height, boxWidth, boxHeight, &plan.fitWidth, &plan.fitHeight);
  plan.decodedWidth = width;
  plan.decodedHeight = height;
  if (size.kind != kLBytesJpeg || plan.fitWidth < 1 || plan.fitHeight < 1) return plan;
  // The largest of 8, 4 and 2 that leaves at least the fitted size: the
  // reader is asked for width / scale x height / scale, rounded down, so it
  // picks that very scale.
  for (u32 scale = 8; scale > 1; scale /= 2) {
    if (width / scale >= plan.fitWidth && height / scale >= plan.fitHeight) {
      plan.jpegScale = scale;
      break;
    }
  }
  plan.decodedWidth = (width + plan.jpegScale - 1) / plan.jpegScale;
  plan.decodedHeight = (height + plan.jpegScale - 1) / plan.jpegScale;
  plan.bDropAcScans = plan.jpegScale == 8 && size.bAcScansDroppable;
  return plan;
}

u64 LReducedDecodeWork(u32 road, const LImageBytesSize& size, u64 fileBytes, const LReducedDecode& plan) {
  const u64 pixels = Pixels(plan.decodedWidth, plan.decodedHeight);
  switch (road) {
    case kLRoadJpeg: {
      const u64 scanBlocks = plan.bDropAcScans ? size.eighthScanBlocks : size.scanBlocks;
      const u64 kept = size.scans > 1 ? size.blocks * kJpegKeptBlockWork : 0;
      return scanBlocks * kJpegScanBlockWork + size.blocks * kJpegBlockWork + kept + fileBytes * kJpegByteWork +
             pixels * kDecodedPixelWork;
    }
    case kLRoadGif:
      return pixels * kGifPixelWork;
    case kLRoadLibrary:
      return pixels * kLibraryPixelWork;
    default:
      return pixels * kOwnPixelWork;
  }
}
