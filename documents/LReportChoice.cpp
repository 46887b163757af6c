/*
 * Turns a choice into a generated report. BuildReport copies the choice into the result, works out
 * the sales period from its day texts, runs the desktop checks when the desktop asks, then picks
 * the report class, orientation and file name by kind and calls Generate. CheckReportChoice runs
 * the same checks without building anything. The reports are given the texts of the copy, so they
 * do not depend on the caller's choice once BuildReport returns.
 */
#include "documents/LReportChoice.h"

#include <cstring>

#include "documents/BackorderReport.h"
#include "documents/CategoryReport.h"
#include "documents/ImageCategoryReport.h"
#include "documents/InventoryReport.h"
#include "documents/LocationCategoryReport.h"
#include "documents/LocationReport.h"
#include "documents/LowLevelStockReport.h"
#include "documents/SupplierReport.h"
#include "foundation/LCsvLine.h"
#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "purchasing/LSuppliers.h"

namespace {

// The category's `Subcategory` list holds the name (exact comparison).
bool HasSubcategory(const LRecord& category, const char* name) {
  // The sub-categories are one CSV line in the category record. Begin already loads the first
  // field, so the loop compares before it advances.
  LStringLong list;
  LCategoryView(category).Subcategories(&list);
  LCsvLine cursor;
  for (cursor.Begin(list.c_str()); !cursor.bAtEnd; cursor.NextField()) {
    if (std::strcmp(cursor.field.c_str(), name) == 0) return true;
  }
  return false;
}

// Returns false whatever it is given, so that a check can set the refusal and fail in one
// statement.
bool Refuse(LRefusal* refusal, const char* message, const char* field) {
  refusal->Set(message, field);
  return false;
}

bool CheckCategory(LProfile* pProfile, const LReportChoice& choice, LRefusal* refusal) {
  // With "All" there is no single category record to look in, so a sub-category given beside it is
  // not checked either.
  if (IsReportAll(choice.szCategory)) return true;
  LRecord category;
  if (!FindCategoryByName(pProfile->TablePath(kTableCategories), &category, choice.szCategory)) {
    return Refuse(refusal, kReportCategoryNotFound, kReportFieldCategory);
  }
  // An empty sub-category and "All" both mean no restriction and pass once the category itself is
  // found.
  if (choice.szSubCategory[0] == 0 || IsReportAll(choice.szSubCategory)) return true;
  if (!HasSubcategory(category, choice.szSubCategory)) {
    return Refuse(refusal, kReportSubcategoryNotFound, kReportFieldSubcategory);
  }
  return true;
}

// The checks of the desktop's report dialogs.
bool CheckDesktopChoice(LProfile* pProfile, const LReportChoice& choice, const SalesReportPeriod& period,
                        LRefusal* refusal) {
  switch (choice.kind) {
    case LReportKind::kLocationCategory: {
      LRecord location;
      // The location is checked before the category, so when both are unknown the refusal names
      // the location.
      if (!IsReportAll(choice.szLocation) &&
          !FindLocationByName(pProfile->TablePath(kTableLocations), &location, choice.szLocation)) {
        return Refuse(refusal, kReportLocationNotFound, kReportFieldLocation);
      }
      return CheckCategory(pProfile, choice, refusal);
    }
    case LReportKind::kImageCategory:
      return CheckCategory(pProfile, choice, refusal);
    case LReportKind::kSupplier: {
      LRecord supplier;
      // "All" has no exemption here, unlike location and category: it is looked up like any other
      // supplier name.
      if (!FindSupplierByName(pProfile->TablePath(kTableSuppliers), &supplier, choice.szSupplier)) {
        return Refuse(refusal, kReportSupplierNotFound, kReportFieldSupplier);
      }
      return true;
    }
    case LReportKind::kSales:
      // Equal days pass, because the start is taken at 00:00:00 and the end at 23:59:59 of the
      // same day.
      if (period.start > period.end) return Refuse(refusal, kReportPeriodReversed, kReportFieldStart);
      return true;
    case LReportKind::kInventory:
    case LReportKind::kLowLevelStock:
    case LReportKind::kBackorder:
      return true;
  }
  return true;
}

// The number of records in a table, counted up to two.
int CountUpToTwo(const char* tablePath) {
  // The caller only needs to tell exactly one record from none or several, so the walk ends at the
  // second record instead of reading the whole table.
  LRecord record;
  std::unique_ptr<LRecordEnumerator> walk(LRecordTable::Enumerate(tablePath, &record));
  int count = 0;
  while (record.IsBound() && count < 2) {
    ++count;
    walk->Next(&record);
  }
  // After a stop at two the record is still bound. It is released while the enumerator still
  // exists; left to the end of the function, the enumerator would be destroyed first, being
  // declared later.
  record.Release();
  return count;
}

void BuildLocationCategory(LProfile* pProfile, LBuiltReport* out) {
  const LReportChoice& c = out->choice;
  // Location "Shop" with category "All" takes the first branch, where the sub-category is not
  // used; "All" with "Tools" takes the second; "Shop" with "Tools", or "All" twice, takes the
  // last.
  if (!IsReportAll(c.szLocation) && IsReportAll(c.szCategory)) {
    out->report = std::make_unique<LocationReport>(pProfile, c.szLocation);
  } else if (!IsReportAll(c.szCategory) && IsReportAll(c.szLocation)) {
    out->report = std::make_unique<CategoryReport>(pProfile, c.szCategory, c.szSubCategory);
  } else {
    out->report = std::make_unique<LocationCategoryReport>(pProfile, c.szLocation, c.szCategory, c.szSubCategory);
  }
  out->bLandscape = true;
  // The name carries both selections whichever class was built, for example "Cat_All_Loc_Shop" for
  // a location report.
  LFormatToBuffer(out->szBaseName, sizeof out->szBaseName, "Cat_%s_Loc_%s", c.szCategory, c.szLocation);
}

// Leaves the orientation alone: BuildReport reads it from the report after generating, for the
// inventory report built here too.
void BuildSupplier(LProfile* pProfile, LReportAsker asker, LBuiltReport* out) {
  const LReportChoice& c = out->choice;
  if (asker == LReportAsker::kBrowser && IsReportAll(c.szSupplier)) {
    // An empty table counts 0 and so does not pass as a single location; only exactly one record
    // does.
    const bool bSingleLocation = CountUpToTwo(pProfile->TablePath(kTableLocations)) == 1;
    const bool bSingleCategory = CountUpToTwo(pProfile->TablePath(kTableCategories)) == 1;
    out->report = std::make_unique<InventoryReport>(pProfile, bSingleLocation, bSingleCategory);
  } else {
    out->report = std::make_unique<SupplierReport>(pProfile, c.szSupplier);
  }
  // The inventory report that stands in for "All" is also named from the choice, as
  // "Supplier_All".
  LFormatToBuffer(out->szBaseName, sizeof out->szBaseName, "Supplier_%s", c.szSupplier);
}

}  // namespace

