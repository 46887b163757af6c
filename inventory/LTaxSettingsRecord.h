#pragma once

#include "foundation/LRecord.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

// The business's `Tax` settings record in `Misc`: its field names and a typed
// view. Code outside this header names these fields through the view (or
// these constants); the defaults are in LMiscRecords.h.

// How many taxes the business uses (0 none, 1 to 3).
inline constexpr char kTaxSettingsSystem[] = "TaxSystem";
// The names and rates (in percent) of the first to third tax.
inline constexpr char kTaxSettingsName1[] = "TaxName1";
inline constexpr char kTaxSettingsName2[] = "TaxName2";
inline constexpr char kTaxSettingsName3[] = "TaxName3";
inline constexpr char kTaxSettingsRate1[] = "TaxRate1";
inline constexpr char kTaxSettingsRate2[] = "TaxRate2";
inline constexpr char kTaxSettingsRate3[] = "TaxRate3";
// The tax group a line of tax "Default" takes.
inline constexpr char kTaxSettingsDefaultRate[] = "DefaultRate";
// "1" when unit values include tax; "1" when new orders are tax exempt.
inline constexpr char kTaxSettingsInclusive[] = "TaxInclusive";
inline constexpr char kTaxSettingsDefaultExempt[] = "DefaultExempt";

// The three taxes' name and rate fields, by 0-based index.
inline constexpr const char* kTaxSettingsNames[3] = {kTaxSettingsName1, kTaxSettingsName2, kTaxSettingsName3};
inline constexpr const char* kTaxSettingsRates[3] = {kTaxSettingsRate1, kTaxSettingsRate2, kTaxSettingsRate3};

// Reads the loaded `Tax` settings record; the record must outlive the view.
// index is 0 to 2 (the first to third tax).
class LTaxSettingsView {
 public:
  explicit LTaxSettingsView(const LRecord& record) : record_(record) {}

  [[nodiscard]] i32 System() const { return record_.GetInt(kTaxSettingsSystem, 0); }
  void Name(i32 index, const char* fallback, char out[kLTextSize]) const {
    record_.GetString(kTaxSettingsNames[index], fallback, out);
  }
  [[nodiscard]] double Rate(i32 index) const { return record_.GetDoubleOr(kTaxSettingsRates[index], 0.0); }
  [[nodiscard]] i32 DefaultRate() const { return record_.GetInt(kTaxSettingsDefaultRate, 0); }
  [[nodiscard]] bool IsInclusive() const { return record_.GetBool(kTaxSettingsInclusive, false); }
  [[nodiscard]] bool IsDefaultExempt() const { return record_.GetBool(kTaxSettingsDefaultExempt, false); }

 private:
  const LRecord& record_;
};

// A view that also changes the record (in memory; the caller saves it, or
// changes it inside LRecordTable::Update).
class LWRITES_RECORD LTaxSettingsRecord : public LTaxSettingsView {
 public:
  explicit LTaxSettingsRecord(LRecord& record) : LTaxSettingsView(record), record_(record) {}

  void SetSystem(i32 system) { record_.SetInt(kTaxSettingsSystem, system); }
  void SetName(i32 index, const char* name) { record_.SetString(kTaxSettingsNames[index], name); }
  void SetRate(i32 index, double rate) { record_.SetDouble(kTaxSettingsRates[index], rate); }
  void SetDefaultRate(i32 group) { record_.SetInt(kTaxSettingsDefaultRate, group); }
  void SetInclusive(bool bInclusive) { record_.SetString(kTaxSettingsInclusive, bInclusive ? "1" : "0"); }
  void SetDefaultExempt(bool bExempt) { record_.SetString(kTaxSettingsDefaultExempt, bExempt ? "1" : "0"); }

 private:
  LRecord& record_;
};
