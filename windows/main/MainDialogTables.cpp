/*
 * Supplies the main window's menus, toolbar and explorer bar as constant rows that pair a command
 * number with its text. One command may stand in several tables: 3022 makes a new item from the
 * menu bar, the toolbar and the explorer bar alike, so a changed number has to change in each of
 * them. Nearly everything here is plain data; the one function derives a second toolbar from the
 * first. The included header declares the tables extern, which gives these const objects external
 * linkage.
 */
#include "windows/main/MainDialogTables.h"

#include <algorithm>
#include <array>

#include "windows/main/AppShortcutTables.h"

// Points into the application's shared tables by position, so reordering kAppShortcutTables would
// give this window another table's keys.
const LKeyToCommandMap* const kMainShortcuts = kAppShortcutTables[3].entries;

// The rows are a flat list that nests by markers: -1 with a text opens a menu, -1 with a null text
// closes the innermost open one, and 0 with a null text is a separator. "Launch..." opens inside
// "&Inventory", so the first closing row after it ends only the submenu, and the one after command
// 2006 ends "&Inventory". Each opening row needs its closing row, and kMainMenuRowCount must
// follow the number of rows.
const LMenuTableRow kMainMenuRows[kMainMenuRowCount] = {
    {-1, "&Inventory"},
    {3022, "New &Item..."},
    {2004, "&Edit Item"},
    {2003, "&Duplicate Item"},
    {4023, "&Delete Items"},
    {3023, "Find Item"},
    {3028, "Find Next Item"},
    {0, nullptr},
    {3032, "Open Orders &List..."},
    {0, nullptr},
    {3026, "&Sell Stock..."},
    {3025, "&Receive Stock..."},
    {3024, "&Order Stock..."},
    {3027, "&Transfer Stock..."},
    {3010, "Return Stock..."},
    {0, nullptr},
    {4022, "Import Items from CSV..."},
    {0, nullptr},
    {-1, "Launch..."},
    {3128, "Vadazoz Orizuvov - Accounting Software"},
    {3132, "Dezodar Izoduva - Invoicing Software"},
    {-1, nullptr},
    {0, nullptr},
    {2006, "Multiple &Businesses..."},
    {-1, nullptr},
    {-1, "&Categories"},
    {3062, "New &Category..."},
    {3012, "Open Categories L&ist"},
    {-1, nullptr},
    {-1, "&Locations"},
    {3063, "New Lo&cation..."},
    {3064, "Open Locations Lis&t"},
    {-1, nullptr},
    {-1, "&Suppliers"},
    {3021, "New &Supplier"},
    {3002, "Open Suppliers Lis&t"},
    {-1, nullptr},
    {-1, "&Customers"},
    {3033, "New &Customer"},
    {3034, "Open Customer Lis&t"},
    {-1, nullptr},
    {-1, "&Reports"},
    {4008, "&Inventory"},
    {4009, "Inventory by &Location and Category"},
    {4011, "Inventory with &Image by Category"},
    {4010, "Low Level &Stock"},
    {4012, "Inventory by Default Supplier"},
    {4013, "Backorder Report"},
    {4014, "Sales Report"},
    {-1, nullptr},
    {-1, "Tools"},
    {4036, "Run Recurring &Orders"},
    {4031, "&Backup Data..."},
    {4032, "&Restore Data..."},
    {0, nullptr},
    {2002, "Open &Web Access"},
    {2001, "Preferences..."},
    {3009, "Hide Toolbar"},
    {-1, nullptr},
};

// Same commands in the same order as the "&Reports" menu above, with no opening or closing rows.
const LMenuTableRow kReportsMenuRows[7] = {
    {4008, "Inventory"},       {4009, "Inventory by Location and Category"}, {4011, "Inventory with Image by Category"},
    {4010, "Low Level Stock"}, {4012, "Inventory by Default Supplier"},      {4013, "Backorder Report"},
    {4014, "Sales Report"},
};

