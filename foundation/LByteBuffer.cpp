/*
 * Manages one malloc block with a single owner: moving hands the block over and leaves the source
 * empty, so it is freed once. Growth goes through SetCapacity, which always copies into a new
 * block, so pointers into the old data do not survive it.
 */
#include "foundation/LByteBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

LByteBuffer::LByteBuffer(LByteBuffer&& other) noexcept
    : data(std::exchange(other.data, nullptr)),
      size(std::exchange(other.size, 0)),
      capacity(std::exchange(other.capacity, 0)) {}

LByteBuffer& LByteBuffer::operator=(LByteBuffer&& other) noexcept {
  if (this == &other) return *this;
  std::free(data);
  data = std::exchange(other.data, nullptr);
  size = std::exchange(other.size, 0);
  capacity = std::exchange(other.capacity, 0);
  return *this;
}

LByteBuffer::~LByteBuffer() {
  std::free(data);
}

void LByteBuffer::Resize(u64 newSize) {
  // Doubling keeps repeated small growth cheap: from capacity 100, asking for 101 allocates 200.
  if (newSize > capacity) SetCapacity(std::max(2 * capacity, newSize));
  size = capacity ? newSize : 0;
}

void LByteBuffer::SetCapacity(u64 newCapacity) {
  if (newCapacity == capacity) return;
  u8* block = newCapacity ? static_cast<u8*>(std::malloc(newCapacity)) : nullptr;
  const u64 kept = block ? std::min(size, newCapacity) : 0;
  if (kept) std::memcpy(block, data, kept);
  std::free(data);
  data = block;
  capacity = block ? newCapacity : 0;
  size = kept;
}
