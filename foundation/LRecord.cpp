/*
 * Keeps one table row as a linked list of text fields, tied to its table by a binding and a key.
 * Opening or binding to a key first releases the old contents, which saves pending changes.
 * Setters mark fields and raise bDirty, and Save passes the record to the binding only when that
 * flag is set. Getters go through FindText and convert the text they find.
 */
#include "foundation/LRecord.h"

#include <cstdlib>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"

LRecord::~LRecord() {
  Release();
}

void LRecord::Release() {
  // Saving comes first because it needs the binding, key and fields freed below. The result is
  // dropped, so a caller that must know of a failure calls Save itself beforehand.
  if (pBinding && bDirty) (void)Save();
  delete pBinding;
  pBinding = nullptr;
  szKey[0] = 0;
  szLoadedKey[0] = 0;
  LRecordFreeFields(&pFields);
  bDirty = false;
}

// Replaces only the binding; fields, key and bDirty stay, so pending changes would go to the new
// table.
void LRecord::Bind(const char* tablePath) {
  delete pBinding;
  pBinding = new LFileStoreBinding(tablePath);
}

void LRecord::BindNew(const char* tablePath) {
  Release();
  Bind(tablePath);
}

// Loads nothing. An empty key leaves the record released and unbound. The key must not point to
// this record's own szKey, which Release empties before it is read.
void LRecord::BindKey(const char* tablePath, const char* key) {
  Release();
  if (!key[0]) return;
  Bind(tablePath);
  LStrCopyN(szKey, key, sizeof szKey);
}

bool LRecord::Open(const char* tablePath, const char* key) {
  Release();
  // Returning before Bind leaves the record without a binding, so a later Save does nothing.
  if (!LRecordTable::LoadRecord(tablePath, key, this)) return false;
  Bind(tablePath);
  LStrCopyN(szKey, key, sizeof szKey);
  LStrCopyN(szLoadedKey, key, sizeof szLoadedKey);
  return true;
}

void LRecord::OpenOrCreate(const char* tablePath, const char* key) {
  Release();
  const bool bLoaded = LRecordTable::LoadRecord(tablePath, key, this);
  Bind(tablePath);
  LStrCopyN(szKey, key, sizeof szKey);
  // For a row that was not loaded szLoadedKey stays empty while szKey is set, which tells the two
  // cases apart.
  if (bLoaded) LStrCopyN(szLoadedKey, key, sizeof szLoadedKey);
}

bool LRecord::Save() {
  if (!bDirty || !pBinding) return true;
  const bool bSaved = pBinding->Save(this);
  // Cleared whatever the outcome, so the return value is the only sign of a failed save here.
  bDirty = false;
  return bSaved;
}

void LRecord::SetKey(const char* key) {
  char cut[kLTextSize];
  // Compared in its cut form because szKey holds one; an overlong key would otherwise differ from
  // itself each time. szLoadedKey keeps the old key.
  LStrCopyN(cut, key, sizeof cut);
  if (!cut[0] || std::strcmp(cut, szKey) == 0) return;
  LStrCopyN(szKey, cut, sizeof szKey);
  bDirty = true;
}

// Replaces the list without raising bDirty, so filling a record this way causes no save.
void LRecord::SetFieldsFromText(const char* text, u64 length) {
  LRecordFreeFields(&pFields);
  loadedFields.Parse(text, length, &pFields);
}

const LRecordFieldText* LRecord::FindText(const char* name) const {
  const LRecordField* field = LRecordFindField(pFields, name);
  // Removed fields stay in the list as markers, and readers must see them as absent.
  return (field && !field->bDeleted) ? &field->text : nullptr;
}

void LRecord::GetString(const char* name, const char* def, char out[kLTextSize]) const {
  const LRecordFieldText* text = FindText(name);
  LStrCopyN(out, text ? text->c_str() : def, kLTextSize);
}

void LRecord::GetStringLong(const char* name, const char* def, LStringLong* out) const {
  const LRecordFieldText* text = FindText(name);
  if (text) {
    out->Clear();
    out->Append(text->data, text->length);
    return;
  }
  out->Assign(def);
}

