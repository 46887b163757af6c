#pragma once

#include "documents/Report.h"

// What is still to be received: the open lines of recorded purchase orders
// that are not received, then every line of the recurring templates.
class BackorderReport : public Report {
 public:
  explicit BackorderReport(LProfile* profile);
  void Generate() override;

 private:
  void AddOrderRows(const char* tablePath, bool bRecurring);
};
