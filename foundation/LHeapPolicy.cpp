#include "foundation/LHeapPolicy.h"

#include <malloc.h>

void LKeepLargeBuffersInTheHeap() {
  (void)mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  (void)mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}
