#pragma once

#include <memory>

#include "documents/Report.h"
#include "documents/SalesReport.h"
#include "foundation/LTypes.h"

class LProfile;
struct LRefusal;

// What a person asks a report of, and the one operation that turns that into
// the generated report. The desktop's report commands and the browser's
// report pages both build their reports here, so a choice means the same
// wherever it is made.

enum class LReportKind : u8 {
  kInventory,         // every item
  kLocationCategory,  // location, category and sub-category ("All" for any)
  kLowLevelStock,
  kImageCategory,  // category and sub-category, as a picture catalogue
  kSupplier,       // the items of one default supplier
  kBackorder,      // orders not yet received
  kSales,          // the sales of a period
};

struct LReportChoice {
  LReportKind kind = LReportKind::kInventory;
  char szLocation[kLTextSize] = {};     // a location name or "All"
  char szCategory[kLTextSize] = {};     // a category name or "All"
  char szSubCategory[kLTextSize] = {};  // a sub-category name, "All" or "" for any
  char szSupplier[kLTextSize] = {};
  char szStart[kLTextSize] = {};  // first and last day of the sales period, "%.4d-%.2d-%.2d"
  char szEnd[kLTextSize] = {};
};

// Where the choice was made. The desktop's dialogs check a choice against the
// business's records and refuse what they cannot find; their supplier list
// has no "All". The browser's forms send what was stored in the session, so a
// stale choice is built as it stands (and selects nothing), and the supplier
// "All" there asks for the whole inventory.
enum class LReportAsker : u8 { kDesktop, kBrowser };

// Refusals of a desktop choice and the fields they name.
inline constexpr char kReportLocationNotFound[] = "Location not found. Please check the name and try again.";
inline constexpr char kReportCategoryNotFound[] = "Category not found. Please check the name and try again.";
inline constexpr char kReportSubcategoryNotFound[] = "Subcategory not found. Please check the name and try again.";
inline constexpr char kReportSupplierNotFound[] = "Supplier not found. Please check the name and try again.";
inline constexpr char kReportPeriodReversed[] = "Start date should not be later than end date.";
inline constexpr char kReportFieldLocation[] = "location";
inline constexpr char kReportFieldCategory[] = "category";
inline constexpr char kReportFieldSubcategory[] = "subcategory";
inline constexpr char kReportFieldSupplier[] = "supplier";
inline constexpr char kReportFieldStart[] = "start";

// A generated report with the choice it was built from (the report reads its
// selection texts from there, so this stays where it was filled).
struct LBuiltReport {
  LBuiltReport() = default;
  LBuiltReport(const LBuiltReport&) = delete;
  LBuiltReport& operator=(const LBuiltReport&) = delete;

  LReportChoice choice;
  SalesReportPeriod period;
  std::unique_ptr<Report> report;
  bool bLandscape = false;           // the orientation its document is made in
  char szBaseName[kLTextSize] = {};  // the name its file is offered under, without ".pdf"
};

// Builds and generates the report of the choice into out. Location and
// category: both "All" or both chosen give the location-and-category report,
// only a location the location report, only a category the category report.
// Supplier: the supplier's report; from the browser, "All" gives the
// inventory report (one location or one category in the business leaves out
// that column). Sales: from 00:00:00 of the first day to 23:59:59 of the last.
// False, with the refusal set and nothing built, for a desktop choice naming a
// location (ignoring case), category, sub-category or supplier (ignoring case)
// that is not there, or a period that ends before it starts.
[[nodiscard]] bool BuildReport(LProfile* pProfile, const LReportChoice& choice, LReportAsker asker, LBuiltReport* out,
                               LRefusal* refusal);

// The desktop dialogs' check of a choice alone, as BuildReport makes it for
// the desktop: false with the refusal (message and field) when the choice
// names what is not there, or a sales period that ends before it starts.
[[nodiscard]] bool CheckReportChoice(LProfile* pProfile, const LReportChoice& choice, LRefusal* refusal);
