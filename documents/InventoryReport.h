#pragma once

#include "documents/Report.h"

// The whole inventory: one line per stock row of every item, sorted by item
// code. The Location and Category columns are left out when the business has
// only one location, respectively one category.
class InventoryReport : public Report {
 public:
  InventoryReport(LProfile* profile, bool bSingleLocation, bool bSingleCategory);
  void Generate() override;

 private:
  bool bSingleLocation_;
  bool bSingleCategory_;
};
