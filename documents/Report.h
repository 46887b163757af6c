#pragma once

#include "documents/ReportData.h"
#include "documents/ReportItemLine.h"
#include "foundation/LTypes.h"

class LProfile;
struct StockScanOptions;
struct StockScanTotals;

// A report: its table with the texts of its head (title, print title,
// subtitle and up to five labelled summary lines). A derived report keeps its
// selection texts by pointer (the caller keeps them alive), reads the
// business's data once in Generate, and is then only read by the report
// view, the renderers and the downloads.
class Report {
 public:
  static constexpr int kSummaryLines = 5;

  ReportData table;
  u8 bPictureCatalogue = 0;  // printed as a picture catalogue instead of a table
  u8 bLandscape = 0;         // printed and saved on landscape pages
  char title[kLTextSize] = {};
  char printTitle[kLTextSize] = {};
  char subtitle[kLTextSize] = {};
  char summaryLabels[kSummaryLines][kLTextSize] = {};
  char summaryValues[kSummaryLines][kLTextSize] = {};

  Report(LProfile* profile, const ReportColumn* columns);
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;
  virtual ~Report() = default;

  // Fills the table and the head texts from the business's data; called once.
  virtual void Generate() = 0;

  // Sets title and print title to the same text.
  void SetTitles(const char* text);
  // Sets summary line index (0-4).
  void SetSummary(int index, const char* label, const char* value);

 protected:
  // The working item lines of the inventory reports, in item code order,
  // freed with the report.
  ReportItemLine* itemLines = nullptr;

  // The opening of an inventory report's Generate: reads the business's items
  // as the options say into itemLines, in item code order, and returns the
  // grand totals over them.
  StockScanTotals ScanItemLines(const StockScanOptions& options);

 private:
  ReportItemLineList itemLineStore_;  // owns itemLines
};

// What a renderer or a download receives; neither pointer is owned.
struct ReportJob {
  LProfile* profile = nullptr;
  Report* report = nullptr;
  u8 landscape = 0;
};

// "All": the selection value that means no restriction (compared exactly).
inline constexpr char kReportAll[] = "All";
[[nodiscard]] bool IsReportAll(const char* selection);
