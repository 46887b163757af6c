#include "purchasing/LOrderForm.h"

#include <ctype.h>
#include <string.h>
#include <strings.h>
#include <time.h>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNamedRecord.h"
#include "inventory/LNumberText.h"
#include "inventory/LOrderSettingsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LRefusal.h"
#include "inventory/LSimpleLists.h"
#include "inventory/LTaxSettingsRecord.h"
#include "purchasing/LOrderTax.h"
#include "purchasing/LSuppliers.h"
#include "purchasing/POrderRecord.h"

namespace {

void Trimmed(const char* text, char out[kLTextSize]) {
  LStrCopyN(out, text, kLTextSize);
  LTrimSpaces(out);
}

void Refuse(LRefusal* refusal, const char* message, const char* field, i32 row = -1) {
  refusal->Set(message, field, row);
}

// A line's quantity and unit value as the line editor takes them: numbers of
// the business that the order's record holds, neither below 0. Lines that
// came another way (the browser's form, a stored draft) are held to the same
// rule before anything of the order is written.
bool CheckLineNumbers(const LProfile* pProfile, const LOrderFormLine& line, i32 row, LRefusal* refusal) {
  LOrderLineNumbers numbers;
  return ReadOrderLineNumbers(pProfile, line.szQuantity, line.szUnitValue, row, &numbers, refusal);
}

bool IsBlankLine(const LOrderFormLine& line) {
  return !line.szItemCode[0] && !line.szDescription[0];
}

// The key of the first item whose code equals code ignoring case.
bool FindItemKeyIgnoringCase(const char* itemsPath, const char* code, char key[kLTextSize]) {
  LRecord record;
  auto walk = LRecordTable::Enumerate(itemsPath, &record);
  bool bFound = false;
  char text[kLTextSize];
  while (record.IsBound() && !bFound) {
    LItemView(record).Code(text);
    bFound = strcasecmp(text, code) == 0;
    if (bFound) LStrCopyN(key, record.Key(), kLTextSize);
    walk->Next(&record);
  }
  record.Release();
  return bFound;
}

// The key of the item with that code: the exact code first, then ignoring case.
bool FindItemKeyByCode(const LProfile* pProfile, const char* code, char key[kLTextSize]) {
  if (!code[0]) return false;
  LRecord item;
  if (LoadItemByCode(pProfile, &item, code)) {
    LStrCopyN(key, item.Key(), kLTextSize);
    return true;
  }
  return FindItemKeyIgnoringCase(pProfile->pItems->Path(), code, key);
}

void TodayIso(char out[kLTextSize]) {
  LFormatDateIso(static_cast<i64>(time(nullptr)), out);
}

// The value of the supplier's LastMethod and the order's PreferredMethod for
// a recording action; -1 for the two saving actions.
i32 MethodOfAction(LOrderAction action) {
  switch (action) {
    case LOrderAction::kRecordAndPrint:
      return 0;
    case LOrderAction::kRecordAndEmail:
      return 1;
    case LOrderAction::kRecordAndFax:
      return 2;
    case LOrderAction::kRecordAndPreview:
      return 3;
    default:
      return -1;
  }
}

// The order's supplier by key: the existing record of that name (ignoring
// case, its stored name kept, since changing it would rename the supplier
// without carrying the name into items and history) or a new one, found or
// added under the supplier names lock.
void WriteSupplier(const LProfile* pProfile, const LOrderForm& form, LRecord* order) {
  char key[kLTextSize];
  bool bCreated = false;
  if (!FindOrAddSupplier(pProfile, form.szSupplier, key, &bCreated)) return;
  i32 method = MethodOfAction(form.action);
  if (form.supplierMethod == LSupplierMethodRule::kNewSupplierOnly) method = bCreated ? kSupplierMethodPreview : -1;
  if (method >= 0) {
    const bool bUpdated =
        LRecordTable::Update(pProfile->TablePath(kTableSuppliers), key, /*bCreate=*/false, [method](LRecord* supplier) {
          supplier->SetInt(kSupplierLastMethod, method);
          return true;
        });
    if (!bUpdated) return;
  }
  order->SetString(kOrderSupplier, key);
}

void WriteShipBy(const LProfile* pProfile, const LOrderForm& form, LRecord* order) {
  if (!form.szShipBy[0]) return;
  if (!LRecordTable::Exists(pProfile->TablePath(kTableShipBy), form.szShipBy)) {
    char heading[kLTextSize];
    char message[kLTextSize];
    (void)AddSimpleListEntry(pProfile, kShipByList, form.szShipBy, heading, message);
  }
  order->SetString(kOrderShipBy, form.szShipBy);
}

void WriteLine(const LProfile* pProfile, const LOrderForm& form, const LRecord& tax, i32 index, LRecord* order,
               bool bLinkItem, LDefaultTaxName defaultTax) {
  const LOrderFormLine& line = form.lines[static_cast<size_t>(index)];
  char field[kOrderFieldNameSize];
  OrderLineField(field, index + 1, kLineQty);
  // The line's numbers as they were checked (CheckLineNumbers): a text the
  // browser sent is not yet in the business's format ("2.5" where "." groups
  // thousands is two and a half).
  double quantity = 0;
  (void)ReadQuantityAsStored(pProfile, line.szQuantity, &quantity);
  order->SetDouble(field, quantity);
  OrderLineField(field, index + 1, kLineDescription);
  order->SetString(field, line.szDescription);
  const double current = GetTaxRateForName(pProfile, tax, line.szTaxName);
  SetOrderLineTaxRate(order, index, form.bOldRates && line.bHasKeptRate ? line.dKeptRate : current);
  char taxName[kLTextSize];
  LStrCopyN(taxName, line.szTaxName, sizeof taxName);
  const bool bDefault = !taxName[0] || strcmp(taxName, "Default") == 0;
  if (bDefault && defaultTax == LDefaultTaxName::kResolve) {
    GetTaxName(tax, LTaxSettingsView(tax).DefaultRate(), taxName);
  }
  OrderLineField(field, index + 1, kLineTaxName);
  order->SetStringOrRemove(field, taxName, "");
  u64 digits = 0;
  i64 value = 0;
  (void)ReadEnteredAmount(pProfile, line.szUnitValue, &value, &digits);
  OrderLineField(field, index + 1, kLineUnitValue);
  order->SetInt64(field, value);
  OrderLineField(field, index + 1, kLineUnitValueDigits);
  order->SetInt(field, static_cast<i32>(digits));
  OrderLineField(field, index + 1, kLineMeasure);
  order->SetStringOrRemove(field, line.szMeasure, "");
  if (!bLinkItem) return;
  char itemKey[kLTextSize];
  char codeField[kOrderFieldNameSize];
  OrderLineField(codeField, index + 1, kLineCode);
  OrderLineField(field, index + 1, kLineId);
  if (!FindItemKeyByCode(pProfile, line.szItemCode, itemKey)) {
    // No item has the code: the line keeps the code as typed, apart from the
    // item key, until the items are created (LOrderMissingItems.h); a key
    // left from an earlier save would name another item. The empty key keeps
    // its place, where the created item's key goes.
    order->SetString(field, "");
    order->SetStringOrRemove(codeField, line.szItemCode, "");
    return;
  }
  order->RemoveField(codeField);
  order->SetString(field, itemKey);
  char today[kLTextSize];
  TodayIso(today);
  (void)LRecordTable::Update(pProfile->pItems->Path(), itemKey, /*bCreate=*/false, [&](LRecord* item) {
    LItemRecord(*item).SetLastUsed(today);
    return true;
  });
}

// The totals of the form's lines as writing the form would store them, with
// nothing written: an order no amount can total is refused before its
// supplier, items or number are touched.
bool CheckFormTotals(const LProfile* pProfile, const LOrderForm& form, LRefusal* refusal) {
  LRecord order;
  WriteOrderFormLineValues(pProfile, form, &order);
  order.SetInt(kOrderTaxRate, form.iOrderTax);
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  order.SetBoolOrRemove(kOrderIsTaxInclusive, LTaxSettingsView(tax).IsInclusive(), false);
  i32 line = -1;
  switch (CheckOrderTotals(pProfile, order, form.bOldRates, &line)) {
    case LOrderTotalsFit::kFits:
      return true;
    case LOrderTotalsFit::kLineTooLarge:
      Refuse(refusal, kOrderLineTotalTooLarge, kOrderFieldLines, line);
      return false;
    case LOrderTotalsFit::kTotalTooLarge:
      Refuse(refusal, kOrderTotalTooLarge, kOrderFieldLines);
      return false;
  }
  return false;
}

}  // namespace

