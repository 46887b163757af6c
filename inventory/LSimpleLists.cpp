/*
 * Keeps a business's short name lists as record tables in which an entry's text is its record's
 * key. A constant table maps each list key to its record table and duplicate message. Adding and
 * editing look the key up there and stop when it is unknown, while listing and deleting go through
 * a lookup that falls back to a default table. Since the key is the whole entry, an edit creates a
 * new record and then deletes the old one.
 */
#include "inventory/LSimpleLists.h"

#include <strings.h>

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"

namespace {

struct SimpleList {
  const char* listKey;
  const char* table;
  const char* duplicateHeading;
  const char* duplicateText;
};

// The salesperson row must stay at index 2, where IsSalesPeople looks for it. Each message text
// takes one "%s", the entered name.
constexpr SimpleList kLists[] = {
    {kShipByList, kTableShipBy, "Ship By Not Added", "%s exists in the list. Please enter another name."},
    {kMeasureList, kTableUnitMeasure, "Unit of Measure Not Added", "%s exists in the list. Please enter another name."},
    {kSalesPersonList, kTableSalesPerson, "Salesperson Not Added",
     "%s exists in the salesperson list. Please enter another name."},
};

const SimpleList* FindList(const char* listKey) {
  for (const SimpleList& list : kLists) {
    if (listKey && std::strcmp(list.listKey, listKey) == 0) return &list;
  }
  return nullptr;
}

// Compares addresses, so list must be a pointer from FindList, not a copy of the row.
bool IsSalesPeople(const SimpleList* list) {
  return list == &kLists[2];
}

void Duplicate(const SimpleList* list, const char* text, char heading[kLTextSize], char message[kLTextSize]) {
  LStrCopyN(heading, list->duplicateHeading, kLTextSize);
  LFormatToBuffer(message, kLTextSize, list->duplicateText, text);
}

// The callback sets nothing and returns true, so that the record is written although it has no
// fields.
bool CreateEntry(const char* table, const char* text) {
  return LRecordTable::Update(table, text, /*bCreate=*/true, [](LRecord*) { return true; });
}

void Trimmed(const char* text, char out[kLTextSize]) {
  LStrCopyN(out, text ? text : "", kLTextSize);
  LTrimSpaces(out);
}

}  // namespace

const char* SimpleListTable(const char* listKey) {
  const SimpleList* list = FindList(listKey);
  return list ? list->table : kTableUnitMeasure;
}

void ListSimpleListEntries(const LProfile* pProfile, const char* listKey, LStringListTemplate<char>* out) {
  out->Clear();
  LRecord entry;
  auto pEnum = LRecordTable::Enumerate(pProfile->TablePath(SimpleListTable(listKey)), &entry);
  while (entry.IsBound()) {
    out->AddString(entry.Key());
    pEnum->Next(&entry);
  }
}

LSimpleListChange AddSimpleListEntry(const LProfile* pProfile, const char* listKey, const char* text,
                                     char heading[kLTextSize], char message[kLTextSize]) {
  // Cleared before any return, so both texts stay empty unless the result is kRefused.
  heading[0] = message[0] = 0;
  const SimpleList* list = FindList(listKey);
  char entered[kLTextSize];
  Trimmed(text, entered);
  if (!list || !entered[0]) return LSimpleListChange::kUnchanged;
  const char* table = pProfile->TablePath(list->table);
  if (LRecordTable::Exists(table, entered)) {
    Duplicate(list, entered, heading, message);
    return LSimpleListChange::kRefused;
  }
  return CreateEntry(table, entered) ? LSimpleListChange::kChanged : LSimpleListChange::kFailed;
}

// oldText must not be null, since strcmp reads it; a null answer counts as no change.
LSimpleListChange EditSimpleListEntry(const LProfile* pProfile, const char* listKey, const char* oldText,
                                      const char* answer, char heading[kLTextSize], char message[kLTextSize]) {
  heading[0] = message[0] = 0;
  const SimpleList* list = FindList(listKey);
  if (!list || !answer || std::strcmp(answer, oldText) == 0) return LSimpleListChange::kUnchanged;
  char entered[kLTextSize];
  Trimmed(answer, entered);
  // Compared again after trimming: " Box " for "Box" passes the first test and stops here.
  // Otherwise the create and delete below would hit the same key and lose the entry.
  if (!entered[0] || std::strcmp(entered, oldText) == 0) return LSimpleListChange::kUnchanged;
  const char* table = pProfile->TablePath(list->table);
  if (LRecordTable::Exists(table, entered)) {
    if (IsSalesPeople(list)) return LSimpleListChange::kUnchanged;
    // Changing "box" to "Box" is not refused as a duplicate; changing "box" to an existing "Crate"
    // is.
    if (strcasecmp(entered, oldText) != 0) {
      Duplicate(list, entered, heading, message);
      return LSimpleListChange::kRefused;
    }
  }
  // The new entry first, so a failure leaves the old one in place.
  if (!CreateEntry(table, entered)) return LSimpleListChange::kFailed;
  (void)LRecordTable::Delete(table, oldText);
  return LSimpleListChange::kChanged;
}

// Null or empty text gives false before the table is touched. The text is passed on untrimmed,
// unlike in add and edit.
bool DeleteSimpleListEntry(const LProfile* pProfile, const char* listKey, const char* text) {
  return text && text[0] && LRecordTable::Delete(pProfile->TablePath(SimpleListTable(listKey)), text);
}
