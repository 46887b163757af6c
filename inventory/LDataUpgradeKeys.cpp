// Step 1 -> 2: locations, suppliers and categories, keyed by their names
// until now, get numbered keys with a `Name` field, and every reference to
// them (items, orders) becomes a key.

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LDataUpgrade.h"
#include "inventory/LDataUpgradeSteps.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LNamedRecord.h"
#include "inventory/LOrderRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LSupplierRecord.h"
#include "inventory/LUpgradeJournal.h"

namespace {

// The fields a renumbered record carries over; a long text is copied whole.
struct CopiedField {
  const char* pszName;
  bool bInteger;  // copied as a number, missing = -1
};

constexpr CopiedField kLocationFields[] = {{kLocationAddress, false}};
constexpr CopiedField kSupplierFields[] = {
    {kSupplierContact, false}, {kSupplierContactFirst, false}, {kSupplierAddress, false}, {kSupplierPhone, false},
    {kSupplierPhone2, false},  {kSupplierFax, false},          {kSupplierEmail, false},   {kSupplierLastMethod, true}};

// Stands for a field the record does not have.
constexpr char kMissing[] = "\x01";

// Replaces each record of the table by a numbered one whose Name is the old key.
void Renumber(LUpgradeJournal* journal, const char* part, const char* table, const CopiedField* fields,
              int fieldCount) {
  // The callback creates the numbered records and lists the old keys that may go. The part name
  // identifies this table in the journal.
  journal->ReplaceRecords(part, table,
                          [&](const std::vector<std::string>& oldKeys, std::vector<std::string>* deleteKeys) {
                            for (const std::string& key : oldKeys) {
                              LRecord old;
                              // A record that cannot be opened is not listed for deletion, so it
                              // stays under its old key.
                              if (!old.Open(table, key.c_str())) continue;
                              LRecord renumbered;
                              renumbered.BindNew(table);
                              // The old key lives on as the Name. KeyForName and
                              // SupplierKeyForName later find the new number through it, so
                              // references can be converted only after this.
                              renumbered.SetString(kNamedRecordName, key.c_str());
                              for (int i = 0; i < fieldCount; ++i) {
                                if (fields[i].bInteger) {
                                  renumbered.SetInt(fields[i].pszName, old.GetInt(fields[i].pszName, -1));
                                  continue;
                                }
                                LStringLong text;
                                old.GetStringLong(fields[i].pszName, kMissing, &text);
                                // Only a field that is really missing is left out; one that is
                                // present but empty is copied as empty.
                                if (std::strcmp(text.c_str(), kMissing) != 0)
                                  renumbered.SetString(fields[i].pszName, text.c_str());
                              }
                              // The old key is given up only when its replacement has been saved.
                              // If the save fails, the record remains under its name.
                              if (renumbered.Save()) deleteKeys->push_back(key);
                            }
                          });
}

// The key for a name that used to be a key. A text that names nothing but is
// already a key of the table was converted by an interrupted earlier run and
// stays.
void KeyForName(const char* table, const char* name, bool bIgnoreCase, char key[kLTextSize]) {
  LRecord record;
  // The key starts empty and stays so when the text is empty or matches neither a Name nor a key.
  // The callers store that result, which clears the reference.
  key[0] = 0;
  if (!*name) return;
  // Locations are matched ignoring case and categories through the category lookup. If "Tools" was
  // renumbered to 4, the text "Tools" gives "4".
  const bool bFound = bIgnoreCase ? FindLocationByName(table, &record, name) : FindCategoryByName(table, &record, name);
  if (bFound) {
    LStrCopyN(key, record.Key(), kLTextSize);
    return;
  }
  // On a second run the text may already be "4"; no Name matches it, but the key exists, so it is
  // kept.
  if (LRecordTable::Exists(table, name)) LStrCopyN(key, name, kLTextSize);
}

// Suppliers are found by Name ignoring case.
void SupplierKeyForName(const char* table, const char* name, char key[kLTextSize]) {
  key[0] = 0;
  if (!*name) return;
  LRecord supplier;
  char stored[kLTextSize];
  auto pEnum = LRecordTable::Enumerate(table, &supplier);
  // The record is unbound once the enumeration runs out, which ends the loop. When several
  // suppliers share a name, the first one met is taken.
  while (supplier.IsBound()) {
    LSupplierView(supplier).Name(stored);
    if (strcasecmp(stored, name) == 0) {
      LStrCopyN(key, supplier.Key(), kLTextSize);
      break;
    }
    pEnum->Next(&supplier);
  }
  if (!key[0] && LRecordTable::Exists(table, name)) LStrCopyN(key, name, kLTextSize);
}

void RewriteItems(const LProfile* pProfile) {
  const char* categories = pProfile->TablePath(kTableCategories);
  const char* locations = pProfile->TablePath(kTableLocations);
  const char* items = pProfile->pItems->Path();
  // The keys are listed before any item is changed, and each item is then rewritten in an update
  // of its own, so an interruption leaves every item either converted or not.
  for (const std::string& key : ListRecordKeys(items)) {
    (void)LRecordTable::Update(items, key.c_str(), /*bCreate=*/false, [&](LRecord* pItem) {
      char text[kLTextSize];
      char found[kLTextSize];
      // An item without a category field is not given one, whereas an empty category stays empty.
      pItem->GetString(kItemCategory, kMissing, text);
      if (std::strcmp(text, kMissing) != 0) {
        KeyForName(categories, text, /*bIgnoreCase=*/false, found);
        pItem->SetString(kItemCategory, found);
      }
      LStringLong rows;
      pItem->GetStringLong(kItemLocationsAndQuantities, kMissing, &rows);
      // True is returned although there are no locations to convert, because the category set
      // above still has to be saved.
      if (std::strcmp(rows.c_str(), kMissing) == 0) return true;
      LocationQuantityList list;
      ParseLocationsAndQuantities(&list, rows.c_str());
      LStringLong rewritten;
      // The list is built anew from its parsed rows, in the same order. Only the location changes
      // from name to key; the three quantities are written back with the business's number of
      // decimals.
      for (const LocationQuantity* row = list.first; row; row = row->next) {
        KeyForName(locations, row->locationId, /*bIgnoreCase=*/true, found);
        AppendLocationEntry(&rewritten, found, row->quantity, row->warnQuantity, row->idealQuantity,
                            pProfile->NumberOfDigitsAfterDecimalPoint);
      }
      pItem->SetString(kItemLocationsAndQuantities, rewritten.c_str());
      return true;
    });
  }
}

}  // namespace

