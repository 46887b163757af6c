#pragma once

#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

// The record of the `Categories` table (key: next free number): its field
// names and a typed view. An item's `Category` holds the key.

inline constexpr char kCategoryName[] = "Name";
// The sub-categories, comma-separated.
inline constexpr char kCategorySubcategories[] = "Subcategory";

class LCategoryView {
 public:
  explicit LCategoryView(const LRecord& record) : record_(record) {}

  const char* Key() const { return record_.Key(); }
  void Name(char out[kLTextSize]) const { record_.GetString(kCategoryName, "", out); }
  void Subcategories(LStringLong* out) const { record_.GetStringLong(kCategorySubcategories, "", out); }

 private:
  const LRecord& record_;
};

class LWRITES_RECORD LCategoryRecord : public LCategoryView {
 public:
  explicit LCategoryRecord(LRecord& record) : LCategoryView(record), record_(record) {}

  void SetName(const char* name) { record_.SetString(kCategoryName, name); }
  void SetSubcategories(const char* list) { record_.SetString(kCategorySubcategories, list); }

 private:
  LRecord& record_;
};
