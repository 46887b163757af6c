/*
 * Builds a profit table from daily sales files. The constructor writes only the titles and the
 * period line; Generate reads the day files into per-item sums, then looks up each item's present
 * cost, adds a row with its profit, and closes with the total. Sums are held at five digits so
 * that amounts recorded with different digit counts can be added. The period is kept as a pointer,
 * so it must still exist when Generate runs.
 */
#include "documents/SalesReport.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "documents/StockReportScan.h"
#include "foundation/LCsvFile.h"
#include "foundation/LCsvLine.h"
#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LDateFormat.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "purchasing/POrderRecord.h"

namespace {

const ReportColumn kColumns[] = {
    {"Item", 9, 0, true},           {"Quantity", 9, 0, false},
    {"Cost Value", 16, 1, false},   {"Price Value", 11, 1, false},
    {"Total Cost", 20, 1, false},   {"Total Sales", 20, 1, false},
    {"Gross Profit", 20, 1, false}, kReportColumnEnd,
};

constexpr u32 kHistoryLockWaitMs = 5000;

// The ISO text is written to out first and then reformatted in place, so out is both source and
// target.
void FormatPeriodEnd(const LRecord& options, i64 time, char out[kLTextSize]) {
  LFormatDateIso(time, out);
  FormatPrintedDate(options, out, out);
}

// At 15:00:00 SecondsOfDay is 54000, so the result is t - 10800, noon of the same day.
i64 ToNoon(i64 t) {
  return t + 43200 - LDateTime(t).SecondsOfDay();
}

// Per item key: quantity sold and sales total at five digits.
struct SalesTotals {
  std::string key;
  double quantity = 0;
  LAmountSum sales5;
};

// The index stores positions, not pointers, because totals_ may move when it grows. For the same
// reason an entry returned by Find is good only until a later Find adds a key. All gives the
// entries in the order their keys first appeared.
class SalesAccumulator {
 public:
  SalesTotals* Find(const char* key) {
    auto found = index_.find(key);
    if (found != index_.end()) return &totals_[found->second];
    index_.emplace(key, totals_.size());
    totals_.push_back(SalesTotals{key, 0, LAmountSum()});
    return &totals_.back();
  }
  const std::vector<SalesTotals>& All() const { return totals_; }

 private:
  std::vector<SalesTotals> totals_;
  std::unordered_map<std::string, u64> index_;
};

void ReadSalesDay(const LProfile* pProfile, const char* date, SalesAccumulator* pTotals) {
  char path[kLTextSize];
  if (!SellHistoryPath(pProfile, path, date)) return;
  LHistoryCsvFile file;
  if (!file.Open(path, kHistoryLockWaitMs)) return;
  char quantity[kLTextSize], itemKey[kLTextSize], price[kLTextSize], location[kLTextSize];
  char customer[kLTextSize], total[kLTextSize];
  do {
    LCsvLine line;
    line.Begin(file.line);
    line.GetFields(quantity, itemKey, price, location, customer, total);
    // In a do-while loop continue goes to the condition, so NextLine still advances past the
    // skipped line.
    if (std::string_view(customer) == kDamagedLost) continue;
    u64 digits = 0;
    const i64 amount = ParseMoney(pProfile, total, &digits);
    SalesTotals* entry = pTotals->Find(itemKey);
    entry->sales5.Add(AmountTo5Digits(amount, static_cast<i32>(digits)));
    entry->quantity += ParseQuantity(pProfile, quantity);
  } while (file.NextLine());
}

}  // namespace

// A start at midnight is first moved two hours on, so that a clock change at 2 a.m. already lies
// behind and the seconds left to noon come out right: 00:00 becomes 02:00, then 36000 seconds
// more.
i64 FirstSalesDay(i64 start) {
  if (LDateTime(start).SecondsOfDay() < 7200) start += 7200;
  return ToNoon(start);
}

