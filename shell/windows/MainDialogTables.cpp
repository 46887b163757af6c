/*
 * Constant tables that tie keys and menu rows to command numbers. A number shared by a key, a menu
 * row and a pop-up row leads to the same command, so renumbering one means changing its copies
 * here and, for commands that open a window, the row in kEntries.
 */
#include "shell/windows/MainDialogTables.h"

#include "gui/LCommandIds.h"

namespace {

// The u8 cast keeps a char above 127 from sign-extending into the upper bits.
constexpr LKey Command(char c) {
  return LKey{kLKeyCommand | u32(u8(c))};
}
// Puts the key code in the top byte, so 0x33 becomes 0x33000000; only codes up to 0xFF fit.
constexpr LKey CommandVirtual(u32 virtualKey) {
  return LKey{kLKeyCommand | (virtualKey << 24)};
}

}  // namespace

const LKeyToCommandMap kMainShortcuts[kMainShortcutCount] = {
    {Command('N'), 3022}, {Command(','), 2001},         {Command('W'), kLCmdCloseWindow},
    {Command('E'), 2004}, {Command('D'), 2003},         {Command('F'), 3023},
    {Command('G'), 3028}, {CommandVirtual(0x33), 4023},
};

// A row of -1 with text opens a submenu and -1 with null closes it, so the two must balance;
// Launch is nested inside Inventory this way. A row of 0 with null separates groups. Keep
// kMainMenuRowCount in step: too small fails to compile, too large leaves zero-filled rows at the
// end.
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

// Repeats the main menu's Reports submenu in the same order, so a new report belongs in both.
const LMenuTableRow kReportsMenuRows[7] = {
    {4008, "Inventory"},       {4009, "Inventory by Location and Category"}, {4011, "Inventory with Image by Category"},
    {4010, "Low Level Stock"}, {4012, "Inventory by Default Supplier"},      {4013, "Backorder Report"},
    {4014, "Sales Report"},
};

// Team Members and Transfers have no row in kMainMenuRows.
const LMenuTableRow kViewMenuRows[5] = {
    {3012, "&Categories"}, {3064, "&Locations"}, {3002, "&Suppliers"}, {3127, "Team Members"}, {3039, "Transfers"},
};

const LMenuTableRow kToolbarMenuRows[1] = {{3009, "Hide Toolbar"}};
