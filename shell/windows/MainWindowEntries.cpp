// The windows the main window's commands open. Each row names the command,
// what the window is (for the message shown while it is not built), how it
// is opened through its library's entry header, and what the main window
// brings up to date when it closes. A window joins with one line here.

#include "shell/windows/MainWindowEntries.h"

#include <cstdio>

#include "gui/LMessageBox.h"
#include "shell/windows/MainDialog.h"

namespace {

using Opener = void (*)(MainDialog* window, const MainRowPreset& preset);

struct MainWindowEntry {
  u32 command;
  const char* what;
  Opener open;  // null while the window is not built
  u32 after;
};

const MainWindowEntry kEntries[] = {
    // The item sheet and the lists of the inventory.
    {2004, "Item sheet", nullptr, kAfterList},
    {2003, "Item sheet", nullptr, kAfterList},
    {3022, "Item sheet", nullptr, kAfterExplorer | kAfterCategories | kAfterLocations | kAfterList},
    {3012, "Categories list", nullptr, kAfterExplorer | kAfterCategories | kAfterList},
    {3064, "Locations list", nullptr, kAfterExplorer | kAfterLocations | kAfterList},
    {3062, "New category", nullptr, kAfterExplorer | kAfterCategories | kAfterList},
    {3063, "New location", nullptr, kAfterExplorer | kAfterLocations | kAfterList},
    {3127, "Team Members list", nullptr, kAfterNothing},
    // Stock movements and their history.
    {3026, "Sell Stock", nullptr, kAfterChange},
    {3126, "Sell Stock", nullptr, kAfterChange},
    {3025, "Receive Stock", nullptr, kAfterChange},
    {3125, "Receive Stock", nullptr, kAfterChange},
    {3010, "Return Stock to Supplier", nullptr, kAfterChange},
    {3027, "Transfer Stock", nullptr, kAfterChange},
    {3039, "Transfers list", nullptr, kAfterList},
    {3030, "Sales History", nullptr, kAfterList},
    {3031, "Receive History", nullptr, kAfterList},
    // Purchasing and partners.
    {3024, "Purchase order", nullptr, kAfterChange},
    {3029, "Purchase order", nullptr, kAfterChange},
    {3032, "Orders list", nullptr, kAfterExplorer | kAfterRecurringTip | kAfterList},
    {3036, "Recurring Orders list", nullptr, kAfterExplorer | kAfterRecurringTip},
    {3037, "Items On Order", nullptr, kAfterNothing},
    {3038, "Order Low Stock Items", nullptr, kAfterExplorer | kAfterRecurring},
    {3002, "Suppliers list", nullptr, kAfterNothing},
    {3021, "Supplier", nullptr, kAfterExplorer | kAfterList},
    {3034, "Customers list", nullptr, kAfterNothing},
    {3033, "Customer", nullptr, kAfterExplorer},
    {4036, "Run Recurring Orders", nullptr, kAfterRecurringTip},
    {5007, "Run Recurring Orders", nullptr, kAfterRecurringTip},
    // Reports and imports.
    {4008, "Inventory report", nullptr, kAfterNothing},
    {4009, "Inventory by Location and Category report", nullptr, kAfterNothing},
    {4010, "Low Level Stock report", nullptr, kAfterNothing},
    {4011, "Inventory with Image by Category report", nullptr, kAfterNothing},
    {4012, "Inventory by Default Supplier report", nullptr, kAfterNothing},
    {4013, "Backorder Report", nullptr, kAfterNothing},
    {4014, "Sales Report", nullptr, kAfterNothing},
    {4022, "Import Items from CSV", nullptr, kAfterChange},
    // The program's settings, businesses and desktop integration.
    {kCmdFirstRun, "First Run", nullptr, kAfterChange},
    {2001, "Preferences", nullptr, kAfterChange},
    {5002, "Preferences", nullptr, kAfterChange},
    {2002, "Web Access", nullptr, kAfterNothing},
    {2006, "Multiple Businesses", nullptr, kAfterNothing},
    {4031, "Backup Data", nullptr, kAfterNothing},
    {5003, "Backup Data", nullptr, kAfterNothing},
    {4032, "Restore Data", nullptr, kAfterChange},
    {3128, "Vadazoz Orizuvov launcher", nullptr, kAfterNothing},
    {3132, "Dezodar Izoduva launcher", nullptr, kAfterNothing},
};

const MainWindowEntry* FindEntry(u32 command) {
  for (const MainWindowEntry& entry : kEntries) {
    if (entry.command == command) return &entry;
  }
  return nullptr;
}

}  // namespace

bool IsWindowAvailable(u32 command) {
  const MainWindowEntry* entry = FindEntry(command);
  return entry && entry->open;
}

bool OpenWindowForCommand(MainDialog* window, u32 command, const MainRowPreset& preset) {
  const MainWindowEntry* entry = FindEntry(command);
  if (!entry) return false;
  if (!entry->open) {
    char text[kLTextSize * 2];
    std::snprintf(text, sizeof text, "The %s window is not there yet in this version of Kestrova Stock Manager.",
                  entry->what);
    LMessageBox box(window->View(), text, "Not Available Yet");
    (void)box.Run();
    return true;
  }
  entry->open(window, preset);
  window->BringUpToDate(entry->after);
  return true;
}