bool ReadOrderLineNumbers(const LProfile* pProfile, const char* quantityText, const char* unitValueText, i32 row,
                          LOrderLineNumbers* out, LRefusal* refusal) {
  *out = LOrderLineNumbers();
  char message[kLTextSize];
  const LEnteredNumber quantityRead = ReadEnteredQuantity(pProfile, quantityText, &out->dQuantity);
  if (quantityRead != LEnteredNumber::kValid) {
    LFormatToBuffer(message, sizeof message,
                    quantityRead == LEnteredNumber::kTooLarge ? kOrderValueTooLarge : kOrderQuantityInvalid,
                    quantityText);
    Refuse(refusal, message, kOrderFieldLines, row);
    return false;
  }
  if (out->dQuantity < 0) {
    Refuse(refusal, kOrderNegativeQuantity, kOrderFieldLines, row);
    return false;
  }
  // The line is received into stock rows that keep the business's quantity
  // decimals: one that rounds to nothing there would be received as nothing.
  double rounded = 0;
  if (FitStoredQuantity(pProfile, out->dQuantity, &rounded) == LQuantityFit::kRoundsToZero) {
    LFormatToBuffer(message, sizeof message, kOrderQuantityTooSmall, quantityText);
    Refuse(refusal, message, kOrderFieldLines, row);
    return false;
  }
  // The line is stored, and totalled, with the quantity as rounded.
  out->dQuantity = rounded;
  const LEnteredNumber valueRead = ReadEnteredAmount(pProfile, unitValueText, &out->iUnitValue, &out->uDigits);
  if (valueRead != LEnteredNumber::kValid) {
    LFormatToBuffer(message, sizeof message,
                    valueRead == LEnteredNumber::kTooLarge ? kOrderValueTooLarge : kOrderValueInvalid, unitValueText);
    Refuse(refusal, message, kOrderFieldLines, row);
    return false;
  }
  if (out->iUnitValue < 0) {
    Refuse(refusal, kOrderUnitValueNegative, kOrderFieldLines, row);
    return false;
  }
  if (!OrderLineNetFits(out->dQuantity, out->iUnitValue, static_cast<i32>(out->uDigits), &out->iNet)) {
    Refuse(refusal, kOrderLineTotalTooLarge, kOrderFieldLines, row);
    return false;
  }
  return true;
}

