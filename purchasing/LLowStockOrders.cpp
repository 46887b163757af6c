/*
 * Turns stock shortfalls into editable purchase proposals and then into saved orders. The rows'
 * column texts carry everything between the steps: filling formats quantities and amounts into
 * them, an edit rewrites a cell, and order generation parses the texts again. Generation first
 * looks for missing suppliers, then checks the cells, then the totals on trial orders held in
 * memory, and saves real orders only after all three pass. The trial and the real orders get their
 * lines from the same two helpers, so a change to how a line is written reaches both.
 */
#include "purchasing/LLowStockOrders.h"

#include <strings.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordRange.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCompanyRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LTaxSettingsRecord.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/LOrderTax.h"
#include "purchasing/LSuppliers.h"
#include "purchasing/POrderRecord.h"

namespace {

// Compared with the integer that ParseMoney returns, whatever its digits: at two digits the limit
// stands for 100000000000.00. The limit itself is already refused.
constexpr i64 kMaxCostUnits = 10000000000000LL;

void Today(char out[kLTextSize]) {
  LFormatDateIso(static_cast<i64>(time(nullptr)), out);
}

// What of a row's line the order's totals are computed from: quantity,
// description and unit value (WriteLineTax adds the tax), as line index of
// the order.
void WriteLineNumbers(const LProfile* pProfile, const LLowStockRow& row, i32 index, LRecord* order) {
  // SetOrderLineDouble takes the index counted from zero, while OrderLineField numbers lines from
  // one, hence index + 1 below. Mixing the two would spread one row over two order lines.
  SetOrderLineDouble(order, index, kLineQty, ParseQuantity(pProfile, row.columns[kLowStockOrderQty]));
  char name[kOrderFieldNameSize];
  OrderLineField(name, index + 1, kLineDescription);
  order->SetString(name, row.columns[kLowStockDescription]);
  u64 digits = 0;
  // The cost is an integer scaled by its digits, so both are stored: 333 means 3.33 only together
  // with digits 2.
  const i64 cost = ParseMoney(pProfile, row.columns[kLowStockUnitCost], &digits);
  OrderLineField(name, index + 1, kLineUnitValue);
  order->SetInt64(name, cost);
  OrderLineField(name, index + 1, kLineUnitValueDigits);
  order->SetInt(name, static_cast<i32>(digits));
}

// Stores the tax name as shown in the row and the rate looked up from that name in the tax record.
// An empty name removes the name field rather than storing an empty text.
void WriteLineTax(const LProfile* pProfile, const LRecord& tax, const LLowStockRow& row, i32 index, LRecord* order) {
  char name[kOrderFieldNameSize];
  OrderLineField(name, index + 1, kLineTaxName);
  order->SetStringOrRemove(name, row.columns[kLowStockTax], "");
  SetOrderLineTaxRate(order, index, GetTaxRateForName(pProfile, tax, row.columns[kLowStockTax]));
}

// Whether every order the ticked rows make (one per supplier and location
// name) has totals that an amount holds; message says which does not. The
// check runs before any order is written, so a refusal writes nothing.
bool LowStockTotalsFit(const LProfile* pProfile, const LRecord& tax, const LLowStockRow* rows, i32 count,
                       char message[kLTextSize]) {
  // One trial order, filled in memory and never saved. first supplies the supplier and location
  // names for matching and for the message, and lines leads from an order line index back to its
  // row.
  struct Pending {
    const LLowStockRow* first = nullptr;
    LRecord order;
    std::vector<const LLowStockRow*> lines;
  };
  // Held by pointer so that growing the vector moves only the pointers and leaves each Pending,
  // with its record, in place.
  std::vector<std::unique_ptr<Pending>> orders;
  for (i32 r = 0; r < count; ++r) {
    const LLowStockRow& row = rows[r];
    if (!row.bTicked) continue;
    // Groups by exact, case-sensitive comparison, as WriteOrderFor matches its rows, so a trial
    // order holds the same lines as the order written later. Only the row texts count here: names
    // that match no stored supplier or location are checked too.
    auto same = std::find_if(orders.begin(), orders.end(), [&](const std::unique_ptr<Pending>& pending) {
      return std::strcmp(pending->first->columns[kLowStockSupplier], row.columns[kLowStockSupplier]) == 0 &&
             std::strcmp(pending->first->columns[kLowStockLocation], row.columns[kLowStockLocation]) == 0;
    });
    if (same == orders.end()) {
      orders.push_back(std::make_unique<Pending>());
      orders.back()->first = &row;
      // push_back may have reallocated the vector, so the iterator from the search can no longer
      // be used and is taken again.
      same = orders.end() - 1;
    }
    Pending& pending = **same;
    // Read before the row is appended, so the order line index and the position in lines stay
    // equal; the refusal message below relies on that.
    const i32 index = static_cast<i32>(pending.lines.size());
    WriteLineNumbers(pProfile, row, index, &pending.order);
    WriteLineTax(pProfile, tax, row, index, &pending.order);
    pending.lines.push_back(&row);
  }
  for (const std::unique_ptr<Pending>& pending : orders) {
    pending->order.SetInt(kOrderItemCount, static_cast<i32>(pending->lines.size()));
    pending->order.SetBoolOrRemove(kOrderIsTaxInclusive, LTaxSettingsView(tax).IsInclusive(), false);
    i32 line = -1;
    // line starts at -1 and is used only for kLineTooLarge and after a range check. Every other
    // failure names the supplier and location instead of an item.
    const LOrderTotalsFit fit = CheckOrderTotals(pProfile, pending->order, /*bUseStoredRates=*/false, &line);
    if (fit == LOrderTotalsFit::kFits) continue;
    if (fit == LOrderTotalsFit::kLineTooLarge && line >= 0 && static_cast<u64>(line) < pending->lines.size()) {
      LFormatToBuffer(message, kLTextSize, kLowStockLineTotalTooLarge,
                      pending->lines[static_cast<u64>(line)]->columns[kLowStockItem]);
    } else {
      LFormatToBuffer(message, kLTextSize, kLowStockOrderTotalTooLarge, pending->first->columns[kLowStockSupplier],
                      pending->first->columns[kLowStockLocation]);
    }
    return false;
  }
  return true;
}

// Adds the lines of the ticked rows for this supplier and location to a new
// order (made at the first such row). False when the order could not be written.
bool WriteOrderFor(const LProfile* pProfile, const LRecord& supplier, const LRecord& location, const LRecord& tax,
                   const char* billTo, const LLowStockRow* rows, i32 count, LStringListTemplate<char>* orderKeys,
                   i32* pWritten) {
  char supplierName[kLTextSize];
  supplier.GetString(kSupplierName, "", supplierName);
  char locationName[kLTextSize];
  location.GetString(kLocationName, "", locationName);
  LRecord order;
  i32 lines = 0;
  char name[kOrderFieldNameSize];
  char today[kLTextSize];
  Today(today);
  for (i32 r = 0; r < count; ++r) {
    const LLowStockRow& row = rows[r];
    if (!row.bTicked || std::strcmp(row.columns[kLowStockSupplier], supplierName) != 0 ||
        std::strcmp(row.columns[kLowStockLocation], locationName) != 0) {
      continue;
    }
    // The order number is fetched only at the first matching row, so a supplier and location pair
    // without ticked rows takes no number.
    if (lines == 0) {
      if (!NextOrderNumber(pProfile, &order)) return false;
      InitLowStockOrderHeader(pProfile, &order, supplier.Key(), location.Key(), billTo);
    }
    // From here on, index is the position from zero and lines is the number from one that
    // OrderLineField expects; for the first row they are 0 and 1.
    const i32 index = lines++;
    WriteLineNumbers(pProfile, row, index, &order);
    LRecord item;
    // A code that finds no item does not stop the order: the line is still written, with an empty
    // id and no measure.
    const bool bItem = LoadItemByCode(pProfile, &item, row.columns[kLowStockItem]);
    OrderLineField(name, lines, kLineId);
    order.SetString(name, bItem ? item.Key() : "");
    char measure[kLTextSize] = {};
    if (bItem) item.GetString(kItemMeasure, "", measure);
    OrderLineField(name, lines, kLineMeasure);
    order.SetStringOrRemove(name, measure, "");
    if (bItem) {
      // The key is copied out because it is needed after the record has been released. The result
      // of the update is ignored, so a last-used date that could not be stored does not hold back
      // the order.
      const std::string itemKey = item.Key();
      item.Release();
      (void)LRecordTable::Update(pProfile->pItems->Path(), itemKey.c_str(), /*bCreate=*/false, [&](LRecord* pItem) {
        LItemRecord(*pItem).SetLastUsed(today);
        return true;
      });
    }
    WriteLineTax(pProfile, tax, row, index, &order);
  }
  // No matching row counts as success, so the caller's loop goes on to the next pair; it is not
  // counted in pWritten.
  if (lines == 0) return true;
  // The line count and the tax-inclusive flag are set before the totals are computed, in the same
  // way as on the trial order, so both calculations start from the same fields.
  order.SetInt(kOrderItemCount, lines);
  order.SetInt(kOrderType, 1);
  order.SetString(kOrderStockReceived, "0");
  order.RemoveField(kOrderStockPartial);
  order.RemoveField(kOrderIsDraft);
  order.SetBoolOrRemove(kOrderIsTaxInclusive, LTaxSettingsView(tax).IsInclusive(), false);
  // LowStockTotalsFit refused totals that no amount holds before any order was written.
  (void)RecalcOrderTotals(pProfile, &order, /*bUseStoredRates=*/false);
  // The key is listed and the counter raised only after a successful save, so orderKeys gains no
  // order that was not stored.
  if (!order.Save()) return false;
  if (orderKeys) orderKeys->AddString(order.Key());
  ++*pWritten;
  return true;
}

}  // namespace

