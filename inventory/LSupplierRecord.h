#pragma once

#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

// The fields of a `Suppliers` record and a typed view over one. Suppliers
// live under the record store's automatic number keys; orders name them by
// key, items and receive history lines by name. Receiving stock adds the
// supplier it names, so the record belongs to the inventory side.

inline constexpr char kSupplierName[] = "Name";
inline constexpr char kSupplierContact[] = "Contact";
inline constexpr char kSupplierContactFirst[] = "ContactFirst";
inline constexpr char kSupplierAddress[] = "Address";
inline constexpr char kSupplierPhone[] = "Phone";
inline constexpr char kSupplierPhone2[] = "Phone2";
inline constexpr char kSupplierFax[] = "Fax";
inline constexpr char kSupplierEmail[] = "Email";
// How the supplier's last order was sent (the order dialog's OK action).
inline constexpr char kSupplierLastMethod[] = "LastMethod";

// Reads a loaded supplier record; the record must outlive the view.
class LSupplierView {
 public:
  explicit LSupplierView(const LRecord& record) : record_(record) {}

  const char* Key() const { return record_.Key(); }
  void Name(char out[kLTextSize]) const { record_.GetString(kSupplierName, "", out); }
  void Address(LStringLong* out) const { record_.GetStringLong(kSupplierAddress, "", out); }
  void Phone(char out[kLTextSize]) const { record_.GetString(kSupplierPhone, "", out); }
  void Contact(char out[kLTextSize]) const { record_.GetString(kSupplierContact, "", out); }
  void Email(char out[kLTextSize]) const { record_.GetString(kSupplierEmail, "", out); }
  [[nodiscard]] i32 LastMethod(i32 fallback) const { return record_.GetInt(kSupplierLastMethod, fallback); }

 private:
  const LRecord& record_;
};

class LWRITES_RECORD LSupplierRecord : public LSupplierView {
 public:
  explicit LSupplierRecord(LRecord& record) : LSupplierView(record), record_(record) {}

  void SetName(const char* name) { record_.SetString(kSupplierName, name); }

 private:
  LRecord& record_;
};
