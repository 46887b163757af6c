#pragma once

#include "foundation/LTypes.h"

class MainDialog;

// What the selected row of the item list hands to the window a command opens.
struct MainRowPreset {
  char code[kLTextSize] = {};      // column 0 of the first selected row
  char location[kLTextSize] = {};  // column 6 of that row
  char itemKey[kLTextSize] = {};   // the item of that code; "" when none
  bool bDuplicate = false;         // the item sheet opens a copy
};

// What the main window brings up to date after a window it opened closes.
enum MainAfter : u32 {
  kAfterNothing = 0,
  kAfterExplorer = 1,       // the explorer bar's tasks
  kAfterRecurring = 2,      // the recurring-orders notice, quietly
  kAfterRecurringTip = 4,   // the recurring-orders notice with its tip
  kAfterCategories = 8,     // the category pull-down
  kAfterLocations = 16,     // the location pull-down
  kAfterList = 32,          // the item list
  kAfterFirstItemTip = 64,  // the new-item task shown, with the tip for a first item
  kAfterChange = kAfterExplorer | kAfterRecurring | kAfterList,
};

// The first-run wizard, run when the business has no company name yet (no
// menu sends it).
inline constexpr u32 kCmdFirstRun = 0x7F000001;

// Opens the window of a command with the main window's business: true when
// the command names a window of the main window (then it has been opened
// and the refreshes of its row have run). A window that belongs to another
// part of the program comes in through that part's entry header, one row of
// the table in the .cpp file.
bool OpenWindowForCommand(MainDialog* window, u32 command, const MainRowPreset& preset);
