/*
 * Checks typed stock rows and bill parts, prices a bill of materials and picks the items that may
 * enter one. The checks return false through one helper that fills the caller's refusal with a
 * message and a field name. Typed text becomes a number first and is then written back in the
 * business's format, so a caller's buffers serve as both input and output. The item questions walk
 * or open the items table anew on each call and keep nothing between calls.
 */
#include "inventory/LItemSheetChecks.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"

namespace {

// The fraction digits a bill's cost is summed at.
constexpr i32 kBillDigits = 5;

// Returns false in every case, so a check can record its refusal and leave in one statement.
bool Refuse(LRefusal* refusal, const char* message, const char* field) {
  refusal->Set(message, field);
  return false;
}

}  // namespace

// The three unreadable-number cases share one message here, so the field name alone tells the user
// which input is meant.
const LStockRowRules kLocationRowRules = {
    kWrongNumberFormat,
    kWrongNumberFormat,
    kWrongNumberFormat,
    "Warn Qty must be less than or equal to Ideal Qty.",
};

const LStockRowRules kInventoryPageRowRules = {
    "The quantity is not valid.",
    "The ideal quantity is not valid.",
    "The warning-quantity is not valid.",
    "Warning quantity cannot be greater than ideal quantity.",
};

// Works in passes over one table of the three numbers: read them all, then test signs, then
// compare the levels. An unreadable text therefore wins over a negative number before it: quantity
// "-1" with warning "abc" is refused for the warning.
bool CheckStockRowTexts(const LProfile* pProfile, LStockRowTexts* row, LRefusal* refusal, const LStockRowRules& rules) {
  struct Number {
    char* text;
    const char* field;
    const char* invalid;
    const char* negative;
    double* value;
  };
  const Number numbers[] = {
      {row->quantity, kRowFieldQuantity, rules.szQuantityInvalid, kQuantityMustBePositive, &row->quantityValue},
      {row->ideal, kRowFieldIdeal, rules.szIdealInvalid, "Ideal Qty must be positive.", &row->idealValue},
      {row->warning, kRowFieldWarning, rules.szWarningInvalid, "Warn Qty must be positive.", &row->warningValue}};
  for (const Number& number : numbers) {
    switch (ReadQuantityAsStored(pProfile, number.text, number.value)) {
      case LQuantityReading::kValid:
        // Continues the for loop with the next number, not the switch.
        continue;
      case LQuantityReading::kRoundsToZero: {
        char message[kLTextSize];
        LFormatToBuffer(message, sizeof message, kEnteredValueTooSmall, number.text);
        return Refuse(refusal, message, number.field);
      }
      case LQuantityReading::kNotANumber:
      case LQuantityReading::kTooLarge:
        // A row holds quantities below 10^13 exactly; a larger one is no
        // quantity the row could keep.
        return Refuse(refusal, number.invalid, number.field);
    }
  }
  for (const Number& number : numbers) {
    if (*number.value < 0) return Refuse(refusal, number.negative, number.field);
  }
  if (row->warningValue > row->idealValue) return Refuse(refusal, rules.szWarningAboveIdeal, kRowFieldWarning);
  // Reached only when every check has passed, so a refused row keeps its texts as typed, though
  // some values may already be filled in.
  for (const Number& number : numbers) FormatQuantity(pProfile, number.text, *number.value);
  return true;
}

bool ReadBillPartQuantity(const LProfile* pProfile, const char* text, double* quantity, LRefusal* refusal) {
  char message[kLTextSize];
  if (!ReadDialogQuantity(pProfile, text, quantity, message)) return Refuse(refusal, message, kRowFieldQuantity);
  // Zero passes; only quantities below it are refused.
  if (*quantity < 0) return Refuse(refusal, kQuantityMustBePositive, kRowFieldQuantity);
  return true;
}

