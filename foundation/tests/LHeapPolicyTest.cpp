#include "foundation/LHeapPolicy.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The process's resident memory in kB (VmRSS).
long ResidentKilobytes() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atol(line + 6);
  }
  std::fclose(status);
  return kb;
}

// What a thread's heap did with two 10 MB buffers that took a fresh piece.
enum PieceOutcome : int {
  kPieceKept = 0,       // the piece stayed in the heap once they were freed
  kPieceGivenBack = 1,  // it was unmapped again
  kNoFreshPiece = 2,    // the buffers never needed a fresh piece
};

constexpr uintptr_t kPieceSize = 64u << 20;  // a thread heap's piece on 64-bit
constexpr size_t kPageBuffer = 10u << 20;    // each of the PDF writer's two

uintptr_t PieceOf(const void* p) {
  return reinterpret_cast<uintptr_t>(p) & ~(kPieceSize - 1);
}

// On a thread of its own (which allocates from a heap of its own), fills the
// heap's pieces with 1 MB blocks until two 10 MB buffers no longer fit in
// them, frees the two and tells whether the heap still holds the piece they
// took, as a PDF writer's next page would want it.
PieceOutcome PageBuffersOnAThread() {
  PieceOutcome outcome = kNoFreshPiece;
  std::thread worker([&] {
    std::vector<void*> filler;
    filler.push_back(malloc(1u << 20));
    for (int round = 0; round < 64 && outcome == kNoFreshPiece; ++round) {
      void* a = malloc(kPageBuffer);
      void* b = malloc(kPageBuffer);
      if (!a || !b) break;
      std::memset(a, 1, kPageBuffer);
      std::memset(b, 2, kPageBuffer);
      const bool bFresh = PieceOf(a) != PieceOf(filler.back()) && PieceOf(b) == PieceOf(a);
      const size_t withBuffers = mallinfo2().arena;
      free(b);
      free(a);
      if (bFresh) {
        outcome = mallinfo2().arena == withBuffers ? kPieceKept : kPieceGivenBack;
        break;
      }
      for (int i = 0; i < 4; ++i) filler.push_back(malloc(1u << 20));
    }
    for (void* p : filler) free(p);
  });
  worker.join();
  return outcome;
}

// The outcome in a process of its own (the policy is the whole process's),
// as the child's exit status.
int OutcomeWithThePolicyInAChild() {
  const pid_t pid = fork();
  if (pid == 0) {
    LKeepLargeBuffersInTheHeap();
    _exit(PageBuffersOnAThread());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A page's compression buffers drawn on a thread other than the first (the
// service's connection thread) stay in that thread's heap for the next page
// instead of a 64 MB piece being mapped and unmapped for every page.
TEST(LHeapPolicyTest, APiecePageBuffersTookOnAThreadStaysForTheNextPage) {
  EXPECT_EQ(OutcomeWithThePolicyInAChild(), kPieceKept)
      << "1: the piece was unmapped once the buffers were freed; 2: the buffers never took a fresh piece";
}

// Documents drawn on several threads end at once, each giving the heap's
// free top back: in a process of its own, so that nothing has set up the
// heap before, eight threads doing so together end normally (a sanitized
// build crashed in the C library's trim of a heap it never used).
TEST(LHeapPolicyTest, ThreadsGivingTheHeapTopBackAtOnceEndNormally) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::atomic<bool> bGo{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&bGo] {
        while (!bGo.load()) std::this_thread::yield();
        for (int i = 0; i < 20; ++i) LReturnFreedHeapTop();
      });
    }
    bGo = true;
    for (std::thread& thread : threads) thread.join();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Memory a thread filled its own heap with and another freed goes back to
// the system when freed while giving back: a report's rows are read on
// several threads and freed together at its end, and the padding the policy
// keeps at each thread heap's top (out of reach of the C library's trim)
// had held on to them. In a process of its own, under the policy: 160 MB in
// 16 kB blocks, filled on a thread, freed here.
TEST(LHeapPolicyTest, BlocksFilledOnAThreadAndFreedWhileGivingBackLeaveTheProcess) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator serves the process";
#else
  const pid_t pid = fork();
  if (pid == 0) {
    LKeepLargeBuffersInTheHeap();
    constexpr size_t kBlock = 16u << 10;
    constexpr size_t kBlocks = (160u << 20) / kBlock;
    std::vector<void*> blocks;
    blocks.reserve(kBlocks);
    std::thread filler([&] {
      for (size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(malloc(kBlock));
        std::memset(blocks.back(), 3, kBlock);
      }
    });
    filler.join();
    const long filled = ResidentKilobytes();
    {
      const LHeapGivingBack givingBack;
      for (void* block : blocks) free(block);
    }
    const long freed = ResidentKilobytes();
    // At least 150 of the 160 MB gone (the trim alone left some 35 MB at
    // the thread heap's top).
    if (filled - freed >= 150 * 1024) _exit(0);
    std::fprintf(stderr, "resident %ld kB filled, %ld kB freed\n", filled, freed);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
#endif
}

}  // namespace
