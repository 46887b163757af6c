#include "foundation/LFolderMonitorEvents.h"

void LFolderMonitorEvents::SetNotifyHandler(LThreadQueuedNotify* pNotifyReceiver) {
  std::lock_guard hold(lock);
  pReceiver = pNotifyReceiver;
}

void LFolderMonitorEvents::ClearTarget() {
  std::lock_guard hold(lock);
  pReceiver = nullptr;
}

void LFolderMonitorEvents::PostChange() {
  // Held while posting, so ClearTarget cannot return while a post to the old
  // receiver is under way.
  std::lock_guard hold(lock);
  if (pReceiver) pReceiver->Post();
}
