/*
 * Keeps the supplier table and the places that name a supplier in step. Items and receive history
 * hold the supplier's name rather than its key, so a rename goes through history, then items, and
 * last the supplier record, and is put back when a later step fails. Methods that add or rename
 * take a write lock on the table before looking up a name and hold it until they return. Lookups
 * ignore letter case, while references are matched exactly. Deletion first asks the order tables
 * whether the supplier is still in use.
 */
#include "purchasing/LSuppliers.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/LFileWriteLock.h"
#include "foundation/LFormat.h"
#include "foundation/LJobContext.h"
#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryColumnRename.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "purchasing/LMailMergeCsv.h"
#include "purchasing/POrderRecord.h"

namespace {

// The supplier name is the fifth field of a receive history line.
constexpr int kReceiveSupplierColumn = 4;

// Every field of the sheet, trimmed where the sheet trims.
void NormalizeFields(const LSupplierFields& entered, LSupplierFields* out) {
  CopyTrimmed(out->szName, entered.szName);
  CopyTrimmed(out->szContact, entered.szContact);
  CopyTrimmed(out->szContactFirst, entered.szContactFirst);
  // The address is the one field copied as entered, blanks included; StoreImportedSupplier trims
  // it afterwards.
  out->address.Assign(entered.address.c_str());
  CopyTrimmed(out->szPhone, entered.szPhone);
  CopyTrimmed(out->szPhone2, entered.szPhone2);
  CopyTrimmed(out->szFax, entered.szFax);
  CopyTrimmed(out->szEmail, entered.szEmail);
}

// The text without blanks at either end, whatever its length.
void TrimBlanks(const char* text, LStringLong* out) {
  while (*text == ' ') ++text;
  // Only spaces are cut, not tabs or line breaks: "  12 High St " becomes "12 High St". For a text
  // of blanks alone the length is already 0 here, and testing it first in the loop keeps the index
  // from going below the start.
  u64 length = std::strlen(text);
  while (length && text[length - 1] == ' ') --length;
  // The output is cleared before the text is copied, so text must not point into out.
  out->Clear();
  out->Append(text, length);
}

// Only sets the values in the bound record; nothing reaches the table until the caller saves it.
void StoreFields(LRecord* supplier, const LSupplierFields& fields) {
  supplier->SetString(kSupplierName, fields.szName);
  supplier->SetString(kSupplierContact, fields.szContact);
  supplier->SetString(kSupplierContactFirst, fields.szContactFirst);
  supplier->SetString(kSupplierAddress, fields.address.c_str());
  supplier->SetString(kSupplierPhone, fields.szPhone);
  supplier->SetString(kSupplierPhone2, fields.szPhone2);
  supplier->SetString(kSupplierFax, fields.szFax);
  supplier->SetString(kSupplierEmail, fields.szEmail);
}

// Sets the items' Supplier from `from` to `to` (exact) under each item's lock;
// the keys changed are added to changed. False when an item could not be written.
bool RenameSupplierInItems(const LProfile* pProfile, const char* from, const char* to,
                           std::vector<std::string>* changed) {
  const char* items = pProfile->TablePath(kTableItems);
  // The keys are gathered first and the walk is closed before any item is written, so the updates
  // do not alter a table that is being enumerated.
  std::vector<std::string> keys;
  {
    LRecord item;
    auto pEnum = LRecordTable::Enumerate(items, &item);
    char supplier[kLTextSize];
    while (item.IsBound()) {
      item.GetString(kItemSupplier, "", supplier);
      if (std::strcmp(supplier, from) == 0) keys.emplace_back(item.Key());
      pEnum->Next(&item);
    }
  }
  for (const std::string& key : keys) {
    bool bChanged = false;
    const bool bWritten = LRecordTable::Update(items, key.c_str(), /*bCreate=*/false, [&](LRecord* pItem) {
      char supplier[kLTextSize];
      pItem->GetString(kItemSupplier, "", supplier);
      // The supplier is compared again under the item's lock, because it may have been changed
      // since the walk. Such an item is left alone.
      if (std::strcmp(supplier, from) != 0) return false;
      pItem->SetString(kItemSupplier, to);
      bChanged = true;
      return true;
    });
    // bChanged separates a failed write from an item that no longer matched, which is no error.
    // The item that failed is not in changed, but those written before it are, so the caller can
    // put exactly those back.
    if (bChanged && !bWritten) return false;
    if (bChanged) changed->push_back(key);
  }
  return true;
}

// Undoes RenameSupplierInItems for the listed keys, with the names swapped: from is the new name
// and to the old one. Items that already had the new name before the rename are not in keys and
// keep it.
void PutBackItems(const LProfile* pProfile, const std::vector<std::string>& keys, const char* from, const char* to) {
  std::vector<std::string> ignored;
  for (const std::string& key : keys) {
    const bool bWritten =
        LRecordTable::Update(pProfile->TablePath(kTableItems), key.c_str(), /*bCreate=*/false, [&](LRecord* pItem) {
          char supplier[kLTextSize];
          pItem->GetString(kItemSupplier, "", supplier);
          // An item given yet another supplier in the meantime keeps that one.
          if (std::strcmp(supplier, from) != 0) return false;
          pItem->SetString(kItemSupplier, to);
          return true;
        });
    // The undo goes on to the remaining items after a failure, and the log is the only trace of
    // the item left behind.
    if (!bWritten) LogError("Item %s still names supplier %s", key.c_str(), from);
  }
}

}  // namespace

