#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"

class LProfile;

// The rows of the supplier and customer list windows, in store order. Line
// breaks of multi-line texts (CR LF, CR or LF) are shown as one blank.
struct LSupplierListRow {
  std::string key, name, address, phone;
};
void ListSupplierRows(const LProfile* pProfile, std::vector<LSupplierListRow>* out);

struct LCustomerListRow {
  std::string name, notes;
};
void ListCustomerRows(const LProfile* pProfile, std::vector<LCustomerListRow>* out);

// The key of the first supplier whose Name equals name ignoring case; ""
// when none does.
void FindSupplierKeyByName(const LProfile* pProfile, const char* name, char key[kLTextSize]);
