#pragma once

#include <map>

#include "foundation/LTypes.h"

// Which column of an import file feeds which field of the program: a column
// feeds at most one field and a field is fed by at most one column. The
// pairing of each kind of import is remembered in the user's preferences
// under its settings name ("ItemsCSVImport", "SupplierCSVImport"): "Count"
// the number of fields and, per field index i, "i" the paired column or -1.
// A remembered column may lie beyond the columns of the next file; such a
// field simply finds no value there.
class CsvFieldPairing {
 public:
  // Pairs field with column, dropping any pair either had.
  void Pair(i32 field, i32 column);
  // Drops the field's pair (nothing when it has none).
  void UnpairField(i32 field);
  void Clear();

  // The column feeding field, or -1.
  [[nodiscard]] i32 ColumnOf(i32 field) const;
  // The field column feeds, or -1.
  [[nodiscard]] i32 FieldOf(i32 column) const;
  [[nodiscard]] bool Any() const { return !columnOfField_.empty(); }
  const std::map<i32, i32>& ByField() const { return columnOfField_; }

  // Replaces the pairing by the one remembered under settingsName for a
  // list of fieldCount fields (fields past the stored Count stay unpaired).
  void Load(const char* settingsName, i32 fieldCount);
  // Forgets what was remembered, then remembers this pairing for fieldCount
  // fields; false when the preferences could not be written.
  [[nodiscard]] bool Store(const char* settingsName, i32 fieldCount) const;

 private:
  std::map<i32, i32> columnOfField_;
  std::map<i32, i32> fieldOfColumn_;
};
