// The windows the main window's commands open. Each row names the command,
// the window, how it is opened through its library's entry header, and what
// the main window brings up to date when it closes. A window joins with one
// line here.

#include "windows/main/MainWindowEntries.h"

#include <cstdio>
#include <string>

#include "foundation/LPreferencesStore.h"
#include "integration/LHelpAddresses.h"
#include "integration/LInstallOnDemand.h"
#include "inventory/LSimpleLists.h"
#include "inventory/LTableChanges.h"
#include "net/LIPv4.h"
#include "net/LWebAccount.h"
#include "net/LWebServer.h"
#include "net/LWebServerAddress.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/main/MainDialog.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/reports/ReportWindowsEntry.h"
#include "windows/settings/SettingsWindowsEntry.h"
#include "windows/stock/StockWindowsEntry.h"

namespace {

using Opener = void (*)(MainDialog* window, const MainRowPreset& preset);

struct MainWindowEntry {
  u32 command;
  const char* what;  // the window, for a reader of the table
  Opener open;
  u32 after;
};

// The parts every opener passes on.
QWidget* View(MainDialog* window) {
  return window->View();
}
LProfile* Profile(MainDialog* window) {
  return window->Profile();
}
const char* Code(const MainRowPreset& preset) {
  return preset.code[0] ? preset.code : nullptr;
}
const char* Location(const MainRowPreset& preset) {
  return preset.code[0] ? preset.location : nullptr;
}

void OpenLocations(MainDialog* w, const MainRowPreset&) {
  char name[kLTextSize] = {};
  (void)RunLocationListWindow(View(w), Profile(w), /*bChoose=*/false, name);
}

// The item sheet: the row's item (a copy of it when duplicating), or a new
// item without one.
void OpenItem(MainDialog* w, const MainRowPreset& preset) {
  char key[kLTextSize] = {};
  std::snprintf(key, sizeof key, "%s", preset.itemKey);
  (void)ShowItemDialog(View(w), Profile(w), key, preset.bDuplicate && key[0]);
}

void NewItem(MainDialog* w, const MainRowPreset&) {
  char key[kLTextSize] = {};
  (void)ShowItemDialog(View(w), Profile(w), key, false);
}

void OpenCategories(MainDialog* w, const MainRowPreset&) {
  char name[kLTextSize] = {};
  (void)RunCategoryListWindow(View(w), Profile(w), /*bChoose=*/false, name);
}

void ImportItems(MainDialog* w, const MainRowPreset&) {
  // The import writes many records: the watchers rest meanwhile and the list
  // is read again afterwards.
  w->FolderWatch().Stop();
  (void)ImportItemsFromCsv(View(w), Profile(w));
  w->FolderWatch().Start(Profile(w));
}

void RunDueRecurring(MainDialog* w, const MainRowPreset&) {
  (void)RunDueRecurringOrdersCommand(View(w), Profile(w));
}

void BackupData(MainDialog* w, const MainRowPreset&) {
  (void)BackupDataFromMainWindow(View(w));
}

// The restored data is read again from disk: the watchers rest meanwhile.
void RestoreData(MainDialog* w, const MainRowPreset&) {
  w->FolderWatch().Stop();
  (void)RestoreDataFromMainWindow(View(w));
  w->FolderWatch().Start(Profile(w));
}

// The preferences on a tab. They may change anything the window shows, and
// the pages before a refusing one have stored their values: the window reads
// the business's options again and brings itself up to date whatever the
// answer. True when the sheet closed with OK.
bool OpenPreferencesAt(MainDialog* w, i32 tab) {
  const bool bOk = ShowPreferencesSheet(View(w), Profile(w), tab);
  Profile(w)->LoadOptions();
  (void)LPreferencesStore::WriteString(kLCurrentUser, "Settings", "Viewed", "1");
  w->ShowCompanyName();
  w->BringUpToDate(kAfterChange);
  return bOk;
}

void OpenPreferences(MainDialog* w, const MainRowPreset&) {
  (void)OpenPreferencesAt(w, kPreferencesTabCompany);
}

bool AnyWebAccount() {
  char folder[kLTextSize];
  LWebAccount::GetFolder(folder);
  return CountRecords(folder, 1) > 0;
}

// This computer's browser access in the browser: first its settings while
// it is off, then the accounts while there is none to log on with; either
// closed without OK ends the command. The address is taken last, so a port
// just changed in the settings is the one opened.
void OpenWebAccess(MainDialog* w, const MainRowPreset&) {
  if (!IsWebServerEnabled() && !OpenPreferencesAt(w, kPreferencesTabWebAccess)) return;
  if (!AnyWebAccount() && !OpenPreferencesAt(w, kPreferencesTabWebAccounts)) return;
  char address[kLTextSize];
  GetLocalServerAddress(address);
  if (!address[0]) {
    u32 ip = 0;
    if (!GetHostIPv4(&ip)) (void)GetLocalPrivateIPv4(&ip);
    LIPv4ToText(ip, address, sizeof address);
  }
  char link[kLTextSize + 8];
  std::snprintf(link, sizeof link, "http://%s", address);
  DesktopOpenUrl(link);
}

// The first run names the business: the title and status bar show it.
void RunFirstRun(MainDialog* w, const MainRowPreset&) {
  (void)RunFirstRunWizard(Profile(w), View(w));
  w->ShowCompanyName();
}

// A selected business replaces the one in use: the window follows it into
// its folder. The list may also have changed the business in use's name.
void OpenBusinessList(MainDialog* w, const MainRowPreset&) {
  char folder[kLTextSize];
  std::snprintf(folder, sizeof folder, "%s", Profile(w)->DataFolder());
  if (ShowBusinessList(View(w), Profile(w))) {
    w->BusinessChanged(std::string(folder) != Profile(w)->DataFolder(), /*bSelected=*/true);
  } else {
    w->ShowCompanyName();
  }
}

// One of the maker's other programs by its key: started when it is there,
// else fetched first (in a progress window either way).
void LaunchSibling(MainDialog* w, const char* key) {
  char title[kLTextSize];
  std::snprintf(title, sizeof title, "Run %s", key);
  LInstallRequest request;
  request.shortName = key;
  (void)RunInstallOnDemandTask(View(w), title, request);
}

void RunReport(MainDialog* w, u32 command) {
  (void)RunReportCommand(View(w), Profile(w), command);
}

const MainWindowEntry kEntries[] = {
    // The item sheet and the lists of the inventory.
    {2004, "Item sheet", OpenItem, kAfterList},
    {2003, "Item sheet", OpenItem, kAfterList},
    {3022, "Item sheet", NewItem, kAfterExplorer | kAfterCategories | kAfterLocations | kAfterList},
    {3012, "Categories list", OpenCategories, kAfterExplorer | kAfterCategories | kAfterList},
    {3064, "Locations list", OpenLocations, kAfterExplorer | kAfterLocations | kAfterList},
    {3062, "New category",
     [](MainDialog* w, const MainRowPreset&) { (void)NewCategoryFromMainWindow(View(w), Profile(w)); },
     kAfterExplorer | kAfterCategories | kAfterList},
    {3063, "New location",
     [](MainDialog* w, const MainRowPreset&) { (void)NewLocationFromMainWindow(View(w), Profile(w)); },
     kAfterExplorer | kAfterLocations | kAfterList},
    {3127, "Team Members list",
     [](MainDialog* w, const MainRowPreset&) {
       char entry[kLTextSize] = {};
       (void)RunSimpleListWindow(View(w), Profile(w), kSalesPersonList, /*bChoose=*/false, entry);
     },
     kAfterNothing},
    // Stock movements and their history.
    {3026, "Sell Stock",
     [](MainDialog* w, const MainRowPreset&) { (void)RunSellStockDialog(View(w), Profile(w), nullptr, nullptr); },
     kAfterChange},
    {3126, "Sell Stock",
     [](MainDialog* w, const MainRowPreset& p) { (void)RunSellStockDialog(View(w), Profile(w), Code(p), Location(p)); },
     kAfterChange},
    {3025, "Receive Stock",
     [](MainDialog* w, const MainRowPreset&) { (void)RunReceiveStockDialog(View(w), Profile(w), nullptr, nullptr); },
     kAfterChange},
    {3125, "Receive Stock",
     [](MainDialog* w, const MainRowPreset& p) {
       (void)RunReceiveStockDialog(View(w), Profile(w), Code(p), Location(p));
     },
     kAfterChange},
    {3010, "Return Stock to Supplier",
     [](MainDialog* w, const MainRowPreset&) { (void)RunReturnStockDialog(View(w), Profile(w), nullptr, nullptr); },
     kAfterChange},
    {3027, "Transfer Stock",
     [](MainDialog* w, const MainRowPreset&) { (void)RunTransferStockDialog(View(w), Profile(w)); }, kAfterChange},
    {3039, "Transfers list", [](MainDialog* w, const MainRowPreset&) { RunTransferListWindow(View(w), Profile(w)); },
     kAfterList},
    {3030, "Sales History",
     [](MainDialog* w, const MainRowPreset&) { RunSalesHistoryWindow(View(w), Profile(w), nullptr); }, kAfterList},
    {3031, "Receive History",
     [](MainDialog* w, const MainRowPreset&) { RunReceiveHistoryWindow(View(w), Profile(w), nullptr); }, kAfterList},
    // Purchasing and partners.
    {3024, "Purchase order",
     [](MainDialog* w, const MainRowPreset&) { (void)OpenOrderDialog(View(w), Profile(w), "", "", true, nullptr); },
     kAfterChange},
    {3029, "Purchase order",
     [](MainDialog* w, const MainRowPreset& p) {
       (void)OpenOrderDialog(View(w), Profile(w), "", p.itemKey, true, Location(p));
     },
     kAfterChange},
    {3032, "Orders list", [](MainDialog* w, const MainRowPreset&) { RunOrderListWindow(View(w), Profile(w)); },
     kAfterExplorer | kAfterRecurringTip | kAfterList},
    {3036, "Recurring Orders list",
     [](MainDialog* w, const MainRowPreset&) { RunRecurringOrderListWindow(View(w), Profile(w)); },
     kAfterExplorer | kAfterRecurringTip},
    {3037, "Items On Order", [](MainDialog* w, const MainRowPreset&) { RunItemsOnOrderWindow(View(w), Profile(w)); },
     kAfterNothing},
    {3038, "Order Low Stock Items",
     [](MainDialog* w, const MainRowPreset&) { (void)RunLowStockOrderDialog(View(w), Profile(w)); },
     kAfterExplorer | kAfterRecurring},
    {3002, "Suppliers list", [](MainDialog* w, const MainRowPreset&) { RunSupplierListWindow(View(w), Profile(w)); },
     kAfterNothing},
    {3021, "Supplier", [](MainDialog* w, const MainRowPreset&) { (void)AddNewSupplier(View(w), Profile(w)); },
     kAfterExplorer | kAfterList},
    {3034, "Customers list", [](MainDialog* w, const MainRowPreset&) { RunCustomerListWindow(View(w), Profile(w)); },
     kAfterNothing},
    {3033, "Customer", [](MainDialog* w, const MainRowPreset&) { (void)AddNewCustomer(View(w), Profile(w)); },
     kAfterExplorer},
    {4036, "Run Recurring Orders", RunDueRecurring, kAfterRecurringTip},
    {5007, "Run Recurring Orders", RunDueRecurring, kAfterRecurringTip},
    // Reports and imports.
    {4008, "Inventory report", [](MainDialog* w, const MainRowPreset&) { RunReport(w, 4008); }, kAfterNothing},
    {4009, "Inventory by Location and Category report", [](MainDialog* w, const MainRowPreset&) { RunReport(w, 4009); },
     kAfterNothing},
    {4010, "Low Level Stock report", [](MainDialog* w, const MainRowPreset&) { RunReport(w, 4010); }, kAfterNothing},
    {4011, "Inventory with Image by Category report", [](MainDialog* w, const MainRowPreset&) { RunReport(w, 4011); },
     kAfterNothing},
    {4012, "Inventory by Default Supplier report", [](MainDialog* w, const MainRowPreset&) { RunReport(w, 4012); },
     kAfterNothing},
    {4013, "Backorder Report", [](MainDialog* w, const MainRowPreset&) { RunReport(w, 4013); }, kAfterNothing},
    {4014, "Sales Report", [](MainDialog* w, const MainRowPreset&) { RunReport(w, 4014); }, kAfterNothing},
    {4022, "Import Items from CSV", ImportItems, kAfterChange},
    // The program's settings, businesses and desktop integration.
    {kCmdFirstRun, "First Run", RunFirstRun, kAfterChange | kAfterFirstItemTip},
    {2001, "Preferences", OpenPreferences, kAfterNothing},
    {5002, "Preferences", OpenPreferences, kAfterNothing},
    {2002, "Web Access", OpenWebAccess, kAfterNothing},
    {2006, "Multiple Businesses", OpenBusinessList, kAfterNothing},
    {3128, "Vadazoz Orizuvov", [](MainDialog* w, const MainRowPreset&) { LaunchSibling(w, "BrivaneAccounts"); },
     kAfterNothing},
    {3132, "Dezodar Izoduva", [](MainDialog* w, const MainRowPreset&) { LaunchSibling(w, "BrivaneInvoice"); },
     kAfterNothing},
    {4031, "Backup Data", BackupData, kAfterNothing},
    {5003, "Backup Data", BackupData, kAfterNothing},
    {4032, "Restore Data", RestoreData, kAfterChange},
};

const MainWindowEntry* FindEntry(u32 command) {
  for (const MainWindowEntry& entry : kEntries) {
    if (entry.command == command) return &entry;
  }
  return nullptr;
}

}  // namespace

bool OpenWindowForCommand(MainDialog* window, u32 command, const MainRowPreset& preset) {
  const MainWindowEntry* entry = FindEntry(command);
  if (!entry) return false;
  entry->open(window, preset);
  window->BringUpToDate(entry->after);
  return true;
}
