#pragma once

#include "documents/Report.h"

// Items of a category with their pictures, printed as a picture catalogue.
// Each row carries the picture path as a seventh cell without a column.
class ImageCategoryReport : public Report {
 public:
  ImageCategoryReport(LProfile* profile, const char* category, const char* subCategory);
  void Generate() override;

 private:
  const char* pszCategory;
  const char* pszSubCategory;
};
