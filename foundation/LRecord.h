#pragma once

#include "foundation/LFileStoreBinding.h"
#include "foundation/LRecordField.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

// One record in memory: a key and named text fields, bound to a table or not.
//
// A bound record that was changed (dirty) saves itself when it is released,
// reused by a bind or open operation, destroyed, or passed on by an
// enumerator, so code that only sets fields and lets the record go has saved
// it. A record belongs to one thread at a time. Field look-ups find the first
// field of that name (names compare case-sensitively).
class LRecord {
 public:
  LRecord() = default;
  LRecord(const LRecord&) = delete;
  LRecord& operator=(const LRecord&) = delete;
  ~LRecord();

  // Saves when bound and dirty, drops the binding and empties the record.
  void Release();
  // Binds to the table with no key: the first save creates the record under the
  // lowest free number.
  LWRITES_RECORD void BindNew(const char* tablePath);
  // Binds with the key without loading; an empty key leaves the record unbound.
  void BindKey(const char* tablePath, const char* key);
  // Loads and binds; on failure the record stays unbound and empty.
  [[nodiscard]] bool Open(const char* tablePath, const char* key);
  // Loads when the file exists, then binds with the key in any case.
  LWRITES_RECORD void OpenOrCreate(const char* tablePath, const char* key);
  // When dirty and bound, saves through the binding; dirty is cleared whatever
  // the result. True when nothing needed saving.
  LWRITES_RECORD bool Save();
  // A non-empty key that differs from the current one replaces it; the next
  // save moves the file.
  LWRITES_RECORD void SetKey(const char* key);

  void GetString(const char* name, const char* def, char out[kLTextSize]) const;
  void GetStringLong(const char* name, const char* def, LStringLong* out) const;
  i32 GetInt(const char* name, i32 def) const;
  bool GetBool(const char* name, bool def) const;
  i64 GetInt64(const char* name, i64 def) const;
  double GetDouble(const char* name) const;
  double GetDoubleOr(const char* name, double def) const;

  LWRITES_RECORD void SetString(const char* name, const char* value);
  LWRITES_RECORD void SetInt(const char* name, i32 value);
  LWRITES_RECORD void SetInt64(const char* name, i64 value);
  LWRITES_RECORD void SetDouble(const char* name, double value);
  LWRITES_RECORD void SetStringOrRemove(const char* name, const char* value, const char* def);
  LWRITES_RECORD void SetIntOrRemove(const char* name, i32 value, i32 def);
  LWRITES_RECORD void SetBoolOrRemove(const char* name, bool value, bool def);
  LWRITES_RECORD void RemoveField(const char* name);
  // Replaces destination's fields by changed copies of source's fields that are
  // not deleted; destination becomes dirty; keys and binding stay.
  LWRITES_RECORD static void CopyFields(LRecord* destination, const LRecord* source);

  bool IsBound() const { return pBinding != nullptr; }
  bool IsDirty() const { return bDirty; }
  const char* Key() const { return szKey; }
  const char* LoadedKey() const { return szLoadedKey; }
  const LRecordField* Fields() const { return pFields; }

 private:
  friend class LRecordTable;
  friend class LRecordEnumerator;

  // The field's text when present and not deleted, else null.
  const LRecordFieldText* FindText(const char* name) const;
  void Bind(const char* tablePath);
  // Frees the fields and replaces them by those of a file text.
  void SetFieldsFromText(const char* text, u64 length);

  LFileStoreBinding* pBinding = nullptr;
  char szKey[kLTextSize] = {};
  char szLoadedKey[kLTextSize] = {};
  LRecordField* pFields = nullptr;
  LRecordFieldBlock loadedFields;  // where loaded fields live, reused by the next load
  bool bDirty = false;
};
