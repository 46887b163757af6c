/*
 * Sells stock or writes it off as damaged. SellStock first checks the whole form, then turns each
 * filled row into a negative stock step and hands all steps, with a maker of history lines and an
 * optional customer write, to MoveStockRows. A failed check fills the refusal and returns before
 * that hand-over, so nothing has been moved by then. The rule sets supply the wording, the place
 * of the customer check and whether the date is checked. CheckSellRow and IsSellStockAvailable
 * answer for a single row with the same stock arithmetic.
 */
#include "inventory/LSellStock.h"

#include <cstring>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCustomerRecords.h"
#include "inventory/LDateFormat.h"
#include "inventory/LHeldItem.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LStockJournal.h"
#include "inventory/LStockMovementRoad.h"

// The null date text switches off the date check in SellStock. With bCustomerBeforePrice false, a
// missing customer is reported after all rows have passed.
const LSaleRules kSellDialogRules = {
    "The entered value \"%s\" is not valid number.",
    "Please enter a positive quantity.",
    "Not enough items in stock.",
    "The customer field was left blank.",
    "The entered value \"%s\" is not valid.",
    "Price must be positive.",
    "Price is invalid.",
    /*bCustomerWhenWrittenOff=*/true,
    /*bCustomerBeforePrice=*/false,
    /*szDateInvalid=*/nullptr,
};

// The values are given by position, so their order must follow the fields of LSaleRules. Both
// price texts carry a "%s" that receives the amount limit; in the dialog's texts there is none and
// the limit is dropped.
const LSaleRules kSellPageRules = {
    "Enter a proper quantity value.",
    "The quantity must be positive.",
    "Not enough items.",
    "Please select a customer.",
    "Enter a proper currency value.",
    "The item value must be positive and less than %s.",
    "The item value must be positive and less than %s.",
    /*bCustomerWhenWrittenOff=*/false,
    /*bCustomerBeforePrice=*/true,
    "Enter the date as year-month-day, for example 2026-12-31.",
};

