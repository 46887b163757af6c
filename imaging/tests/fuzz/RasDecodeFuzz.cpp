// Feeds arbitrary bytes to the RAS reader as a file.

#include "imaging/codecs/LRasCodec.h"
#include "imaging/tests/fuzz/CodecFuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return KFuzzDecode(data, size, LDecodeRasImage);
}