// out serves as both cursor and result: it stays bound to the first match, and is unbound when the
// table ends or the name is empty. Letter case is ignored, so "ACME" finds "Acme". A caller that
// goes on to add the name must already hold the table's write lock, or two processes could both
// find it free.
bool FindSupplierByName(const char* suppliersTable, LRecord* out, const char* name) {
  out->Release();
  if (!name || !*name) return false;
  auto pEnum = LRecordTable::Enumerate(suppliersTable, out);
  char current[kLTextSize];
  while (out->IsBound()) {
    out->GetString(kSupplierName, "", current);
    if (strcasecmp(current, name) == 0) break;
    pEnum->Next(out);
  }
  return out->IsBound();
}

void ReadSupplierFields(const LRecord& supplier, LSupplierFields* fields) {
  supplier.GetString(kSupplierName, "", fields->szName);
  supplier.GetString(kSupplierContact, "", fields->szContact);
  supplier.GetString(kSupplierContactFirst, "", fields->szContactFirst);
  supplier.GetStringLong(kSupplierAddress, "", &fields->address);
  supplier.GetString(kSupplierPhone, "", fields->szPhone);
  supplier.GetString(kSupplierPhone2, "", fields->szPhone2);
  supplier.GetString(kSupplierFax, "", fields->szFax);
  supplier.GetString(kSupplierEmail, "", fields->szEmail);
}

// Rewrites the supplier column of the receive history files. The callers take 0 as done, 1 as
// cancelled through job and any other value as a failure.
int RenameSupplierInHistory(LJobContext* job, const LProfile* pProfile, const char* oldName, const char* newName) {
  static constexpr LHistoryColumn kSupplierColumn = {kFolderReceiveHistory, "*.csv", kReceiveFieldCount,
                                                     kReceiveSupplierColumn, nullptr};
  return RenameInHistoryColumns(job, pProfile, &kSupplierColumn, 1, oldName, newName, nullptr);
}

