/*
 * Delivers OnNotify directly or by queue, both through the link Detach cuts.
 */
#include "foundation/LThreadQueuedNotify.h"

#include "foundation/LMainLoop.h"

void LThreadQueuedNotify::Post() {
  if (LIsMainThread()) {
    pLink->RunIfAttached([this] { OnNotify(); });
    return;
  }
  LMainThreadLink::Post(pLink, [this] { OnNotify(); });
}
