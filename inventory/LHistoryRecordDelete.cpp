/*
 * Deletes a line of the sales or receive history and then moves the item's stock the opposite way.
 * Both public functions parse the quantity from the shown text and hand DeleteRecord a signed
 * delta with a callback that removes their kind of line. A deleted receipt that names an order
 * then also passes its negated quantity to the registered correction. The texts may be null and
 * are then taken as empty.
 */
#include "inventory/LHistoryRecordDelete.h"

#include <atomic>

#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LInventoryHooksInstalled.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LStockChange.h"

namespace {

std::atomic<LOrderReceiptCorrection> gOrderCorrection{nullptr};

const char* Text(const char* text) {
  return text ? text : "";
}

// Removes the line through remove(key) and then changes the item's stock by
// delta when a line went; a missing item is looked for under its code.
template <class F>
bool DeleteRecord(const LProfile* pProfile, const char* itemCode, const char* location, double delta, const F& remove) {
  // The item is loaded before the removal because its key is what the line is looked for under.
  LRecord item;
  const bool bFound = LoadItemByCode(pProfile, &item, Text(itemCode));
  if (!remove(bFound ? item.Key() : Text(itemCode))) return false;
  // A line written before quantities were rounded may hold finer decimals
  // than the stock row: the row moves by what it holds of them.
  double change = 0;
  (void)FitStoredQuantity(pProfile, delta, &change);
  // Negative stock is allowed here: when 10 were received and 8 sold, deleting the receipt takes
  // 10 from the remaining 2 and leaves -8.
  if (bFound && !ChangeItemStock(pProfile, &item, Text(location), /*allowNegative=*/true, change)) {
    LogError("Stock of item %s at %s was not corrected for a deleted history line", itemCode, location);
  }
  // The line is gone by now, so a failed stock change is only logged and the caller still gets
  // true.
  return true;
}

}  // namespace

bool DeleteSalesHistoryRecord(const LProfile* pProfile, const char* itemCode, const char* location,
                              const char* customer, const char* date, const char* quantityText, const char* note) {
  const double quantity = ParseQuantity(pProfile, Text(quantityText));
  return DeleteRecord(pProfile, itemCode, location, quantity, [&](const char* key) {
    return RemoveSalesHistoryLine(pProfile, key, Text(location), Text(customer), Text(date), Text(quantityText),
                                  Text(note));
  });
}

bool DeleteReceiveHistoryRecord(const LProfile* pProfile, const char* itemCode, const char* location,
                                const char* supplier, const char* date, const char* quantityText, const char* note,
                                const char* costText, const char* orderNumber) {
  const double quantity = ParseQuantity(pProfile, Text(quantityText));
  const bool bRemoved = DeleteRecord(pProfile, itemCode, location, -quantity, [&](const char* key) {
    return RemoveReceiveHistoryLine(pProfile, key, Text(location), Text(supplier), Text(date), Text(quantityText),
                                    Text(note), Text(costText), Text(orderNumber));
  });
  // Runs whenever the line went, even if the item was missing or its stock could not be changed.
  if (bRemoved && Text(orderNumber)[0]) {
    // Read once into a local, so that the pointer tested is the one called even if another thread
    // registers meanwhile.
    if (const LOrderReceiptCorrection correct = gOrderCorrection; correct) {
      correct(pProfile, orderNumber, Text(itemCode), -quantity);
    }
  }
  return bRemoved;
}

void SetOrderReceiptCorrection(LOrderReceiptCorrection correction) {
  gOrderCorrection = correction;
}

bool LIsOrderReceiptCorrectionSet() {
  return gOrderCorrection.load() != nullptr;
}
