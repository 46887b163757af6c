#pragma once

#include "documents/Report.h"

// Stock of one category (and sub-category): one line per stock row, sorted
// by item code.
class CategoryReport : public Report {
 public:
  CategoryReport(LProfile* profile, const char* category, const char* subCategory);
  void Generate() override;

 private:
  const char* pszCategory;
  const char* pszSubCategory;
};
