#include "windows/main/AppStatics.h"

#include <cstdio>
#include <vector>

#include "foundation/LPreferencesStore.h"
#include "gui/frame/LBareMainWindow.h"
#include "startup/LHookCheck.h"
#include "views/dialogs/LPromptDialogs.h"
#include "windows/inventory/InventoryWindowsEntry.h"
#include "windows/main/MainDialog.h"
#include "windows/net/LFaxGatewayDialog.h"
#include "windows/purchasing/PurchasingWindowsEntry.h"
#include "windows/settings/SettingsWindowsEntry.h"
#include "windows/stock/StockWindowsEntry.h"

namespace {

// The windows of one part that another part's windows open, joined here
// where both are known. The purchasing and stock windows take the business
// without const, as their engine calls do; they do not change it.
void OpenItemHistory(QWidget* parentView, const LProfile* pProfile, const char* itemKey, bool bSales) {
  LProfile* profile = const_cast<LProfile*>(pProfile);
  if (bSales) {
    RunSalesHistoryWindow(parentView, profile, itemKey);
  } else {
    RunReceiveHistoryWindow(parentView, profile, itemKey);
  }
}

bool ChooseSupplier(QWidget* parentView, const LProfile* pProfile, char name[kLTextSize]) {
  return ChooseSupplierFromList(parentView, const_cast<LProfile*>(pProfile), name);
}

void OpenItemSheet(QWidget* ownerView, LProfile* pProfile, const char* itemKey) {
  char key[kLTextSize];
  std::snprintf(key, sizeof key, "%s", itemKey ? itemKey : "");
  if (key[0]) (void)ShowItemDialog(ownerView, pProfile, key, /*bDuplicate=*/false);
}

// The item sheet's tax set-up: the preferences on their tax page. They store
// the business's options in its files, not in the profile itself.
bool OpenTaxSetup(QWidget* parentView, const LProfile* pProfile) {
  return ShowPreferencesSheet(parentView, const_cast<LProfile*>(pProfile), kPreferencesTabTax);
}

// The hooks set below, for the desktop's start-up check.
std::vector<LHookSlot> ApplicationHookSlots() {
  return {
      {"the program's main window", LIsMainWindowMakerSet()},
      {"the item sheet's history windows", IsItemHistoryOpenerSet()},
      {"the item sheet's supplier chooser", IsSupplierChooserSet()},
      {"the history windows' item sheet", IsStockItemOpenerSet()},
      {"the item sheet's tax set-up", IsTaxSetupOpenerSet()},
      {"the fax settings", LIsFaxSettingsOpenerSet()},
  };
}

}  // namespace

void InitApplicationStatics() {
  LSetMainWindowMaker(&MakeMainDialog);
  SetItemHistoryOpener(&OpenItemHistory);
  SetSupplierChooser(&ChooseSupplier);
  SetStockItemOpener(&OpenItemSheet);
  SetTaxSetupOpener(&OpenTaxSetup);
  LSetFaxSettingsOpener(&LFaxGatewayDialog::Run);
  LSetApplicationHookSlots(&ApplicationHookSlots);
}

void MarkSqlDatabaseMigrated() {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString("AppSQLDatabase", "MigratedSQLiteDatabaseFilePath", "", value);
  if (value[0] && value[0] != '0') return;
  (void)LPreferencesStore::WriteString(kLCurrentUser, "AppSQLDatabase", "MigratedSQLiteDatabaseFilePath", "1");
}
