#include "foundation/LHeapPolicy.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr int kTrimThreshold = 64 * 1024 * 1024;
// The size of a thread heap's piece on a 64-bit system (twice the largest
// mapping threshold); see the header.
constexpr int kTopPad = 64 * 1024 * 1024;
// While giving back, a heap's free top goes back once it reaches this much:
// trimmed at every free, the hundreds of thousands of blocks of a large
// report would each cost a system call.
constexpr int kGivingBackThreshold = 4 * 1024 * 1024;
// A block this large is never kept in a thread's cache of small blocks: its
// free reaches the heap, which then trims its top (it is above the threshold).
constexpr size_t kTrimmingBlock = 2 * static_cast<size_t>(kGivingBackThreshold);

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
  (void)mallopt(M_TRIM_THRESHOLD, kGivingBackThreshold);
#endif
}

LHeapGivingBack::~LHeapGivingBack() {
#if !defined(__SANITIZE_ADDRESS__)
  if (bLowered_) {
    // A large block freed trims this thread's heap down to its last block in
    // use (touched, so that the heap's top is what it frees).
    void* block = std::malloc(kTrimmingBlock);
    if (block) std::memset(block, 0, 64);
    std::free(block);
    (void)mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    (void)mallopt(M_TOP_PAD, kTopPad);
    GivingBackLock().unlock();
  }
  LReturnFreedHeapTop();
#endif
}
