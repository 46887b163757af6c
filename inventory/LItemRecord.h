#pragma once

#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

// The record of the `Items` table: its field names and a typed view.
//
// Code outside this header names an item's fields through the view (or,
// where a field name itself is needed, through these constants), so the
// stored names stay in one place: an item's unit cost is stored as "Value"
// with its digits in "CostDigits", its sale price as "Price" with its digits
// in "ValueDigits".

inline constexpr char kItemName[] = "Name";  // the item code
inline constexpr char kItemDescription[] = "Description";
inline constexpr char kItemNotes[] = "Notes";
inline constexpr char kItemCost[] = "Value";
inline constexpr char kItemCostDigits[] = "CostDigits";
inline constexpr char kItemPrice[] = "Price";
inline constexpr char kItemPriceDigits[] = "ValueDigits";
inline constexpr char kItemTaxRate[] = "TaxRate";
inline constexpr char kItemCategory[] = "Category";
inline constexpr char kItemSubCategory[] = "SubCategory";
inline constexpr char kItemMeasure[] = "Measure";
inline constexpr char kItemWebSite[] = "WebSite";
inline constexpr char kItemCustomField1[] = "CustomField1";
inline constexpr char kItemCustomField2[] = "CustomField2";
inline constexpr char kItemSupplier[] = "Supplier";
inline constexpr char kItemSupplierCode[] = "SupplierID";
inline constexpr char kItemImageFile[] = "ImageFile";
inline constexpr char kItemLastUsed[] = "LastUsed";
// The date of the last order that named the item.
inline constexpr char kItemOrderDate[] = "OrderDate";
// The ledger account of the item's sales, kept from the oldest files.
inline constexpr char kItemSalesAccount[] = "PLAccount";
// Before stock rows, an item record held the stock of one location, named here.
inline constexpr char kItemOldLocation[] = "Location";
inline constexpr char kItemCheckWarningEmail[] = "CheckWaringEmail";
inline constexpr char kItemSendWarningEmail[] = "SendWaringEmail";
inline constexpr char kItemQuantity[] = "Quantity";
inline constexpr char kItemWarnQuantity[] = "WarnQuantity";
inline constexpr char kItemIdealQuantity[] = "IdealQuantity";
inline constexpr char kItemLocationsAndQuantities[] = "LocationsAndQuantities";
inline constexpr char kItemBillOfMaterials[] = "BillOfMaterials";

// A read-only view of an item record. Digits default to the business's
// currency digits, which the caller passes (the record alone does not know them).
class LItemView {
 public:
  explicit LItemView(const LRecord& record) : record_(record) {}

  const char* Key() const { return record_.Key(); }
  void Code(char out[kLTextSize]) const { record_.GetString(kItemName, "", out); }
  void Description(LStringLong* out) const { record_.GetStringLong(kItemDescription, "", out); }
  // The description cut to a line's length.
  void Description(char out[kLTextSize]) const { record_.GetString(kItemDescription, "", out); }
  void Notes(LStringLong* out) const { record_.GetStringLong(kItemNotes, "", out); }
  i64 Cost() const { return record_.GetInt64(kItemCost, 0); }
  i32 CostDigits(i32 currencyDigits) const { return record_.GetInt(kItemCostDigits, currencyDigits); }
  i64 Price() const { return record_.GetInt64(kItemPrice, 0); }
  i32 PriceDigits(i32 currencyDigits) const { return record_.GetInt(kItemPriceDigits, currencyDigits); }
  i32 TaxRate() const { return record_.GetInt(kItemTaxRate, 0); }
  void CategoryKey(char out[kLTextSize]) const { record_.GetString(kItemCategory, "", out); }
  void SubCategory(char out[kLTextSize]) const { record_.GetString(kItemSubCategory, "", out); }
  void Measure(char out[kLTextSize]) const { record_.GetString(kItemMeasure, "", out); }
  void WebSite(char out[kLTextSize]) const { record_.GetString(kItemWebSite, "", out); }
  void CustomField1(char out[kLTextSize]) const { record_.GetString(kItemCustomField1, "", out); }
  void CustomField2(char out[kLTextSize]) const { record_.GetString(kItemCustomField2, "", out); }
  void Supplier(char out[kLTextSize]) const { record_.GetString(kItemSupplier, "", out); }
  void SupplierCode(char out[kLTextSize]) const { record_.GetString(kItemSupplierCode, "", out); }
  void Picture(char out[kLTextSize]) const { record_.GetString(kItemImageFile, "", out); }
  bool WantsWarningEmail() const { return record_.GetBool(kItemCheckWarningEmail, false); }
  bool WarningEmailDue() const { return record_.GetBool(kItemSendWarningEmail, false); }
  double Quantity() const { return record_.GetDoubleOr(kItemQuantity, 0); }
  double WarnQuantity() const { return record_.GetDoubleOr(kItemWarnQuantity, 0); }
  double IdealQuantity() const { return record_.GetDoubleOr(kItemIdealQuantity, 0); }
  void StockRows(LStringLong* out) const { record_.GetStringLong(kItemLocationsAndQuantities, "", out); }
  void BillOfMaterials(LStringLong* out) const { record_.GetStringLong(kItemBillOfMaterials, "", out); }

 private:
  const LRecord& record_;
};

// A view that also changes the record (in memory; the caller saves it, or
// changes it inside LRecordTable::Update).
class LWRITES_RECORD LItemRecord : public LItemView {
 public:
  explicit LItemRecord(LRecord& record) : LItemView(record), record_(record) {}

  void SetCode(const char* code) { record_.SetString(kItemName, code); }
  void SetDescription(const char* text) { record_.SetString(kItemDescription, text); }
  void SetNotes(const char* text) { record_.SetStringOrRemove(kItemNotes, text, ""); }
  void SetCost(i64 cost, i32 digits) {
    record_.SetInt64(kItemCost, cost);
    record_.SetInt(kItemCostDigits, digits);
  }
  void SetPrice(i64 price, i32 digits) {
    record_.SetInt64(kItemPrice, price);
    record_.SetInt(kItemPriceDigits, digits);
  }
  void SetTaxRate(i32 rate) { record_.SetInt(kItemTaxRate, rate); }
  void SetCategoryKey(const char* key) { record_.SetString(kItemCategory, key); }
  void SetSubCategory(const char* text) { record_.SetString(kItemSubCategory, text); }
  void SetMeasure(const char* text) { record_.SetString(kItemMeasure, text); }
  // The optional texts are removed rather than stored empty.
  void SetWebSite(const char* text) { record_.SetStringOrRemove(kItemWebSite, text, ""); }
  void SetCustomField1(const char* text) { record_.SetStringOrRemove(kItemCustomField1, text, ""); }
  void SetCustomField2(const char* text) { record_.SetStringOrRemove(kItemCustomField2, text, ""); }
  void SetSupplier(const char* name) { record_.SetStringOrRemove(kItemSupplier, name, ""); }
  void SetWarningEmailDue() { record_.SetString(kItemSendWarningEmail, "1"); }
  void SetQuantity(double total) { record_.SetDouble(kItemQuantity, total); }
  void SetStockRows(const char* text) { record_.SetString(kItemLocationsAndQuantities, text); }
  void SetBillOfMaterials(const char* text) { record_.SetString(kItemBillOfMaterials, text); }
  void SetLastUsed(const char* date) { record_.SetString(kItemLastUsed, date); }
  void SetOrderDate(const char* date) { record_.SetString(kItemOrderDate, date); }

 private:
  LRecord& record_;
};
