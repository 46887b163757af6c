#pragma once

#include <memory>

#include "foundation/LMainThreadLink.h"
#include "foundation/LTypes.h"

// A receiver of data notifications on the main thread: a code plus either a
// copied block of bytes or a 64-bit integer. Post may be called from any
// thread; OnNotifyData always runs on the main thread, in posting order.
//
// The bytes are copied when the notification is posted, so the sender may
// reuse its buffer at once. After Detach (done by the destructor at the
// latest) nothing is delivered any more, including notifications still
// queued. A class whose handler may be destroyed on another thread than the
// main thread calls Detach() first in its own destructor, so that no delivery
// reaches its half-destroyed object.
class LQueuedNotifyDataHandler {
 public:
  LQueuedNotifyDataHandler() : pLink(LMainThreadLink::Create()) {}
  LQueuedNotifyDataHandler(const LQueuedNotifyDataHandler&) = delete;
  LQueuedNotifyDataHandler& operator=(const LQueuedNotifyDataHandler&) = delete;
  virtual ~LQueuedNotifyDataHandler() { Detach(); }

  // With pData: delivers a copy of iLengthOrValue bytes from it. Without:
  // delivers a null pointer and iLengthOrValue as an integer.
  void Post(u32 iCode, const void* pData, u64 iLengthOrValue);
  void Detach() { pLink->Detach(); }

  // Runs on the main thread: pData is the copied block (null when none was
  // given) and iLengthOrValue its length or the integer.
  virtual void OnNotifyData(u32 iCode, const void* pData, u64 iLengthOrValue) = 0;

 private:
  std::shared_ptr<LMainThreadLink> pLink;
};
