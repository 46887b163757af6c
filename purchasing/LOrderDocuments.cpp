/*
 * Prepares what is needed to send or save an order: the paper code, the e-mail subject and body,
 * the PDF name and path, and the supplier's contact. The texts combine the caller's values with
 * settings records. Reading and storing a contact both go from the order key to its supplier key
 * through OrderSupplierKey, and both pick the field through ContactField, so they stay on the same
 * field.
 */
#include "purchasing/LOrderDocuments.h"

#include "foundation/LFormat.h"
#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCompanyRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LOrderSettingsRecord.h"
#include "inventory/LProfile.h"
#include "purchasing/LSuppliers.h"
#include "purchasing/POrderRecord.h"

namespace {

const char* ContactField(LSupplierContact which) {
  return which == LSupplierContact::kEmail ? kSupplierEmail : kSupplierFax;
}

// The supplier key of the order of that key; false when there is no such order.
bool OrderSupplierKey(const LProfile* pProfile, const char* orderKey, char out[kLTextSize]) {
  out[0] = 0;
  LRecord order;
  if (!orderKey || !*orderKey || !FindOrderRecord(pProfile, &order, orderKey)) return false;
  order.GetString(kOrderSupplier, "", out);
  // An order without a supplier gives false as well, so callers never go on with an empty supplier
  // key.
  return out[0] != 0;
}

}  // namespace

i32 GetDocumentPaperCode(const LProfile* pProfile) {
  LRecord options;
  OpenMiscRecord(pProfile, kMiscOptions, &options);
  const i32 paper = options.GetInt(kOptionsPaperSize, 0);
  if (paper == 23) return 3;
  return paper == 1 || paper == 2 ? paper : 0;
}

void BuildOrderEmailText(const LProfile* pProfile, const char* orderNumber, const char* note, char subject[kLTextSize],
                         LStringLong* body) {
  LRecord order;
  OpenMiscRecord(pProfile, kMiscOrder, &order);
  char title[kLTextSize];
  LOrderSettingsView(order).Title(kDefaultOrderTitle, title);
  LRecord company;
  OpenMiscRecord(pProfile, kMiscCompany, &company);
  char name[kLTextSize];
  LCompanyView(company).Name(name);
  LFormatToBuffer(subject, kLTextSize, "%s %s %s", title, orderNumber, name);
  // AppendFormat adds to what is already there, so without a note any earlier content of body
  // would stay in front of the sentence.
  body->Clear();
  if (note && *note) body->Format("%s\r\n\r\n", note);
  body->AppendFormat(
      "%s %s %s is attached to this email.\r\n\r\nThis order has been generated automatically by Kestrova Stock "
      "Manager. Please contact the sender if you have any questions about it.",
      name, title, orderNumber);
}

// The key goes in as it is; file system cleaning happens in MakeOrderPdfPath.
void MakeOrderPdfName(const char* orderKey, char out[kLTextSize]) {
  LFormatToBuffer(out, kLTextSize, "Order# %s", orderKey);
}

bool MakeOrderPdfPath(const char* folder, const char* nameText, const char* orderKey, char out[kLTextSize]) {
  char name[kLTextSize];
  LFormatToBuffer(name, sizeof name, "%s %s", nameText, orderKey);
  char clean[kLTextSize];
  // Only the name is cleaned, before it is joined to the folder, so a slash in it cannot point to
  // another folder: "A/B" with key 12 becomes "AB 12.pdf". If nothing is left, out is emptied.
  if (!LSanitizeFileName(name, clean)) {
    out[0] = 0;
    return false;
  }
  LPathJoin(out, folder, clean, ".pdf");
  return true;
}

void GetOrderSupplierContact(const LProfile* pProfile, const char* orderKey, LSupplierContact which,
                             char out[kLTextSize]) {
  char supplierKey[kLTextSize];
  LRecord supplier;
  // The supplier is opened only if the order gave a key; either failure leaves out empty.
  if (!OrderSupplierKey(pProfile, orderKey, supplierKey) ||
      !supplier.Open(pProfile->TablePath(kTableSuppliers), supplierKey)) {
    out[0] = 0;
    return;
  }
  supplier.GetString(ContactField(which), "", out);
}

bool StoreOrderSupplierContact(const LProfile* pProfile, const char* orderKey, LSupplierContact which,
                               const char* value) {
  char supplierKey[kLTextSize];
  if (!OrderSupplierKey(pProfile, orderKey, supplierKey)) return false;
  // With bCreate false, a supplier that no longer exists is not created anew. Only the chosen
  // contact field is set, and a null value is stored as an empty text.
  return LRecordTable::Update(pProfile->TablePath(kTableSuppliers), supplierKey, /*bCreate=*/false,
                              [&](LRecord* pSupplier) {
                                pSupplier->SetString(ContactField(which), value ? value : "");
                                return true;
                              });
}
