#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "purchasing/LPartnerCommon.h"
#include "purchasing/LSupplierRecord.h"

class LJobContext;
class LProfile;
class LRecord;
struct LRefusal;

// The suppliers of a business: records of `Suppliers` under the record
// store's automatic number keys. Orders name a supplier by key; items
// (`Supplier`) and receive history lines name it by its `Name`, which is
// unique ignoring case. A rename is carried into those items and history
// lines, so reports and low-stock ordering keep finding the supplier.

// Inputs of the supplier sheet that refusals point at.
inline constexpr i32 kSupplierNameControl = 27600;
inline constexpr i32 kSupplierEmailControl = 27615;

inline constexpr char kSupplierNameMissing[] = "Please enter the supplier name.";
inline constexpr char kSupplierNameTakenOnEdit[] = "A supplier with this name already exists.";
inline constexpr char kSupplierNameTakenOnAdd[] = "A supplier with the same name already exists.";
// The supplier sheet's refusals and the browser supplier form's.
inline constexpr LPartnerTexts kSupplierSheetTexts = {kSupplierNameMissing, kPartnerEmailInvalid,
                                                      kSupplierNameTakenOnEdit, kSupplierNameTakenOnAdd, nullptr};
inline constexpr LPartnerTexts kSupplierWebTexts = {
    "Enter a supplier name.", kPartnerWebEmailInvalid, kSupplierNameTakenOnEdit,
    "There is another supplier with the same name already exists.", "This supplier no longer exists."};
inline constexpr char kSupplierDeleteTitle[] = "Delete Suppliers";
inline constexpr char kSupplierDeleteQuestion[] = "Are you sure you want to delete the selected supplier(s)?";
inline constexpr char kSupplierDeleteRefused[] =
    "You can not delete Supplier %s because it may be referenced by orders";
inline constexpr char kSupplierWebDeleteRefused[] = "You can not delete Supplier %s because it is referenced by orders";
inline constexpr char kSupplierNoEmailTitle[] = "No Email Address";
inline constexpr char kSupplierNoEmail[] =
    "This supplier has not had an email address set. Please click Edit and enter the email address for this "
    "supplier.";
inline constexpr char kSupplierExportNoSelection[] = "Please select the suppliers to export";

// What the supplier sheet holds, as typed.
struct LSupplierFields {
  char szName[kLTextSize] = {};
  char szContact[kLTextSize] = {};
  char szContactFirst[kLTextSize] = {};
  LStringLong address;
  char szPhone[kLTextSize] = {};
  char szPhone2[kLTextSize] = {};
  char szFax[kLTextSize] = {};
  char szEmail[kLTextSize] = {};
};

// Loads the first supplier, in table order, whose Name equals name ignoring
// case; an empty name finds nothing (out is then released).
[[nodiscard]] bool FindSupplierByName(const char* suppliersTable, LRecord* out, const char* name);

// Reads a supplier record into fields (all of them, address whole).
void ReadSupplierFields(const LRecord& supplier, LSupplierFields* fields);

// Adds a supplier (key "") or changes the one of that key. The name, phones,
// fax, contacts and e-mail are trimmed of blanks, the address is kept as
// typed. Refused: an empty name, an e-mail list that is not valid, a name
// another supplier has (ignoring case; a change of letter case alone is
// allowed), a key whose record is gone (see LPartnerTexts); texts word the
// refusals. The check and the write are made under the table's names lock, so
// two processes cannot add the same name at once. A new name is first carried
// into every item and receive history line that names the old one exactly;
// job may stop that (kCancelled, all put back). On kSaved key holds the key.
[[nodiscard]] LPartnerSave SaveSupplier(const LProfile* pProfile, LJobContext* job, char key[kLTextSize],
                                        const LSupplierFields& entered, const LPartnerTexts& texts, LRefusal* refusal);

// The supplier of that name ignoring case, or a new one of that name (trimmed)
// when there is none; its key goes to key, and *pCreated (when given) tells
// whether it is new. False for an empty name or when the new record could not
// be written. Used where a supplier box takes a new name.
[[nodiscard]] bool FindOrAddSupplier(const LProfile* pProfile, const char* name, char key[kLTextSize],
                                     bool* pCreated = nullptr);

// Rewrites every receive history day file so that lines naming oldName
// (exactly) as their supplier name newName. 0 done; 1 stopped by the job, 2 a
// file that could not be rewritten: then the files already rewritten are put back.
[[nodiscard]] int RenameSupplierInHistory(LJobContext* job, const LProfile* pProfile, const char* oldName,
                                          const char* newName);

// True when a recorded, draft or recurring order names a supplier of that
// name (exactly) or refers to the supplier key.
[[nodiscard]] bool SupplierReferencedByOrders(const LProfile* pProfile, const char* supplierKey,
                                              const char* supplierName);

// Deletes the suppliers of the keys in order and stops at the first one that
// orders still refer to: the refusal then holds refusedText ("%s" the
// supplier's name; the desktop list and the browser list word it differently)
// and its row the key's index. Deleted suppliers stay deleted. Returns the
// number deleted.
i32 DeleteSuppliers(const LProfile* pProfile, const char* const* keys, i32 count, const char* refusedText,
                    LRefusal* refusal);

// Writes the mail-merge file of the suppliers of the keys (keys without a
// record are left out). False when the file could not be opened (message holds
// the text to show) or a write failed.
[[nodiscard]] bool ExportSuppliersCsv(const LProfile* pProfile, const char* path, const char* const* keys, i32 count,
                                      char message[kLTextSize]);

// The fields an import file gives, as bits (the name is always given).
inline constexpr u32 kImportSupplierContact = 1u << 1;
inline constexpr u32 kImportSupplierContactFirst = 1u << 2;
inline constexpr u32 kImportSupplierAddress = 1u << 3;
inline constexpr u32 kImportSupplierPhone = 1u << 4;
inline constexpr u32 kImportSupplierPhone2 = 1u << 5;
inline constexpr u32 kImportSupplierFax = 1u << 6;
inline constexpr u32 kImportSupplierEmail = 1u << 7;
inline constexpr u32 kImportSupplierAllFields = 0xff;

// Stores one supplier read from an import file: the supplier of that name
// (ignoring case) or a new record gets the name and the given fields, each
// trimmed (the address of any length, the others cut to 259 characters);
// fields not given keep their stored values. False for an empty name
// (nothing stored) or a failed write.
[[nodiscard]] bool StoreImportedSupplier(const LProfile* pProfile, const LSupplierFields& fields,
                                         u32 givenFields = kImportSupplierAllFields);
