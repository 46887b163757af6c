#include "net/LServiceEngineNotify.h"

#include <atomic>

namespace {

std::atomic<LServiceEngineNotifyFunction> gReceiver{nullptr};

}  // namespace

void LSetServiceEngineNotify(LServiceEngineNotifyFunction receiver) {
  gReceiver.store(receiver);
}

void LNotifyServiceEngine(u32 iId, const void* pData, u64 iSize) {
  if (const LServiceEngineNotifyFunction receiver = gReceiver.load()) receiver(iId, pData, iSize);
}
