/*
 * Allocates, aligns and frees the heap block behind a bitmap's pixels, and judges whether it fits
 * a new size.
 */
#include "imaging/LPixelBuffer.h"

#include <cstdint>
#include <cstdlib>

namespace {
constexpr u64 kAlignment = 64;
constexpr u64 kLargestStore = 0xFFFFFFFFull - 1;  // 2^32 - 1 bytes and more are refused
}  // namespace

LPixelBuffer::LPixelBuffer(u64 size) {
  if (size == 0 || size > kLargestStore) return;
  block = static_cast<u8*>(std::calloc(1, size + kAlignment));
  if (block == nullptr) return;
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block);
  // An address with remainder 16 moves up 48 bytes. The outer modulo turns 64 into 0 for a block
  // that is already aligned.
  data = block + ((kAlignment - address % kAlignment) % kAlignment);
  capacity = size;
}

LPixelBuffer::~LPixelBuffer() {
  // data may point inside the block, so block is the pointer to free.
  std::free(block);
}

bool LPixelBuffer::CanReuse(int kind, u64 size) const {
  return kind == kKindHeap && capacity / 2 <= size && size <= capacity;
}

int LPixelBuffer::GetKind() const {
  return kKindHeap;
}

bool LPixelBuffer::IsOwnedByBitmap() const {
  return true;
}