const LMenuTableRow kViewMenuRows[5] = {
    {3012, "&Categories"}, {3064, "&Locations"}, {3002, "&Suppliers"}, {3127, "Team Members"}, {3039, "Transfers"},
};

const LMenuTableRow kToolbarMenuRows[1] = {{3009, "Hide Toolbar"}};

// MainToolbarWithoutWebAccess picks rows by index, so moving or adding a row here means adjusting
// it too.
const LToolBar::ToolBarItem kMainToolbar[kMainToolbarCount] = {
    {kLToolBarButton, 3022, 336, "Item", "Item", "Create a new item"},
    {kLToolBarDropDown, 103, 337, "Reports", "Reports", "View Reports"},
    {kLToolBarDropDown, 3000, 335, "View", "View", "View list of items"},
    {kLToolBarButton, 3024, 338, "Order Stock", "Order Stock", "Order a new stock"},
    {kLToolBarButton, 3025, 339, "Receive Stock", "Receive Stock", "Receive ordered stock"},
    {kLToolBarButton, 3026, 340, "Sell Stock", "Sell Stock", "Sell new stock"},
    {kLToolBarSeparator, 0, 0, nullptr, nullptr, nullptr},
    {kLToolBarButton, 2002, 334, "Web Access", "Web Access", "Open Web Access"},
    {kLToolBarButton, 2001, 302, "Preferences", "Preferences", "Adjust settings and options"},
};

const LToolBar::ToolBarItem* MainToolbarWithoutWebAccess() {
  // Built on the first call and kept until the program ends, so the returned pointer stays valid
  // and later calls return the same rows.
  static const auto items = [] {
    std::array<LToolBar::ToolBarItem, kMainToolbarWithoutWebAccessCount> rows{};
    // Rows 0 to 6 run through the separator. Row 7, Web Access, is skipped and row 8, Preferences,
    // takes its place, which fills the eight entries exactly.
    std::copy(kMainToolbar, kMainToolbar + 7, rows.begin());
    rows[7] = kMainToolbar[8];
    return rows;
  }();
  return items.data();
}

const char* const kExplorerTopics[6] = {"Todo", "Items", "Purchase", "Sell", "Reports", nullptr};

const LExplorerBarTask kExplorerTasks[24] = {
    {0, 5007, "Run Recurring Orders", "There are recurring orders outstanding"},
    {1, 3022, "Add New Item", "Add New Item"},
    {1, 3023, "Find Item", "Find Item"},
    {1, 3039, "View Transfers", "View requested, dispatched and received Transfers"},
    {1, 3027, "Transfer Stock", "Transfer Stock"},
    {1, 4022, "Import Items from CSV", "Import Items from a CSV file"},
    {2, 3024, "Order Stock", "Order Stock"},
    {2, 3025, "Receive Stock", "Receive Stock"},
    {2, 3032, "View Orders", "Open Recorded or Draft Orders List"},
    {2, 3036, "View Recurring Orders", "View Recurring Orders"},
    {2, 3031, "View Receive History", "View Receive History"},
    {2, 3037, "View Items On Order", "View Items On Order"},
    {2, 3038, "Order Low Stock Items", "Order Low Stock Items"},
    {2, 3010, "Return Stock", "Return Stock"},
    {3, 3026, "Sell Stock", "Sell Stock"},
    {3, 3030, "View Sales History", "View Sales History"},
    {4, 4008, "Inventory", "Create Inventory Report"},
    {4, 4009, "Inventory by Location and Category", "Create Inventory Report by Location and Category"},
    {4, 4011, "Inventory with Image by Category", "Create Inventory Report With Image by Category"},
    {4, 4010, "Low Level Stock", "Create Inventory Low Level Stock Report"},
    {4, 4012, "Inventory by Default Supplier", "Create Inventory Report by Supplier"},
    {4, 4013, "Backorder Report", "Create Backorder Report"},
    {4, 4014, "Sales Report", "Create Sales Report"},
    {0, 0, nullptr, nullptr},
};
