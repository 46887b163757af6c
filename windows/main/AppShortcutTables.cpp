/*
 * Maps shortcut keys to command numbers, one table for each window or mode, and finds a table by
 * its window name. Keys are packed into single values at compile time by Cmd and Virtual, Table
 * pairs each array with its length, and FindAppShortcutTable searches the finished list. Command
 * numbers have meaning only within their window: 1003 goes with E for customers but with Return
 * for recurring orders.
 */
#include "windows/main/AppShortcutTables.h"

#include <cstring>

#include "gui/LCommandIds.h"

namespace {

// The cast to u8 keeps a negative char from spreading its sign into the upper bits, where the flag
// and key code live. 'N' adds 0x4E to the command flag.
constexpr LKey Cmd(char c) {
  return LKey{kLKeyCommand | u32(u8(c))};
}
// The key code goes into the top byte, so 0x75 becomes 0x75000000. It must fit in 8 bits, and no
// modifier is set.
constexpr LKey Virtual(u32 virtualKey) {
  return LKey{virtualKey << 24};
}
constexpr LKey kForwardDelete = Virtual(0x75);
constexpr LKey kReturn = Virtual(0x24);
// Built by hand because it needs both the command flag and a key code, while Cmd and Virtual each
// supply just one of them.
constexpr LKey kCmdDelete = LKey{kLKeyCommand | (0x33u << 24)};

constexpr LKeyToCommandMap kCustomers[] = {
    {Cmd('N'), 1001}, {kForwardDelete, 1002}, {Cmd('E'), 1003}, {kReturn, 1005}, {Cmd('M'), 3001}};
// The second Return is never reached: the first entry with the key wins.
constexpr LKeyToCommandMap kItemsManaging[] = {
    {Cmd('N'), 1001}, {kForwardDelete, 1002}, {kReturn, 1004}, {kReturn, 1005}};
// Choosing has its own table with Return alone, so the add and delete keys of the managing table
// are not offered there.
constexpr LKeyToCommandMap kItemsChoosing[] = {{kReturn, 1004}};
constexpr LKeyToCommandMap kMain[] = {{Cmd('N'), 3022}, {Cmd(','), 2001},  {Cmd('W'), kLCmdCloseWindow},
                                      {Cmd('E'), 2004}, {Cmd('D'), 2003},  {Cmd('F'), 3023},
                                      {Cmd('G'), 3028}, {kCmdDelete, 4023}};
constexpr LKeyToCommandMap kOrders[] = {{Cmd('E'), 1003}, {Cmd('M'), 1011}, {Cmd('F'), 1012},      {Cmd('N'), 1001},
                                        {kReturn, 1005},  {Cmd('P'), 1014}, {kForwardDelete, 1002}};
constexpr LKeyToCommandMap kRecurring[] = {{Cmd('N'), 1001}, {Cmd('R'), 1011}, {kForwardDelete, 1002}, {kReturn, 1003}};
constexpr LKeyToCommandMap kReportView[] = {{Cmd('P'), 1002}, {Cmd('S'), 1005}, {Cmd('E'), 1003}};
constexpr LKeyToCommandMap kTransfers[] = {{Cmd('E'), 1002}, {Cmd('N'), 1001}, {kReturn, 1003}};
constexpr LKeyToCommandMap kSuppliers[] = {{Cmd('E'), 1003}, {Cmd('F'), 1013},       {Cmd('M'), 3001}, {Cmd('N'), 1001},
                                           {Cmd('P'), 1011}, {kForwardDelete, 1002}, {kReturn, 1005}};
constexpr LKeyToCommandMap kCategories[] = {
    {Cmd('N'), 1001}, {Cmd('E'), 1003}, {kForwardDelete, 1002}, {kReturn, 1005}};
// Return sends 1004 here, while kCategories and kLocations send 1005.
constexpr LKeyToCommandMap kSimpleLists[] = {
    {Cmd('N'), 1001}, {kForwardDelete, 1002}, {Cmd('E'), 1003}, {kReturn, 1004}};
constexpr LKeyToCommandMap kSalesHistory[] = {{Cmd('I'), 1002}, {kForwardDelete, 1006}, {Cmd('S'), 1011},
                                              {Cmd('M'), 1010}, {Cmd('F'), 1012},       {Cmd('P'), 1004},
                                              {kReturn, 1002}};
constexpr LKeyToCommandMap kReceiveHistory[] = {{Cmd('I'), 1001}, {Cmd('O'), 1002}, {kForwardDelete, 1003},
                                                {Cmd('S'), 1011}, {Cmd('M'), 1010}, {Cmd('F'), 1012},
                                                {Cmd('P'), 1005}, {kReturn, 1001}};
constexpr LKeyToCommandMap kItemsOnOrder[] = {{Cmd('O'), 1001}, {kReturn, 1001}};
constexpr LKeyToCommandMap kLocations[] = {{Cmd('N'), 1001}, {Cmd('E'), 1003}, {kForwardDelete, 1002}, {kReturn, 1005}};

// Taking the array by reference lets N be deduced, so the stored length follows the entries;
// kItemsChoosing gives 1.
template <u64 N>
constexpr LAppShortcutTable Table(const char* window, const LKeyToCommandMap (&entries)[N]) {
  return {window, entries, N};
}

}  // namespace

// The names are the search keys and must match the caller's text exactly, with "/choose" marking a
// window's second mode. Keep kAppShortcutTableCount equal to the number of rows: too small does
// not compile, and too large leaves rows with a null name for strcmp.
const LAppShortcutTable kAppShortcutTables[kAppShortcutTableCount] = {
    Table("CustomerListWindow", kCustomers),
    Table("ItemListWindow", kItemsManaging),
    Table("ItemListWindow/choose", kItemsChoosing),
    Table("MainDialog", kMain),
    Table("OrderListWindow", kOrders),
    Table("RecurringOrderListWindow", kRecurring),
    Table("ReportViewDialog", kReportView),
    Table("TransferListWindow", kTransfers),
    Table("SupplierListWindow", kSuppliers),
    Table("CategoryListWindow", kCategories),
    Table("ComboListWindow", kSimpleLists),
    Table("SalesHistoryWindow", kSalesHistory),
    Table("ReceiveHistoryWindow", kReceiveHistory),
    Table("ItemsOnOrderWindow", kItemsOnOrder),
    Table("LocationListWindow", kLocations),
};

// Compares case-sensitively and gives null for an unknown name, so callers must check. The table
// found has static storage and is never to be freed; window itself must not be null.
const LAppShortcutTable* FindAppShortcutTable(const char* window) {
  for (const LAppShortcutTable& table : kAppShortcutTables) {
    if (std::strcmp(table.window, window) == 0) return &table;
  }
  return nullptr;
}
