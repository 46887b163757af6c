#include "purchasing/LOrderRecording.h"

#include <string.h>

#include <atomic>

#include "foundation/LDateTime.h"
#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LItemRecord.h"
#include "inventory/LProfile.h"
#include "purchasing/LOrderDueDate.h"
#include "purchasing/LOrderTax.h"
#include "purchasing/POrderRecord.h"

namespace {

std::atomic<LRecurringLineOptions> gLineOptions{nullptr};

// Sets each line's item `OrderDate` to the order's date, each under the item's lock.
void MarkItemsOrdered(const LProfile* pProfile, const LRecord& order) {
  char date[kLTextSize];
  order.GetString(kOrderDate, "", date);
  const i32 count = GetOrderItemCount(order);
  char itemKey[kLTextSize];
  for (i32 index = 0; index < count; ++index) {
    GetOrderLineString(order, index, kLineId, itemKey);
    // A line whose item no longer exists is skipped.
    if (!itemKey[0]) continue;
    (void)LRecordTable::Update(pProfile->pItems->Path(), itemKey, /*bCreate=*/false, [&](LRecord* item) {
      LItemRecord(*item).SetOrderDate(date);
      return true;
    });
  }
}

bool RecordDraft(const LProfile* pProfile, LRecord* draft, char key[kLTextSize]) {
  // A draft stored before its totals were checked may hold amounts no order holds.
  if (CheckOrderTotals(pProfile, *draft, /*bUseStoredRates=*/false) != LOrderTotalsFit::kFits) return false;
  LRecord order;
  if (!NextOrderNumber(pProfile, &order)) return false;
  LRecord::CopyFields(&order, draft);
  char newKey[kLTextSize];
  LStrCopyN(newKey, order.Key(), sizeof newKey);
  if (!order.Save()) {
    order.Release();
    (void)LRecordTable::Delete(pProfile->pOrders->Path(), newKey);
    return false;
  }
  order.Release();
  draft->Release();
  // Whoever removes the draft recorded it; a second recording of the same
  // draft at the same moment takes its copy back.
  if (!LRecordTable::Delete(pProfile->pDraftOrders->Path(), key)) {
    (void)LRecordTable::Delete(pProfile->pOrders->Path(), newKey);
    return false;
  }
  LRecord recorded;
  if (recorded.Open(pProfile->pOrders->Path(), newKey)) MarkItemsOrdered(pProfile, recorded);
  LStrCopyN(key, newKey, kLTextSize);
  return true;
}

}  // namespace

LRecurringLineOptions SetRecurringLineOptions(LRecurringLineOptions apply) {
  return gLineOptions.exchange(apply);
}

bool RecordOrderByKey(const LProfile* pProfile, char key[kLTextSize]) {
  if (!key[0]) return false;
  if (LRecordTable::Exists(pProfile->pOrders->Path(), key)) return true;
  LRecord record;
  if (record.Open(pProfile->pDraftOrders->Path(), key)) return RecordDraft(pProfile, &record, key);
  if (record.Open(pProfile->pRecurringOrders->Path(), key)) {
    char generated[kLTextSize];
    if (!RecordRecurringOrder(pProfile, &record, generated, /*notAfter=*/INT64_MAX)) return false;
    LStrCopyN(key, generated, kLTextSize);
    return true;
  }
  return false;
}

bool RecordRecurringOrder(const LProfile* pProfile, LRecord* recurringTemplate, char out[kLTextSize], i64 notAfter,
                          bool* pTooLarge) {
  out[0] = 0;
  if (pTooLarge) *pTooLarge = false;
  if (!recurringTemplate->Save()) return false;
  char templateKey[kLTextSize];
  LStrCopyN(templateKey, recurringTemplate->Key(), sizeof templateKey);
  const char* templatePath = pProfile->pRecurringOrders->Path();

  // Claim the period: the template as it is on the disk decides the due date.
  LRecord claimed;
  char previousLast[kLTextSize] = {};
  char dueDate[kLTextSize] = {};
  i64 due = 0;
  const bool bClaimed = LRecordTable::Update(templatePath, templateKey, /*bCreate=*/false, [&](LRecord* onDisk) {
    due = NextRecurringDue(*onDisk);
    if (IsNeverDue(due) || due > notAfter) return false;
    onDisk->GetString(kOrderRecurLast, "", previousLast);
    LFormatDateIso(due, dueDate);
    // The order copies the template as it was before the claim: its
    // RecurLast still names the period before, which the line options use.
    LRecord::CopyFields(&claimed, onDisk);
    onDisk->SetString(kOrderRecurLast, dueDate);
    return true;
  });
  if (!bClaimed) return false;

  // The order is made and its totals checked before it takes a number: an
  // order whose totals no amount holds (prices refreshed from the items may
  // make it so) is not written.
  LRecord generated;
  LRecord::CopyFields(&generated, &claimed);
  generated.RemoveField(kOrderIsDraft);
  generated.SetString(kOrderDate, dueDate);
  generated.SetString(kOrderReceiptDate, dueDate);
  if (const LRecurringLineOptions apply = gLineOptions.load()) apply(pProfile, claimed, &generated, due);
  const bool bFits = RecalcOrderTotals(pProfile, &generated, /*bUseStoredRates=*/false) == LOrderTotalsFit::kFits;
  if (!bFits) LogTextWithSuffix("The total of an order is too large to be stored: recurring order ", templateKey);
  if (pTooLarge) *pTooLarge = !bFits;
  LRecord order;
  bool bWritten = bFits && NextOrderNumber(pProfile, &order);
  if (bWritten) {
    LRecord::CopyFields(&order, &generated);
    LStrCopyN(out, order.Key(), kLTextSize);
    bWritten = order.Save();
    order.Release();
    if (!bWritten) (void)LRecordTable::Delete(pProfile->pOrders->Path(), out);
  }
  if (!bWritten) {
    // Give the period back unless another claim moved it on meanwhile.
    (void)LRecordTable::Update(templatePath, templateKey, /*bCreate=*/false, [&](LRecord* onDisk) {
      char last[kLTextSize];
      onDisk->GetString(kOrderRecurLast, "", last);
      if (strcmp(last, dueDate) != 0) return false;
      onDisk->SetStringOrRemove(kOrderRecurLast, previousLast, "");
      return true;
    });
    LogTextWithSuffix("No order could be generated from the recurring order ", templateKey);
    out[0] = 0;
  }
  (void)recurringTemplate->Open(templatePath, templateKey);
  return bWritten;
}
