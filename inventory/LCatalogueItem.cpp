/*
 * Packs the fields that item lists read into one run of text, the key first and then each value
 * with a NUL after it, plus a table of offsets, so a getter reaches its value without parsing the
 * record again. FromText and FromRecord gather values by name and pass through Assemble to
 * FromStored, which checks the form and copies it. SetStoredElsewhere instead points a
 * default-made item at text kept by someone else, unless the offsets need 32 bits. The getters
 * convert from text on each call and cache nothing.
 */
#include "inventory/LCatalogueItem.h"

#include <cstdlib>
#include <cstring>

#include "foundation/LRecord.h"
#include "foundation/LRecordText.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LItemRecord.h"

namespace {

// In the order of LCatalogueItem::Field; every field has its name.
constexpr const char* kFieldNames[] = {kItemName,
                                       kItemDescription,
                                       kItemCategory,
                                       kItemSubCategory,
                                       kItemTaxRate,
                                       kItemCost,
                                       kItemCostDigits,
                                       kItemPrice,
                                       kItemPriceDigits,
                                       kItemMeasure,
                                       kItemLocationsAndQuantities,
                                       kItemBillOfMaterials,
                                       kItemCheckWarningEmail,
                                       kItemSendWarningEmail};
// The build checks the count but not the order: two swapped names would file their values under
// each other's field.
static_assert(sizeof kFieldNames / sizeof kFieldNames[0] == LCatalogueItem::kFieldCount);

int FieldOfName(const char* name) {
  for (int f = 0; f < LCatalogueItem::kFieldCount; ++f) {
    if (std::strcmp(name, kFieldNames[f]) == 0) return f;
  }
  return -1;
}

// The values met so far: the first of each name counts.
struct Values {
  // Borrowed from the caller, so the key's text must stay alive until Assemble has copied it.
  std::string_view key;
  std::string value[LCatalogueItem::kFieldCount];
  bool bSeen[LCatalogueItem::kFieldCount] = {};

  void Take(const char* name, const char* data, u64 length) {
    const int f = FieldOfName(name);
    // bSeen, not an empty value, marks a name as taken: a first occurrence with an empty value
    // still shuts out a later one that has text.
    if (f < 0 || bSeen[f]) return;
    bSeen[f] = true;
    value[f].assign(data, length);
  }
};

std::shared_ptr<const LCatalogueItem> Assemble(const Values& values) {
  u64 length = values.key.size() + 1;
  for (const std::string& value : values.value) length += value.size() + 1;
  std::string text;
  text.reserve(length);
  text.append(values.key);
  text.push_back(0);
  u32 starts[LCatalogueItem::kFieldCount + 1];
  for (int f = 0; f < LCatalogueItem::kFieldCount; ++f) {
    // With key "7" and first value "Nut", starts[0] is 2 and starts[1] is 6; an empty second value
    // still takes its NUL, so starts[2] is 7.
    starts[f] = static_cast<u32>(text.size());
    text.append(values.value[f]);
    text.push_back(0);
  }
  starts[LCatalogueItem::kFieldCount] = static_cast<u32>(text.size());
  return LCatalogueItem::FromStored(text, starts);
}

}  // namespace

const char* LCatalogueItem::FieldName(Field field) {
  return field < kFieldCount ? kFieldNames[field] : "";
}

std::shared_ptr<const LCatalogueItem> LCatalogueItem::FromText(const char* key, const char* text) {
  Values values;
  values.key = key;
  // The lambda captures nothing; the values being filled reach it through the context pointer.
  LRecordParsePairs(text, &values, [](void* context, const char* name, const LStringLong& value) {
    static_cast<Values*>(context)->Take(name, value.data, value.length);
  });
  return Assemble(values);
}

std::shared_ptr<const LCatalogueItem> LCatalogueItem::FromRecord(const LRecord& record) {
  Values values;
  values.key = record.Key();
  for (const LRecordField* field = record.Fields(); field; field = field->next) {
    // A removed field still hides later ones of its name, as a look-up finds the first.
    values.Take(field->szName, field->text.data, field->bDeleted ? 0 : field->text.length);
  }
  return Assemble(values);
}

bool LCatalogueItem::IsStoredForm(std::string_view bytes, const u32* starts) {
  // Every offset inside the bytes, in order, each value ended by a NUL.
  u32 previous = 0;
  for (int f = 0; f <= kFieldCount; ++f) {
    // Offsets must rise strictly from above 0, so even an empty key or value needs its NUL. The
    // size test comes before the byte is read, which keeps the index in range.
    if (starts[f] <= previous || starts[f] > bytes.size() || bytes[starts[f] - 1] != 0) return false;
    previous = starts[f];
  }
  // Bytes left over after the last NUL also disqualify the form.
  return starts[kFieldCount] == bytes.size();
}

LCatalogueItem::~LCatalogueItem() {
  Release();
}

