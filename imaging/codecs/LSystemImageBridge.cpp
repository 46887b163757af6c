/*
 * Carries pictures between LBitmap and QImage. Coming in, an image is either brought to ARGB32 and
 * copied row by row, or sampled pixel by pixel straight into a bitmap of the wanted size. Going
 * out, the bitmap is first turned upright, then converted if Qt has no layout with the same bytes,
 * and only then copied, because CopyRows takes memory row 0 as the top and moves bytes unchanged.
 * Incoming calls report 0, 1 or 2; the outgoing one reports failure as a null image.
 */
#include "imaging/codecs/LSystemImageBridge.h"

#include <QtGlobal>
#include <cstring>
#include <vector>

#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/LConvertBitmap.h"
#include "imaging/LScaleBitmapNearest.h"
#include "imaging/codecs/LImageRequests.h"

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "format 0 is QImage::Format_ARGB32 only on little-endian machines");

namespace {

// 1-bit images are not taken, so a caller has to convert them first, as DecodeImageFile does.
bool DepthIsTaken(int depth) {
  return depth == 8 || depth == 16 || depth == 24 || depth == 32 || depth == 48 || depth == 64;
}

// The QImage layout of a bitmap format with the same bytes; Invalid when none.
QImage::Format QtFormatFor(i32 format, bool opaque) {
  // Only formats 0 and 5 have an alpha byte to ignore; the others give the same layout whatever
  // opaque says.
  switch (format) {
    case 0:
      return opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32;
    case 1:
      return QImage::Format_BGR888;
    case 2:
      return QImage::Format_RGB16;
    case 4:
      return QImage::Format_RGB555;
    case 5:
      return opaque ? QImage::Format_RGBX8888 : QImage::Format_RGBA8888;
    case 6:
      return QImage::Format_RGB888;
    default:
      return QImage::Format_Invalid;
  }
}

// The memory rows of the bitmap as the picture's rows from the top.
QImage CopyRows(const LBitmap& bitmap, bool opaque) {
  // The copy is made in the layout with alpha and converted afterwards. Qt expects the unused byte
  // of RGB32 and RGBX8888 to be 255, which copying the bitmap's alpha straight into them would not
  // ensure.
  const QImage::Format format = QtFormatFor(bitmap.format, false);
  if (format == QImage::Format_Invalid) return QImage();
  QImage image(bitmap.width, bitmap.height, format);
  if (image.isNull()) return QImage();
  const u64 rowBytes = LBitmap::ComputeRowBytes(bitmap.format, bitmap.width);
  const u8* data = bitmap.GetPixelsIfPresent();
  // Copied row by row because the two sides may pad differently: Qt aligns scan lines to 4 bytes,
  // so 5 pixels of format 1 fill 15 bytes of a 16-byte line.
  for (i32 y = 0; y < bitmap.height; ++y) {
    std::memcpy(image.scanLine(y), data + static_cast<u64>(y) * bitmap.stride, rowBytes);
  }
  if (opaque && QtFormatFor(bitmap.format, true) != format)
    image = image.convertToFormat(QtFormatFor(bitmap.format, true));
  return image;
}

}  // namespace

int LCGImageToBitmap(LJobContext* job, LBitmap* bitmap, const QImage& image) {
  if (job->IsStopRequested()) return 1;
  if (image.isNull() || !DepthIsTaken(image.depth())) return 2;
  // Checked at 4 bytes a pixel whatever the source depth, since the result is format 0.
  if (!LImageSizeAllowed(image.width(), image.height(), 4)) return 2;
  const QImage argb = image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
  if (argb.isNull()) return 2;
  if (!bitmap->Create(argb.width(), argb.height(), 0)) return 2;
  u8* data = bitmap->GetPixels();
  const u64 rowBytes = static_cast<u64>(argb.width()) * 4;
  for (int y = 0; y < argb.height(); ++y) {
    // Asked at rows 0, 64, 128 and so on. A stop here leaves the bitmap created but only partly
    // filled.
    if (y % 64 == 0 && job->IsStopRequested()) return 1;
    std::memcpy(data + static_cast<u64>(y) * bitmap->stride, argb.constScanLine(y), rowBytes);
  }
  return 0;
}

int LCGImageFitToBitmap(LJobContext* job, LBitmap* bitmap, const QImage& image, i32 width, i32 height) {
  if (job->IsStopRequested()) return 1;
  if (image.isNull() || width < 1 || height < 1 || !LImageSizeAllowed(width, height, 4)) return 2;
  // The source column and row of each output pixel are worked out once, up front. The size check
  // above must come first, as a negative width would turn into a huge count here.
  std::vector<i64> columns(static_cast<u64>(width));
  std::vector<i64> rows(static_cast<u64>(height));
  LNearestSourceMap(columns.data(), width, 0, image.width());
  LNearestSourceMap(rows.data(), height, 0, image.height());
  if (!bitmap->Create(width, height, 0)) return 2;
  u8* data = bitmap->GetPixels();
  for (i32 y = 0; y < height; ++y) {
    u8* out = data + static_cast<u64>(y) * bitmap->stride;
    for (i32 x = 0; x < width; ++x) {
      // Straight ARGB as a little-endian word: the bytes B, G, R, A.
      const QRgb pixel = image.pixel(static_cast<int>(columns[x]), static_cast<int>(rows[y]));
      std::memcpy(out + static_cast<u64>(x) * 4, &pixel, 4);
    }
  }
  return 0;
}

QImage LBitmapToCGImage(const LBitmap* bitmap, bool opaque) {
  if (bitmap == nullptr || !bitmap->IsValid() || bitmap->format == 7 || bitmap->format == 8) return QImage();
  const LBitmap* source = bitmap;
  // Declared outside the block because source may point to it until CopyRows has run; the same
  // holds for argb below.
  LBitmap upright;
  if (bitmap->bottomUp) {
    if (!upright.Allocate(bitmap->GetDescription(), 0)) return QImage();
    const u32 mode = kLFlipVertical;
    if (LFlipBitmap(&mode, &upright, bitmap) != 0) {
      // Formats the flips do not know go through a format-0 copy in picture order.
      if (!upright.Create(bitmap->width, bitmap->height, 0)) return QImage();
      LBitmapPixelCursor in;
      LBitmapPixelCursor out;
      in.InitReader(*bitmap, 0);
      out.InitWriter(upright, 0);
      for (; !in.AtEnd() && !out.AtEnd(); in.Next(), out.Next()) out.Write(in.Read());
    }
    source = &upright;
  }
  LBitmap argb;
  if (QtFormatFor(source->format, false) == QImage::Format_Invalid) {
    // Format 3 has no Qt twin; palette formats convert to nothing and stay refused.
    if (!argb.Create(source->width, source->height, 0) || !LConvertBitmap(&argb, source)) return QImage();
    source = &argb;
  }
  QImage image = CopyRows(*source, opaque);
  // The resolution is taken from the caller's bitmap, not from the working copy source may point
  // to. A value of 0 or less leaves Qt's default in place.
  if (!image.isNull() && bitmap->xResolution > 0) image.setDotsPerMeterX(bitmap->xResolution);
  if (!image.isNull() && bitmap->yResolution > 0) image.setDotsPerMeterY(bitmap->yResolution);
  return image;
}
