/*
 * Holds the installed load and save operations in process-wide atomics, which threads read without
 * a mutex; both are null until set.
 */
#include "net/LWebSessionHooks.h"

#include <atomic>

namespace {

std::atomic<bool (*)(LWebSession*, const char*)> gLoad{nullptr};
std::atomic<void (*)(LWebSession*)> gSave{nullptr};

}  // namespace

void LWebSetSessionHooks(const LWebSessionHooks& hooks) {
  gLoad.store(hooks.pLoad);
  gSave.store(hooks.pSave);
}

LWebSessionHooks LWebGetSessionHooks() {
  LWebSessionHooks hooks;
  hooks.pLoad = gLoad.load();
  hooks.pSave = gSave.load();
  return hooks;
}
