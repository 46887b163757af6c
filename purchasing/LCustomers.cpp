/*
 * Looks up, adds, edits, deletes and exports customers, which are records in one table with the
 * customer's name as the record key. Because the name is the key, renaming a customer moves its
 * record, and names must stay distinct even when they differ only in letter case. Adding and
 * renaming therefore hold the table's write lock from the name check to the save, then compare the
 * key the record ended up with to the one asked for. The contact fields and the shipping, sales
 * person and notes fields are read and saved separately, so saving one group does not set the
 * other.
 */
#include "purchasing/LCustomers.h"

#include <strings.h>

#include <cstring>

#include "foundation/LFileWriteLock.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "inventory/LSimpleLists.h"
#include "purchasing/LMailMergeCsv.h"

namespace {

// Another customer (not the one of ownKey) whose name equals name ignoring case.
bool OtherCustomerNamed(const char* table, const char* name, const char* ownKey) {
  LRecord customer;
  auto pEnum = LRecordTable::Enumerate(table, &customer);
  bool bFound = false;
  while (customer.IsBound() && !bFound) {
    // The first comparison ignores case, the second does not. With ownKey "North" and name
    // "NORTH", the record "North" is passed over but a record "north" counts. An empty ownKey
    // excludes no named record.
    bFound = strcasecmp(customer.Key(), name) == 0 && std::strcmp(customer.Key(), ownKey) != 0;
    pEnum->Next(&customer);
  }
  return bFound;
}

// Sets the fields on the record object only; the caller still has to save it. The name is absent
// because it is the key, set through BindKey or SetKey.
void StoreGeneralFields(LRecord* customer, const LCustomerFields& f) {
  customer->SetString(kCustomerContact, f.szContact);
  customer->SetString(kCustomerContactFirst, f.szContactFirst);
  customer->SetString(kCustomerAddress, f.szAddress);
  customer->SetString(kCustomerPhone, f.szPhone);
  customer->SetString(kCustomerPhone2, f.szPhone2);
  customer->SetString(kCustomerFax, f.szFax);
  customer->SetString(kCustomerEmail, f.szEmail);
  customer->SetString(kCustomerCity, f.szCity);
  customer->SetString(kCustomerState, f.szState);
  customer->SetString(kCustomerZip, f.szZip);
  customer->SetString(kCustomerCountry, f.szCountry);
}

}  // namespace

// On success the found record stays bound in out; otherwise out is left unbound, also for a null
// or empty name.
bool FindCustomerByName(const char* customersTable, LRecord* out, const char* name) {
  out->Release();
  if (!name || !*name) return false;
  // The exact spelling is tried first, so it wins over a record that differs only in case and
  // spares the scan of the table.
  if (out->Open(customersTable, name)) return true;
  auto pEnum = LRecordTable::Enumerate(customersTable, out);
  while (out->IsBound() && strcasecmp(out->Key(), name) != 0) pEnum->Next(out);
  return out->IsBound();
}

bool FindOrAddCustomer(const LProfile* pProfile, const char* name) {
  if (!name || !*name) return false;
  const char* table = pProfile->TablePath(kTableCustomers);
  LFileWriteLock namesLock;
  // Locked before the lookup; otherwise two callers could both miss the name and both add it.
  if (!namesLock.Acquire(table, LRecordTable::LockWaitMs())) return false;
  LRecord customer;
  if (FindCustomerByName(table, &customer, name)) return true;
  customer.BindKey(table, name);
  customer.SetString(kCustomerContact, "");
  // A save that ends under a different key does not count as adding this name.
  return customer.Save() && std::strcmp(customer.LoadedKey(), name) == 0;
}

// The name comes from the key; a field the record lacks reads as empty text.
void ReadCustomerFields(const LRecord& customer, LCustomerFields* f) {
  LStrCopyN(f->szName, customer.Key(), sizeof f->szName);
  customer.GetString(kCustomerContact, "", f->szContact);
  customer.GetString(kCustomerContactFirst, "", f->szContactFirst);
  customer.GetString(kCustomerAddress, "", f->szAddress);
  customer.GetString(kCustomerCity, "", f->szCity);
  customer.GetString(kCustomerState, "", f->szState);
  customer.GetString(kCustomerZip, "", f->szZip);
  customer.GetString(kCustomerCountry, "", f->szCountry);
  customer.GetString(kCustomerPhone, "", f->szPhone);
  customer.GetString(kCustomerPhone2, "", f->szPhone2);
  customer.GetString(kCustomerFax, "", f->szFax);
  customer.GetString(kCustomerEmail, "", f->szEmail);
}

void ReadCustomerOtherFields(const LRecord& customer, LCustomerOtherFields* f) {
  customer.GetString(kCustomerShippingAddress, "", f->szShippingAddress);
  customer.GetString(kCustomerShipCity, "", f->szShipCity);
  customer.GetString(kCustomerShipState, "", f->szShipState);
  customer.GetString(kCustomerShipZip, "", f->szShipZip);
  customer.GetString(kCustomerShipCountry, "", f->szShipCountry);
  customer.GetString(kCustomerSalesPerson, "", f->szSalesPerson);
  customer.GetString(kCustomerNotes, "", f->szNotes);
}

