/*
 * Builds the report of goods still to arrive. Generate sends two tables through the same routine,
 * ordinary orders first and recurring templates second, and the flag passed with each decides
 * which lines are listed and what the last column says. Each listed order line becomes one row of
 * the inherited table.
 */
#include "documents/BackorderReport.h"

#include "documents/StockReportScan.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "inventory/LProfile.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/POrderRecord.h"

namespace {

// The order here must match the cells handed to AddRow, which are told apart by position alone.
const ReportColumn kColumns[] = {
    {"Quantity", 9, 1, false},      {"Item", 9, 0, true},        {"Supplier", 7, 0, true},
    {"Order", 8, 0, false},         {"Location", 10, 0, true},   {"Unit Value", 11, 1, false},
    {"Receipt Date", 13, 0, false}, {"Recurring", 13, 0, false}, kReportColumnEnd,
};

}  // namespace

BackorderReport::BackorderReport(LProfile* profile) : Report(profile, kColumns) {
  SetTitles("Backorder Report");
}

void BackorderReport::Generate() {
  AddOrderRows(table.profile->TablePath(kTableOrders), /*bRecurring=*/false);
  AddOrderRows(table.profile->TablePath(kTableOrdersRecurring), /*bRecurring=*/true);
}

void BackorderReport::AddOrderRows(const char* tablePath, bool bRecurring) {
  const LProfile* pProfile = table.profile;
  LRecord order;
  auto pEnum = LRecordTable::Enumerate(tablePath, &order);
  // A table that cannot be enumerated adds no rows, and the other table is still listed.
  if (!pEnum) return;
  char supplier[kLTextSize], location[kLTextSize], receiptDate[kLTextSize];
  char itemCode[kLTextSize], quantity[kLTextSize], unitValue[kLTextSize];
  while (order.IsBound()) {
    const LOrderView view(order);
    // The status is tested for ordinary orders only; a template is listed whatever its status.
    if (bRecurring || view.Status() != kOrderReceived) {
      GetOrderSupplierName(order, pProfile, supplier);
      GetOrderLocationName(order, pProfile, location);
      view.ReceiptDate(receiptDate);
      const i32 count = view.LineCount();
      for (i32 index = 0; index < count; ++index) {
        const LOrderLineView line = view.Line(index);
        const double open = bRecurring ? line.Quantity() : GetOrderLineOpenQuantity(order, index);
        // Only an open quantity of exactly zero drops a line. Templates skip the test, so a
        // template line with quantity 0 still gets its row.
        if (!bRecurring && open == 0) continue;
        line.ItemCode(pProfile, itemCode);
        FormatReportQuantity(pProfile, open, quantity);
        FormatReportAmount(pProfile, line.UnitValue(), line.UnitValueDigits(pProfile), unitValue);
        table.AddRow(
            kRowItem, 0, 0, 0,
            {quantity, itemCode, supplier, order.Key(), location, unitValue, receiptDate, bRecurring ? "Yes" : "No"});
      }
    }
    pEnum->Next(&order);
  }
}
