#pragma once

#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

class LBitmap;
class LBufferedFile;

// The records through which every image reader and writer is called. They
// live on the caller's stack for one call.

// Image file formats, chosen by the file's extension (LImageTypeFromExtension).
enum LImageFormatId : u32 {
  kLImageBmp = 0,
  kLImageDng = 1,
  kLImageGif = 2,
  kLImageHeif = 3,
  kLImageJpeg = 4,
  kLImageJpeg2000 = 5,
  kLImagePcx = 6,
  kLImagePng = 7,
  kLImagePnm = 8,
  kLImagePbm = 9,
  kLImagePgm = 10,
  kLImagePpm = 11,
  kLImagePsd = 12,
  kLImageSunRaster = 13,
  kLImageRaw = 14,
  kLImageRawLast = 26,  // 14-26: camera raw of the various makers
  kLImageTga = 27,
  kLImageTiff = 28,
  kLImageWbmp = 29,
  kLImageFormatLast = 29,
};

// Options of a save; the defaults are those of LSaveImageFile.
struct LImageSaveOptions {
  u32 jpegQuality = 100;
  u32 jpeg2000Lossy = 1;  // quality = jpeg2000Quality when non-zero, else 100
  u32 jpeg2000Quality = 90;
  u32 bmpMode = 1;                        // 1 = 32-bit with alpha, 0 = 24-bit over bmpBackground
  u8 bmpBackground[3] = {255, 255, 255};  // B, G, R
  u32 pnmVariant = 5;                     // 0-5 for P1-P6
  u32 pnmThreshold = 32;
};

// A box a reader may fit the picture into as it decodes (keeping its
// aspect, nearest-neighbour sampling), for a caller that wants no more than
// that: a reader that can hands out the fitted picture and says so in
// bFitted; the others hand out the whole picture. 0 x 0: the whole picture.
struct LImageFitBox {
  i32 width = 0;
  i32 height = 0;
  bool bFitted = false;  // out
};

struct LImageLoadRequest {
  char path[kLTextSize] = {};
  u32 lockWaitMs = 0;
  LBitmap* bitmap = nullptr;
  u32 sourceBits = 0;  // out: the pixel depth of the file
  LImageFitBox fit;
};

struct LImageSaveRequest {
  LBitmap* bitmap = nullptr;
  char path[kLTextSize] = {};
  const LImageSaveOptions* options = nullptr;
  u32 lockWaitMs = 0;
};

struct LImageDecodeRequest {
  LBufferedFile* file = nullptr;  // open, positioned at 0
  u32 formatId = 0;
  LBitmap* bitmap = nullptr;
  u32 sourceBits = 0;  // out
  LImageFitBox fit;
};

// The descriptor an encoder writes to; closed by the destructor unless the
// caller took it back with Release().
class LOutputFile {
 public:
  explicit LOutputFile(i32 descriptor) : fd(descriptor) {}
  virtual ~LOutputFile() = default;
  LOutputFile(const LOutputFile&) = delete;
  LOutputFile& operator=(const LOutputFile&) = delete;
  [[nodiscard]] i32 Release() { return fd.Release(); }
  LUniqueFd fd;
};

struct LImageEncodeRequest {
  const LBitmap* bitmap = nullptr;
  u32 formatId = 0;
  const LImageSaveOptions* options = nullptr;
  LOutputFile* out = nullptr;
};

// Limits on what any reader accepts from a file, checked before anything is
// allocated: at most 16384 pixels a side and 256 MiB of decoded pixels.
inline constexpr i64 kLImageMaxSide = 16384;
inline constexpr u64 kLImageMaxPixelBytes = u64{256} << 20;
[[nodiscard]] bool LImageSizeAllowed(i64 width, i64 height, u32 bytesPerPixel);

// Resolution units: pixels per metre from dots per inch.
inline i32 LDpiToPixelsPerMetre(double dpi) {
  return static_cast<i32>(dpi * 39.3701 + 0.5);
}
