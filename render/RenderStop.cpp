/*
 * Keeps one stop check per thread, which ScopedRenderStop installs and later puts back, and which
 * RenderShouldStop asks until it first says stop.
 */
#include "render/RenderStop.h"

namespace {

thread_local RenderStopCheck tCheck = nullptr;
thread_local void* tpContext = nullptr;
thread_local bool tbStopped = false;

}  // namespace

ScopedRenderStop::ScopedRenderStop(RenderStopCheck check, void* pContext)
    : previousCheck_(tCheck), pPreviousContext_(tpContext) {
  tCheck = check;
  tpContext = pContext;
  tbStopped = false;
}

ScopedRenderStop::~ScopedRenderStop() {
  tCheck = previousCheck_;
  tpContext = pPreviousContext_;
  // The restored check is asked afresh, whatever the inner one answered.
  tbStopped = false;
}

bool RenderShouldStop() {
  if (tbStopped) return true;
  if (tCheck != nullptr && tCheck(tpContext)) tbStopped = true;
  return tbStopped;
}
