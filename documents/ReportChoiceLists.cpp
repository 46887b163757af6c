/*
 * Reads the names offered when choosing a report from the business's tables. Locations, categories
 * and sub-categories are sorted ignoring case, while suppliers stay in the order read. Each list
 * replaces what the caller's vector held.
 */
#include "documents/ReportChoiceLists.h"

#include <strings.h>

#include <algorithm>

#include "foundation/LCsvLine.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LNamedRecord.h"
#include "inventory/LProfile.h"

namespace {

void ReadNames(const char* tablePath, std::vector<std::string>* out) {
  out->clear();
  LRecord record;
  auto pEnum = LRecordTable::Enumerate(tablePath, &record);
  char name[kLTextSize];
  // Enumerate binds the first record, if there is one, so an empty table skips the loop and leaves
  // the list empty.
  while (record.IsBound()) {
    record.GetString(kNamedRecordName, "", name);
    out->emplace_back(name);
    pEnum->Next(&record);
  }
}

void SortIgnoringCase(std::vector<std::string>* names) {
  // The stable sort keeps names that differ only in case, such as "Shop" and "shop", in the order
  // they were read.
  std::stable_sort(names->begin(), names->end(),
                   [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
}

}  // namespace

void ListReportNames(const LProfile* pProfile, const char* tableName, std::vector<std::string>* out) {
  ReadNames(pProfile->TablePath(tableName), out);
  SortIgnoringCase(out);
}

void ListReportSuppliers(const LProfile* pProfile, std::vector<std::string>* out) {
  ReadNames(pProfile->TablePath(kTableSuppliers), out);
}

bool ListReportSubcategories(const LProfile* pProfile, const char* category, std::vector<std::string>* out) {
  // Cleared before the lookup, so an unknown category leaves an empty list and not the previous
  // one.
  out->clear();
  LRecord record;
  if (!FindCategoryByName(pProfile->TablePath(kTableCategories), &record, category)) return false;
  LStringLong list;
  LCategoryView(record).Subcategories(&list);
  LCsvLine cursor;
  cursor.Begin(list.c_str());
  while (!cursor.bAtEnd) {
    // Empty fields are skipped, so "Bolts,,Nuts" gives two names and an empty list text gives
    // none.
    if (cursor.field.length) out->emplace_back(cursor.field.c_str());
    cursor.NextField();
  }
  SortIgnoringCase(out);
  return true;
}