namespace {

// The day texts hold no time, so the times are added here: 2024-03-01 to 2024-03-31 runs from
// 00:00:00 on the 1st to 23:59:59 on the 31st, which takes in the whole last day.
SalesReportPeriod PeriodOf(const LReportChoice& choice) {
  LDateTime start, end;
  start.ParseDateTime(choice.szStart, "00:00:00");
  end.ParseDateTime(choice.szEnd, "23:59:59");
  return SalesReportPeriod{start.iTime, end.iTime};
}

}  // namespace

bool CheckReportChoice(LProfile* pProfile, const LReportChoice& choice, LRefusal* refusal) {
  return CheckDesktopChoice(pProfile, choice, PeriodOf(choice), refusal);
}

bool BuildReport(LProfile* pProfile, const LReportChoice& choice, LReportAsker asker, LBuiltReport* out,
                 LRefusal* refusal) {
  // An earlier report in out goes first, since it may point at the choice and period overwritten
  // next. After a refusal out therefore holds the new choice and period but no report.
  out->report.reset();
  out->choice = choice;
  out->period = PeriodOf(choice);
  if (asker == LReportAsker::kDesktop && !CheckDesktopChoice(pProfile, choice, out->period, refusal)) return false;

  // The reports must get their texts from this copy and not from the parameter, because they keep
  // pointers to them.
  const LReportChoice& c = out->choice;
  // Reports that choose their own orientation are printed in it.
  const bool bOwnOrientation = c.kind == LReportKind::kLowLevelStock || c.kind == LReportKind::kSupplier;
  switch (c.kind) {
    case LReportKind::kInventory:
      out->report = std::make_unique<InventoryReport>(pProfile, false, false);
      out->bLandscape = true;
      LFormatToBuffer(out->szBaseName, sizeof out->szBaseName, "%s", "inventory");
      break;
    case LReportKind::kLocationCategory:
      BuildLocationCategory(pProfile, out);
      break;
    case LReportKind::kLowLevelStock:
      out->report = std::make_unique<LowLevelStockReport>(pProfile);
      LFormatToBuffer(out->szBaseName, sizeof out->szBaseName, "%s", "lowLevel");
      break;
    case LReportKind::kImageCategory:
      out->report = std::make_unique<ImageCategoryReport>(pProfile, c.szCategory, c.szSubCategory);
      out->bLandscape = false;
      LFormatToBuffer(out->szBaseName, sizeof out->szBaseName, "ImagesByCategory_%s", c.szCategory);
      break;
    case LReportKind::kSupplier:
      BuildSupplier(pProfile, asker, out);
      break;
    case LReportKind::kBackorder:
      out->report = std::make_unique<BackorderReport>(pProfile);
      out->bLandscape = true;
      LFormatToBuffer(out->szBaseName, sizeof out->szBaseName, "%s", "backOrder");
      break;
    case LReportKind::kSales:
      // The period is passed by address from out for the same reason: a local one would be gone
      // when this function returns.
      out->report = std::make_unique<SalesReport>(pProfile, &out->period);
      out->bLandscape = true;
      LFormatToBuffer(out->szBaseName, sizeof out->szBaseName, "Start_%s_End_%s", c.szStart, c.szEnd);
      break;
  }
  out->report->Generate();
  // Read after Generate, so a value set in the constructor or in Generate counts. The low level
  // stock report leaves the flag at 0 and is therefore not landscape.
  if (bOwnOrientation) out->bLandscape = out->report->bLandscape != 0;
  return true;
}
