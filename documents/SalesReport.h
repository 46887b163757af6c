#pragma once

#include "documents/Report.h"

// A sales period: start at 00:00:00 of the first day, end at 23:59:59 of the
// last day (seconds since 1970, local time).
struct SalesReportPeriod {
  i64 start = 0;
  i64 end = 0;
};

// What each item sold in the period set against what the sold quantity costs
// now: one row per item with its gross profit, and the total profit. Read
// from the sales history day files; stock written off ("Damaged/lost") is not
// a sale.
class SalesReport : public Report {
 public:
  SalesReport(LProfile* profile, const SalesReportPeriod* period);
  void Generate() override;

 private:
  const SalesReportPeriod* pPeriod;
};

// The noon of every calendar day the period touches, in order: the walk the
// sales report reads its day files with. Each calendar day once, also across
// a change to or from daylight-saving time.
[[nodiscard]] i64 FirstSalesDay(i64 start);
[[nodiscard]] i64 NextSalesDay(i64 noon);
