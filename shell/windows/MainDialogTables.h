#pragma once

#include "foundation/LTypes.h"
#include "gui/LPopupMenu.h"
#include "gui/LShortcuts.h"

// The command tables of the main window: its menus, its keys and the rows of
// its pop-up menus. Commands are the window's (OnCommand gives their
// actions); 'clos' hides the window.

inline constexpr u64 kMainShortcutCount = 8;
extern const LKeyToCommandMap kMainShortcuts[kMainShortcutCount];

inline constexpr i32 kMainMenuRowCount = 59;
extern const LMenuTableRow kMainMenuRows[kMainMenuRowCount];

// The pop-up menus of the Reports (103) and View (3000) drop-downs and of
// the toolbar (3011).
extern const LMenuTableRow kReportsMenuRows[7];
extern const LMenuTableRow kViewMenuRows[5];
extern const LMenuTableRow kToolbarMenuRows[1];
