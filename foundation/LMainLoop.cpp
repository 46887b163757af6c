/*
 * Publishes the main loop through an atomic pointer; release and acquire let a thread that sees it
 * use it fully constructed.
 */
#include "foundation/LMainLoop.h"

#include <atomic>

namespace {
std::atomic<LMainLoop*> gpMainLoop{nullptr};
}  // namespace

void LSetMainLoop(LMainLoop* pLoop) {
  gpMainLoop.store(pLoop, std::memory_order_release);
}

LMainLoop* LGetMainLoop() {
  return gpMainLoop.load(std::memory_order_acquire);
}

bool LIsMainThread() {
  LMainLoop* pLoop = LGetMainLoop();
  return pLoop != nullptr && pLoop->IsMainThread();
}
