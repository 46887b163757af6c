#pragma once

#include "foundation/LTypes.h"

// A growable block of bytes {data, size, capacity}. Allocation never fails
// hard: when memory cannot be had the buffer is left without a block and a
// size of 0, which callers check.
class LByteBuffer {
 public:
  u8* data = nullptr;
  u64 size = 0;
  u64 capacity = 0;

  LByteBuffer() = default;
  LByteBuffer(const LByteBuffer&) = delete;
  LByteBuffer& operator=(const LByteBuffer&) = delete;
  LByteBuffer(LByteBuffer&& other) noexcept;
  LByteBuffer& operator=(LByteBuffer&& other) noexcept;
  ~LByteBuffer();

  // Sets the size, growing the capacity to max(2 x capacity, size) first when
  // needed; the size becomes 0 when no block could be allocated.
  void Resize(u64 newSize);
  // Reallocates to exactly newCapacity bytes (no block for 0 or on failure),
  // keeping the first min(size, newCapacity) bytes.
  void SetCapacity(u64 newCapacity);
};
