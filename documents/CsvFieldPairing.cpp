/*
 * Keeps a one-to-one pairing of fields and columns and stores it in the user's preferences. Two
 * maps hold the same pairs, one for each direction, so both lookups are direct; they must change
 * together. Load rebuilds the pairs through Pair, and Store writes them back as numbered entries.
 */
#include "documents/CsvFieldPairing.h"

#include <cstdio>
#include <cstring>

#include "foundation/LPreferencesStore.h"
#include "foundation/LTextRoutines.h"

namespace {

// The preferences path: the settings name without a trailing "/".
void SettingsPath(const char* settingsName, char out[kLTextSize]) {
  LStrCopyN(out, settingsName, kLTextSize);
  const u64 length = std::strlen(out);
  if (length && out[length - 1] == '/') out[length - 1] = 0;
}

}  // namespace

// Both old partners go first. With pairs 0-3 and 1-5, Pair(0, 5) drops 0-3, then finds field 1 on
// column 5 and drops 1-5, leaving 0-5 alone.
void CsvFieldPairing::Pair(i32 field, i32 column) {
  UnpairField(field);
  const i32 previousField = FieldOf(column);
  if (previousField >= 0) UnpairField(previousField);
  columnOfField_[field] = column;
  fieldOfColumn_[column] = field;
}

void CsvFieldPairing::UnpairField(i32 field) {
  const auto it = columnOfField_.find(field);
  if (it == columnOfField_.end()) return;
  // The column is read from the entry, so the mirror map is cleaned before the entry itself is
  // erased.
  fieldOfColumn_.erase(it->second);
  columnOfField_.erase(it);
}

void CsvFieldPairing::Clear() {
  columnOfField_.clear();
  fieldOfColumn_.clear();
}

i32 CsvFieldPairing::ColumnOf(i32 field) const {
  const auto it = columnOfField_.find(field);
  return it == columnOfField_.end() ? -1 : it->second;
}

i32 CsvFieldPairing::FieldOf(i32 column) const {
  const auto it = fieldOfColumn_.find(column);
  return it == fieldOfColumn_.end() ? -1 : it->second;
}

void CsvFieldPairing::Load(const char* settingsName, i32 fieldCount) {
  Clear();
  char path[kLTextSize];
  SettingsPath(settingsName, path);
  // With no stored Count this is 0 and the pairing stays empty.
  const i32 count = LPreferencesStore::ReadUserInt(path, "Count", 0);
  for (i32 field = 0; field < count && field < fieldCount; ++field) {
    char name[16];
    std::snprintf(name, sizeof name, "%d", field);
    const i32 column = LPreferencesStore::ReadUserInt(path, name, -1);
    // A column already taken by an earlier field keeps its first field.
    if (column >= 0 && FieldOf(column) < 0) Pair(field, column);
  }
}

// The old key is deleted first, so that entries of a longer earlier list do not linger.
bool CsvFieldPairing::Store(const char* settingsName, i32 fieldCount) const {
  char path[kLTextSize];
  SettingsPath(settingsName, path);
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, path);
  char text[16];
  std::snprintf(text, sizeof text, "%d", fieldCount);
  bool bOk = LPreferencesStore::WriteString(kLCurrentUser, path, "Count", text);
  for (i32 field = 0; field < fieldCount; ++field) {
    char name[16];
    std::snprintf(name, sizeof name, "%d", field);
    std::snprintf(text, sizeof text, "%d", ColumnOf(field));
    // The write stands left of the && so that it still runs after an earlier one failed.
    bOk = LPreferencesStore::WriteString(kLCurrentUser, path, name, text) && bOk;
  }
  return bOk;
}
