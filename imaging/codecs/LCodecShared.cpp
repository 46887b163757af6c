/*
 * Fills the GIF looping block, orders colours and replaces byte buffers for the image writers.
 */
#include "imaging/codecs/LCodecShared.h"

#include <cstring>
#include <new>

void LGifLoopExtension(LGifExtensionBlock* block, u16 loopCount) {
  block->introducer = 0x21;
  block->label = 0xFF;
  block->blockSize = 11;
  // Copies 8 characters and the terminating zero; blockSize 11 counts only the 8 plus the 3 of the
  // code.
  std::memcpy(block->identifier, "NETSCAPE", 9);
  std::memcpy(block->code, "2.0", 3);
  LGifExtensionBlock::SubBlock sub;
  sub.length = 3;
  sub.data[0] = 1;  // the looping sub-block's id
  sub.data[1] = static_cast<u8>(loopCount);
  sub.data[2] = static_cast<u8>(loopCount >> 8);
  block->subBlocks.push_back(sub);
}

int LCompareColorValues(const u32* a, const u32* b) {
  if (*a < *b) return -1;
  return *a > *b ? 1 : 0;
}

void LReallocBytes(std::unique_ptr<u8[]>* buffer, u64 size) {
  buffer->reset();
  buffer->reset(new (std::nothrow) u8[size]);
}