namespace {

constexpr char kNoItems[] = "There are no items in your list.";
constexpr char kBlankLocations[] = "There are blank locations in your list.";
constexpr char kItemAndLocationFirst[] = "Please select an item and location first";
constexpr char kCustomerNotSaved[] = "The customer could not be saved.";
constexpr char kSaleNotSaved[] = "The sale could not be saved.";

// The message with its one "%s" (if any) filled in.
void FillIn(char out[kLTextSize], const char* pattern, const char* text) {
  // The pattern is cut at "%s" and joined again, never used as a format itself, so a percent sign
  // in the entered text comes out unchanged.
  const char* at = std::strstr(pattern, "%s");
  if (!at) {
    LStrCopyN(out, pattern, kLTextSize);
    return;
  }
  char head[kLTextSize];
  // The size includes the terminator, hence the 1 added: with 19 characters before "%s", a size of
  // 20 copies just those 19. A longer head is cut to the buffer.
  LStrCopyN(head, pattern,
            static_cast<u64>(at - pattern) + 1 < sizeof head ? static_cast<u64>(at - pattern) + 1 : sizeof head);
  LFormatToBuffer(out, kLTextSize, "%s%s%s", head, text, at + 2);
}

// The result is false in every case, so a check can return this call directly. Row -1 marks a
// refusal that concerns the form and not one row.
bool Refuse(LRefusal* refusal, const char* field, i32 row, const char* pattern, const char* text = "") {
  char message[kLTextSize];
  FillIn(message, pattern, text);
  refusal->Set(message, field, row);
  return false;
}

bool HasItem(const LStockMovementRow& row) {
  return row.szItemCode[0] || row.szItemKey[0];
}

// Once either row has a key, the keys decide; codes are compared just when both keys are blank.
bool SameItem(const LStockMovementRow& a, const LStockMovementRow& b) {
  if (a.szItemKey[0] || b.szItemKey[0]) return std::strcmp(a.szItemKey, b.szItemKey) == 0;
  return std::strcmp(a.szItemCode, b.szItemCode) == 0;
}

// For a built item the answer is how many its parts at that location allow, not a stock row of its
// own.
double AvailableAt(const LProfile* pProfile, const LRecord* item, const char* location) {
  if (RecordHasBillOfMaterials(item)) {
    LStringLong bill;
    LItemView(*item).BillOfMaterials(&bill);
    return BomBuildableQuantityAtLocation(pProfile, location, bill.c_str(), nullptr);
  }
  return GetItemLocationQuantity(pProfile, item, location, kStockQuantity);
}

// Whether the row's item (item, read) has the row's quantity at its location,
// the other rows of the same item and location taken first.
bool RowAvailable(const LProfile* pProfile, const LStockMovementRow* rows, i32 count, i32 index, const LRecord& item,
                  double quantity) {
  const LStockMovementRow& row = rows[index];
  // Later rows count as well as earlier ones. With 10 in stock and two rows of 6 and 5 for the
  // same item and location, the first row already fails, since 6 + 5 is 11.
  double taken = 0;
  for (i32 i = 0; i < count; ++i) {
    if (i == index || !SameItem(rows[i], row) || std::strcmp(rows[i].szLocation, row.szLocation) != 0) continue;
    taken += StoredRowQuantity(pProfile, rows[i].szQuantity);
  }
  return AvailableAt(pProfile, &item, row.szLocation) >= quantity + taken;
}

bool CheckQuantity(const LProfile* pProfile, const LStockMovementRow* rows, i32 count, i32 index,
                   const LSaleRules& rules, LRefusal* refusal) {
  const LStockMovementRow& row = rows[index];
  char text[kLTextSize];
  LStrCopyN(text, row.szQuantity, sizeof text);
  LTrimSpaces(text);
  // Read as the sale moves it (StoredRowQuantity): one that rounds to
  // nothing sells nothing.
  double quantity = 0;
  const LQuantityReading read = ReadQuantityAsStored(pProfile, text, &quantity);
  if (read == LQuantityReading::kNotANumber || read == LQuantityReading::kTooLarge) {
    return Refuse(refusal, kMovementFieldQuantity, index, rules.szQuantityInvalid, text);
  }
  // The negated comparison also refuses a NaN, along with zero and negative quantities.
  if (!(quantity > 0)) return Refuse(refusal, kMovementFieldQuantity, index, rules.szQuantityPositive);
  if (!HasItem(row) || !row.szLocation[0]) return Refuse(refusal, kMovementFieldQuantity, index, kItemAndLocationFirst);
  // An item, or a part of a built one, whose record another writer holds
  // past the lock wait is named as in use: its stock could not be read.
  LRecord item;
  char inUse[kLTextSize];
  if (!LoadMovementRowItem(pProfile, row, &item)) {
    if (FormatUnreadItemInUse(pProfile, row, "", inUse)) return Refuse(refusal, kMovementFieldQuantity, index, inUse);
    return Refuse(refusal, kMovementFieldQuantity, index, rules.szNotEnough);
  }
  if (!RowAvailable(pProfile, rows, count, index, item, quantity)) {
    // A built item's stock is read from its parts': one that could not be read counts nothing.
    if (RecordHasBillOfMaterials(&item) && FormatHeldItemInUse(pProfile, item.Key(), inUse)) {
      return Refuse(refusal, kMovementFieldQuantity, index, inUse);
    }
    return Refuse(refusal, kMovementFieldQuantity, index, rules.szNotEnough);
  }
  return true;
}

// The row's price as the money check reads it; false when it is no money text.
bool ParsePrice(const LProfile* pProfile, const LStockMovementRow& row, char text[kLTextSize], i64* price,
                u64* digits) {
  // text is filled before the check, so the caller can quote the entry in its refusal. The
  // validator and the parser work on a second copy, which leaves text as typed apart from the
  // trimming.
  LStrCopyN(text, row.szAmount, kLTextSize);
  LTrimSpaces(text);
  char checked[kLTextSize];
  LStrCopyN(checked, text, sizeof checked);
  if (!ValidateMoneyText(pProfile, checked)) return false;
  *price = ParseMoney(pProfile, checked, digits);
  return true;
}

bool CheckPrice(const LProfile* pProfile, const LStockMovementRow& row, i32 index, const LSaleRules& rules,
                LRefusal* refusal) {
  char text[kLTextSize];
  i64 price = 0;
  u64 digits = 0;
  if (!ParsePrice(pProfile, row, text, &price, &digits)) {
    return Refuse(refusal, kMovementFieldAmount, index, rules.szPriceInvalid, text);
  }
  // A price of 0 passes, while one equal to the limit is refused.
  if (price >= 0 && price < kLMaxCurrencyMinorUnits) return true;
  char limitText[kLTextSize];
  FormatAmountLimit(pProfile, limitText);
  return Refuse(refusal, kMovementFieldAmount, index, price < 0 ? rules.szPriceNegative : rules.szPriceTooLarge,
                limitText);
}

bool CheckCustomer(const LSale& sale, const LSaleRules& rules, LRefusal* refusal) {
  if (sale.damaged || (sale.customer && sale.customer[0])) return true;
  return Refuse(refusal, kMovementFieldPartner, -1, rules.szCustomerBlank);
}

}  // namespace

// skipRow leaves out the row being edited, whose old quantity must not count against its new one.
// With 10 in stock and rows of 4 and 3, changing the second row to 6 fits (4 + 6 is 10) and
// changing it to 7 does not. An index outside the list, such as -1, leaves out no row.
bool IsSellStockAvailable(const LProfile* pProfile, const LStockMovementRow* rows, i32 count, const char* itemCode,
                          const char* location, i32 skipRow, double quantity) {
  LRecord item;
  if (!LoadItemByCode(pProfile, &item, itemCode)) return false;
  double taken = 0;
  for (i32 i = 0; i < count; ++i) {
    if (i == skipRow) continue;
    if (std::strcmp(rows[i].szItemCode, itemCode) != 0 || std::strcmp(rows[i].szLocation, location) != 0) continue;
    taken += StoredRowQuantity(pProfile, rows[i].szQuantity);
  }
  return AvailableAt(pProfile, &item, location) >= quantity + taken;
}

