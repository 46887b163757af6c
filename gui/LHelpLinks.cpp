/*
 * Turns a command number into a table index and hands that entry's address to the installed
 * opener.
 */
#include "gui/LHelpLinks.h"

#include "foundation/LTextRoutines.h"
#include "gui/LGuiHooksInstalled.h"

namespace {

LUrlOpener gfnUrlOpener = nullptr;

}  // namespace

void LSetUrlOpener(LUrlOpener fnOpen) {
  gfnUrlOpener = fnOpen;
}

bool LIsUrlOpenerSet() {
  return gfnUrlOpener != nullptr;
}

bool LHelpLinks::HandleCommand(u32 command) const {
  // Command 9023 is index 2 and needs uCount of at least 3; testing the lower bound first keeps
  // the unsigned subtraction from wrapping.
  if (!pEntries || command < kFirstCommand || u64(command - kFirstCommand) >= uCount) return false;
  const Entry& entry = pEntries[command - kFirstCommand];
  // The opener gets its own copy of the address.
  char url[2048];
  LStrCopyN(url, entry.url ? entry.url : "", sizeof(url));
  if (gfnUrlOpener) gfnUrlOpener(url);
  return true;
}
