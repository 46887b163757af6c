// Feeds arbitrary bytes to the system image readers (the format is found
// from the content): they must fail cleanly or give a valid bitmap within
// the image limits.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QtGlobal>

#include "foundation/LBufferedFile.h"
#include "foundation/LSyncJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LImageFile.h"

namespace {
// The readers complain about every broken input; only crashes matter here.
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool kQuiet = (qInstallMessageHandler(DropMessage), true);
  (void)kQuiet;
  const int fd = memfd_create("system_image_decode", MFD_CLOEXEC);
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
  request.formatId = kLImagePng;
  request.bitmap = &bitmap;
  if (LDecodeImage(&job, &request) == 0) {
    if (!bitmap.IsValid() || bitmap.format != 0 || !LImageSizeAllowed(bitmap.width, bitmap.height, 4)) std::abort();
  }
  return 0;
}
