// Feeds arbitrary bytes to the system image readers (the format is found
// from the content); they give 32-bit bitmaps.

#include <QtGlobal>

#include "imaging/codecs/LImageFile.h"
#include "imaging/tests/fuzz/CodecFuzzHarness.h"

namespace {
// The readers complain about every broken input; only crashes matter here.
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool kQuiet = (qInstallMessageHandler(DropMessage), true);
  (void)kQuiet;
  return KFuzzDecode(data, size, LDecodeImage, kLImagePng, /*requiredFormat=*/0);
}
