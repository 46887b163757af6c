#pragma once

#include "documents/Report.h"

// Stock by location and category: one line per item (its total quantity for
// location "All", else its stock at the location), optionally restricted to
// a category and sub-category.
class LocationCategoryReport : public Report {
 public:
  LocationCategoryReport(LProfile* profile, const char* location, const char* category, const char* subCategory);
  void Generate() override;

 private:
  const char* pszLocation;
  const char* pszCategory;
  const char* pszSubCategory;
};
