#pragma once

#include "documents/Report.h"

// Stock rows at or below their warning level (with an ideal level set), in
// item code order.
class LowLevelStockReport : public Report {
 public:
  explicit LowLevelStockReport(LProfile* profile);
  void Generate() override;
};
