#include "foundation/LMainThreadLink.h"

#include "foundation/LMainLoop.h"

bool LMainThreadLink::Post(const std::shared_ptr<LMainThreadLink>& pLink, std::function<void()> fnCall) {
  LMainLoop* pLoop = LGetMainLoop();
  if (pLoop == nullptr || !pLink->IsAttached()) return false;
  pLoop->Post([pLink, fnCall = std::move(fnCall)] { pLink->RunIfAttached(fnCall); });
  return true;
}

void LMainThreadLink::RunIfAttached(const std::function<void()>& fnCall) {
  std::lock_guard hold(lock);
  if (bAttached) fnCall();
}

void LMainThreadLink::Detach() {
  std::lock_guard hold(lock);
  bAttached = false;
}

bool LMainThreadLink::IsAttached() {
  // Without the lock: a running call holds it, and that call may be waiting
  // for the very thread that asks (RunIfAttached looks again under it).
  return bAttached.load();
}
