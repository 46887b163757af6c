#pragma once

#include "documents/SalesReport.h"
#include "foundation/LTypes.h"
#include "gui/LDialog.h"

class LProfile;
class QWidget;
struct LReportChoice;

// The small dialogs that ask what a report should cover before it is built:
// a location with a category and sub-category, a category with a
// sub-category (the picture report), a supplier, and a date range. Each
// checks the choice against the business's records (CheckReportChoice) and
// keeps itself open with a tip at the box that names what is not there; OK
// copies the choice to the caller's 260-byte buffers. Nothing is written
// anywhere and nothing is remembered between runs.

// Location, category and sub-category; "All" means no restriction, the
// sub-category may be empty.
class ReportLocationCategoryDialog : public LDialog {
 public:
  [[nodiscard]] static bool Run(LProfile* profile, QWidget* parent, char location[kLTextSize],
                                char category[kLTextSize], char subCategory[kLTextSize]);

  static constexpr i32 kLocationId = 101;
  static constexpr i32 kCategoryId = 103;
  static constexpr i32 kSubCategoryId = 105;

  void OnCreate() override;
  bool OnOK() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

 protected:
  ReportLocationCategoryDialog(LProfile* profile, bool bWithLocation);
  // Refills the sub-category box after the category box changed.
  void FillSubcategories();
  bool Check(LReportChoice* choice);

  LProfile* pProfile;
  bool bWithLocation;
  char* pLocation = nullptr;
  char* pCategory = nullptr;
  char* pSubCategory = nullptr;
  i32 iCategoryId;
  i32 iSubCategoryId;
};

// Category and sub-category of the picture report (boxes 101 and 103).
class ReportCategoryDialog : public ReportLocationCategoryDialog {
 public:
  [[nodiscard]] static bool Run(LProfile* profile, QWidget* parent, char category[kLTextSize],
                                char subCategory[kLTextSize]);

  static constexpr i32 kCategoryBoxId = 101;
  static constexpr i32 kSubCategoryBoxId = 103;

  void OnHelp() override;

 private:
  explicit ReportCategoryDialog(LProfile* profile) : ReportLocationCategoryDialog(profile, false) {}
};

// One supplier, typed or chosen (the list in the store's order, no "All").
class ReportSupplierDialog : public LDialog {
 public:
  [[nodiscard]] static bool Run(LProfile* profile, QWidget* parent, char supplier[kLTextSize]);

  static constexpr i32 kSupplierId = 101;

  void OnCreate() override;
  bool OnOK() override;
  void OnHelp() override;

 private:
  explicit ReportSupplierDialog(LProfile* profile) : pProfile(profile) {}
  LProfile* pProfile;
  char* pSupplier = nullptr;
};

// A date range: from 00:00:00 of the start date to 23:59:59 of the end date.
class ReportSalesDialog : public LDialog {
 public:
  [[nodiscard]] static bool Run(LProfile* profile, QWidget* parent, SalesReportPeriod* out);

  static constexpr i32 kStartId = 102;
  static constexpr i32 kEndId = 104;

  void OnCreate() override;
  bool OnOK() override;
  void OnHelp() override;

 private:
  explicit ReportSalesDialog(LProfile* profile) : pProfile(profile) {}
  LProfile* pProfile;
  SalesReportPeriod* pPeriod = nullptr;
};

// The day of a time as "%.4d-%.2d-%.2d" (local time).
void ReportDayText(i64 time, char out[kLTextSize]);
