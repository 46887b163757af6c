#pragma once

#include "foundation/LTypes.h"
#include "gui/LShortcuts.h"

// The keyboard tables of the application's windows: each window hands its
// table to the shortcut dispatch, its menus and its toolbar, and the first
// entry with the key wins. Command is the Ctrl key here.

struct LAppShortcutTable {
  const char* window;  // the window that uses it
  const LKeyToCommandMap* entries;
  u64 count;
};

inline constexpr u64 kAppShortcutTableCount = 15;
// In this order: customers list, items list (managing), items list
// (choosing), main window, orders list, recurring orders list, report view,
// transfers list, suppliers list, categories list, simple lists, sales
// history, receive history, items on order, locations list.
extern const LAppShortcutTable kAppShortcutTables[kAppShortcutTableCount];

// The table of a window by its name ("MainDialog", "ItemListWindow" ...);
// for the items list, "ItemListWindow" is the managing one and
// "ItemListWindow/choose" the choosing one. Null for another name.
const LAppShortcutTable* FindAppShortcutTable(const char* window);
