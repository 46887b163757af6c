#pragma once

#include "foundation/LTypes.h"
#include "inventory/LCustomerRecord.h"
#include "purchasing/LPartnerCommon.h"

class LProfile;
class LRecord;
struct LRefusal;

// The customers of a business: records of `Customers` keyed by the
// customer's name (trimmed of blanks). Sales history lines and reports carry
// the name. Names are unique ignoring letter case: a file system that tells
// letter cases apart must not end up with "Smith" and "SMITH" as two customers.
// Every text the customer sheet stores is cut to 259 characters.

inline constexpr i32 kCustomerNameControl = 30600;
inline constexpr i32 kCustomerEmailControl = 30623;

inline constexpr char kCustomerNameMissing[] = "Please enter the customer name.";
inline constexpr char kCustomerNameTakenOnEdit[] = "A customer with this name already exists.";
inline constexpr char kCustomerNameTakenOnAdd[] = "A customer with the same name already exists.";
// The customer sheet's refusals and the browser customer form's.
inline constexpr LPartnerTexts kCustomerSheetTexts = {kCustomerNameMissing, kPartnerEmailInvalid,
                                                      kCustomerNameTakenOnEdit, kCustomerNameTakenOnAdd, nullptr};
inline constexpr LPartnerTexts kCustomerWebTexts = {kCustomerNameMissing, kPartnerWebEmailInvalid,
                                                    kCustomerNameTakenOnEdit, kCustomerNameTakenOnAdd,
                                                    "This customer no longer exists."};
inline constexpr char kCustomerDeleteTitle[] = "Delete Customers";
inline constexpr char kCustomerDeleteQuestion[] = "Are you sure you want to delete the selected customer(s)?";
inline constexpr char kCustomerNoEmailTitle[] = "No Email Address";
inline constexpr char kCustomerNoEmail[] =
    "This customer has not had an email address set. Please click Edit and enter the email address for this "
    "customer.";
inline constexpr char kCustomerExportNoSelection[] = "Please select the customers to export";

// The "Customer" page of the sheet, as typed.
struct LCustomerFields {
  char szName[kLTextSize] = {};
  char szContact[kLTextSize] = {};
  char szContactFirst[kLTextSize] = {};
  char szAddress[kLTextSize] = {};
  char szCity[kLTextSize] = {};
  char szState[kLTextSize] = {};
  char szZip[kLTextSize] = {};
  char szCountry[kLTextSize] = {};
  char szPhone[kLTextSize] = {};
  char szPhone2[kLTextSize] = {};
  char szFax[kLTextSize] = {};
  char szEmail[kLTextSize] = {};
};

// The "Other" page, as typed.
struct LCustomerOtherFields {
  char szShippingAddress[kLTextSize] = {};
  char szShipCity[kLTextSize] = {};
  char szShipState[kLTextSize] = {};
  char szShipZip[kLTextSize] = {};
  char szShipCountry[kLTextSize] = {};
  char szSalesPerson[kLTextSize] = {};
  char szNotes[kLTextSize] = {};
};

// Loads the customer whose key equals name ignoring case (an exact match
// first); an empty name finds nothing (out released).
[[nodiscard]] bool FindCustomerByName(const char* customersTable, LRecord* out, const char* name);

// The customer of that name ignoring case, or a new record keyed by the name
// as given (holding one empty `Contact` field) when there is none; an existing
// record is left as it is. Made under the table's names lock. False for an
// empty name or when the new record could not be written. Used where a sale
// names a customer.
[[nodiscard]] bool FindOrAddCustomer(const LProfile* pProfile, const char* name);

void ReadCustomerFields(const LRecord& customer, LCustomerFields* fields);
void ReadCustomerOtherFields(const LRecord& customer, LCustomerOtherFields* fields);

// The first page's save: adds a customer (key "") or changes the one of that
// key. Refused: an empty name, an e-mail list that is not valid, a name
// another customer has (ignoring case; a change of letter case alone is
// allowed). A new name moves the record to its new key, which key then holds.
// Made under the table's names lock, so two processes cannot add one name twice.
[[nodiscard]] LPartnerSave SaveCustomer(const LProfile* pProfile, char key[kLTextSize], const LCustomerFields& entered,
                                        const LPartnerTexts& texts, LRefusal* refusal);

// The second page's save on the customer of key (already saved by the first
// page): the shipping fields as typed, the salesperson trimmed (added to the
// `SalesPerson` list when new) and the notes. False when the customer cannot
// be loaded or written (nothing stored).
[[nodiscard]] bool SaveCustomerOther(const LProfile* pProfile, const char* key, const LCustomerOtherFields& entered);

// Removes the customers of the keys; history lines keep their names. Returns
// the number removed.
i32 DeleteCustomers(const LProfile* pProfile, const char* const* keys, i32 count);

// Writes the mail-merge file of the customers of the keys (keys without a
// record are left out). False when the file could not be opened (message
// holds the text to show) or a write failed.
[[nodiscard]] bool ExportCustomersCsv(const LProfile* pProfile, const char* path, const char* const* keys, i32 count,
                                      char message[kLTextSize]);
