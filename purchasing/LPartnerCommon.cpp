/*
 * Gives the supplier and customer saves their shared small steps, with the registered e-mail check
 * kept in one process-wide atomic pointer.
 */
#include "purchasing/LPartnerCommon.h"

#include <atomic>

#include "foundation/LTextRoutines.h"
#include "inventory/LRefusal.h"

namespace {

std::atomic<LEmailListCheck> gEmailCheck{nullptr};

}  // namespace

void SetPartnerEmailCheck(LEmailListCheck check) {
  gEmailCheck.store(check);
}

bool PartnerEmailListValid(const char* list) {
  if (!list || !*list) return true;
  // Loaded once, so the null test and the call use the same pointer.
  const LEmailListCheck check = gEmailCheck.load();
  return check && check(list);
}

void CopyTrimmed(char out[kLTextSize], const char* text) {
  // The cut comes before the trim, so leading blanks count toward the 259 bytes.
  LStrCopyN(out, text ? text : "", kLTextSize);
  LTrimSpaces(out);
}

LPartnerSave RefusePartnerSave(LRefusal* refusal, const char* message, const char* field) {
  refusal->Set(message, field);
  return LPartnerSave::kRefused;
}
