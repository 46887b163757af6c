#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LRecord;

// What the item catalogue keeps of one item record: its key and the fields
// that item lists and look-ups read. Each field holds the value of the
// record's first field of that name, whole; a missing field reads as empty,
// which every getter below treats as the record's getters treat a missing or
// empty field. The getters answer exactly as LItemView's of the same names.
//
// Immutable once made: the catalogue hands items out as shared pointers, and
// a changed record gets a new item.
class LCatalogueItem {
 public:
  enum Field : u8 {
    kCode,
    kDescription,
    kCategory,
    kSubCategory,
    kTaxRate,
    kCost,
    kCostDigits,
    kPrice,
    kPriceDigits,
    kMeasure,
    kStockRows,
    kBillOfMaterials,
    kCheckWarningEmail,
    kSendWarningEmail,
    kFieldCount
  };
  // The name the record stores the field under.
  static const char* FieldName(Field field);

  // The item of key from a record file's text.
  static std::shared_ptr<const LCatalogueItem> FromText(const char* key, const char* text);
  // The item of a loaded record (its key and fields).
  static std::shared_ptr<const LCatalogueItem> FromRecord(const LRecord& record);
  // The item of a stored form, with a copy of it.
  static std::shared_ptr<const LCatalogueItem> FromStored(std::string_view bytes, const u32* starts);
  // True when bytes and starts are an item's stored form (Stored below).
  static bool IsStoredForm(std::string_view bytes, const u32* starts);
  // Makes this (default-made) item the one of a stored form that lives
  // elsewhere, as long as the item does (a cache file read whole); the form
  // must be one (IsStoredForm).
  void SetStoredElsewhere(std::string_view bytes, const u32* starts);

  const char* Key() const { return text_; }
  // The whole value (it may hold NUL bytes).
  std::string_view Value(Field field) const {
    return std::string_view(text_ + starts_[field], starts_[field + 1] - 1 - starts_[field]);
  }
  // The value as a C string (up to an embedded NUL, as a record's text reads).
  const char* Text(Field field) const { return text_ + starts_[field]; }

  void Code(char out[kLTextSize]) const;
  void Description(LStringLong* out) const;
  i64 Cost() const;
  i32 CostDigits(i32 currencyDigits) const;
  i64 Price() const;
  i32 PriceDigits(i32 currencyDigits) const;
  i32 TaxRate() const;
  void CategoryKey(char out[kLTextSize]) const;
  void SubCategory(char out[kLTextSize]) const;
  void Measure(char out[kLTextSize]) const;
  void StockRows(LStringLong* out) const;
  void BillOfMaterials(LStringLong* out) const;
  bool WantsWarningEmail() const { return Int(kCheckWarningEmail, 0) != 0; }
  bool WarningEmailDue() const { return Int(kSendWarningEmail, 0) != 0; }
  // True when the record names a bill of materials (RecordHasBillOfMaterials).
  bool HasBillOfMaterials() const;

  // The stored form: the key and every value, each followed by a NUL, and
  // kFieldCount + 1 offsets: where each value starts, then the end.
  std::string_view Stored() const { return std::string_view(text_, starts_[kFieldCount]); }
  const u32* Starts() const { return starts_; }
  // Bytes held, for the catalogue's account of its memory.
  u64 Footprint() const { return sizeof *this + (owned_ ? starts_[kFieldCount] : 0); }

  LCatalogueItem() = default;
  // Its text may be its own: never copied or moved.
  LCatalogueItem(const LCatalogueItem&) = delete;
  LCatalogueItem& operator=(const LCatalogueItem&) = delete;

 private:
  i32 Int(Field field, i32 def) const;
  void Copy(Field field, char out[kLTextSize]) const;
  void CopyLong(Field field, LStringLong* out) const;

  // The key at 0, then each field: starts_[f] is where field f starts, and
  // starts_[kFieldCount] is the end (one past the last NUL). The text is
  // owned_ or lives elsewhere.
  std::unique_ptr<char[]> owned_;
  const char* text_ = kEmpty;
  u32 starts_[kFieldCount + 1] = {};
  // An empty key and empty values, for an item not made yet.
  static constexpr char kEmpty[kFieldCount + 1] = {};
};

using LCatalogueItemRef = std::shared_ptr<const LCatalogueItem>;
