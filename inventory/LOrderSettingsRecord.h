#pragma once

#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

// The business's `Order` settings record in `Misc`: its field names and a
// typed view. Code outside this header names these fields through the view
// (or these constants); the defaults are in LMiscRecords.h.

// The heading of order documents and mails, and of sales orders.
inline constexpr char kOrderSettingsTitle[] = "Title";
inline constexpr char kOrderSettingsSalesOrderTitle[] = "SalesOrderTitle";
// The next order, draft and template numbers (see the numbering rules of
// purchasing/POrderRecord.h) and the text before order numbers.
inline constexpr char kOrderSettingsNumber[] = "Number";
inline constexpr char kOrderSettingsNumberPrefix[] = "NumberPrefix";
inline constexpr char kOrderSettingsDraftNumber[] = "DraftNumber";
inline constexpr char kOrderSettingsRecurringNumber[] = "RecurringNumber";
// How the last order was sent.
inline constexpr char kOrderSettingsPreferredMethod[] = "PreferredMethod";
// The printed height of the logo on documents, in inches.
inline constexpr char kOrderSettingsLogoHeight[] = "LogoHeight";
// The notes and footer blocks: text, alignment (0 left, 1 centre, 2 right)
// and size (0 normal, 1 small).
inline constexpr char kOrderSettingsNotesText[] = "NotesText";
inline constexpr char kOrderSettingsNotesAlign[] = "NotesAlign";
inline constexpr char kOrderSettingsNotesFontSize[] = "NotesFontSize";
inline constexpr char kOrderSettingsFooterText[] = "FooterText";
inline constexpr char kOrderSettingsFooterAlign[] = "FooterAlign";
inline constexpr char kOrderSettingsFooterFontSize[] = "FooterFontSize";
// The column headings of quantities and unit prices.
inline constexpr char kOrderSettingsQuantityTitle[] = "QuantityTitle";
inline constexpr char kOrderSettingsUnitPriceTitle[] = "UnitPriceTitle";

// Reads the loaded `Order` settings record; the record must outlive the view.
// Readers that take a fallback return it when the field is missing.
class LOrderSettingsView {
 public:
  explicit LOrderSettingsView(const LRecord& record) : record_(record) {}

  void Title(const char* fallback, char out[kLTextSize]) const {
    record_.GetString(kOrderSettingsTitle, fallback, out);
  }
  void SalesOrderTitle(const char* fallback, char out[kLTextSize]) const {
    record_.GetString(kOrderSettingsSalesOrderTitle, fallback, out);
  }
  [[nodiscard]] i32 Number(i32 fallback) const { return record_.GetInt(kOrderSettingsNumber, fallback); }
  void NumberPrefix(char out[kLTextSize]) const { record_.GetString(kOrderSettingsNumberPrefix, "", out); }
  [[nodiscard]] i32 DraftNumber(i32 fallback) const { return record_.GetInt(kOrderSettingsDraftNumber, fallback); }
  [[nodiscard]] i32 RecurringNumber(i32 fallback) const {
    return record_.GetInt(kOrderSettingsRecurringNumber, fallback);
  }
  [[nodiscard]] i32 PreferredMethod() const { return record_.GetInt(kOrderSettingsPreferredMethod, 0); }
  [[nodiscard]] double LogoHeight(double fallback) const {
    return record_.GetDoubleOr(kOrderSettingsLogoHeight, fallback);
  }
  void NotesText(char out[kLTextSize]) const { record_.GetString(kOrderSettingsNotesText, "", out); }
  void NotesText(LStringLong* out) const { record_.GetStringLong(kOrderSettingsNotesText, "", out); }
  [[nodiscard]] i32 NotesAlign() const { return record_.GetInt(kOrderSettingsNotesAlign, 0); }
  [[nodiscard]] i32 NotesFontSize() const { return record_.GetInt(kOrderSettingsNotesFontSize, 0); }
  void FooterText(char out[kLTextSize]) const { record_.GetString(kOrderSettingsFooterText, "", out); }
  void FooterText(LStringLong* out) const { record_.GetStringLong(kOrderSettingsFooterText, "", out); }
  [[nodiscard]] i32 FooterAlign() const { return record_.GetInt(kOrderSettingsFooterAlign, 0); }
  [[nodiscard]] i32 FooterFontSize() const { return record_.GetInt(kOrderSettingsFooterFontSize, 0); }
  void QuantityTitle(const char* fallback, char out[kLTextSize]) const {
    record_.GetString(kOrderSettingsQuantityTitle, fallback, out);
  }
  void UnitPriceTitle(const char* fallback, char out[kLTextSize]) const {
    record_.GetString(kOrderSettingsUnitPriceTitle, fallback, out);
  }

 private:
  const LRecord& record_;
};

// A view that also changes the record (in memory; the caller saves it, or
// changes it inside LRecordTable::Update).
class LWRITES_RECORD LOrderSettingsRecord : public LOrderSettingsView {
 public:
  explicit LOrderSettingsRecord(LRecord& record) : LOrderSettingsView(record), record_(record) {}

  void SetTitle(const char* text) { record_.SetString(kOrderSettingsTitle, text); }
  void SetNumber(i32 number) { record_.SetInt(kOrderSettingsNumber, number); }
  void SetNumberPrefix(const char* text) { record_.SetString(kOrderSettingsNumberPrefix, text); }
  void SetPreferredMethod(i32 method) { record_.SetInt(kOrderSettingsPreferredMethod, method); }
  void SetLogoHeight(double inches) { record_.SetDouble(kOrderSettingsLogoHeight, inches); }
  void SetNotesText(const char* text) { record_.SetString(kOrderSettingsNotesText, text); }
  void SetNotesAlign(i32 align) { record_.SetInt(kOrderSettingsNotesAlign, align); }
  void SetNotesFontSize(i32 size) { record_.SetInt(kOrderSettingsNotesFontSize, size); }
  void SetFooterText(const char* text) { record_.SetString(kOrderSettingsFooterText, text); }
  void SetFooterAlign(i32 align) { record_.SetInt(kOrderSettingsFooterAlign, align); }
  void SetFooterFontSize(i32 size) { record_.SetInt(kOrderSettingsFooterFontSize, size); }
  void SetQuantityTitle(const char* text) { record_.SetString(kOrderSettingsQuantityTitle, text); }
  void SetUnitPriceTitle(const char* text) { record_.SetString(kOrderSettingsUnitPriceTitle, text); }

 private:
  LRecord& record_;
};
