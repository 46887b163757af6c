#pragma once

#include "documents/Report.h"

// Stock at one location (or every item's total for "All"), sorted by item code.
class LocationReport : public Report {
 public:
  LocationReport(LProfile* profile, const char* location);
  void Generate() override;

 private:
  const char* pszLocation;
};
