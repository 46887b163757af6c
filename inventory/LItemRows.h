#pragma once

#include <functional>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "inventory/LItemRecord.h"
#include "inventory/LLocationRecord.h"

class LRecord;

// The two list fields of an item record and their rows in memory.
//
// `LocationsAndQuantities` holds one entry per location with stock rows:
// "\"<location key>/<quantity>/<warning level>/<ideal level>\"," with the
// numbers in fixed notation and '.' as the decimal point. `BillOfMaterials`
// holds one entry per part of a built item: "\"<part item code>/<quantity of
// the part in one unit>\",". An item has one or the other.

// One stock row of an item.
struct LocationQuantity {
  LocationQuantity* next = nullptr;
  char locationId[kLTextSize] = {};
  double quantity = 0;
  double warnQuantity = 0;
  double idealQuantity = 0;
};

// One part of a built item.
struct BomEntry {
  BomEntry* next = nullptr;
  char itemCode[kLTextSize] = {};
  double quantity = 0;
};

// A singly linked list in text order that owns its nodes.
template <class T>
class LItemRowList {
 public:
  T* first = nullptr;

  LItemRowList() = default;
  LItemRowList(const LItemRowList&) = delete;
  LItemRowList& operator=(const LItemRowList&) = delete;
  ~LItemRowList() { Clear(); }

  bool IsEmpty() const { return first == nullptr; }
  // A new node at the end of the list.
  T* Append() {
    T* node = new T;
    *pLast_ = node;
    pLast_ = &node->next;
    return node;
  }
  void Clear() {
    while (first) {
      T* node = first;
      first = node->next;
      delete node;
    }
    pLast_ = &first;
  }

 private:
  T** pLast_ = &first;
};

using LocationQuantityList = LItemRowList<LocationQuantity>;
using BomEntryList = LItemRowList<BomEntry>;

// Appends one node per entry of the text (leading blanks and control bytes
// skipped; an empty text gives none). A missing or empty number reads 0.
void ParseLocationsAndQuantities(LocationQuantityList* list, const char* text);
// The same rows handed one by one to visit (a row on the stack, its next
// null), for readers of many items that keep no list.
void ForEachLocationQuantity(const char* text, const std::function<void(const LocationQuantity&)>& visit);
void ParseBillOfMaterials(BomEntryList* list, const char* text);

// True when the item's `BillOfMaterials` holds more than blanks.
[[nodiscard]] bool RecordHasBillOfMaterials(const LRecord* item);

// value in fixed notation with digits decimals (0 to 10) and '.' as the
// decimal point, whatever the locale.
void FormatFixedInvariant(char out[kLTextSize], double value, i32 digits);
// Appends one `LocationsAndQuantities` entry with the numbers at digits decimals.
void AppendLocationEntry(LStringLong* out, const char* locationKey, double quantity, double warnQuantity,
                         double idealQuantity, i32 digits);
