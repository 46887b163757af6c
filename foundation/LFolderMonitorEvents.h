#pragma once

#include <mutex>

#include "foundation/LFolderMonitorHandler.h"
#include "foundation/LThreadQueuedNotify.h"

// The change target of folder monitors: each change report, which arrives on
// a monitor's thread, becomes one plain notification to a receiver on the
// main thread. One target may serve several monitors (the receiver then
// learns that one of their folders changed, not which).
//
// After ClearTarget returns no further notification is posted to the old
// receiver; notifications already queued are dropped by the receiver's own
// destructor.
class LFolderMonitorEvents : public LFolderMonitorHandler {
 public:
  void SetNotifyHandler(LThreadQueuedNotify* pNotifyReceiver);
  void ClearTarget();
  // Posts one notification to the receiver, when there is one.
  void PostChange();

  // The folder does not matter to the receiver.
  void OnFolderChanged(const char* path) override { PostChange(); }

 private:
  std::mutex lock;
  LThreadQueuedNotify* pReceiver = nullptr;
};