i32 LRecord::GetInt(const char* name, i32 def) const {
  const LRecordFieldText* text = FindText(name);
  if (!text || text->IsEmpty()) return def;
  // Keeps the low 32 bits instead of limiting the value: "4294967295" reads as -1.
  return static_cast<i32>(static_cast<u32>(std::strtoll(text->c_str(), nullptr, 10)));
}

bool LRecord::GetBool(const char* name, bool def) const {
  return GetInt(name, def ? 1 : 0) != 0;
}

i64 LRecord::GetInt64(const char* name, i64 def) const {
  const LRecordFieldText* text = FindText(name);
  if (!text || text->IsEmpty()) return def;
  return LStrToInt64(text->c_str());
}

double LRecord::GetDouble(const char* name) const {
  const LRecordFieldText* text = FindText(name);
  return text ? LParseDoubleInvariant(text->c_str()) : 0.0;
}

double LRecord::GetDoubleOr(const char* name, double def) const {
  const LRecordFieldText* text = FindText(name);
  if (!text || text->IsEmpty()) return def;
  return LParseDoubleInvariant(text->c_str());
}

void LRecord::SetString(const char* name, const char* value) {
  LRecordField* field = LRecordFindField(pFields, name);
  if (!field) {
    field = LRecordAppendField(&pFields, name, value, std::strlen(value));
  } else if (field->bDeleted) {
    // Revived without comparing texts, since even an equal value has to cancel the pending
    // removal.
    field->text.Assign(value);
    field->bDeleted = false;
  } else {
    // Writing the same text again leaves the record unmarked and so avoids a needless save.
    if (std::strcmp(field->text.c_str(), value) == 0) return;
    field->text.Assign(value);
  }
  field->bChanged = true;
  bDirty = true;
}

void LRecord::SetInt(const char* name, i32 value) {
  char text[32];
  LFormatToBuffer(text, sizeof text, "%d", value);
  SetString(name, text);
}

void LRecord::SetInt64(const char* name, i64 value) {
  char text[32];
  LFormatToBuffer(text, sizeof text, "%lld", value);
  SetString(name, text);
}

void LRecord::SetDouble(const char* name, double value) {
  char text[kLTextSize];
  LFormatDoubleInvariant(text, value);
  SetString(name, text);
}

// A default is expressed by the field's absence, so readers must pass the same def to get it back.
void LRecord::SetStringOrRemove(const char* name, const char* value, const char* def) {
  if (std::strcmp(value, def) == 0) {
    RemoveField(name);
    return;
  }
  SetString(name, value);
}

void LRecord::SetIntOrRemove(const char* name, i32 value, i32 def) {
  if (value == def) {
    RemoveField(name);
    return;
  }
  SetInt(name, value);
}

void LRecord::SetBoolOrRemove(const char* name, bool value, bool def) {
  if (value == def) {
    RemoveField(name);
    return;
  }
  SetString(name, value ? "1" : "0");
}

void LRecord::RemoveField(const char* name) {
  LRecordField* field = LRecordFindField(pFields, name);
  if (!field) return;
  field->bChanged = true;
  // The field is marked, not unlinked, so the removal is still in the list when the record is
  // saved.
  field->bDeleted = true;
  bDirty = true;
}

// Source and destination must be different records, as the destination's fields are freed first.
// Its key and binding stay.
void LRecord::CopyFields(LRecord* destination, const LRecord* source) {
  LRecordFreeFields(&destination->pFields);
  LRecordField** tail = &destination->pFields;
  for (const LRecordField* field = source->pFields; field; field = field->next) {
    if (field->bDeleted) continue;
    LRecordField* copy = LRecordAppendField(tail, field->szName, field->text.c_str(), field->text.length);
    // Marks every copied field as changed, since all of them are new to the destination.
    copy->bChanged = true;
    // The next append starts at the last copy's link, so the list built so far need not be walked
    // again.
    tail = &copy->next;
  }
  destination->bDirty = true;
}
