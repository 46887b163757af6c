#pragma once

#include <memory>

#include "foundation/LMainThreadLink.h"

// A receiver of plain notifications on the main thread. Post on the main
// thread calls OnNotify before it returns; from any other thread it returns
// at once and OnNotify runs later on the main thread. After Detach (done by
// the destructor at the latest) queued notifications are dropped; a class
// destroyed off the main thread calls Detach() first in its destructor.
class LThreadQueuedNotify {
 public:
  LThreadQueuedNotify() : pLink(LMainThreadLink::Create()) {}
  LThreadQueuedNotify(const LThreadQueuedNotify&) = delete;
  LThreadQueuedNotify& operator=(const LThreadQueuedNotify&) = delete;
  virtual ~LThreadQueuedNotify() { Detach(); }

  void Post();
  void Detach() { pLink->Detach(); }

  // Runs on the main thread.
  virtual void OnNotify() = 0;

 private:
  std::shared_ptr<LMainThreadLink> pLink;
};
