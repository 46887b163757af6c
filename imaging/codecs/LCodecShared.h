#pragma once

#include <memory>
#include <vector>

#include "foundation/LTypes.h"

// Small pieces the image writers share: the GIF application extension that
// makes an animation loop, the order of a list of colours, and the byte
// buffer routine of the layered-document writer.

// One GIF extension block as the writer holds it before writing it: the
// introducer, the label, the fixed part and the data sub-blocks it owns.
struct LGifExtensionBlock {
  struct SubBlock {
    u8 length = 0;
    u8 data[255] = {};
  };
  u8 introducer = 0x21;
  u8 label = 0;
  u8 blockSize = 0;
  char identifier[9] = {};  // 8 characters and a terminating zero
  u8 code[3] = {};          // authentication code
  std::vector<SubBlock> subBlocks;
};

// Fills the block as the "NETSCAPE2.0" looping extension with one sub-block
// {1, count low byte, count high byte}; a count of 0 repeats for ever.
void LGifLoopExtension(LGifExtensionBlock* block, u16 loopCount);

// Ascending order of 32-bit colour values (plain unsigned order), for qsort.
int LCompareColorValues(const u32* a, const u32* b);

// Replaces the buffer by a new array of size bytes, allocated without
// throwing: the old array is freed first, and the pointer is null when the
// memory is not there.
void LReallocBytes(std::unique_ptr<u8[]>* buffer, u64 size);
