/*
 * Hands notifications to one installed receiver, called directly on the notifying thread.
 */
#include "net/LServiceEngineNotify.h"

#include <atomic>

#include "net/LNetHooksInstalled.h"

namespace {

std::atomic<LServiceEngineNotifyFunction> gReceiver{nullptr};

}  // namespace

void LSetServiceEngineNotify(LServiceEngineNotifyFunction receiver) {
  gReceiver.store(receiver);
}

bool LIsServiceEngineNotifySet() {
  return gReceiver.load() != nullptr;
}

void LNotifyServiceEngine(u32 iId, const void* pData, u64 iSize) {
  // Loaded once, so a receiver removed between the test and the call cannot turn into a null call.
  if (const LServiceEngineNotifyFunction receiver = gReceiver.load()) receiver(iId, pData, iSize);
}
