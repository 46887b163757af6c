#pragma once

#include "foundation/LTypes.h"

// A fixed-count array of pointers {items, count} whose elements start out
// null. The array is owned (freed with the holder); what the elements point
// to belongs to whoever stores them.
struct LPointerArray {
  void** items = nullptr;
  u64 count = 0;

  LPointerArray() = default;
  LPointerArray(const LPointerArray&) = delete;
  LPointerArray& operator=(const LPointerArray&) = delete;
  ~LPointerArray();
};

// Replaces the array by count null elements and sets the count.
void LPointerArrayAllocate(LPointerArray* array, u64 count);
