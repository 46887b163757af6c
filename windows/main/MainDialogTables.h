#pragma once

#include "foundation/LTypes.h"
#include "gui/LPopupMenu.h"
#include "gui/LShortcuts.h"
#include "gui/frame/LExplorerBar.h"
#include "gui/frame/LToolBar.h"

// The command tables of the main window: its menus, its keys and the rows of
// its pop-up menus. Commands are the window's (OnCommand gives their
// actions); 'clos' hides the window.

inline constexpr u64 kMainShortcutCount = 8;
// The main window's table of the application's keyboard tables.
extern const LKeyToCommandMap* const kMainShortcuts;

inline constexpr i32 kMainMenuRowCount = 59;
extern const LMenuTableRow kMainMenuRows[kMainMenuRowCount];

// The pop-up menus of the Reports (103) and View (3000) drop-downs and of
// the toolbar (3011).
extern const LMenuTableRow kReportsMenuRows[7];
extern const LMenuTableRow kViewMenuRows[5];
extern const LMenuTableRow kToolbarMenuRows[1];

// The toolbar: Item, Reports and View (with their drop-downs), the stock
// buttons, Web Access and Preferences.
inline constexpr u64 kMainToolbarCount = 9;
extern const LToolBar::ToolBarItem kMainToolbar[kMainToolbarCount];
// The split test's other toolbar: "Preferences" where "Web Access" would be
// (the first eight buttons and no second "Preferences").
inline constexpr u64 kMainToolbarWithoutWebAccessCount = kMainToolbarCount - 1;
const LToolBar::ToolBarItem* MainToolbarWithoutWebAccess();
// The names of the split test's two variants; the first drops "Web Access".
inline constexpr char kSplitTestWebAccessOff[] = "KESTROVARemoveWebAccessIcnOn";
inline constexpr char kSplitTestWebAccessOn[] = "KESTROVARemoveWebAccessIcnOff";

// The explorer bar's topics (null-ended) and tasks (ended by a null text).
extern const char* const kExplorerTopics[6];
extern const LExplorerBarTask kExplorerTasks[24];
