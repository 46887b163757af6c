#pragma once

#include "foundation/LTypes.h"

// The owned pixel store of one LBitmap: a heap block of size + 64 bytes whose
// first 64-byte boundary is the first pixel byte. Allocation never throws; a
// store whose allocation failed (or was refused because it would reach 4 GiB)
// has no data. New stores are zero-filled, so no pixel ever shows stale memory.
// Stores are never shared between bitmaps.
class LPixelBuffer {
 public:
  // The kind of an owned heap store (the only kind there is).
  static constexpr int kKindHeap = 1;

  explicit LPixelBuffer(u64 size);
  virtual ~LPixelBuffer();
  LPixelBuffer(const LPixelBuffer&) = delete;
  LPixelBuffer& operator=(const LPixelBuffer&) = delete;

  // True for a heap store whose capacity holds size bytes without wasting more than half.
  virtual bool CanReuse(int kind, u64 size) const;
  virtual int GetKind() const;
  // The store belongs to its bitmap (always true for heap stores).
  virtual bool IsOwnedByBitmap() const;

  u8* data = nullptr;
  u8* block = nullptr;
  u64 capacity = 0;
};
