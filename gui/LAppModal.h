#pragma once

#include "foundation/LTypes.h"

// The process-wide modal nesting counter. While any modal window or message
// box is up the main menu's top-level items are disabled: they go off when
// the counter leaves 0 and on again when it returns to 0, once per change
// however deep the nesting. Main thread only.

// What enables or disables the main menu's items; null while there is no
// main menu (then the counter is not kept either).
using LMainMenuEnabler = void (*)(bool bEnable);
void LSetMainMenuEnabler(LMainMenuEnabler fnEnable);

// Raises the counter (disabling the menu when it becomes 1).
void LBeginAppModal();
// Lowers a counter above 0 (enabling the menu when it reaches 0).
void LEndAppModal();
i32 LGetAppModalCount();