bool CheckSellRow(const LProfile* pProfile, const LStockMovementRow* rows, i32 count, i32 index, bool damaged,
                  const LSaleRules& rules, LRefusal* refusal) {
  // The location is tested before the quantity check, which would report a blank one under the
  // quantity field with another message.
  if (!rows[index].szLocation[0]) return Refuse(refusal, kMovementFieldLocation, index, kBlankLocations);
  if (!CheckQuantity(pProfile, rows, count, index, rules, refusal)) return false;
  return damaged || CheckPrice(pProfile, rows[index], index, rules, refusal);
}

bool SellStock(const LProfile* pProfile, const LSale& sale, const LSaleRules& rules, LRefusal* refusal) {
  if (rules.szDateInvalid && !IsIsoCalendarDate(sale.date)) {
    return Refuse(refusal, kMovementFieldDate, -1, rules.szDateInvalid);
  }
  bool bAnyRow = false;
  // A list of blank rows counts as empty. Beside filled rows, blank ones are passed over but keep
  // their place, so the row number in a refusal is the index in the caller's list.
  for (i32 i = 0; i < sale.count; ++i) bAnyRow = bAnyRow || HasItem(sale.rows[i]);
  if (!bAnyRow) return Refuse(refusal, kMovementFieldRows, -1, kNoItems);
  for (i32 i = 0; i < sale.count; ++i) {
    if (!HasItem(sale.rows[i])) continue;
    if (!sale.rows[i].szLocation[0]) return Refuse(refusal, kMovementFieldLocation, i, kBlankLocations);
    if (!CheckQuantity(pProfile, sale.rows, sale.count, i, rules, refusal)) return false;
    // The answer is the same for each row; being inside the loop puts it after the first filled
    // row's quantity and before its price.
    if (rules.bCustomerBeforePrice && !CheckCustomer(sale, rules, refusal)) return false;
    if (!sale.damaged && !CheckPrice(pProfile, sale.rows[i], i, rules, refusal)) return false;
  }
  if (!CheckCustomer(sale, rules, refusal)) return false;

  const char* customer = sale.customer ? sale.customer : "";
  char note[kLTextSize];
  LStrCopyN(note, sale.note ? sale.note : "", sizeof note);
  // One step per row, blank rows included, so that steps and sale.rows share their indexes. A
  // blank row keeps its default step.
  std::vector<LMovementStep> steps(static_cast<u64>(sale.count));
  for (i32 i = 0; i < sale.count; ++i) {
    const LStockMovementRow& row = sale.rows[i];
    if (!HasItem(row)) continue;
    LMovementStep& step = steps[static_cast<u64>(i)];
    // The sign is negative because stock leaves: a row of 3 gives -3, and the line maker negates
    // it again so that the history shows 3.
    step.delta = -StoredRowQuantity(pProfile, row.szQuantity);
    char text[kLTextSize];
    u64 digits = 0;
    // The result can be ignored because CheckPrice has already accepted this text. A write-off
    // reads no price, so whatever stands in that field has no effect.
    if (!sale.damaged) (void)ParsePrice(pProfile, row, text, &step.amount, &digits);
    step.digits = static_cast<int>(digits);
  }
  // A built item's line names the built item; its parts' stock moves.
  const LMovementLineMaker makeLine = [&](const char* itemKey, const LStockMovementRow& row, const LMovementStep& step,
                                          LPreparedHistoryLine* line) {
    return PrepareSalesHistoryLine(pProfile, line, itemKey, row.szLocation, sale.damaged ? kDamagedLost : customer,
                                   sale.date, note, step.amount, step.digits, -step.delta);
  };
  LMovementPartner partner;
  // A normal sale has a customer by now. A write-off may name one too, and the rules decide
  // whether that name is added to the customers; otherwise the write stays unset.
  if (customer[0] && (!sale.damaged || rules.bCustomerWhenWrittenOff)) {
    partner.write = [&](LRefusal* pRefusal) {
      return AddCustomerIfNew(pProfile, customer) || Refuse(pRefusal, kMovementFieldPartner, -1, kCustomerNotSaved);
    };
  }
  // Stock may change between the checks above and the move, so the shortage text goes along for a
  // refusal at that point.
  const LMovementMessages messages = {rules.szNotEnough, kMovementFieldQuantity, rules.szNotEnough,
                                      kMovementFieldQuantity, kSaleNotSaved};
  return MoveStockRows(pProfile, sale.rows, steps, /*allowNegative=*/false, messages, makeLine, partner, refusal);
}