// Adds a supplier when key is empty and edits the one under key otherwise; after an add, key
// receives the new record's key. Refusals for a missing name or a bad e-mail list come before the
// lock is taken, so they never wait for another process.
LPartnerSave SaveSupplier(const LProfile* pProfile, LJobContext* job, char key[kLTextSize],
                          const LSupplierFields& entered, const LPartnerTexts& texts, LRefusal* refusal) {
  *refusal = LRefusal{};
  LSupplierFields fields;
  NormalizeFields(entered, &fields);
  if (!fields.szName[0]) return RefusePartnerSave(refusal, texts.pszNameMissing, kPartnerFieldName);
  if (!PartnerEmailListValid(fields.szEmail))
    return RefusePartnerSave(refusal, texts.pszEmailInvalid, kPartnerFieldEmail);

  const char* table = pProfile->TablePath(kTableSuppliers);
  // Names are unique across processes only if check and write happen under one lock.
  LFileWriteLock namesLock;
  if (!namesLock.Acquire(table, LRecordTable::LockWaitMs())) return LPartnerSave::kFailed;

  LRecord supplier;
  if (!key[0]) {
    LRecord other;
    if (FindSupplierByName(table, &other, fields.szName)) {
      return RefusePartnerSave(refusal, texts.pszNameTakenOnAdd, kPartnerFieldName);
    }
    supplier.BindNew(table);
    StoreFields(&supplier, fields);
    // A record saved without a key could not be handed back to the caller, so that counts as a
    // failure too.
    if (!supplier.Save() || !supplier.Key()[0]) return LPartnerSave::kFailed;
    LStrCopyN(key, supplier.Key(), kLTextSize);
    return LPartnerSave::kSaved;
  }

  if (!supplier.Open(table, key)) {
    // The supplier may have been deleted while the form was open. Without a text for that case the
    // caller gets a plain failure and an empty refusal.
    return texts.pszGone != nullptr ? RefusePartnerSave(refusal, texts.pszGone, "") : LPartnerSave::kFailed;
  }
  char oldName[kLTextSize];
  supplier.GetString(kSupplierName, "", oldName);
  const bool bRenamed = std::strcmp(oldName, fields.szName) != 0;
  // A change of letter case alone skips the lookup, which would find this very supplier: "acme" to
  // "Acme" counts as a rename but not as a name already taken.
  if (bRenamed && strcasecmp(oldName, fields.szName) != 0) {
    LRecord other;
    if (FindSupplierByName(table, &other, fields.szName)) {
      return RefusePartnerSave(refusal, texts.pszNameTakenOnEdit, kPartnerFieldName);
    }
  }
  std::vector<std::string> changedItems;
  // An empty old name is left out because it would match every item that has no supplier and
  // assign them all to this one.
  if (bRenamed && oldName[0]) {
    const int result = RenameSupplierInHistory(job, pProfile, oldName, fields.szName);
    // History goes first, so on a cancel neither the items nor the supplier record has been
    // touched.
    if (result == 1) return LPartnerSave::kCancelled;
    if (result != 0) return LPartnerSave::kFailed;
    if (!RenameSupplierInItems(pProfile, oldName, fields.szName, &changedItems)) {
      PutBackItems(pProfile, changedItems, fields.szName, oldName);
      // The undo gets a context of its own, apart from the caller's job, so that a cancel there
      // does not reach it.
      LSyncJobContext undo;
      (void)RenameSupplierInHistory(&undo, pProfile, fields.szName, oldName);
      return LPartnerSave::kFailed;
    }
  }
  StoreFields(&supplier, fields);
  // Saved last, so the record keeps its old name until everything that refers to it has been
  // changed. If this write fails, items and history go back to that name.
  if (!supplier.Save()) {
    if (bRenamed && oldName[0]) {
      PutBackItems(pProfile, changedItems, fields.szName, oldName);
      LSyncJobContext undo;
      (void)RenameSupplierInHistory(&undo, pProfile, fields.szName, oldName);
    }
    return LPartnerSave::kFailed;
  }
  return LPartnerSave::kSaved;
}

// Gives the key of the supplier with that name, adding a record with only the name if there is
// none. An existing supplier keeps its stored spelling, and pCreated, which may be null, tells the
// two cases apart. On a false return key is empty.
bool FindOrAddSupplier(const LProfile* pProfile, const char* name, char key[kLTextSize], bool* pCreated) {
  key[0] = 0;
  if (pCreated != nullptr) *pCreated = false;
  char trimmed[kLTextSize];
  CopyTrimmed(trimmed, name);
  if (!trimmed[0]) return false;
  const char* table = pProfile->TablePath(kTableSuppliers);
  LFileWriteLock namesLock;
  if (!namesLock.Acquire(table, LRecordTable::LockWaitMs())) return false;
  LRecord supplier;
  if (!FindSupplierByName(table, &supplier, trimmed)) {
    supplier.BindNew(table);
    supplier.SetString(kSupplierName, trimmed);
    if (!supplier.Save()) return false;
    if (pCreated != nullptr) *pCreated = true;
  }
  LStrCopyN(key, supplier.Key(), kLTextSize);
  return key[0] != 0;
}

// Checks each order table both ways: by name through OrdersReferenceSupplier, and by key against
// the order's supplier field. An empty name or key leaves out its half of the test, and with both
// empty the answer is false.
bool SupplierReferencedByOrders(const LProfile* pProfile, const char* supplierKey, const char* supplierName) {
  const char* tables[] = {kTableOrders, kTableOrdersDrafts, kTableOrdersRecurring};
  for (const char* tableName : tables) {
    const char* table = pProfile->TablePath(tableName);
    if (supplierName && *supplierName && OrdersReferenceSupplier(pProfile, table, supplierName)) return true;
    if (!supplierKey || !*supplierKey) continue;
    LRecord order;
    auto pEnum = LRecordTable::Enumerate(table, &order);
    bool bFound = false;
    char key[kLTextSize];
    while (order.IsBound() && !bFound) {
      order.GetString(kOrderSupplier, "", key);
      bFound = std::strcmp(key, supplierKey) == 0;
      pEnum->Next(&order);
    }
    if (bFound) return true;
  }
  return false;
}

