#pragma once

#include <cstring>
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
    const u32 start = Start(field);
    return std::string_view(text_ + start, Start(field + 1) - 1 - start);
  }
  // The value as a C string (up to an embedded NUL, as a record's text reads).
  const char* Text(Field field) const { return text_ + Start(field); }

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
  std::string_view Stored() const { return std::string_view(text_, Start(kFieldCount)); }
  void CopyStarts(u32 out[kFieldCount + 1]) const;
  // Bytes held, for the catalogue's account of its memory.
  u64 Footprint() const;

  LCatalogueItem() = default;
  ~LCatalogueItem();
  // Its text may be its own: never copied or moved.
  LCatalogueItem(const LCatalogueItem&) = delete;
  LCatalogueItem& operator=(const LCatalogueItem&) = delete;

 private:
  i32 Int(Field field, i32 def) const;
  void Copy(Field field, char out[kLTextSize]) const;
  void CopyLong(Field field, LStringLong* out) const;

  // Where field f starts in the text (f == kFieldCount: its end).
  u32 Start(int f) const {
    if (!bWide_) return starts_[f];
    u32 start;
    std::memcpy(&start, text_ - kWideStartsBytes + f * sizeof start, sizeof start);
    return start;
  }
  // Takes a copy of the stored form as its own text.
  void Own(std::string_view bytes, const u32* starts);
  void Release();

  // The key at 0, then each field: starts_[f] is where field f starts, and
  // starts_[kFieldCount] is the end (one past the last NUL). Nearly every
  // item is under 64 KiB and keeps its offsets here in 16 bits; a larger one
  // (bWide_) keeps them in 32 bits in front of its text, which is then its
  // own. The text is bOwned_ (one block from new char[]) or lives elsewhere.
  // An item costs 40 bytes besides its text.
  static constexpr u64 kWideStartsBytes = (kFieldCount + 1) * sizeof(u32);
  const char* text_ = kEmpty;
  u16 starts_[kFieldCount + 1] = {};
  bool bOwned_ = false;
  bool bWide_ = false;
  // An empty key and empty values, for an item not made yet.
  static constexpr char kEmpty[kFieldCount + 1] = {};
};

using LCatalogueItemRef = std::shared_ptr<const LCatalogueItem>;
