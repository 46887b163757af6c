/*
 * Allocates and frees the pointer array; if calloc fails, items is null and count 0.
 */
#include "foundation/LPointerArray.h"

#include <cstdlib>

LPointerArray::~LPointerArray() {
  std::free(items);
}

void LPointerArrayAllocate(LPointerArray* array, u64 count) {
  std::free(array->items);
  array->items = count ? static_cast<void**>(std::calloc(count, sizeof(void*))) : nullptr;
  array->count = array->items ? count : 0;
}
