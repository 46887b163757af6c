#pragma once

#include "foundation/LRecord.h"
#include "foundation/LTypes.h"

// The purchasing fields of the business's `Misc` settings records and typed
// views over them: the order counters and the last delivery method of the
// `Order` record, the default tax of the `Tax` record.

// `Order`: the next order, draft and template numbers (see the numbering
// rules of POrderRecord.h), the text before order numbers, and how the last
// order was sent.
inline constexpr char kMiscOrderNumber[] = "Number";
inline constexpr char kMiscOrderNumberPrefix[] = "NumberPrefix";
inline constexpr char kMiscOrderDraftNumber[] = "DraftNumber";
inline constexpr char kMiscOrderRecurringNumber[] = "RecurringNumber";
inline constexpr char kMiscOrderPreferredMethod[] = "PreferredMethod";
// The heading of order documents and mails ("Purchase Order" when missing).
inline constexpr char kMiscOrderTitle[] = "Title";

// `Tax`: the tax group a line of tax "Default" takes, and whether unit values
// include tax.
inline constexpr char kMiscTaxDefaultRate[] = "DefaultRate";
inline constexpr char kMiscTaxInclusive[] = "TaxInclusive";

// Reads the loaded `Order` settings record; the record must outlive the view.
class LOrderSettingsView {
 public:
  explicit LOrderSettingsView(const LRecord& record) : record_(record) {}

  void NumberPrefix(char out[kLTextSize]) const { record_.GetString(kMiscOrderNumberPrefix, "", out); }
  [[nodiscard]] i32 PreferredMethod() const { return record_.GetInt(kMiscOrderPreferredMethod, 0); }
  void Title(const char* fallback, char out[kLTextSize]) const { record_.GetString(kMiscOrderTitle, fallback, out); }

 private:
  const LRecord& record_;
};

// Reads the loaded `Tax` settings record; the record must outlive the view.
class LTaxSettingsView {
 public:
  explicit LTaxSettingsView(const LRecord& record) : record_(record) {}

  [[nodiscard]] i32 DefaultRate() const { return record_.GetInt(kMiscTaxDefaultRate, 0); }
  [[nodiscard]] bool IsInclusive() const { return record_.GetBool(kMiscTaxInclusive, false); }

 private:
  const LRecord& record_;
};
