/*
 * Reads and numbers orders, drafts and recurring templates kept as field records, and answers
 * look-ups about them. Fields of an order line are reached through a name built from the line's
 * index, which callers count from 0 and the stored names from 1. New keys come from one claim step
 * that is given a counter, a table and a prefix. The table searches use a single record as their
 * cursor and stop at the first match, while the name look-ups open the record that a stored key
 * points to.
 */
#include "purchasing/POrderRecord.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LDateFormat.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOrderSettingsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LRecordNumbering.h"
#include "purchasing/LSupplierRecord.h"

i32 GetOrderItemCount(const LRecord& order) {
  const i32 count = order.GetInt(kOrderItemCount, 0);
  return count > 0 ? count : 0;
}

// Index 0 is the line stored as Item1, so an order whose ItemCount is 2 is read with indexes 0 and
// 1. The index is not checked here; keeping it in range is up to the caller.
double GetOrderLineDouble(const LRecord& order, i32 index, const char* suffix) {
  char name[kOrderFieldNameSize];
  OrderLineField(name, index + 1, suffix);
  return order.GetDouble(name);
}

i64 GetOrderLineInt64(const LRecord& order, i32 index, const char* suffix) {
  char name[kOrderFieldNameSize];
  OrderLineField(name, index + 1, suffix);
  return order.GetInt64(name, 0);
}

void GetOrderLineString(const LRecord& order, i32 index, const char* suffix, char out[kLTextSize]) {
  char name[kOrderFieldNameSize];
  OrderLineField(name, index + 1, suffix);
  order.GetString(name, "", out);
}

i32 GetOrderLineDigits(const LRecord& order, const LProfile* pProfile, i32 index) {
  char name[kOrderFieldNameSize];
  OrderLineField(name, index + 1, kLineUnitValueDigits);
  const i32 digits = order.GetInt(name, -1);
  // Amounts are read with at most a handful of fraction digits; anything else
  // is not a digit count this program wrote.
  if (digits < 0 || digits > 9) return pProfile->CurrencyDigits;
  return digits;
}

void GetOrderLineItemCode(const LRecord& order, const LProfile* pProfile, i32 index, char out[kLTextSize]) {
  char key[kLTextSize];
  GetOrderLineString(order, index, kLineId, key);
  if (key[0]) {
    // The code is looked up afresh, so a line shows its item's present code and not the one it had
    // when ordered.
    GetItemCodeById(pProfile, key, out);
    return;
  }
  GetOrderLineString(order, index, kLineCode, out);
}

void SetOrderLineDouble(LRecord* order, i32 index, const char* suffix, double value) {
  char name[kOrderFieldNameSize];
  OrderLineField(name, index + 1, suffix);
  order->SetDouble(name, value);
}

bool IsValidOrderDate(const char* text) {
  return IsIsoCalendarDate(text);
}

// StockReceived is tested first, so an order with both flags set counts as received, not partial.
i32 GetOrderStatus(const LRecord& order) {
  if (order.GetBool(kOrderStockReceived, false)) return kOrderReceived;
  if (order.GetBool(kOrderStockPartial, false)) return kOrderPartial;
  return kOrderOpen;
}

i32 LOrderView::Status() const {
  return GetOrderStatus(order_);
}

void LOrderView::SupplierKey(char out[kLTextSize]) const {
  order_.GetString(kOrderSupplier, "", out);
}

void LOrderView::LocationKey(char out[kLTextSize]) const {
  order_.GetString(kOrderLocation, "", out);
}

void LOrderView::Date(char out[kLTextSize]) const {
  order_.GetString(kOrderDate, "", out);
}

void LOrderView::ReceiptDate(char out[kLTextSize]) const {
  order_.GetString(kOrderReceiptDate, "", out);
}

namespace {

bool BindClaimedKey(const LProfile* pProfile, LRecord* record, const LRecordNumbering& numbering) {
  // Released before the claim, so that a failed claim leaves the caller's record unbound instead
  // of still holding an earlier order.
  record->Release();
  char key[kLTextSize];
  if (!ClaimNextRecordKey(pProfile, numbering, key, nullptr)) return false;
  record->BindKey(numbering.pszTablePath, key);
  record->SetString(kOrderLocation, "");
  return true;
}

}  // namespace

namespace {

// The numbering of recorded orders; prefix receives the text before the number.
LRecordNumbering OrderNumbering(const LProfile* pProfile, char prefix[kLTextSize]) {
  {
    // The settings record lives only in this block, so it is gone before the claim advances the
    // counter kept in that same record.
    LRecord order;
    OpenMiscRecord(pProfile, kMiscOrder, &order);
    LOrderSettingsView(order).NumberPrefix(prefix);
  }
  // A prefix that makes the key look like a draft's or a template's would make
  // FindOrderRecord's answer depend on the table order; keep the keys apart.
  if (strcasecmp(prefix, "DFT") == 0 || strcasecmp(prefix, "RCR") == 0) {
    char withDash[kLTextSize];
    // Built in a second buffer because prefix is both the source and the target. The prefix "dft"
    // becomes "dft-", so number 12 gives the key "dft-12", which cannot be confused with the draft
    // key "DFT12".
    LFormatToBuffer(withDash, sizeof withDash, "%s-", prefix);
    LStrCopyN(prefix, withDash, kLTextSize);
  }
  // prefix is the caller's buffer, not a local one, so its text is still there when the returned
  // numbering is used.
  return LRecordNumbering{kMiscOrder, kOrderSettingsNumber, kDefaultOrderNumber, pProfile->pOrders->Path(), prefix};
}

}  // namespace

