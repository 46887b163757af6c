#include "foundation/LHeapPolicy.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int kTrimThreshold = 64 * 1024 * 1024;
// The size of a thread heap's piece on a 64-bit system (twice the largest
// mapping threshold); see the header.
constexpr int kTopPad = 64 * 1024 * 1024;
// A block this large is never kept in a thread's cache of small blocks: its
// free reaches the heap, which then trims its top.
constexpr size_t kTrimmingBlock = 256 * 1024;

std::atomic<bool> gKeepsLargeBuffers{false};

std::mutex& GivingBackLock() {
  static auto* pLock = new std::mutex;
  return *pLock;
}

}  // namespace

void LKeepLargeBuffersInTheHeap() {
  (void)mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  (void)mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  (void)mallopt(M_TOP_PAD, kTopPad);
  gKeepsLargeBuffers.store(true);
}

void LReturnFreedHeapTop() {
#if !defined(__SANITIZE_ADDRESS__)
  (void)malloc_trim(0);
#endif
}

LHeapGivingBack::LHeapGivingBack() {
#if !defined(__SANITIZE_ADDRESS__)
  if (!gKeepsLargeBuffers.load()) return;
  GivingBackLock().lock();
  bLowered_ = true;
  (void)mallopt(M_TOP_PAD, 0);
  (void)mallopt(M_TRIM_THRESHOLD, 0);
#endif
}

LHeapGivingBack::~LHeapGivingBack() {
#if !defined(__SANITIZE_ADDRESS__)
  if (bLowered_) {
    // A large block freed trims this thread's heap down to its last block in use.
    void* block = std::malloc(kTrimmingBlock);
    std::free(block);
    (void)mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    (void)mallopt(M_TOP_PAD, kTopPad);
    GivingBackLock().unlock();
  }
  LReturnFreedHeapTop();
#endif
}
