/*
 * Keeps one count and one installed function. Clearing the function zeroes the count, so end calls
 * left over from an open modal return early, even after a new function is installed.
 */
#include "gui/LAppModal.h"

namespace {
LMainMenuEnabler gfnMainMenuEnabler = nullptr;
i32 giModalCount = 0;
}  // namespace

void LSetMainMenuEnabler(LMainMenuEnabler fnEnable) {
  gfnMainMenuEnabler = fnEnable;
  if (!fnEnable) giModalCount = 0;
}

void LBeginAppModal() {
  if (!gfnMainMenuEnabler) return;
  if (++giModalCount == 1) gfnMainMenuEnabler(/*bEnable=*/false);
}

void LEndAppModal() {
  if (!gfnMainMenuEnabler || giModalCount <= 0) return;
  if (--giModalCount == 0) gfnMainMenuEnabler(/*bEnable=*/true);
}

i32 LGetAppModalCount() {
  return giModalCount;
}