bool NextOrderNumber(const LProfile* pProfile, LRecord* record) {
  char prefix[kLTextSize];
  return BindClaimedKey(pProfile, record, OrderNumbering(pProfile, prefix));
}

bool ClaimReceiptOrderNumber(const LProfile* pProfile, char out[kLTextSize]) {
  char prefix[kLTextSize];
  const LRecordNumbering numbering = OrderNumbering(pProfile, prefix);
  char key[kLTextSize];
  i32 number = 0;
  if (!ClaimNextRecordKey(pProfile, numbering, key, &number)) return false;
  // The number is taken for good; the empty order the claim reserved is not wanted.
  (void)LRecordTable::Delete(numbering.pszTablePath, key);
  // Only the number goes out, while the deletion above needed the whole key: with the prefix "PO"
  // and number 10005 the file is "PO10005" and out gets "10005".
  LFormatToBuffer(out, kLTextSize, "%d", number);
  return true;
}

// Drafts count in a field of their own in the order settings record, so saving one does not use up
// an order number.
bool NextDraftNumber(const LProfile* pProfile, LRecord* record) {
  const LRecordNumbering numbering{kMiscOrder, kOrderSettingsDraftNumber, kDefaultDraftNumber,
                                   pProfile->pDraftOrders->Path(), "DFT"};
  return BindClaimedKey(pProfile, record, numbering);
}

bool NextRecurringNumber(const LProfile* pProfile, LRecord* record) {
  const LRecordNumbering numbering{kMiscOrder, kOrderSettingsRecurringNumber, kDefaultRecurringNumber,
                                   pProfile->pRecurringOrders->Path(), "RCR"};
  return BindClaimedKey(pProfile, record, numbering);
}

bool FindOrderRecord(const LProfile* pProfile, LRecord* record, const char* key) {
  if (!key || !key[0]) {
    record->Release();
    return false;
  }
  // Recorded orders are tried first, so a key held by more than one table gives the recorded
  // order.
  if (record->Open(pProfile->pOrders->Path(), key)) return true;
  if (record->Open(pProfile->pRecurringOrders->Path(), key)) return true;
  return record->Open(pProfile->pDraftOrders->Path(), key);
}

void GetOrderSupplierName(const LRecord& order, const LProfile* pProfile, char out[kLTextSize]) {
  // Emptied up front, so that an order without a supplier and one whose supplier record is gone
  // both answer "", which OrdersReferenceSupplier takes as no match.
  out[0] = 0;
  char key[kLTextSize];
  order.GetString(kOrderSupplier, "", key);
  if (!key[0]) return;
  LRecord supplier;
  if (supplier.Open(pProfile->TablePath(kTableSuppliers), key)) LSupplierView(supplier).Name(out);
}

void GetOrderLocationName(const LRecord& order, const LProfile* pProfile, char out[kLTextSize]) {
  char key[kLTextSize];
  order.GetString(kOrderLocation, "", key);
  out[0] = 0;
  if (key[0]) GetLocationName(pProfile, key, out);
}

void GetItemCodeById(const LProfile* pProfile, const char* itemKey, char out[kLTextSize]) {
  LRecord item;
  if (itemKey && itemKey[0] && item.Open(pProfile->pItems->Path(), itemKey)) {
    LItemView(item).Code(out);
    return;
  }
  // A null key gives an empty text.
  LStrCopyN(out, itemKey ? itemKey : "", kLTextSize);
}

bool OrderTableUsesLocation(const char* tablePath, const char* locationKey) {
  LRecord order;
  auto walk = LRecordTable::Enumerate(tablePath, &order);
  bool bFound = false;
  char location[kLTextSize];
  while (order.IsBound() && !bFound) {
    order.GetString(kOrderLocation, "", location);
    // An empty locationKey matches an order that has lines but no location, since a missing
    // Location is read as "".
    bFound = GetOrderItemCount(order) > 0 && strcmp(location, locationKey) == 0;
    if (!bFound) walk->Next(&order);
  }
  order.Release();
  return bFound;
}

// Orders store the supplier's key, so each order visited has its supplier record opened to get the
// name. Comparing names means that orders of any supplier record bearing this name count, whatever
// its key.
bool OrdersReferenceSupplier(const LProfile* pProfile, const char* tablePath, const char* supplierName) {
  LRecord order;
  auto walk = LRecordTable::Enumerate(tablePath, &order);
  bool bFound = false;
  char name[kLTextSize];
  while (order.IsBound() && !bFound) {
    GetOrderSupplierName(order, pProfile, name);
    // The test for an empty name keeps orders without a supplier from matching an empty
    // supplierName.
    bFound = name[0] && strcmp(name, supplierName) == 0;
    if (!bFound) walk->Next(&order);
  }
  order.Release();
  return bFound;
}
