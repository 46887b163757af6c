// Step 0 -> 1: the records of one item at several locations become one item
// record listing its locations.

#include <cstring>
#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "inventory/LDataUpgradeSteps.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"
#include "inventory/LUpgradeJournal.h"

namespace {

// One old record as read from disk, in the order of the old keys. A record that could not be
// opened keeps bLoaded false and is neither merged nor deleted.
struct OldItemRecord {
  std::string key;
  std::string name;
  std::string location;
  double quantity = 0, warn = 0, ideal = 0;
  bool bLoaded = false;
  // Set once the record's numbers are in an entry, so that no quantity is counted twice.
  bool bConsumed = false;
};

struct LocationRow {
  std::string name;
  double quantity = 0, warn = 0, ideal = 0;
};

// One item of the new layout while it is being put together: every old record with the same name
// adds its numbers to one of the rows.
struct ItemEntry {
  std::string key;  // the record the entry was made from
  std::string name;
  std::vector<LocationRow> rows;  // in order of creation
};

std::string Text(const LRecord& record, const char* field, const char* def = "") {
  LStringLong text;
  record.GetStringLong(field, def, &text);
  return text.c_str();
}

// Sums the numbers into the row of that location (names compare exactly).
void AddToRow(ItemEntry* entry, const OldItemRecord& record) {
  for (LocationRow& row : entry->rows) {
    // Two old records of an item at the same location become one row: quantities 5 and 3 give 8,
    // and the warning and ideal quantities are summed likewise.
    if (row.name == record.location) {
      row.quantity += record.quantity;
      row.warn += record.warn;
      row.ideal += record.ideal;
      return;
    }
  }
  entry->rows.push_back({record.location, record.quantity, record.warn, record.ideal});
}

// The new record of an entry; false when it could not be written.
bool WriteEntry(const LProfile* pProfile, const ItemEntry& entry) {
  const char* table = pProfile->pItems->Path();
  LRecord source;
  // The old record is still on disk here, since the old keys are only listed for deletion.
  // Description, cost, tax rate, last use, sales account and category come from this one record;
  // those of the other merged records are not carried over.
  if (!source.Open(table, entry.key.c_str())) return false;
  LRecord item;
  // The entry gets a new key and never overwrites an old record, so a failed save leaves the old
  // data whole.
  item.BindNew(table);
  item.SetString(kItemName, entry.name.c_str());
  item.SetString(kItemDescription, Text(source, kItemDescription).c_str());
  item.SetInt64(kItemCost, source.GetInt64(kItemCost, 0));
  item.SetInt(kItemTaxRate, source.GetInt(kItemTaxRate, 0));
  item.SetString(kItemLastUsed, Text(source, kItemLastUsed).c_str());
  item.SetString(kItemSalesAccount, Text(source, kItemSalesAccount, "Sales").c_str());
  item.SetString(kItemCategory, Text(source, kItemCategory).c_str());
  LStringLong rows;
  double quantity = 0, warn = 0, ideal = 0;
  // The most recently added location first.
  for (auto row = entry.rows.rbegin(); row != entry.rows.rend(); ++row) {
    AppendLocationEntry(&rows, row->name.c_str(), row->quantity, row->warn, row->ideal,
                        pProfile->NumberOfDigitsAfterDecimalPoint);
    // The item's own quantities are the sums over its rows: 5 at one location and 3 at another
    // give 8. They must agree with the location list written beside them.
    quantity += row->quantity;
    warn += row->warn;
    ideal += row->ideal;
  }
  item.SetString(kItemLocationsAndQuantities, rows.c_str());
  item.SetDouble(kItemQuantity, quantity);
  item.SetDouble(kItemWarnQuantity, warn);
  item.SetDouble(kItemIdealQuantity, ideal);
  return item.Save();
}

void CollectAndWrite(const LProfile* pProfile, const std::vector<std::string>& oldKeys,
                     std::vector<std::string>* deleteKeys) {
  const char* table = pProfile->pItems->Path();
  std::vector<OldItemRecord> records;
  for (const std::string& key : oldKeys) {
    OldItemRecord old;
    old.key = key;
    LRecord record;
    if (record.Open(table, key.c_str())) {
      old.bLoaded = true;
      old.name = Text(record, kItemName);
      old.location = Text(record, kItemOldLocation);
      old.quantity = record.GetDoubleOr(kItemQuantity, 0);
      old.warn = record.GetDoubleOr(kItemWarnQuantity, 0);
      old.ideal = record.GetDoubleOr(kItemIdealQuantity, 0);
    }
    records.push_back(old);
  }

  std::vector<ItemEntry> entries;
  // Each round takes the first record not yet merged and gathers all the others of the same name
  // into its entry, so entries come out in the order in which their names first appear.
  for (OldItemRecord& r : records) {
    if (!r.bLoaded || r.bConsumed) continue;
    // A record without key or code ends the collection; it and the records
    // after it stay as they are.
    if (r.key.empty() || r.name.empty()) break;
    ItemEntry* entry = nullptr;
    for (ItemEntry& e : entries) {
      if (e.name == r.name) entry = &e;
    }
    if (!entry) {
      entries.push_back({r.key, r.name, {}});
      // The pointer leads into the vector. It holds for this round because nothing more is added
      // to `entries` before the next one.
      entry = &entries.back();
    }
    AddToRow(entry, r);
    std::vector<std::string> consumed = {r.key};
    // The scan covers the whole list, not just the records after r, so a record that lies behind a
    // nameless one still joins an entry begun earlier. Names must match exactly; a difference in
    // case makes a separate item.
    for (OldItemRecord& s : records) {
      if (&s == &r || !s.bLoaded || s.bConsumed || s.name != r.name) continue;
      AddToRow(entry, s);
      s.bConsumed = true;
      consumed.push_back(s.key);
    }
    r.bConsumed = true;
    // The old records of an entry go only once its new record is written.
    entry->key = entry->key.empty() ? r.key : entry->key;
    for (const std::string& key : consumed) deleteKeys->push_back(key);
  }

  std::vector<std::string> kept;
  // Entries are written from the last to the first, so the new records are created in the reverse
  // of the order in which the items were found.
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    if (WriteEntry(pProfile, *e)) continue;
    // Not written: its old records stay.
    for (const OldItemRecord& r : records) {
      if (r.name == e->name) kept.push_back(r.key);
    }
  }
  if (kept.empty()) return;
  std::vector<std::string> remaining;
  // Takes the old keys of unwritten items off the delete list. With keys a, b and c listed and the
  // item of b not written, only a and c remain to be deleted.
  for (const std::string& key : *deleteKeys) {
    bool bKeep = false;
    for (const std::string& k : kept) bKeep = bKeep || k == key;
    if (!bKeep) remaining.push_back(key);
  }
  *deleteKeys = remaining;
}

}  // namespace

void UpgradeItemsToOneRecord(const LProfile* pProfile, LUpgradeJournal* journal) {
  // CollectAndWrite saves the new records and fills the delete list; the journal is given the
  // table path and this callback and supplies the old keys.
  journal->ReplaceRecords("Items", pProfile->pItems->Path(),
                          [&](const std::vector<std::string>& oldKeys, std::vector<std::string>* deleteKeys) {
                            CollectAndWrite(pProfile, oldKeys, deleteKeys);
                          });
}
