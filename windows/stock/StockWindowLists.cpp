/*
 * Gives the stock windows their shared table reads, refusal tips and dialog start. Each table read
 * walks the records afresh and keeps no cache, so a later call sees the table as it is then. The
 * sorted lists are built from the field reader followed by the case-blind sort.
 */
#include "windows/stock/StockWindowLists.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "foundation/LDateTime.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LRefusal.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LDialog.h"
#include "gui/LDialogTemplate.h"
#include "gui/LWindow.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LProfile.h"

// Returns the record keys in the order of the walk, unsorted; an empty table gives an empty list.
std::vector<std::string> TableKeys(const LProfile* pProfile, const char* tableName) {
  std::vector<std::string> keys;
  LRecord record;
  const auto walk = LRecordTable::Enumerate(pProfile->TablePath(tableName), &record);
  while (record.IsBound()) {
    keys.emplace_back(record.Key());
    walk->Next(&record);
  }
  return keys;
}

std::vector<std::string> TableFieldValues(const LProfile* pProfile, const char* tableName, const char* field) {
  std::vector<std::string> values;
  LRecord record;
  const auto walk = LRecordTable::Enumerate(pProfile->TablePath(tableName), &record);
  while (record.IsBound()) {
    char value[kLTextSize];
    record.GetString(field, "", value);
    // Records without a value are left out, while duplicates are kept.
    if (value[0]) values.emplace_back(value);
    walk->Next(&record);
  }
  return values;
}

void SortIgnoringCase(std::vector<std::string>* texts) {
  // A stable sort keeps texts that differ only in case, such as "abc" and "ABC", in the order they
  // came in.
  std::stable_sort(texts->begin(), texts->end(),
                   [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
}

std::vector<std::string> ItemCodesSorted(const LProfile* pProfile) {
  std::vector<std::string> codes = TableFieldValues(pProfile, kTableItems, kItemName);
  SortIgnoringCase(&codes);
  return codes;
}

std::vector<std::string> LocationNamesSorted(const LProfile* pProfile) {
  std::vector<std::string> names = TableFieldValues(pProfile, kTableLocations, kLocationName);
  SortIgnoringCase(&names);
  return names;
}

void PickerDate(const LWindow* window, i32 pickerId, char out[kLTextSize]) {
  LFormatDateIso(i64(window->GetDateTimeValue(pickerId)), out);
}

// Points the message at the first listed field that the refusal names. An entry with a null field
// ends the list, and a null list is allowed; in that case, or without a match, the tip goes to
// fallbackId.
void ShowRefusalTip(LWindow* window, const LRefusal& refusal, const LRefusalPlace* places, i32 fallbackId) {
  i32 control = fallbackId;
  for (const LRefusalPlace* place = places; place && place->field; place++) {
    if (refusal.IsField(place->field)) {
      control = place->control;
      break;
    }
  }
  window->ShowBubbleTipAtControl(control, refusal.szMessage);
}

// Returns the first stock row whose location name matches exactly, including case. The result is
// written only when true is returned, so the caller must not read it after false.
bool FindStockAtLocation(const LProfile* pProfile, const LRecord& item, const char* location, LStockAtLocation* out) {
  LStringLong table;
  // An item with a bill of materials has its table built by a separate routine; other items use
  // their stored field. Both are then parsed the same way.
  if (RecordHasBillOfMaterials(&item)) {
    BuildBomLocationsAndQuantities(&item, pProfile, &table);
  } else {
    item.GetStringLong(kItemLocationsAndQuantities, "", &table);
  }
  LocationQuantityList rows;
  ParseLocationsAndQuantities(&rows, table.c_str());
  for (const LocationQuantity* row = rows.first; row; row = row->next) {
    // Rows hold a location id, so it is turned into a name before comparing.
    char name[kLTextSize];
    GetLocationName(pProfile, row->locationId, name);
    if (std::strcmp(name, location) != 0) continue;
    out->quantity = row->quantity;
    out->warning = row->warnQuantity;
    out->ideal = row->idealQuantity;
    return true;
  }
  return false;
}

// Takes the first item in table order whose whole description equals the text, case included. When
// several share a description the later ones are never reached, and without a match code is left
// untouched.
bool FindItemCodeByDescription(const LProfile* pProfile, const char* text, char code[kLTextSize]) {
  LRecord record;
  const auto walk = LRecordTable::Enumerate(pProfile->TablePath(kTableItems), &record);
  while (record.IsBound()) {
    LStringLong description;
    record.GetStringLong(kItemDescription, "", &description);
    if (std::strcmp(description.c_str(), text) == 0) {
      record.GetString(kItemName, "", code);
      return true;
    }
    walk->Next(&record);
  }
  return false;
}

bool RunStockDialog(LDialog* dialog, QWidget* parentView, i32 width, i32 height, const char* title,
                    LStockDialogBuild build) {
  // The template can live on the stack because the modal run ends before this function returns. A
  // title too long for its field is cut to fit.
  LDialogTemplate t;
  t.width = width;
  t.height = height;
  LStrCopyN(t.title, title, sizeof t.title);
  t.closable = false;
  t.build = build;
  return dialog->RunModalFromTemplate(parentView, &t);
}
