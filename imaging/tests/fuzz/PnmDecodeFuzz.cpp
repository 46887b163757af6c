// Feeds arbitrary bytes to the PNM reader as a file.

#include "imaging/codecs/LPnmCodec.h"
#include "imaging/tests/fuzz/CodecFuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return KFuzzDecode(data, size, LDecodePnmImage);
}
