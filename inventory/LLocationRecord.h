#pragma once

#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

// The record of the `Locations` table (key: next free number): its field
// names and a typed view. Stock rows of items name a location by its key.

inline constexpr char kLocationName[] = "Name";
inline constexpr char kLocationAddress[] = "Address";

class LLocationView {
 public:
  explicit LLocationView(const LRecord& record) : record_(record) {}

  const char* Key() const { return record_.Key(); }
  void Name(char out[kLTextSize]) const { record_.GetString(kLocationName, "", out); }
  void Address(LStringLong* out) const { record_.GetStringLong(kLocationAddress, "", out); }

 private:
  const LRecord& record_;
};

class LWRITES_RECORD LLocationRecord : public LLocationView {
 public:
  explicit LLocationRecord(LRecord& record) : LLocationView(record), record_(record) {}

  void SetName(const char* name) { record_.SetString(kLocationName, name); }
  void SetAddress(const char* text) { record_.SetString(kLocationAddress, text); }

 private:
  LRecord& record_;
};