void RewriteOrderReferences(const LProfile* pProfile, const char* ordersTablePath) {
  const char* locations = pProfile->TablePath(kTableLocations);
  const char* suppliers = pProfile->TablePath(kTableSuppliers);
  // Also declared in LDataUpgrade.h for use on a single orders table. It expects locations and
  // suppliers to have their numbered keys already, since both are looked up by Name.
  for (const std::string& key : ListRecordKeys(ordersTablePath)) {
    (void)LRecordTable::Update(ordersTablePath, key.c_str(), /*bCreate=*/false, [&](LRecord* pOrder) {
      char text[kLTextSize];
      char found[kLTextSize];
      pOrder->GetString(kOrderLocation, "", text);
      KeyForName(locations, text, /*bIgnoreCase=*/true, found);
      pOrder->SetString(kOrderLocation, found);
      pOrder->GetString(kOrderSupplier, "", text);
      SupplierKeyForName(suppliers, text, found);
      pOrder->SetString(kOrderSupplier, found);
      const i32 count = pOrder->GetInt(kOrderItemCount, 0);
      char field[kOrderFieldNameSize];
      // Order lines are numbered from 1 up to the stored count; a missing count means no lines.
      for (i32 line = 1; line <= count; ++line) {
        OrderLineField(field, line, kLineCode);
        pOrder->GetString(field, "", text);
        LRecord item;
        // A code that finds no item leaves its line as it was, without a new item key. The other
        // lines and the order itself are still saved.
        if (!LoadItemByCode(pProfile, &item, text)) continue;
        OrderLineField(field, line, kLineId);
        // The key is added beside the code, which stays in the order, so running this again finds
        // the same code to look up.
        pOrder->SetString(field, item.Key());
      }
      return true;
    });
  }
}

void UpgradeToNumberedKeys(const LProfile* pProfile, LUpgradeJournal* journal) {
  // All three tables are renumbered before any item or order is touched, because the references
  // are resolved through the Name fields created here.
  Renumber(journal, "Locations", pProfile->TablePath(kTableLocations), kLocationFields,
           sizeof kLocationFields / sizeof kLocationFields[0]);
  Renumber(journal, "Suppliers", pProfile->TablePath(kTableSuppliers), kSupplierFields,
           sizeof kSupplierFields / sizeof kSupplierFields[0]);
  // A category carries over nothing but its name, hence the empty field list.
  Renumber(journal, "Categories", pProfile->TablePath(kTableCategories), nullptr, 0);
  // Step 0 -> 1 may have replaced the item records earlier in this same run, so the cache is
  // emptied before the orders look items up by code.
  ClearItemCodeCache();
  if (!journal->IsDone("Items")) {
    RewriteItems(pProfile);
    // Noted only after the whole table is through. An interrupted rewrite starts again from the
    // first item, and keys that were already converted pass through KeyForName unchanged.
    journal->MarkDone("Items");
  }
  // The table name serves both as the path lookup and as the journal's part name, so each orders
  // table is noted separately and a finished one is skipped on the next run.
  for (const char* table : {kTableOrders, kTableOrdersDrafts, kTableOrdersRecurring}) {
    if (journal->IsDone(table)) continue;
    RewriteOrderReferences(pProfile, pProfile->TablePath(table));
    journal->MarkDone(table);
  }
}