bool CheckBillPartTexts(const LProfile* pProfile, char quantity[kLTextSize], const char* costText, i64* unitCost,
                        LRefusal* refusal) {
  double value = 0;
  if (!ReadBillPartQuantity(pProfile, quantity, &value, refusal)) return false;
  // The quantity text is rewritten before the cost is looked at, so a refusal over the cost still
  // leaves it reformatted. *unitCost is set on success only.
  LLocaleFormatFloatToText(pProfile, quantity, value);
  char message[kLTextSize];
  // Looks for the sign anywhere in the text, so "5-" is refused as well as "-5".
  if (std::strchr(costText, '-')) return Refuse(refusal, "The value must be positive.", kRowFieldCost);
  // The cost as the business writes amounts, at its currency digits; a text
  // that is none, or too large for a record, is refused rather than cut.
  i64 cost = 0;
  // The scale that belongs to cost: 125 at 1 digit means 12.5 and becomes 1250 at 2 currency
  // digits.
  u64 digits = 0;
  if (ReadEnteredAmount(pProfile, costText, &cost, &digits) != LEnteredNumber::kValid) {
    LFormatToBuffer(message, sizeof message, kEnteredValueInvalid, costText);
    return Refuse(refusal, message, kRowFieldCost);
  }
  *unitCost = RescaleAmount(cost, static_cast<i32>(digits), pProfile->CurrencyDigits);
  return true;
}

void BillOfMaterialsCostText(const LProfile* pProfile, const std::vector<LBillCostRow>& rows, char out[kLTextSize]) {
  i64 total = 0;
  for (const LBillCostRow& row : rows) {
    u64 digits = 0;
    const i64 typed = ParseMoney(pProfile, row.unitCost.c_str(), &digits);
    const i64 cost = RescaleAmount(typed, i32(digits), kBillDigits);
    const double quantity = ParseQuantity(pProfile, row.quantity.c_str());
    // Rounds each row before adding it. A unit cost of 1.25 is 125000 at five digits; times 0.333
    // it adds 41625, that is 0.41625.
    total += i64(std::floor(quantity * double(cost) + 0.5));
  }
  FormatAmount(pProfile, total, kBillDigits, out, " ", /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
}

void ListBillPartCandidates(const LProfile* pProfile, const char* builtItemKey, std::vector<std::string>* out) {
  out->clear();
  LRecord item;
  auto items = LRecordTable::Enumerate(pProfile->TablePath(kTableItems), &item);
  while (item.IsBound()) {
    if (std::strcmp(item.Key(), builtItemKey ? builtItemKey : "") != 0 && !RecordHasBillOfMaterials(&item)) {
      char code[kLTextSize];
      LItemView(item).Code(code);
      // Insertion from the back: the position moves left only past codes that are strictly
      // greater, which keeps equal codes in the order they were read.
      auto at = out->end();
      while (at != out->begin() && strcasecmp((at - 1)->c_str(), code) > 0) --at;
      out->insert(at, code);
    }
    items->Next(&item);
  }
}

bool EnoughItemsForBillOfMaterials(const LProfile* pProfile) {
  int count = 0;
  LRecord item;
  auto items = LRecordTable::Enumerate(pProfile->TablePath(kTableItems), &item);
  // Stops at the second item, so a large table is not read to its end.
  while (item.IsBound() && count < 2) {
    ++count;
    items->Next(&item);
  }
  return count >= 2;
}

bool ItemHasBillOfMaterials(const LProfile* pProfile, const char* itemKey) {
  if (!itemKey || !itemKey[0]) return false;
  LRecord item;
  if (!item.Open(pProfile->TablePath(kTableItems), itemKey)) return false;
  LStringLong text;
  LItemView(item).BillOfMaterials(&text);
  // The bill is judged by its parsed parts, so a stored text that yields no part counts as no
  // bill.
  BomEntryList parts;
  ParseBillOfMaterials(&parts, text.c_str());
  return !parts.IsEmpty();
}
