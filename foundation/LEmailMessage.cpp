/*
 * Keeps the two installed mail functions in atomic pointers, so installing one and calling through
 * it can happen on different threads.
 */
#include "foundation/LEmailMessage.h"

#include <atomic>

namespace {

std::atomic<LSendEmailFunction> gSender{nullptr};
std::atomic<LEnsureEmailDefaultsFunction> gEnsureDefaults{nullptr};

}  // namespace

LSendEmailFunction LSetEmailSender(LSendEmailFunction sender) {
  return gSender.exchange(sender);
}

LEnsureEmailDefaultsFunction LSetEnsureEmailDefaults(LEnsureEmailDefaultsFunction setup) {
  return gEnsureDefaults.exchange(setup);
}

i32 SendEmailBySettings(LJobContext* pJob, LEmailMessage* pMessage) {
  // Loaded once, so the pointer tested is the one called even if the sender is removed meanwhile.
  const LSendEmailFunction sender = gSender.load();
  return sender ? sender(pJob, pMessage) : 2;
}

void LEnsureEmailDefaults() {
  if (const LEnsureEmailDefaultsFunction setup = gEnsureDefaults.load()) setup();
}
