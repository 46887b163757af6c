#include "foundation/LHeapPolicy.h"

#include <malloc.h>

void LKeepLargeBuffersInTheHeap() {
  (void)mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  (void)mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  // The size of a thread heap's piece on a 64-bit system (twice the largest
  // mapping threshold); see the header.
  (void)mallopt(M_TOP_PAD, 64 * 1024 * 1024);
}

void LReturnFreedHeapTop() {
#if !defined(__SANITIZE_ADDRESS__)
  (void)malloc_trim(0);
#endif
}