// Works through the keys in order and stops at the first supplier still on an order. Deletions
// made before that stand: with three keys and the second in use, the first is gone, the result is
// 1 and the refusal carries index 1.
i32 DeleteSuppliers(const LProfile* pProfile, const char* const* keys, i32 count, const char* refusedText,
                    LRefusal* refusal) {
  *refusal = LRefusal{};
  const char* table = pProfile->TablePath(kTableSuppliers);
  i32 deleted = 0;
  for (i32 i = 0; i < count; ++i) {
    LRecord supplier;
    // A key that no longer opens is passed over without being counted or refused.
    if (!supplier.Open(table, keys[i])) continue;
    char name[kLTextSize];
    supplier.GetString(kSupplierName, "", name);
    supplier.Release();
    if (SupplierReferencedByOrders(pProfile, keys[i], name)) {
      char message[kLTextSize];
      // refusedText is a format string that receives the supplier's name as its one argument.
      LFormatToBuffer(message, sizeof message, refusedText, name);
      refusal->Set(message, "", i);
      return deleted;
    }
    if (LRecordTable::Delete(table, keys[i])) ++deleted;
  }
  return deleted;
}

bool ExportSuppliersCsv(const LProfile* pProfile, const char* path, const char* const* keys, i32 count,
                        char message[kLTextSize]) {
  // The headings have to stay in the order of the values given to WritePartnerLine: three names,
  // the address under four headings, then two phones, fax and e-mail.
  return ExportMailMergeCsv(
      pProfile, path, pProfile->TablePath(kTableSuppliers),
      {"Supplier", "Contact", "FirstName", "Address1", "Address2", "Address3", "Address4", "Phone (Primary)",
       "Phone (Alternative)", "Fax", "Email"},
      keys, count,
      [](const LRecord& record, LMailMergeCsv* file) {
        LSupplierFields supplier;
        ReadSupplierFields(record, &supplier);
        file->WritePartnerLine(supplier.szName, supplier.szContact, supplier.szContactFirst, supplier.address.c_str(),
                               {supplier.szPhone, supplier.szPhone2, supplier.szFax, supplier.szEmail});
      },
      message);
}

// Updates the supplier with the imported name, or adds one if there is none. givenFields says
// which columns the import had; the others keep their stored values.
bool StoreImportedSupplier(const LProfile* pProfile, const LSupplierFields& imported, u32 givenFields) {
  LSupplierFields fields;
  NormalizeFields(imported, &fields);
  if (!fields.szName[0]) return false;
  TrimBlanks(imported.address.c_str(), &fields.address);
  const char* table = pProfile->TablePath(kTableSuppliers);
  LFileWriteLock namesLock;
  if (!namesLock.Acquire(table, LRecordTable::LockWaitMs())) return false;
  LRecord supplier;
  if (!FindSupplierByName(table, &supplier, fields.szName)) supplier.BindNew(table);
  // A line that changes only the letter case of a supplier's name renames
  // it: the items and history lines that name it follow, as with every other
  // rename, or the items would be left on a name no supplier has.
  char oldName[kLTextSize] = {};
  supplier.GetString(kSupplierName, "", oldName);
  // Only a supplier read from the table can be renamed, since a new one has no loaded key. The
  // lookup matched without regard to case, so the two names can differ only in case here, and no
  // check for a taken name is needed.
  const bool bRenamed = supplier.LoadedKey()[0] && oldName[0] && std::strcmp(oldName, fields.szName) != 0;
  std::vector<std::string> changedItems;
  const auto putBack = [&] {
    PutBackItems(pProfile, changedItems, fields.szName, oldName);
    LSyncJobContext undo;
    (void)RenameSupplierInHistory(&undo, pProfile, fields.szName, oldName);
  };
  if (bRenamed) {
    LSyncJobContext job;
    // Run under a local context, as an import line has no caller's job to report to.
    if (RenameSupplierInHistory(&job, pProfile, oldName, fields.szName) != 0) return false;
    if (!RenameSupplierInItems(pProfile, oldName, fields.szName, &changedItems)) {
      putBack();
      return false;
    }
  }
  supplier.SetString(kSupplierName, fields.szName);
  const struct {
    u32 bit;
    const char* name;
    const char* value;
  } given[] = {{kImportSupplierContact, kSupplierContact, fields.szContact},
               {kImportSupplierContactFirst, kSupplierContactFirst, fields.szContactFirst},
               {kImportSupplierAddress, kSupplierAddress, fields.address.c_str()},
               {kImportSupplierPhone, kSupplierPhone, fields.szPhone},
               {kImportSupplierPhone2, kSupplierPhone2, fields.szPhone2},
               {kImportSupplierFax, kSupplierFax, fields.szFax},
               {kImportSupplierEmail, kSupplierEmail, fields.szEmail}};
  for (const auto& field : given) {
    // A column that was given but left blank overwrites the stored value with an empty text, while
    // an absent column is not touched.
    if (givenFields & field.bit) supplier.SetString(field.name, field.value);
  }
  if (supplier.Save()) return true;
  // The items and history lines already carry the new spelling, so they return to the one still
  // stored in the supplier record.
  if (bRenamed) putBack();
  return false;
}
