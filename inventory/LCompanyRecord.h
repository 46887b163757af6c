#pragma once

#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

// The business's `Company` settings record in `Misc`: its field names and a
// typed view. Code outside this header names the company's fields through
// the view (or these constants); the defaults are in LMiscRecords.h.

inline constexpr char kCompanyName[] = "Name";  // the business's name
inline constexpr char kCompanyNumber[] = "Number";
inline constexpr char kCompanyAddress[] = "Address";
inline constexpr char kCompanyShippingAddress[] = "ShippingAddress";
inline constexpr char kCompanyContact[] = "Contact";
// The logo's file in the shared Images folder, and its printed height in inches.
inline constexpr char kCompanyLogo[] = "LogoJpeg";
inline constexpr char kCompanyLogoHeight[] = "LogoHeight";
// "1" while the business is marked deleted.
inline constexpr char kCompanyDeleted[] = "Deleted";

// Reads a loaded `Company` record; the record must outlive the view.
class LCompanyView {
 public:
  explicit LCompanyView(const LRecord& record) : record_(record) {}

  void Name(char out[kLTextSize]) const { record_.GetString(kCompanyName, "", out); }
  void Number(char out[kLTextSize]) const { record_.GetString(kCompanyNumber, "", out); }
  void Address(char out[kLTextSize]) const { record_.GetString(kCompanyAddress, "", out); }
  void Address(LStringLong* out) const { record_.GetStringLong(kCompanyAddress, "", out); }
  void ShippingAddress(char out[kLTextSize]) const { record_.GetString(kCompanyShippingAddress, "", out); }
  void ShippingAddress(LStringLong* out) const { record_.GetStringLong(kCompanyShippingAddress, "", out); }
  void Contact(char out[kLTextSize]) const { record_.GetString(kCompanyContact, "", out); }
  void Contact(LStringLong* out) const { record_.GetStringLong(kCompanyContact, "", out); }
  void Logo(char out[kLTextSize]) const { record_.GetString(kCompanyLogo, "", out); }
  [[nodiscard]] double LogoHeight(double fallback) const { return record_.GetDoubleOr(kCompanyLogoHeight, fallback); }
  [[nodiscard]] bool IsDeleted() const { return record_.GetBool(kCompanyDeleted, false); }

 private:
  const LRecord& record_;
};

// A view that also changes the record (in memory; the caller saves it, or
// changes it inside LRecordTable::Update).
class LWRITES_RECORD LCompanyRecord : public LCompanyView {
 public:
  explicit LCompanyRecord(LRecord& record) : LCompanyView(record), record_(record) {}

  void SetName(const char* text) { record_.SetString(kCompanyName, text); }
  void SetNumber(const char* text) { record_.SetString(kCompanyNumber, text); }
  void SetAddress(const char* text) { record_.SetString(kCompanyAddress, text); }
  void SetShippingAddress(const char* text) { record_.SetString(kCompanyShippingAddress, text); }
  void SetContact(const char* text) { record_.SetString(kCompanyContact, text); }
  void SetLogo(const char* file) { record_.SetString(kCompanyLogo, file); }
  void SetLogoHeight(double inches) { record_.SetDouble(kCompanyLogoHeight, inches); }
  void SetDeleted(bool bDeleted) { record_.SetString(kCompanyDeleted, bDeleted ? "1" : "0"); }

 private:
  LRecord& record_;
};