// An empty key adds a customer, any other key edits that one. Bad input gives a refusal with a
// text and mostly a field to point at; a failed lock or save gives plain kFailed. The key changes
// only on success.
LPartnerSave SaveCustomer(const LProfile* pProfile, char key[kLTextSize], const LCustomerFields& entered,
                          const LPartnerTexts& texts, LRefusal* refusal) {
  *refusal = LRefusal{};
  // Works on a copy: name, email, contact and phone fields are replaced by trimmed text, while the
  // address, city, state, postal code and country stay as entered.
  LCustomerFields f = entered;
  CopyTrimmed(f.szName, entered.szName);
  if (!f.szName[0]) return RefusePartnerSave(refusal, texts.pszNameMissing, kPartnerFieldName);
  CopyTrimmed(f.szEmail, entered.szEmail);
  if (!PartnerEmailListValid(f.szEmail)) return RefusePartnerSave(refusal, texts.pszEmailInvalid, kPartnerFieldEmail);
  CopyTrimmed(f.szContact, entered.szContact);
  CopyTrimmed(f.szContactFirst, entered.szContactFirst);
  CopyTrimmed(f.szPhone, entered.szPhone);
  CopyTrimmed(f.szPhone2, entered.szPhone2);
  CopyTrimmed(f.szFax, entered.szFax);

  const char* table = pProfile->TablePath(kTableCustomers);
  LFileWriteLock namesLock;
  if (!namesLock.Acquire(table, LRecordTable::LockWaitMs())) return LPartnerSave::kFailed;

  LRecord customer;
  if (!key[0]) {
    // No own key to exempt here, so adding "north" is refused when "North" exists.
    if (OtherCustomerNamed(table, f.szName, ""))
      return RefusePartnerSave(refusal, texts.pszNameTakenOnAdd, kPartnerFieldName);
    customer.BindKey(table, f.szName);
  } else {
    if (!customer.Open(table, key)) {
      return texts.pszGone != nullptr ? RefusePartnerSave(refusal, texts.pszGone, "") : LPartnerSave::kFailed;
    }
    // A change of letter case alone is no clash with the customer itself; a
    // second record of the new spelling would be overwritten by the move.
    if (std::strcmp(f.szName, key) != 0 && OtherCustomerNamed(table, f.szName, key)) {
      return RefusePartnerSave(refusal, texts.pszNameTakenOnEdit, kPartnerFieldName);
    }
    customer.SetKey(f.szName);
  }
  StoreGeneralFields(&customer, f);
  // A key that did not move (another file took the name meanwhile) is a failure.
  if (!customer.Save() || std::strcmp(customer.LoadedKey(), f.szName) != 0) return LPartnerSave::kFailed;
  // Hands the new name back, so the caller's next save opens the record where it now lives.
  LStrCopyN(key, f.szName, kLTextSize);
  return LPartnerSave::kSaved;
}

bool SaveCustomerOther(const LProfile* pProfile, const char* key, const LCustomerOtherFields& entered) {
  LRecord customer;
  if (!key || !*key || !customer.Open(pProfile->TablePath(kTableCustomers), key)) return false;
  char salesPerson[kLTextSize];
  CopyTrimmed(salesPerson, entered.szSalesPerson);
  if (salesPerson[0]) {
    char heading[kLTextSize];
    char message[kLTextSize];
    // Runs before the customer is touched, so a failure here leaves the record as it was. Outcomes
    // other than kFailed go on to the save, and the heading and message are not passed on.
    if (AddSimpleListEntry(pProfile, kSalesPersonList, salesPerson, heading, message) == LSimpleListChange::kFailed) {
      return false;
    }
  }
  customer.SetString(kCustomerShippingAddress, entered.szShippingAddress);
  customer.SetString(kCustomerShipCity, entered.szShipCity);
  customer.SetString(kCustomerShipState, entered.szShipState);
  customer.SetString(kCustomerShipZip, entered.szShipZip);
  customer.SetString(kCustomerShipCountry, entered.szShipCountry);
  customer.SetString(kCustomerSalesPerson, salesPerson);
  customer.SetString(kCustomerNotes, entered.szNotes);
  return customer.Save();
}

// Returns how many were really deleted; null or empty keys and failed deletions are skipped
// without stopping the rest.
i32 DeleteCustomers(const LProfile* pProfile, const char* const* keys, i32 count) {
  i32 deleted = 0;
  for (i32 i = 0; i < count; ++i) {
    if (keys[i] && *keys[i] && LRecordTable::Delete(pProfile->TablePath(kTableCustomers), keys[i])) ++deleted;
  }
  return deleted;
}

bool ExportCustomersCsv(const LProfile* pProfile, const char* path, const char* const* keys, i32 count,
                        char message[kLTextSize]) {
  // The column titles must keep the order in which the callback below hands over its values: name,
  // contact, first name, four address lines, then fax and sales person.
  return ExportMailMergeCsv(
      pProfile, path, pProfile->TablePath(kTableCustomers),
      {"Customer", "Contact", "FirstName", "Address1", "Address2", "Address3", "Address4", "Fax", "SalesPerson"}, keys,
      count,
      [](const LRecord& record, LMailMergeCsv* file) {
        LCustomerFields customer;
        ReadCustomerFields(record, &customer);
        char salesPerson[kLTextSize];
        record.GetString(kCustomerSalesPerson, "", salesPerson);
        // The street address may hold several lines; city, state and postal
        // code follow it, and whatever passes the fourth line is left out.
        LStringLong address;
        // With a one-line street, the street, city, state and postal code fill Address1 to
        // Address4 and the country drops out; a two-line street pushes out the postal code too.
        address.Format("%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n", customer.szAddress, customer.szCity, customer.szState,
                       customer.szZip, customer.szCountry);
        file->WritePartnerLine(customer.szName, customer.szContact, customer.szContactFirst, address.c_str(),
                               {customer.szFax, salesPerson});
      },
      message);
}
