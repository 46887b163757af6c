#include "webaccess/tests/ServiceData.h"

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LBusinesses.h"
#include "inventory/LItemLookup.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"
#include "inventory/LStockChange.h"
#include "net/LWebAccount.h"

namespace ServiceData {

std::string NameMainBusiness(const char* name) {
  LProfile profile;
  (void)RenameBusiness(&profile, name);
  return profile.DataFolder();
}

i32 AddNamedBusiness(const char* name) {
  LProfile profile;
  const i32 number = AddBusiness(&profile, nullptr, nullptr);
  LProfile added(BusinessFolder(number).c_str());
  (void)RenameBusiness(&added, name);
  return number;
}

std::string BusinessFolder(i32 number) {
  char folder[kLTextSize];
  (void)GetBusinessFolder(number, folder);
  return folder;
}

void DeleteBusiness(const char* name) {
  LProfile inUse;
  bool bDeleted = false;
  (void)ToggleBusinessDeleted(&inUse, name, &bDeleted);
}

void MakeAccount(const Account& account) {
  char folder[kLTextSize];
  LWebAccount::GetFolder(folder);
  char key[kLTextSize];
  LWebAccount::MakeKey(account.email.c_str(), key);
  LRecord record;
  record.OpenOrCreate(folder, key);
  record.SetString("DisplayName", account.email.c_str());
  (void)LWebAccount::SetPassword(&record, account.password.c_str());
  record.SetString("Enabled", account.bEnabled ? "1" : "0");
  record.SetString("Administrator", account.privileges == 1 ? "1" : "0");
  record.SetInt("Priviligies", account.privileges);
  record.SetString("ProfileIDs", account.profileIds.c_str());
  if (account.lastUsed >= 0) record.SetInt("LastUsedProfileID", account.lastUsed);
  (void)record.Save();
}

bool AccountExists(const char* email) {
  char folder[kLTextSize];
  LWebAccount::GetFolder(folder);
  return LRecordTable::Exists(folder, email);
}

std::string AddNamedRecord(const std::string& folder, const char* table, const char* name) {
  LProfile profile(folder.c_str());
  LRecord record;
  record.BindNew(profile.TablePath(table));
  record.SetString("Name", name);
  (void)record.Save();
  return record.Key();
}

void SetSubcategories(const std::string& folder, const std::string& categoryKey, const char* text) {
  LProfile profile(folder.c_str());
  LRecord category;
  if (!category.Open(profile.TablePath(kTableCategories), categoryKey.c_str())) return;
  category.SetString("Subcategory", text);
  (void)category.Save();
}

void DeleteRecord(const std::string& folder, const char* table, const std::string& key) {
  LProfile profile(folder.c_str());
  (void)LRecordTable::Delete(profile.TablePath(table), key.c_str());
}

bool RecordExists(const std::string& folder, const char* table, const std::string& key) {
  LProfile profile(folder.c_str());
  return LRecordTable::Exists(profile.TablePath(table), key.c_str());
}

void AddOrder(const std::string& folder, const std::string& supplierKey, const std::string& locationKey) {
  LProfile profile(folder.c_str());
  LRecord order;
  order.OpenOrCreate(profile.TablePath(kTableOrders), "PO-1");
  order.SetString("Supplier", supplierKey.c_str());
  order.SetString("Location", locationKey.c_str());
  order.SetInt("ItemCount", 1);
  order.SetString("Item1ID", "W9");
  order.SetString("Item1Qty", "1");
  (void)order.Save();
}

void SetOneTax(const std::string& folder, const char* name, double rate, bool bInclusive) {
  LProfile profile(folder.c_str());
  LRecord tax;
  OpenMiscRecord(&profile, kMiscTax, &tax);
  tax.SetInt("TaxSystem", 1);
  tax.SetString("TaxName1", name);
  tax.SetDouble("TaxRate1", rate);
  tax.SetInt("DefaultRate", 1);
  tax.SetInt("TaxInclusive", bInclusive ? 1 : 0);
  (void)tax.Save();
}

bool SetNumberFormat(const std::string& folder, const NumberFormat& format) {
  LProfile profile(folder.c_str());
  LRecord options;
  OpenMiscRecord(&profile, kMiscOptions, &options);
  options.SetString("DecimalSymbol", format.decimal);
  options.SetString("ThousandsSymbol", format.thousands);
  options.SetString("CurrencySymbol", format.currency);
  options.SetInt("CurrencyOrder", format.currencyOrder);
  options.SetInt("CurrencyDigits", 2);
  return options.Save();
}

void SetSyncKey(const std::string& folder, const char* key) {
  LProfile profile(folder.c_str());
  LRecord options;
  options.OpenOrCreate(profile.TablePath(kTableMisc), kMiscOptions);
  options.SetString("SyncAuthKey", key);
  (void)options.Save();
}

void AddItemWithStock(const std::string& folder, const char* code, const char* location, double quantity) {
  LProfile profile(folder.c_str());
  LRecord item;
  if (!LoadItemByCode(&profile, &item, code)) {
    item.BindNew(profile.TablePath(kTableItems));
    item.SetString("Name", code);
    (void)item.Save();
  }
  (void)ChangeItemStock(&profile, &item, location, /*allowNegative=*/true, quantity);
}

double ItemQuantity(const std::string& folder, const char* code) {
  LProfile profile(folder.c_str());
  LRecord item;
  if (!LoadItemByCode(&profile, &item, code)) return -9999;
  return item.GetDouble("Quantity");
}

void SetEditorItemFields(LRecord* item, const EditorItem& fields) {
  item->SetString("Category", fields.category.c_str());
  item->SetInt64("Value", fields.cost);
  item->SetInt("CostDigits", 2);
  item->SetInt64("Price", fields.price);
  item->SetInt("ValueDigits", 2);
  item->SetString("Supplier", fields.supplier);
  item->SetString("LocationsAndQuantities", fields.stockRows.c_str());
  item->SetDouble("Quantity", fields.quantity);
  item->SetDouble("WarnQuantity", fields.warning);
  item->SetDouble("IdealQuantity", fields.ideal);
}

}  // namespace ServiceData