void LCatalogueItem::Release() {
  // text_ points behind any 32-bit offsets, so the address new[] returned is found by stepping
  // back over them. This has to happen before bWide_ is cleared.
  if (bOwned_) delete[](text_ - (bWide_ ? kWideStartsBytes : 0));
  text_ = kEmpty;
  bOwned_ = false;
  bWide_ = false;
  std::memset(starts_, 0, sizeof starts_);
}

void LCatalogueItem::Own(std::string_view bytes, const u32* starts) {
  // Frees the previous block before anything is copied, so bytes must not point into this item's
  // own text.
  Release();
  bWide_ = starts[kFieldCount] > 0xFFFF;
  const u64 front = bWide_ ? kWideStartsBytes : 0;
  char* block = new char[front + bytes.size()];
  // Fifteen offsets of 4 bytes put 60 bytes in front of the text, where Start looks for them.
  if (bWide_) std::memcpy(block, starts, kWideStartsBytes);
  std::memcpy(block + front, bytes.data(), bytes.size());
  text_ = block + front;
  bOwned_ = true;
  if (!bWide_) {
    for (int f = 0; f <= kFieldCount; ++f) starts_[f] = static_cast<u16>(starts[f]);
  }
}

void LCatalogueItem::SetStoredElsewhere(std::string_view bytes, const u32* starts) {
  // Offsets past 16 bits go in front of the text, which is then copied.
  if (starts[kFieldCount] > 0xFFFF) {
    Own(bytes, starts);
    return;
  }
  // Leaves bOwned_ and bWide_ false, so the destructor will not free the borrowed text and Start
  // reads the 16-bit table.
  Release();
  text_ = bytes.data();
  for (int f = 0; f <= kFieldCount; ++f) starts_[f] = static_cast<u16>(starts[f]);
}

std::shared_ptr<const LCatalogueItem> LCatalogueItem::FromStored(std::string_view bytes, const u32* starts) {
  if (!IsStoredForm(bytes, starts)) return nullptr;
  auto item = std::make_shared<LCatalogueItem>();
  item->Own(bytes, starts);
  return item;
}

void LCatalogueItem::CopyStarts(u32 out[kFieldCount + 1]) const {
  for (int f = 0; f <= kFieldCount; ++f) out[f] = Start(f);
}

u64 LCatalogueItem::Footprint() const {
  // Borrowed text counts as nothing here, since its holder pays for it.
  return sizeof *this + (bOwned_ ? Start(kFieldCount) + (bWide_ ? kWideStartsBytes : 0) : 0);
}

void LCatalogueItem::Copy(Field field, char out[kLTextSize]) const {
  // Goes through Text, so the copy ends at an embedded NUL or at the buffer size, while CopyLong
  // takes the whole value.
  LStrCopyN(out, Text(field), kLTextSize);
}

void LCatalogueItem::CopyLong(Field field, LStringLong* out) const {
  const std::string_view value = Value(field);
  out->Clear();
  out->Append(value.data(), value.size());
}

i32 LCatalogueItem::Int(Field field, i32 def) const {
  const char* text = Text(field);
  if (!text[0]) return def;
  // Keeps the low 32 bits instead of clamping: "4294967297" gives 1. Text without a leading number
  // gives 0, not def, which is for an empty value.
  return static_cast<i32>(static_cast<u32>(std::strtoll(text, nullptr, 10)));
}

void LCatalogueItem::Code(char out[kLTextSize]) const {
  Copy(kCode, out);
}

void LCatalogueItem::Description(LStringLong* out) const {
  CopyLong(kDescription, out);
}

i64 LCatalogueItem::Cost() const {
  const char* text = Text(kCost);
  return text[0] ? LStrToInt64(text) : 0;
}

i32 LCatalogueItem::CostDigits(i32 currencyDigits) const {
  // A stored "0" means no decimals and is kept; the currency's digits step in when the field is
  // empty.
  return Int(kCostDigits, currencyDigits);
}

i64 LCatalogueItem::Price() const {
  const char* text = Text(kPrice);
  return text[0] ? LStrToInt64(text) : 0;
}

i32 LCatalogueItem::PriceDigits(i32 currencyDigits) const {
  return Int(kPriceDigits, currencyDigits);
}

i32 LCatalogueItem::TaxRate() const {
  return Int(kTaxRate, 0);
}

void LCatalogueItem::CategoryKey(char out[kLTextSize]) const {
  Copy(kCategory, out);
}

void LCatalogueItem::SubCategory(char out[kLTextSize]) const {
  Copy(kSubCategory, out);
}

void LCatalogueItem::Measure(char out[kLTextSize]) const {
  Copy(kMeasure, out);
}

void LCatalogueItem::StockRows(LStringLong* out) const {
  CopyLong(kStockRows, out);
}

void LCatalogueItem::BillOfMaterials(LStringLong* out) const {
  CopyLong(kBillOfMaterials, out);
}

bool LCatalogueItem::HasBillOfMaterials() const {
  // Trims a copy, so a field holding just spaces counts as no bill of materials.
  char text[kLTextSize];
  Copy(kBillOfMaterials, text);
  LTrimSpaces(text);
  return text[0] != 0;
}
