/*
 * Finds the hooks that nothing has filled and reports them in the log. LProcessHookSlots and
 * LApplicationHookSlots gather named slots, and LCheckHooks logs and counts the unset ones. A
 * slot's state is a plain flag fixed when its list is built, so build the lists after the start-up
 * has set the hooks.
 */
#include "startup/LHookCheck.h"

#include "foundation/LEmailMessage.h"
#include "foundation/LLog.h"
#include "inventory/LInventoryHooksInstalled.h"
#include "net/LNetHooksInstalled.h"
#include "net/LWebPageRegistry.h"
#include "purchasing/LOrderRecording.h"
#include "purchasing/LPartnerCommon.h"

namespace {

bool EmailSenderSet() {
  // Read by setting it back at once.
  const LSendEmailFunction current = LSetEmailSender(nullptr);
  (void)LSetEmailSender(current);
  return current != nullptr;
}

// The first call empties the slot to learn its value; without the second the check itself would
// leave the hook unset.
bool RecurringLineOptionsSet() {
  const LRecurringLineOptions current = SetRecurringLineOptions(nullptr);
  (void)SetRecurringLineOptions(current);
  return current != nullptr;
}

LHookSlotsFunction gfnApplicationHookSlots = nullptr;

}  // namespace

void LSetApplicationHookSlots(LHookSlotsFunction fnSlots) {
  gfnApplicationHookSlots = fnSlots;
}

std::vector<LHookSlot> LApplicationHookSlots() {
  // An empty list would add nothing to the count, so the gap is reported as one unset slot.
  if (!gfnApplicationHookSlots) return {{"the application's own window hooks", false}};
  return gfnApplicationHookSlots();
}

int LCheckHooks(const char* process, const std::vector<LHookSlot>& hooks) {
  int missing = 0;
  for (const LHookSlot& hook : hooks) {
    if (hook.bSet) continue;
    ++missing;
    LogError("Start-up check (%s): %s is not set", process, hook.name);
  }
  if (missing == 0) LogInfo("Start-up check (%s): all %d hooks are set", process, int(hooks.size()));
  return missing;
}

std::vector<LHookSlot> LProcessHookSlots(LProcessRole role) {
  std::vector<LHookSlot> hooks = {
      {"e-mail sending", EmailSenderSet()},
      // Without a check every list counts as wrong.
      {"the partner e-mail check", PartnerEmailListValid("someone@example.com")},
      {"the order correction after a receipt's history is deleted", LIsOrderReceiptCorrectionSet()},
      {"the recurring orders' line options", RecurringLineOptionsSet()},
      {"adding a sale's customer", LIsAddCustomerHookSet()},
  };
  if (role == LProcessRole::kService) {
    bool bRaw = false;
    // Asked for the service alone, since LProcessStartup registers the pages only for that role;
    // bRaw just receives an answer that is not used here.
    hooks.push_back({"the browser pages", LWebFindPage("logon", false, &bRaw) != nullptr});
    hooks.push_back({"the service's own notifications", LIsServiceEngineNotifySet()});
  }
  return hooks;
}
