/*
 * Builds the rows of the partner list windows by walking a business table and copying each
 * record's texts into strings the rows own. Texts that may span lines go through OneLine, the
 * short supplier fields through Field. The supplier search copies its key out, since the record it
 * was found in ends with the function.
 */
#include "purchasing/LPartnerLists.h"

#include "foundation/LRecord.h"
#include "foundation/LRecordRange.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCustomerRecord.h"
#include "inventory/LProfile.h"
#include "purchasing/LSupplierRecord.h"
#include "purchasing/LSuppliers.h"

namespace {

std::string OneLine(const LRecord& record, const char* field) {
  LStringLong text;
  record.GetStringLong(field, "", &text);
  std::string line;
  const char* p = text.c_str();
  while (*p) {
    if (*p == '\r' || *p == '\n') {
      const char first = *p++;
      // Only a different second break character joins the first: CR LF gives one blank, LF LF
      // gives two.
      if ((*p == '\r' || *p == '\n') && *p != first) ++p;
      line += ' ';
      continue;
    }
    line += *p++;
  }
  return line;
}

std::string Field(const LRecord& record, const char* field) {
  char text[kLTextSize];
  record.GetString(field, "", text);
  return text;
}

}  // namespace

void ListSupplierRows(const LProfile* pProfile, std::vector<LSupplierListRow>* out) {
  out->clear();
  for (const LRecord& supplier : LRecordRange(pProfile->TablePath(kTableSuppliers))) {
    out->push_back({supplier.Key(), Field(supplier, kSupplierName), OneLine(supplier, kSupplierAddress),
                    Field(supplier, kSupplierPhone)});
  }
}

void ListCustomerRows(const LProfile* pProfile, std::vector<LCustomerListRow>* out) {
  out->clear();
  for (const LRecord& customer : LRecordRange(pProfile->TablePath(kTableCustomers))) {
    out->push_back({customer.Key(), OneLine(customer, kCustomerNotes)});
  }
}

void FindSupplierKeyByName(const LProfile* pProfile, const char* name, char key[kLTextSize]) {
  // Cleared first, so a search that finds nothing does not leave the caller's old text.
  key[0] = 0;
  LRecord supplier;
  if (FindSupplierByName(pProfile->TablePath(kTableSuppliers), &supplier, name)) {
    LStrCopyN(key, supplier.Key(), kLTextSize);
  }
}
