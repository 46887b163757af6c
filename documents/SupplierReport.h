#pragma once

#include "documents/Report.h"

// Stock of the items whose default supplier is the one chosen ("All": every
// item), one line per stock row, with line totals and their sum at five digits.
class SupplierReport : public Report {
 public:
  SupplierReport(LProfile* profile, const char* supplier);
  void Generate() override;

 private:
  const char* pszSupplier;
};
