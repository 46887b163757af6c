#pragma once

// Runs one image reader over arbitrary bytes presented as a file: it must
// fail cleanly or give a valid bitmap within the image limits whose every
// byte can be read (of the required format when one is given), never read
// outside its buffers.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/LBufferedFile.h"
#include "foundation/LSyncJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/LPixelFormat.h"
#include "imaging/codecs/LImageRequests.h"

using KFuzzDecoder = int (*)(LJobContext*, LImageDecodeRequest*);

inline int KFuzzDecode(const uint8_t* data, size_t size, KFuzzDecoder decoder, u32 formatId = 0,
                       i32 requiredFormat = kLPixelFormatNone) {
  const int fd = memfd_create("codec_fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  lseek(fd, 0, SEEK_SET);
  LBufferedFile file;
  file.Attach(fd);
  LSyncJobContext job;
  LBitmap bitmap;
  LImageDecodeRequest request;
  request.file = &file;
  request.formatId = formatId;
  request.bitmap = &bitmap;
  if (decoder(&job, &request) == 0) {
    if (!bitmap.IsValid() || !LImageSizeAllowed(bitmap.width, bitmap.height, LPixelFormatCursorBytes(bitmap.format))) {
      std::abort();
    }
    if (requiredFormat != kLPixelFormatNone && bitmap.format != requiredFormat) std::abort();
    volatile uint8_t sum = 0;
    const uint8_t* pixels = bitmap.GetPixels();
    for (uint64_t i = 0; i < bitmap.stride * static_cast<uint64_t>(bitmap.height); ++i) sum = sum + pixels[i];
  }
  return 0;
}