bool CheckOrderFormNumbers(const LProfile* pProfile, const LOrderForm& form, LRefusal* refusal) {
  *refusal = LRefusal();
  for (u64 index = 0; index < form.lines.size(); ++index) {
    const LOrderFormLine& line = form.lines[index];
    if (IsBlankLine(line) && !line.szQuantity[0] && !line.szUnitValue[0]) continue;
    if (!CheckLineNumbers(pProfile, line, static_cast<i32>(index), refusal)) return false;
  }
  return CheckFormTotals(pProfile, form, refusal);
}

LOrderCheck ValidateOrderForm(const LProfile* pProfile, LOrderForm* form, bool bRecordReceived, LRefusal* refusal) {
  *refusal = LRefusal();
  if (form->szKey[0] && !bRecordReceived) {
    LRecord order;
    if (FindOrderRecord(pProfile, &order, form->szKey) && GetOrderStatus(order) != kOrderOpen) {
      Refuse(refusal, kOrderRecordReceivedQuestion, "");
      return LOrderCheck::kAskRecordReceived;
    }
  }
  const bool bBrowser = form->source == LOrderFormSource::kBrowser;
  const auto checkDates = [&] {
    if (!IsValidOrderDate(form->szIssueDate)) {
      Refuse(refusal, kOrderInvalidDate, kOrderFieldIssueDate);
    } else if (!IsValidOrderDate(form->szReceiptDate)) {
      Refuse(refusal, kOrderInvalidDate, kOrderFieldReceiptDate);
    } else if (strcmp(form->szReceiptDate, form->szIssueDate) < 0) {
      Refuse(refusal, kOrderReceiptBeforeIssue, kOrderFieldReceiptDate);
    }
    return !refusal->IsRefused();
  };
  // The order window checks the dates first, the browser's page last.
  if (!bBrowser && !checkDates()) return LOrderCheck::kRefused;
  char supplier[kLTextSize];
  Trimmed(form->szSupplier, supplier);
  if (!supplier[0]) {
    Refuse(refusal, bBrowser ? kWebOrderSupplierMissing : kOrderSupplierMissing, kOrderFieldSupplier);
    return LOrderCheck::kRefused;
  }
  if (form->lines.empty()) {
    Refuse(refusal, bBrowser ? kWebOrderNoLines : kOrderNoLines, kOrderFieldLines);
    return LOrderCheck::kRefused;
  }
  while (!form->lines.empty() && IsBlankLine(form->lines.back())) form->lines.pop_back();
  for (u64 index = 0; index < form->lines.size(); ++index) {
    const LOrderFormLine& line = form->lines[index];
    if (!CheckLineNumbers(pProfile, line, static_cast<i32>(index), refusal)) return LOrderCheck::kRefused;
    if (!line.szItemCode[0]) {
      Refuse(refusal, bBrowser ? kWebOrderBlankItemCode : kOrderBlankItemCode, kOrderFieldLines,
             static_cast<i32>(index));
      return LOrderCheck::kRefused;
    }
  }
  if (form->lines.empty()) {
    Refuse(refusal, bBrowser ? kWebOrderNoLines : kOrderBlank, kOrderFieldLines);
    return LOrderCheck::kRefused;
  }
  if (!CheckFormTotals(pProfile, *form, refusal)) return LOrderCheck::kRefused;
  if (bBrowser && !checkDates()) return LOrderCheck::kRefused;
  return LOrderCheck::kPassed;
}

