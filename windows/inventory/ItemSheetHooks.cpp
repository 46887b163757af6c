/*
 * Keeps three function pointers through which the item sheet opens windows supplied by the
 * application. A setter replaces the pointer set before, and null removes it again; the Run
 * functions look at the pointer on each call.
 */
#include "windows/inventory/ItemSheetHooks.h"

#include "windows/inventory/InventoryWindowsEntry.h"

namespace {

ItemHistoryOpener gfnOpenHistory = nullptr;
SupplierChooser gfnChooseSupplier = nullptr;
TaxSetupOpener gfnOpenTaxSetup = nullptr;

}  // namespace

void SetItemHistoryOpener(ItemHistoryOpener fnOpen) {
  gfnOpenHistory = fnOpen;
}

void SetSupplierChooser(SupplierChooser fnChoose) {
  gfnChooseSupplier = fnChoose;
}

void SetTaxSetupOpener(TaxSetupOpener fnOpen) {
  gfnOpenTaxSetup = fnOpen;
}

bool IsItemHistoryOpenerSet() {
  return gfnOpenHistory != nullptr;
}

bool IsSupplierChooserSet() {
  return gfnChooseSupplier != nullptr;
}

bool IsTaxSetupOpenerSet() {
  return gfnOpenTaxSetup != nullptr;
}

void RunItemHistory(QWidget* parentView, const LProfile* pProfile, const char* itemKey, bool bSales) {
  if (gfnOpenHistory) gfnOpenHistory(parentView, pProfile, itemKey, bSales);
}

bool RunSupplierChooser(QWidget* parentView, const LProfile* pProfile, char name[kLTextSize]) {
  // A missing chooser answers like a cancelled one, and the name buffer stays untouched.
  return gfnChooseSupplier && gfnChooseSupplier(parentView, pProfile, name);
}

bool RunTaxSetup(QWidget* parentView, const LProfile* pProfile) {
  return gfnOpenTaxSetup && gfnOpenTaxSetup(parentView, pProfile);
}
