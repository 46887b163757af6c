/*
 * Queues each notification on pLink as a closure that later calls OnNotifyData.
 */
#include "foundation/LQueuedNotifyDataHandler.h"

#include <vector>

void LQueuedNotifyDataHandler::Post(u32 iCode, const void* pData, u64 iLengthOrValue) {
  if (pData == nullptr) {
    LMainThreadLink::Post(pLink, [this, iCode, iLengthOrValue] { OnNotifyData(iCode, nullptr, iLengthOrValue); });
    return;
  }
  const u8* pBytes = static_cast<const u8*>(pData);
  std::vector<u8> arrCopy(pBytes, pBytes + iLengthOrValue);
  // The closure owns the copied bytes, so the pointer given to OnNotifyData must not be kept after
  // the closure is gone.
  LMainThreadLink::Post(pLink, [this, iCode, arrCopy = std::move(arrCopy)] {
    // An empty block still arrives as a (non-null) pointer with length 0.
    static const u8 kEmpty = 0;
    OnNotifyData(iCode, arrCopy.empty() ? &kEmpty : arrCopy.data(), arrCopy.size());
  });
}
