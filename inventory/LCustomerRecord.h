#pragma once

#include "foundation/LRecord.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

// The fields of a `Customers` record and a typed view over one. A customer's
// key is its name (trimmed of blanks); sales history lines carry the name.

inline constexpr char kCustomerContact[] = "Contact";
inline constexpr char kCustomerContactFirst[] = "ContactFirst";
inline constexpr char kCustomerAddress[] = "Address";
inline constexpr char kCustomerCity[] = "City";
inline constexpr char kCustomerState[] = "State";
inline constexpr char kCustomerZip[] = "ZIPCode";
inline constexpr char kCustomerCountry[] = "Country";
inline constexpr char kCustomerPhone[] = "Phone";
inline constexpr char kCustomerPhone2[] = "Phone2";
inline constexpr char kCustomerFax[] = "Fax";
inline constexpr char kCustomerEmail[] = "Email";
inline constexpr char kCustomerShippingAddress[] = "ShippingAddress";
inline constexpr char kCustomerShipCity[] = "ShipCity";
inline constexpr char kCustomerShipState[] = "ShipState";
inline constexpr char kCustomerShipZip[] = "ShipZIPCode";
inline constexpr char kCustomerShipCountry[] = "ShipCountry";
inline constexpr char kCustomerSalesPerson[] = "SalesPerson";
inline constexpr char kCustomerNotes[] = "Notes";

// Reads a loaded customer record; the record must outlive the view.
class LCustomerView {
 public:
  explicit LCustomerView(const LRecord& record) : record_(record) {}

  [[nodiscard]] const char* Name() const { return record_.Key(); }
  void Email(char out[kLTextSize]) const { record_.GetString(kCustomerEmail, "", out); }
  void SalesPerson(char out[kLTextSize]) const { record_.GetString(kCustomerSalesPerson, "", out); }

 private:
  const LRecord& record_;
};

class LWRITES_RECORD LCustomerRecord : public LCustomerView {
 public:
  explicit LCustomerRecord(LRecord& record) : LCustomerView(record), record_(record) {}

  void SetContact(const char* name) { record_.SetString(kCustomerContact, name); }

 private:
  LRecord& record_;
};
