/*
 * Fills a purchase order form from the business's records and turns its lines back into displayed
 * totals, with no window involved. A form is either started from company, location and tax
 * defaults under a reserved draft key, or loaded from a stored order. The line helpers then fill
 * in or check single rows as the user picks items and taxes. Quantities and unit values are held
 * as texts in the business's formats, so each calculation parses them again, and an amount always
 * travels with its number of decimal digits.
 */
#include "purchasing/LOrderFormLines.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordRange.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCompanyRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LOrderSettingsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LRefusal.h"
#include "inventory/LTaxSettingsRecord.h"
#include "purchasing/LOrderForm.h"
#include "purchasing/LOrderTax.h"
#include "purchasing/POrderRecord.h"

namespace {

// The local date with the year first and zeros padded, such as 2026-03-05. ValidateOrderForm
// compares the two dates of a form with strcmp, which gives calendar order only for this fixed
// width.
void TodayIso(char out[kLTextSize]) {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  LFormatToBuffer(out, kLTextSize, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void ReadTax(const LProfile* pProfile, LTaxSettings* settings) {
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  ReadTaxSettings(tax, settings);
}

// The value is a whole number of the smallest unit at the given digits: 1250 with 2 digits is
// 12.50. A value passed with the digits of another amount would be shown wrong by a power of ten.
void FormatUnitValue(const LProfile* pProfile, i64 value, i32 digits, char out[kLTextSize]) {
  FormatAmount(pProfile, value, digits, out, "", /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
}

// The item's own tax name as a line shows it ("Default" when it has none).
void ItemTaxName(const LProfile* pProfile, const char* itemKey, char out[kLTextSize]) {
  GetItemTaxName(pProfile, itemKey, out);
  if (!out[0]) LStrCopyN(out, "Default", kLTextSize);
}

}  // namespace

// The draft is saved before the form is touched, so a failure leaves the form as it was. The flag
// bNewOrder makes FormatFormOrderTotals ignore the reserved record, which holds none of the form's
// lines yet.
bool ReserveOrderDraft(const LProfile* pProfile, LOrderForm* form) {
  LRecord draft;
  if (!NextDraftNumber(pProfile, &draft) || !draft.Save()) return false;
  LStrCopyN(form->szKey, draft.Key(), sizeof form->szKey);
  form->bNewOrder = true;
  return true;
}

// The stored method is not the value of the enum: 3 means preview here, while LOrderAction 3 is
// kSaveAsDraft, so a cast would save a draft instead of recording. The numbers must match those of
// MethodOfAction in LOrderForm.cpp. An unknown number keeps the current action, and so does a form
// being saved as recurring.
LOrderAction PreferredOrderAction(const LProfile* pProfile, LOrderAction current) {
  if (current == LOrderAction::kSaveAsRecurring) return current;
  LRecord settings;
  OpenMiscRecord(pProfile, kMiscOrder, &settings);
  switch (LOrderSettingsView(settings).PreferredMethod()) {
    case 0:
      return LOrderAction::kRecordAndPrint;
    case 1:
      return LOrderAction::kRecordAndEmail;
    case 2:
      return LOrderAction::kRecordAndFax;
    case 3:
      return LOrderAction::kRecordAndPreview;
    default:
      return current;
  }
}

// False means that no such location was found, and out is then empty. True can also come with an
// empty text, when neither the location nor the company has an address.
bool ShipToFromLocation(const LProfile* pProfile, const char* locationName, LStringLong* out) {
  out->Clear();
  LRecord location;
  if (!locationName || !locationName[0] ||
      !FindLocationByName(pProfile->TablePath(kTableLocations), &location, locationName)) {
    return false;
  }
  LLocationView(location).Address(out);
  if (out->length > 0) return true;
  LRecord company;
  OpenMiscRecord(pProfile, kMiscCompany, &company);
  LCompanyView(company).ShippingAddress(out);
  return true;
}

// Expects a fresh form: the preset item's line is appended to the lines already there, and fields
// such as notes and tracking are not reset.
void InitNewOrderForm(const LProfile* pProfile, const char* itemKeyPreset, const char* locationPreset,
                      LOrderForm* form) {
  LRecord company;
  OpenMiscRecord(pProfile, kMiscCompany, &company);
  const LCompanyView companyView(company);
  companyView.Address(&form->strBillTo);
  companyView.ShippingAddress(&form->strShipTo);
  TodayIso(form->szIssueDate);
  TodayIso(form->szReceiptDate);
  LTaxSettings tax;
  ReadTax(pProfile, &tax);
  form->iOrderTax = tax.bDefaultExempt ? 1 : 0;
  form->szLocation[0] = 0;
  if (locationPreset && locationPreset[0]) {
    LStrCopyN(form->szLocation, locationPreset, sizeof form->szLocation);
  } else {
    // Without a preset the first location in table order is taken; an empty table leaves the name
    // blank.
    for (const LRecord& location : LRecordRange(pProfile->TablePath(kTableLocations))) {
      LLocationView(location).Name(form->szLocation);
      break;
    }
  }
  // The lookup clears its output before it searches, so it gets a text of its own. Passing
  // form->strShipTo would wipe the company's shipping address, which has to stay when no location
  // is found.
  LStringLong shipTo;
  if (ShipToFromLocation(pProfile, form->szLocation, &shipTo)) form->strShipTo.Assign(shipTo.c_str());
  form->bSameAsBillTo = false;
  if (!itemKeyPreset || !itemKeyPreset[0]) return;
  LRecord item;
  // An unknown item key still leaves a usable form, only without supplier and lines.
  if (!item.Open(pProfile->pItems->Path(), itemKeyPreset)) return;
  LItemView(item).Supplier(form->szSupplier);
  LOrderFormLine line;
  LStrCopyN(line.szQuantity, "1", sizeof line.szQuantity);
  LItemView(item).Code(line.szItemCode);
  item.Release();
  (void)FillOrderLineFromItem(pProfile, line.szItemCode, &line);
  // An item without a code yields a line that holds just the quantity. ValidateOrderForm drops
  // such a line from the end of the form as blank.
  form->lines.push_back(line);
}

// False leaves the form untouched. The action, bPurchase and bOldRates are not read from the order
// and stay as the caller set them.
bool LoadOrderForm(const LProfile* pProfile, const char* key, LOrderForm* form, i32* pStatus) {
  LRecord order;
  if (!FindOrderRecord(pProfile, &order, key)) return false;
  LStrCopyN(form->szKey, key, sizeof form->szKey);
  form->bNewOrder = false;
  // Supplier and location are shown by name; WriteOrderForm finds their keys again from these
  // names when the form is saved.
  GetOrderSupplierName(order, pProfile, form->szSupplier);
  order.GetString(kOrderDate, "", form->szIssueDate);
  order.GetString(kOrderReceiptDate, "", form->szReceiptDate);
  form->iOrderTax = order.GetInt(kOrderTaxRate, 0) == 1 ? 1 : 0;
  order.GetStringLong(kOrderAddress, "", &form->strBillTo);
  GetOrderLocationName(order, pProfile, form->szLocation);
  order.GetStringLong(kOrderShippingAddress, "", &form->strShipTo);
  order.GetString(kOrderShipBy, "", form->szShipBy);
  order.GetString(kOrderTrackingRef, "", form->szTracking);
  order.GetStringLong(kOrderNotes, "", &form->strNotes);
  order.GetStringLong(kOrderNotesInternal, "", &form->strNotesInternal);
  form->bSameAsBillTo = order.GetBool(kOrderSameAsBillTo, false);
  form->lines.clear();
  const i32 count = GetOrderItemCount(order);
  for (i32 index = 0; index < count; ++index) {
    LOrderFormLine line;
    FormatQuantity(pProfile, line.szQuantity, GetOrderLineDouble(order, index, kLineQty));
    GetOrderLineItemCode(order, pProfile, index, line.szItemCode);
    GetOrderLineString(order, index, kLineDescription, line.szDescription);
    double rate = 0;
    const i32 taxIndex = GetOrderLineTaxRate(order, index, &rate);
    // A negative index marks a line that stores a tax name and a rate. The rate is carried along
    // so that WriteLine can store it again when the form is shown with old rates; otherwise the
    // current rate of that name is used.
    if (taxIndex < 0) {
      GetOrderLineString(order, index, kLineTaxName, line.szTaxName);
      line.bHasKeptRate = rate != 0;
      line.dKeptRate = rate;
    } else {
      // A line stored with a tax index keeps no rate of its own.
      GetTaxRateName(pProfile, taxIndex, line.szTaxName);
    }
    // The digits are those of the line, not of the currency: 12345 is 12.345 with 3 digits but
    // would read 123.45 with 2.
    FormatUnitValue(pProfile, GetOrderLineInt64(order, index, kLineUnitValue),
                    GetOrderLineDigits(order, pProfile, index), line.szUnitValue);
    GetOrderLineString(order, index, kLineMeasure, line.szMeasure);
    form->lines.push_back(line);
  }
  if (pStatus) *pStatus = GetOrderStatus(order);
  return true;
}

// Keys that begin with "DFT" are answered without opening the order, as is a key that finds none:
// both count as unchanged. The key must not be null.
bool StoredOrderRatesChanged(const LProfile* pProfile, const char* key) {
  if (strncmp(key, "DFT", 3) == 0) return false;
  LRecord order;
  if (!FindOrderRecord(pProfile, &order, key)) return false;
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  return OrderTaxRatesChanged(pProfile, order, LTaxSettingsView(tax).DefaultRate());
}

// Leaves the quantity and the item code to the caller, which also makes it fine to pass the line's
// own szItemCode as code. When no item is found the line is not changed at all.
bool FillOrderLineFromItem(const LProfile* pProfile, const char* code, LOrderFormLine* line) {
  LRecord item;
  if (!code || !code[0] || !LoadItemByCode(pProfile, &item, code)) return false;
  const LItemView view(item);
  LStringLong description;
  view.Description(&description);
  // The item's description may be longer than a line holds; the copy is cut to the size of the
  // line's buffer.
  LStrCopyN(line->szDescription, description.c_str(), sizeof line->szDescription);
  ItemTaxName(pProfile, item.Key(), line->szTaxName);
  FormatUnitValue(pProfile, view.Cost(), view.CostDigits(pProfile->CurrencyDigits), line->szUnitValue);
  view.Measure(line->szMeasure);
  // A kept rate belongs to what the line held before, so it must not outlive the change of item.
  line->bHasKeptRate = false;
  line->dKeptRate = 0;
  return true;
}

void PrefillOrderLine(const LProfile* pProfile, LOrderFormLine* line) {
  LStrCopyN(line->szQuantity, "1", sizeof line->szQuantity);
  char first[kLTextSize] = {};
  bool bAny = false;
  // One pass finds the lowest code ignoring case, with no need to sort. Of codes that differ only
  // in case the first in the table wins, so the result is the entry that ListOrderItemCodes puts
  // first.
  for (const LRecord& item : LRecordRange(pProfile->pItems->Path())) {
    char code[kLTextSize];
    LItemView(item).Code(code);
    if (!code[0]) continue;
    if (!bAny || strcasecmp(code, first) < 0) LStrCopyN(first, code, sizeof first);
    bAny = true;
  }
  if (bAny) {
    LStrCopyN(line->szItemCode, first, sizeof line->szItemCode);
    (void)FillOrderLineFromItem(pProfile, first, line);
  }
  LTaxSettings tax;
  ReadTax(pProfile, &tax);
  // This comes after the item was filled in because it replaces the item's own tax name.
  LStrCopyN(line->szTaxName, tax.iTaxSystem == 0 ? "None" : "Default", sizeof line->szTaxName);
}

void FormatOrderLineTotal(const LProfile* pProfile, const LOrderFormLine& line, char out[kLTextSize]) {
  const double quantity = ParseQuantity(pProfile, line.szQuantity);
  u64 digits = 0;
  const i64 unit = ParseMoney(pProfile, line.szUnitValue, &digits);
  // Adding 0.5 before floor rounds halves up at the digits of the unit value: 2.5 times 3.33 is
  // 832.5, which becomes 833 and shows as 8.33.
  const i64 total = static_cast<i64>(std::floor(quantity * static_cast<double>(unit) + 0.5));
  FormatAmount(pProfile, total, static_cast<i32>(digits), out, " ", /*bParenthesesForNegative=*/false,
               /*bWithSymbol=*/true);
}

void ListOrderLineTaxNames(const LProfile* pProfile, std::vector<std::string>* out) {
  out->clear();
  LTaxSettings tax;
  ReadTax(pProfile, &tax);
  if (tax.iTaxSystem <= 0) {
    out->push_back("None");
    return;
  }
  out->push_back("Default");
  out->push_back("None");
  LRecord taxRecord;
  OpenMiscRecord(pProfile, kMiscTax, &taxRecord);
  // No more than three taxes are listed: a tax system of 2 gives Default, None and the names of
  // taxes 1 and 2.
  for (i32 number = 1; number <= 3 && number <= tax.iTaxSystem; ++number) {
    char name[kLTextSize];
    GetTaxName(taxRecord, number, name);
    out->push_back(name);
  }
}

// Every line is overwritten, including a tax chosen by hand. Going back from exempt therefore does
// not restore the earlier names but takes them from the items again, with "Default" for a line
// whose code finds no item.
void ApplyOrderTaxToLines(const LProfile* pProfile, LOrderForm* form) {
  for (LOrderFormLine& line : form->lines) {
    if (form->iOrderTax == 1) {
      LStrCopyN(line.szTaxName, "None", sizeof line.szTaxName);
      continue;
    }
    LRecord item;
    if (line.szItemCode[0] && LoadItemByCode(pProfile, &item, line.szItemCode)) {
      ItemTaxName(pProfile, item.Key(), line.szTaxName);
    } else {
      LStrCopyN(line.szTaxName, "Default", sizeof line.szTaxName);
    }
  }
}

void FormatFormOrderTotals(const LProfile* pProfile, const LOrderForm& form, LOrderTotalsTexts* out) {
  const bool bExempt = form.iOrderTax == 1;
  // With old rates the totals come from the stored order, not from the lines in the form. If that
  // order cannot be found, the form's lines are totalled at current rates below.
  if (form.bOldRates && !form.bNewOrder) {
    LRecord stored;
    if (FindOrderRecord(pProfile, &stored, form.szKey)) {
      FormatStoredOrderTotals(pProfile, stored, /*bStoredRates=*/true, bExempt, out, /*bSubtotalWithoutTax=*/true);
      return;
    }
  }
  // The lines as the form holds them; the panel uses the digits of the last one.
  LOrderForm lines;
  // Only the lines are copied, so bOldRates is false in this copy and WriteLine uses the current
  // rates. Working on a copy also keeps the swap away from the user's line order: A, B, C becomes
  // C, B, A here only.
  lines.lines = form.lines;
  if (lines.lines.size() > 1) std::swap(lines.lines.front(), lines.lines.back());
  // A scratch record that is never saved; it exists to give the totals the same layout as a stored
  // order.
  LRecord order;
  WriteOrderFormLineValues(pProfile, lines, &order);
  FormatStoredOrderTotals(pProfile, order, /*bStoredRates=*/false, bExempt, out, /*bSubtotalWithoutTax=*/true);
}

// Names keep the table's order, so the first one is the location InitNewOrderForm picks by
// default.
void ListLocationNames(const LProfile* pProfile, std::vector<std::string>* out) {
  out->clear();
  for (const LRecord& location : LRecordRange(pProfile->TablePath(kTableLocations))) {
    char name[kLTextSize];
    LLocationView(location).Name(name);
    out->push_back(name);
  }
}

void ListOrderItemCodes(const LProfile* pProfile, std::vector<std::string>* out) {
  out->clear();
  for (const LRecord& item : LRecordRange(pProfile->pItems->Path())) {
    char code[kLTextSize];
    LItemView(item).Code(code);
    if (code[0]) out->push_back(code);
  }
  // The stable sort keeps codes that differ only in case in table order, so the list does not
  // shuffle between calls.
  std::stable_sort(out->begin(), out->end(),
                   [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
}

// The text is emptied first, so a code that finds no item also clears the measure of the item
// shown before.
void OrderLineMeasureOfCode(const LProfile* pProfile, const char* code, char out[kLTextSize]) {
  out[0] = 0;
  LRecord item;
  if (code && code[0] && LoadItemByCode(pProfile, &item, code)) LItemView(item).Measure(out);
}

void FormatItemUnitValueForLine(const LProfile* pProfile, const char* code, char out[kLTextSize]) {
  out[0] = 0;
  LRecord item;
  if (!code || !code[0] || !LoadItemByCode(pProfile, &item, code)) return;
  const LItemView view(item);
  // Unlike FillOrderLineFromItem, which keeps the digits of the cost, this shows it at the
  // currency's digits: 12500 with 3 digits becomes 1250 with 2, both 12.50.
  const i64 value = RescaleAmount(view.Cost(), view.CostDigits(pProfile->CurrencyDigits), pProfile->CurrencyDigits);
  FormatUnitValue(pProfile, value, pProfile->CurrencyDigits, out);
}

// The line is written only after both numbers have passed, so a refusal leaves it as it was and
// names the first field that failed, quantity before unit value. The code is not checked: an empty
// or unknown one is stored as typed, with no measure.
bool CheckOrderItemEntry(const LProfile* pProfile, const char* quantity, const char* code, const char* description,
                         const char* taxName, const char* unitValue, LOrderFormLine* line, LRefusal* refusal) {
  *refusal = LRefusal();
  // Read as every typed quantity is, and rounded there to the decimals the
  // stock it will be received into keeps: "2.5" is two and a half also where
  // "." groups thousands, never 25.
  double amount = 0;
  const LQuantityReading reading = ReadQuantityAsStored(pProfile, quantity, &amount);
  if (reading == LQuantityReading::kNotANumber) {
    refusal->Set(kOrderItemWrongNumber, kOrderItemFieldQuantity);
    return false;
  }
  if (reading != LQuantityReading::kValid) {
    char message[kLTextSize];
    LFormatToBuffer(message, sizeof message,
                    reading == LQuantityReading::kTooLarge ? kOrderValueTooLarge : kEnteredValueTooSmall, quantity);
    refusal->Set(message, kOrderItemFieldQuantity);
    return false;
  }
  if (amount < 0) {
    refusal->Set(kOrderItemQuantityNegative, kOrderItemFieldQuantity);
    return false;
  }
  // "abc", "1O.00" or "12.5.3" is refused, never taken as 0.00, 1.00 or 12.53.
  u64 digits = 0;
  i64 value = 0;
  const LEnteredNumber read = ReadEnteredAmount(pProfile, unitValue, &value, &digits);
  if (read != LEnteredNumber::kValid) {
    char message[kLTextSize];
    LFormatToBuffer(message, sizeof message,
                    read == LEnteredNumber::kTooLarge ? kOrderValueTooLarge : kOrderValueInvalid, unitValue);
    refusal->Set(message, kOrderItemFieldUnitValue);
    return false;
  }
  // Zero passes, so an item can be ordered free of charge.
  if (value < 0) {
    refusal->Set(kOrderValueNegative, kOrderItemFieldUnitValue);
    return false;
  }
  // The number is written back in the business's format rather than as typed, because
  // FormatOrderLineTotal later reads this text with ParseQuantity.
  FormatQuantity(pProfile, line->szQuantity, amount);
  LStrCopyN(line->szItemCode, code, sizeof line->szItemCode);
  LStrCopyN(line->szDescription, description, sizeof line->szDescription);
  // This has to compare before the new name is copied in, or the two would always be equal and a
  // rate kept for the old tax would stay with the new one.
  if (strcmp(line->szTaxName, taxName) != 0) line->bHasKeptRate = false;
  LStrCopyN(line->szTaxName, taxName, sizeof line->szTaxName);
  FormatUnitValue(pProfile, value, static_cast<i32>(digits), line->szUnitValue);
  OrderLineMeasureOfCode(pProfile, code, line->szMeasure);
  return true;
}