// Works from the cell texts, so it has to run after the quantity or cost cell has been set. For
// example, 2.5 at 3.33 is 2.5 x 333 = 832.5 units; adding 0.5 and taking the floor gives 833,
// shown as 8.33 plus the symbol.
void RecomputeLowStockLineTotal(const LProfile* pProfile, LLowStockRow* row) {
  const double quantity = ParseQuantity(pProfile, row->columns[kLowStockOrderQty]);
  u64 digits = 0;
  const i64 cost = ParseMoney(pProfile, row->columns[kLowStockUnitCost], &digits);
  const i64 total = static_cast<i64>(std::floor(quantity * static_cast<double>(cost) + 0.5));
  FormatAmount(pProfile, total, static_cast<i32>(digits), row->columns[kLowStockLineTotal], "",
               /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
}

void FillLowStockRows(const LProfile* pProfile, i32 percentBelow, std::vector<LLowStockRow>* rows) {
  rows->clear();
  // What is on order is read once for the whole list, and each location's
  // name once.
  const LQuantitiesOnOrder onOrders(pProfile);
  // Maps a location id to its name, so GetLocationName is called once per location rather than
  // once per stock row.
  std::unordered_map<std::string, std::string> locationNames;
  for (const LRecord& item : LRecordRange(pProfile->pItems->Path())) {
    LocationQuantityList stock;
    LStringLong text;
    item.GetStringLong(kItemLocationsAndQuantities, "", &text);
    // For an item with a bill of materials the list stays empty, so the loop over its stock rows
    // adds nothing.
    if (!RecordHasBillOfMaterials(&item)) ParseLocationsAndQuantities(&stock, text.c_str());
    // Holds the columns that are the same at every location of the item; each stock row starts
    // from a copy of it.
    LLowStockRow proto;
    item.GetString(kItemName, "", proto.columns[kLowStockItem]);
    LStringLong description;
    item.GetStringLong(kItemDescription, "", &description);
    description.ReplaceAll("\r\n", " ");
    LStrCopyN(proto.columns[kLowStockDescription], description.c_str(), kLTextSize);
    const LItemView view(item);
    view.Supplier(proto.columns[kLowStockSupplier]);
    FormatAmount(pProfile, view.Cost(), view.CostDigits(pProfile->CurrencyDigits), proto.columns[kLowStockUnitCost], "",
                 /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
    GetTaxRateName(pProfile, view.TaxRate(), proto.columns[kLowStockTax]);
    for (const LocationQuantity* row = stock.first; row; row = row->next) {
      LLowStockRow line = proto;
      auto known = locationNames.find(row->locationId);
      if (known == locationNames.end()) {
        // Writes the name straight into the row's cell, from where it goes into the map; the copy
        // below then serves both a new and a known location.
        GetLocationName(pProfile, row->locationId, line.columns[kLowStockLocation]);
        known = locationNames.emplace(row->locationId, line.columns[kLowStockLocation]).first;
      }
      LStrCopyN(line.columns[kLowStockLocation], known->second.c_str(), kLTextSize);
      const double onOrder = onOrders.Get(item.Key(), line.columns[kLowStockItem], line.columns[kLowStockLocation]);
      // With ideal 20, stock 5 and 3 on order the shortfall is 12. At percentBelow 50 the
      // threshold is 10 and the row is listed; at 70 it is 14 and the row is left out.
      const double shortfall = row->idealQuantity - (row->quantity + onOrder);
      const double threshold = percentBelow > 0 ? percentBelow * 0.01 * row->idealQuantity : 0;
      // The comparison is strict, so a shortfall equal to the threshold is left out, and with a
      // threshold of 0 a fully covered row is too. Written as a negation, it also skips a
      // shortfall that is not a number.
      if (!(shortfall > threshold)) continue;
      // Proposes the whole shortfall, not just the part above the threshold: 12 in the example
      // above, not 2.
      FormatQuantity(pProfile, line.columns[kLowStockOrderQty], shortfall);
      FormatQuantity(pProfile, line.columns[kLowStockStockQty], row->quantity);
      FormatQuantity(pProfile, line.columns[kLowStockOnOrder], onOrder);
      FormatQuantity(pProfile, line.columns[kLowStockIdealQty], row->idealQuantity);
      RecomputeLowStockLineTotal(pProfile, &line);
      rows->push_back(line);
    }
  }
}

bool EditLowStockCell(const LProfile* pProfile, LLowStockRow* row, i32 column, const char* text,
                      char message[kLTextSize]) {
  message[0] = 0;
  // An unknown column is refused with an empty message, so a caller cannot take an empty message
  // for success.
  if (column < 0 || column >= kLowStockColumnCount) return false;
  char value[kLTextSize];
  // A writable copy, since NormalizeMoneyText changes its argument in place; a null text is read
  // as empty.
  LStrCopyN(value, text ? text : "", sizeof value);
  if (column == kLowStockOrderQty) {
    // Read as every typed quantity is, and rounded there to the decimals the
    // stock the order is received into keeps; one that is nothing there is
    // no line to order.
    double quantity = 0;
    const LQuantityReading read = ReadQuantityAsStored(pProfile, value, &quantity);
    if (read != LQuantityReading::kValid) {
      const char* refusal = read == LQuantityReading::kTooLarge       ? kLowStockQtyTooLarge
                            : read == LQuantityReading::kRoundsToZero ? kEnteredValueTooSmall
                                                                      : kLowStockQtyNotNumber;
      LFormatToBuffer(message, kLTextSize, refusal, text);
      return false;
    }
    if (quantity < 0) {
      LStrCopyN(message, kLowStockQtyNegative, kLTextSize);
      return false;
    }
    // The cell gets the value as read and rounded, not the typed text, so later parsing starts
    // from the quantity that was checked.
    FormatQuantity(pProfile, row->columns[column], quantity);
  } else if (column == kLowStockUnitCost) {
    if (!ValidateMoneyText(pProfile, value)) {
      LFormatToBuffer(message, kLTextSize, kLowStockCostNotValid, text);
      return false;
    }
    u64 digits = 0;
    const i64 cost = ParseMoney(pProfile, value, &digits);
    if (cost < 0) {
      LStrCopyN(message, kLowStockCostNegative, kLTextSize);
      return false;
    }
    if (cost >= kMaxCostUnits) {
      LStrCopyN(message, kLowStockCostTooHigh, kLTextSize);
      return false;
    }
    // A cost needs at least one digit, so a free line takes a typed 0 and a blank text is not
    // taken for one.
    if (!LContainsDigit(value)) {
      LStrCopyN(message, kLowStockCostMissing, kLTextSize);
      return false;
    }
    NormalizeMoneyText(pProfile, value);
    LStrCopyN(row->columns[column], value, kLTextSize);
  } else {
    LStrCopyN(row->columns[column], text ? text : "", kLTextSize);
  }
  // Runs for every accepted column, so a text entered into the line total column itself is
  // replaced by the computed total.
  RecomputeLowStockLineTotal(pProfile, row);
  return true;
}

void ListSupplierNamesSorted(const LProfile* pProfile, LStringListTemplate<char>* out) {
  std::vector<std::string> names;
  LRecord supplier;
  // Enumerate binds supplier to the first record and Next to the one after; the loop ends once
  // supplier is no longer bound, which covers an empty table as well.
  auto pEnum = LRecordTable::Enumerate(pProfile->TablePath(kTableSuppliers), &supplier);
  char name[kLTextSize];
  while (supplier.IsBound()) {
    supplier.GetString(kSupplierName, "", name);
    names.emplace_back(name);
    pEnum->Next(&supplier);
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  for (const std::string& each : names) out->AddString(each.c_str());
}

void InitLowStockOrderHeader(const LProfile* pProfile, LRecord* order, const char* supplierKey, const char* locationKey,
                             const char* billTo) {
  char today[kLTextSize];
  Today(today);
  order->SetString(kOrderDate, today);
  order->SetString(kOrderReceiptDate, today);
  order->SetString(kOrderSupplier, supplierKey);
  order->SetString(kOrderLocation, locationKey);
  char locationName[kLTextSize];
  // The key is turned into a name and the location is then looked up by that name. If none is
  // found, shipTo stays empty and the shipping address field is removed.
  GetLocationName(pProfile, locationKey, locationName);
  LRecord location;
  LStringLong shipTo;
  if (FindLocationByName(pProfile->TablePath(kTableLocations), &location, locationName)) {
    location.GetStringLong(kLocationAddress, "", &shipTo);
  }
  order->SetStringOrRemove(kOrderShippingAddress, shipTo.c_str(), "");
  order->SetStringOrRemove(kOrderAddress, billTo ? billTo : "", "");
}

bool GenerateLowStockOrders(const LProfile* pProfile, const LLowStockRow* rows, i32 count, char message[kLTextSize],
                            LStringListTemplate<char>* orderKeys) {
  message[0] = 0;
  // A separate pass over all rows, so a missing supplier is reported ahead of any bad quantity or
  // cost, even one in an earlier row.
  for (i32 r = 0; r < count; ++r) {
    if (rows[r].bTicked && !rows[r].columns[kLowStockSupplier][0]) {
      LStrCopyN(message, kLowStockSupplierMissing, kLTextSize);
      return false;
    }
  }
  // The rows may come from a page rather than the dialog's cells: each ticked
  // row's quantity and cost pass the cells' checks before anything is written.
  for (i32 r = 0; r < count; ++r) {
    if (!rows[r].bTicked) continue;
    // EditLowStockCell rewrites the cells it accepts, so it works on a copy; only its verdict and
    // message are used, and the caller's rows stay as they are.
    LLowStockRow copy = rows[r];
    if (!EditLowStockCell(pProfile, &copy, kLowStockOrderQty, rows[r].columns[kLowStockOrderQty], message) ||
        !EditLowStockCell(pProfile, &copy, kLowStockUnitCost, rows[r].columns[kLowStockUnitCost], message)) {
      return false;
    }
  }
  LRecord tax;
  // Opened once and passed to both the totals check and the writing, so both look up rates in the
  // same record.
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  if (!LowStockTotalsFit(pProfile, tax, rows, count, message)) return false;
  LRecord company;
  OpenMiscRecord(pProfile, kMiscCompany, &company);
  LStringLong billTo;
  LCompanyView(company).Address(&billTo);

  LRecord supplier;
  auto pSuppliers = LRecordTable::Enumerate(pProfile->TablePath(kTableSuppliers), &supplier);
  bool bWritten = true;
  i32 written = 0;
  // Each supplier is combined with each location, and WriteOrderFor scans all rows for every pair:
  // two suppliers and three locations make six calls. Orders are therefore created in supplier
  // table order, then location table order. The first failure ends both loops.
  while (supplier.IsBound() && bWritten) {
    LRecord location;
    auto pLocations = LRecordTable::Enumerate(pProfile->TablePath(kTableLocations), &location);
    while (location.IsBound() && bWritten) {
      bWritten = WriteOrderFor(pProfile, supplier, location, tax, billTo.c_str(), rows, count, orderKeys, &written);
      pLocations->Next(&location);
    }
    pSuppliers->Next(&supplier);
  }
  bool bAnyTicked = false;
  for (i32 r = 0; r < count; ++r) bAnyTicked = bAnyTicked || rows[r].bTicked;
  // With no row ticked, nothing is written either, but that returns true with an empty message.
  if (bWritten && written == 0 && bAnyTicked) {
    // Ticked rows whose supplier or location no longer carries that exact
    // name give no line: say so rather than end as if orders were written.
    LStrCopyN(message, kLowStockNothingWritten, kLTextSize);
    return false;
  }
  return bWritten;
}
