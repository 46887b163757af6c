#pragma once

#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"
#include "inventory/LOrderRecord.h"

class LProfile;
class LRecord;

// The typed views of recorded orders (`Orders`), drafts (`OrdersDrafts`) and
// recurring templates (`OrdersRecurring`), whose field names are in
// inventory/LOrderRecord.h, the three numbering rules that make their keys,
// the order status and the small look-ups every order user shares.

// The order's ItemCount (never negative).
[[nodiscard]] i32 GetOrderItemCount(const LRecord& order);
// Per-line readers of the 0-based line index.
[[nodiscard]] double GetOrderLineDouble(const LRecord& order, i32 index, const char* suffix);
[[nodiscard]] i64 GetOrderLineInt64(const LRecord& order, i32 index, const char* suffix);
void GetOrderLineString(const LRecord& order, i32 index, const char* suffix, char out[kLTextSize]);
// The line's unit value digits; -1, missing or out of range give the business's CurrencyDigits.
[[nodiscard]] i32 GetOrderLineDigits(const LRecord& order, const LProfile* pProfile, i32 index);
LWRITES_RECORD void SetOrderLineDouble(LRecord* order, i32 index, const char* suffix, double value);
// The item code a line shows: its item's code, the code typed for a line
// without an item, or (an older file) the text its ID holds.
void GetOrderLineItemCode(const LRecord& order, const LProfile* pProfile, i32 index, char out[kLTextSize]);

// Reads one line (0-based index) of a loaded order; the record must outlive the view.
class LOrderLineView {
 public:
  LOrderLineView(const LRecord& order, i32 index) : order_(order), index_(index) {}

  void ItemKey(char out[kLTextSize]) const { GetOrderLineString(order_, index_, kLineId, out); }
  void ItemCode(const LProfile* pProfile, char out[kLTextSize]) const {
    GetOrderLineItemCode(order_, pProfile, index_, out);
  }
  void Description(char out[kLTextSize]) const { GetOrderLineString(order_, index_, kLineDescription, out); }
  [[nodiscard]] double Quantity() const { return GetOrderLineDouble(order_, index_, kLineQty); }
  // What the line's own field holds; the order's status decides what it means
  // (see GetOrderLineReceivedQuantity).
  [[nodiscard]] double StoredReceived() const { return GetOrderLineDouble(order_, index_, kLineQtyRecd); }
  [[nodiscard]] i64 UnitValue() const { return GetOrderLineInt64(order_, index_, kLineUnitValue); }
  [[nodiscard]] i32 UnitValueDigits(const LProfile* pProfile) const {
    return GetOrderLineDigits(order_, pProfile, index_);
  }

 private:
  const LRecord& order_;
  i32 index_;
};

// Reads a loaded order, draft or template; the record must outlive the view.
class LOrderView {
 public:
  explicit LOrderView(const LRecord& order) : order_(order) {}

  [[nodiscard]] i32 LineCount() const { return GetOrderItemCount(order_); }
  [[nodiscard]] LOrderLineView Line(i32 index) const { return LOrderLineView(order_, index); }
  [[nodiscard]] i32 Status() const;
  void SupplierKey(char out[kLTextSize]) const;
  void LocationKey(char out[kLTextSize]) const;
  void Date(char out[kLTextSize]) const;
  void ReceiptDate(char out[kLTextSize]) const;

 private:
  const LRecord& order_;
};

// True for a real calendar date written "%.4d-%.2d-%.2d".
[[nodiscard]] bool IsValidOrderDate(const char* text);

// Order status, derived from StockReceived and StockPartial.
inline constexpr i32 kOrderOpen = 0;
inline constexpr i32 kOrderPartial = 1;
inline constexpr i32 kOrderReceived = 2;
// "Open", "Partial", "Received", indexed by the status.
inline constexpr const char* kOrderStatusNames[] = {"Open", "Partial", "Received"};
[[nodiscard]] i32 GetOrderStatus(const LRecord& order);

// The numbering rules. Each binds the empty record to the next free key of its
// table ("%s%d" of the `Order` record's NumberPrefix and Number, "DFT%d" of
// DraftNumber, "RCR%d" of RecurringNumber) and sets its Location to "". The
// counter advances under its record's lock and the key's file is created
// exclusively, so no two callers in any process get the same key and a key
// is never handed out twice, even when the reserved record is discarded.
// A NumberPrefix equal to "DFT" or "RCR" (ignoring case) is used with "-"
// after it. False, with the record unbound, when no key could be claimed.
[[nodiscard]] bool NextOrderNumber(const LProfile* pProfile, LRecord* record);
// Takes the next order number, by the rule and counter of NextOrderNumber,
// for a receipt that records no order (a single item bought through the
// browser); the reserved order file is removed again, so no order is left and
// no later order gets the number. out receives the number alone ("%d",
// without the prefix). False, with nothing taken, like NextOrderNumber.
[[nodiscard]] bool ClaimReceiptOrderNumber(const LProfile* pProfile, char out[kLTextSize]);
[[nodiscard]] bool NextDraftNumber(const LProfile* pProfile, LRecord* record);
[[nodiscard]] bool NextRecurringNumber(const LProfile* pProfile, LRecord* record);

// Loads the order of that key from `Orders`, else `OrdersRecurring`, else
// `OrdersDrafts`; false (record unbound) when none holds it.
[[nodiscard]] bool FindOrderRecord(const LProfile* pProfile, LRecord* record, const char* key);

// Name of the order's supplier (the `Suppliers` record of its Supplier key); "" when none.
void GetOrderSupplierName(const LRecord& order, const LProfile* pProfile, char out[kLTextSize]);
// Name of the order's location; "" when none.
void GetOrderLocationName(const LRecord& order, const LProfile* pProfile, char out[kLTextSize]);
// Name (the item code) of the item of that key; the key itself when there is no such item.
void GetItemCodeById(const LProfile* pProfile, const char* itemKey, char out[kLTextSize]);

// True when some record of the table has lines and its Location equals the
// key (case-sensitive).
[[nodiscard]] bool OrderTableUsesLocation(const char* tablePath, const char* locationKey);
// True when some record of the table names a supplier whose Name equals
// supplierName (case-sensitive).
[[nodiscard]] bool OrdersReferenceSupplier(const LProfile* pProfile, const char* tablePath, const char* supplierName);