// Across a clock change 86400 seconds land on 11:00 or 13:00 of the next day; ToNoon brings that
// back to 12:00.
i64 NextSalesDay(i64 noon) {
  return ToNoon(noon + 86400);
}

SalesReport::SalesReport(LProfile* profile, const SalesReportPeriod* period)
    : Report(profile, kColumns), pPeriod(period) {
  SetTitles("Sales Report");
  LRecord options;
  OpenMiscRecord(profile, kMiscOptions, &options);
  char first[kLTextSize], last[kLTextSize];
  FormatPeriodEnd(options, period->start, first);
  FormatPeriodEnd(options, period->end, last);
  options.Release();
  if (std::string_view(first) != last) {
    LFormatToBuffer(table.filterLine, kLTextSize, "Report Period: %s to %s", first, last);
  } else {
    LFormatToBuffer(table.filterLine, kLTextSize, "Report Period: %s", first);
  }
}

void SalesReport::Generate() {
  LProfile* pProfile = table.profile;
  // Set before any AddRow, since a row takes its sort key when it is added.
  table.sortColumn = 0;
  SalesAccumulator totals;
  // The days of the period that have a file, however long the period.
  const i64 firstDay = FirstSalesDay(pPeriod->start);
  if (firstDay < pPeriod->end) {
    char first[kLTextSize];
    char last[kLTextSize];
    LFormatDateIso(firstDay, first);
    LFormatDateIso(pPeriod->end - 1, last);
    for (const std::string& day : HistoryDaysBetween(pProfile, kFolderSellHistory, first, last)) {
      // A day counts when its noon lies before the period's end.
      LDateTime noon;
      noon.ParseDate(day.c_str());
      // A period ending at 10:00 has its last day within the range asked for, but that day is not
      // counted.
      if (noon.iTime >= pPeriod->end) continue;
      ReadSalesDay(pProfile, day.c_str(), &totals);
    }
  }

  LAmountSum totalProfit5;
  char code[kLTextSize], quantity[kLTextSize], cost[kLTextSize], price[kLTextSize];
  char totalCost[kLTextSize], totalSales[kLTextSize], profit[kLTextSize];
  for (const SalesTotals& entry : totals.All()) {
    GetItemCodeById(pProfile, entry.key.c_str(), code);
    LRecord item;
    // An item that cannot be loaded gets no row, and its sales stay out of the total profit too.
    if (!LoadItemByCode(pProfile, &item, code)) continue;
    const LItemView view(item);
    const i64 cost5 = AmountTo5Digits(view.Cost(), view.CostDigits(pProfile->CurrencyDigits));
    const LAmountSum totalCost5 = AmountTimesQuantity(cost5, entry.quantity);
    LAmountSum profit5 = entry.sales5;
    // With a cost of 2.00, held as 200000, three sold for 10.00 in all give 1000000 - 600000 =
    // 400000, a profit of 4.00.
    profit5.Subtract(totalCost5);
    totalProfit5.Add(profit5);
    FormatQuantity(pProfile, quantity, entry.quantity);
    FormatReportAmount(pProfile, cost5, kReportAmountDigits, cost);
    FormatReportAmount(pProfile, view.Price(), view.PriceDigits(pProfile->CurrencyDigits), price);
    FormatReportAmount(pProfile, totalCost5, kReportAmountDigits, totalCost);
    FormatReportAmount(pProfile, entry.sales5, kReportAmountDigits, totalSales);
    FormatReportAmount(pProfile, profit5, kReportAmountDigits, profit);
    item.Release();
    table.AddRow(kRowItem, 0, 0, 0, {code, quantity, cost, price, totalCost, totalSales, profit});
  }
  table.SortRows();
  FormatReportAmount(pProfile, totalProfit5, kReportAmountDigits, profit);
  ReportRow* row = table.AddRow(kRowTotal, 0, 0, 0, {"Total Profit", "", "", "", "", "", profit});
  row->Cell(0)->flags |= kCellLineOver;
  row->Cell(6)->flags |= kCellLineOver;
}