void WriteOrderForm(const LProfile* pProfile, const LOrderForm& form, LRecord* order, LDefaultTaxName defaultTax) {
  WriteSupplier(pProfile, form, order);
  WriteShipBy(pProfile, form, order);
  order->SetString(kOrderDate, form.szIssueDate);
  order->SetString(kOrderReceiptDate, form.szReceiptDate);
  order->SetInt(kOrderTaxRate, form.iOrderTax);
  order->SetStringOrRemove(kOrderAddress, form.strBillTo.c_str(), "");
  char locationKey[kLTextSize] = {};
  {
    LRecord location;
    if (form.szLocation[0] && FindLocationByName(pProfile->TablePath(kTableLocations), &location, form.szLocation)) {
      LStrCopyN(locationKey, location.Key(), sizeof locationKey);
    }
  }
  order->SetString(kOrderLocation, locationKey);
  order->SetStringOrRemove(kOrderShippingAddress, form.strShipTo.c_str(), "");
  char tracking[kLTextSize];
  Trimmed(form.szTracking, tracking);
  order->SetStringOrRemove(kOrderTrackingRef, tracking, "");
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  const i32 count = static_cast<i32>(form.lines.size());
  for (i32 index = 0; index < count; ++index)
    WriteLine(pProfile, form, tax, index, order, /*bLinkItem=*/true, defaultTax);
  order->SetInt(kOrderItemCount, count);
  order->SetStringOrRemove(kOrderNotes, form.strNotes.c_str(), "");
  order->SetStringOrRemove(kOrderNotesInternal, form.strNotesInternal.c_str(), "");
  order->SetInt(kOrderType, form.bPurchase ? 1 : 0);
  order->SetBoolOrRemove(kOrderSameAsBillTo, form.bSameAsBillTo, false);
  order->SetBoolOrRemove(kOrderIsTaxInclusive, LTaxSettingsView(tax).IsInclusive(), false);
  // The form's checks (CheckOrderFormNumbers, ValidateOrderForm) refused
  // totals that no amount holds before anything of the order was written.
  (void)RecalcOrderTotals(pProfile, order, form.bOldRates);
  // The preferred method is the order window's choice; the browser's page
  // has no such choice and leaves it alone.
  const i32 method = form.source == LOrderFormSource::kOrderWindow ? MethodOfAction(form.action) : -1;
  if (method >= 0) {
    LRecord settings;
    OpenMiscRecord(pProfile, kMiscOrder, &settings);
    LOrderSettingsRecord(settings).SetPreferredMethod(method);
    (void)settings.Save();
  }
}

void WriteOrderFormLineValues(const LProfile* pProfile, const LOrderForm& form, LRecord* order) {
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  const i32 count = static_cast<i32>(form.lines.size());
  for (i32 index = 0; index < count; ++index)
    WriteLine(pProfile, form, tax, index, order, /*bLinkItem=*/false, LDefaultTaxName::kKeep);
  order->SetInt(kOrderItemCount, count);
}
