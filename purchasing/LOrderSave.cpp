#include "purchasing/LOrderSave.h"

#include <cstring>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "purchasing/LOrderDueDate.h"
#include "purchasing/LOrderMissingItems.h"
#include "purchasing/LOrderRecording.h"
#include "purchasing/POrderRecord.h"

namespace {

LOrderSaveResult Failed(LRefusal* refusal) {
  refusal->Set(kOrderNotWritten);
  return LOrderSaveResult::kFailed;
}

LOrderSaveResult Checked(const LProfile* pProfile, LOrderForm* form, bool bRecordReceived, LRefusal* refusal) {
  switch (ValidateOrderForm(pProfile, form, bRecordReceived, refusal)) {
    case LOrderCheck::kAskRecordReceived:
      return LOrderSaveResult::kAskRecordReceived;
    case LOrderCheck::kRefused:
      return LOrderSaveResult::kRefused;
    case LOrderCheck::kPassed:
      break;
  }
  return LOrderSaveResult::kSaved;
}

// The table of the three that holds the key, in FindOrderRecord's order; null for none.
const char* StoredTable(const LProfile* pProfile, const char* key) {
  for (const char* table :
       {pProfile->pOrders->Path(), pProfile->pRecurringOrders->Path(), pProfile->pDraftOrders->Path()}) {
    if (key[0] && LRecordTable::Exists(table, key)) return table;
  }
  return nullptr;
}

// Writes the form into the stored record of its key (any of the three
// tables) under the record's lock. An order that took stock since the form
// was checked is not written over without the user's answer.
LOrderSaveResult WriteIntoStored(const LProfile* pProfile, const LOrderForm& form, bool bRecordReceived,
                                 LDefaultTaxName defaultTax, LRefusal* refusal) {
  const char* table = StoredTable(pProfile, form.szKey);
  if (table == nullptr) return Failed(refusal);
  bool bAsk = false;
  const bool bWritten = LRecordTable::Update(table, form.szKey, /*bCreate=*/false, [&](LRecord* order) {
    bAsk = !bRecordReceived && GetOrderStatus(*order) != kOrderOpen;
    if (bAsk) return false;
    WriteOrderForm(pProfile, form, order, defaultTax);
    return true;
  });
  if (bAsk) {
    refusal->Set(kOrderRecordReceivedQuestion);
    return LOrderSaveResult::kAskRecordReceived;
  }
  return bWritten ? LOrderSaveResult::kSaved : Failed(refusal);
}

// The order window makes the items its lines name but no item has as it
// saves, without asking; the browser asks first and makes them only on the
// answer (orderregitems), so its saves keep the codes as typed.
bool MakeMissingItemsOfTheWindow(const LProfile* pProfile, const LOrderForm& form, LOrderKind kind) {
  if (form.source != LOrderFormSource::kOrderWindow || !OrderLacksItems(pProfile, kind, form.szKey)) return true;
  return CreateOrderMissingItems(pProfile, kind, form.szKey, LMissingItemsRule::kOrderWindow) ==
         LMissingItemsResult::kDone;
}

// The browser's new order: recorded at once under the next order number, as
// the form writes it and open (StockReceived "0"), without passing through a
// draft (no draft number taken, no order date put on its items).
LOrderSaveResult RecordNewOrder(const LProfile* pProfile, LOrderForm* form, LRefusal* refusal) {
  LRecord order;
  if (!NextOrderNumber(pProfile, &order)) return Failed(refusal);
  WriteOrderForm(pProfile, *form, &order, LDefaultTaxName::kResolve);
  order.SetString(kOrderStockReceived, "0");
  order.RemoveField(kOrderStockPartial);
  if (!order.Save()) return Failed(refusal);
  LStrCopyN(form->szKey, order.Key(), sizeof form->szKey);
  form->bNewOrder = false;
  return MakeMissingItemsOfTheWindow(pProfile, *form, LOrderKind::kOrder) ? LOrderSaveResult::kSaved : Failed(refusal);
}

void ApplySchedule(const LRecurringSchedule& schedule, LRecord* recurring) {
  recurring->SetString(kOrderRecurStart, schedule.szStart);
  recurring->SetInt(kOrderRecurInterval, schedule.iInterval);
  recurring->SetInt(kOrderRecurAction, schedule.iAction);
  recurring->SetInt(kOrderRecurReplaceText, schedule.bReplaceText ? 1 : 0);
  recurring->SetInt(kOrderRecurUpdatePrices, schedule.bUpdatePrices ? 1 : 0);
}

}  // namespace

LOrderSaveResult RecordOrderForm(const LProfile* pProfile, LOrderForm* form, bool bRecordReceived, LRefusal* refusal) {
  const LOrderSaveResult checked = Checked(pProfile, form, bRecordReceived, refusal);
  if (checked != LOrderSaveResult::kSaved) return checked;
  // A form without a key (the browser's new order) takes its number only
  // once it passed the checks, so a refused form takes no number.
  if (!form->szKey[0]) return RecordNewOrder(pProfile, form, refusal);
  const LOrderSaveResult written =
      WriteIntoStored(pProfile, *form, bRecordReceived, LDefaultTaxName::kResolve, refusal);
  if (written != LOrderSaveResult::kSaved) return written;
  if (!MakeMissingItemsOfTheWindow(pProfile, *form, LOrderKind::kOrder)) return Failed(refusal);
  char key[kLTextSize];
  LStrCopyN(key, form->szKey, sizeof key);
  if (!RecordOrderByKey(pProfile, key)) return Failed(refusal);
  LStrCopyN(form->szKey, key, sizeof form->szKey);
  form->bNewOrder = false;
  LRecord recorded;
  if (!recorded.Open(pProfile->pOrders->Path(), key)) return Failed(refusal);
  recorded.RemoveField(kOrderIsDraft);
  return recorded.Save() ? LOrderSaveResult::kSaved : Failed(refusal);
}

LOrderSaveResult SaveOrderFormAsDraft(const LProfile* pProfile, LOrderForm* form, LRefusal* refusal) {
  if (!CheckOrderFormNumbers(pProfile, *form, refusal)) return LOrderSaveResult::kRefused;
  bool bWasDraft = false;
  {
    LRecord draft;
    bWasDraft = form->szKey[0] && draft.Open(pProfile->pDraftOrders->Path(), form->szKey);
    if (!bWasDraft) {
      if (!NextDraftNumber(pProfile, &draft)) return Failed(refusal);
      LStrCopyN(form->szKey, draft.Key(), sizeof form->szKey);
    }
    WriteOrderForm(pProfile, *form, &draft, LDefaultTaxName::kKeep);
    draft.SetString(kOrderIsDraft, "1");
    if (!draft.Save()) return Failed(refusal);
  }
  // A copy made of a recorded order or a template makes no items.
  if (bWasDraft && !MakeMissingItemsOfTheWindow(pProfile, *form, LOrderKind::kOrder)) return Failed(refusal);
  return LOrderSaveResult::kSaved;
}

LOrderSaveResult SaveOrderFormForPrinting(const LProfile* pProfile, LOrderForm* form, LRefusal* refusal) {
  if (!CheckOrderFormNumbers(pProfile, *form, refusal)) return LOrderSaveResult::kRefused;
  const char* table = StoredTable(pProfile, form->szKey);
  if (table == nullptr || std::strcmp(table, pProfile->pDraftOrders->Path()) == 0) {
    return SaveOrderFormAsDraft(pProfile, form, refusal);
  }
  // The printed order is the one the user sees: it is written as it stands.
  return WriteIntoStored(pProfile, *form, /*bRecordReceived=*/true, LDefaultTaxName::kKeep, refusal);
}

LOrderSaveResult SaveOrderFormAsRecurring(const LProfile* pProfile, LOrderForm* form, bool bRecordReceived,
                                          const LRecurringSchedule& schedule, i64 now, char generatedKey[kLTextSize],
                                          LRefusal* refusal) {
  generatedKey[0] = 0;
  const LOrderSaveResult checked = Checked(pProfile, form, bRecordReceived, refusal);
  if (checked != LOrderSaveResult::kSaved) return checked;
  LRecord recurring;
  if (!recurring.Open(pProfile->pRecurringOrders->Path(), form->szKey)) {
    char draftKey[kLTextSize];
    LStrCopyN(draftKey, form->szKey, sizeof draftKey);
    LRecord source;
    const bool bFromDraft = form->szKey[0] && source.Open(pProfile->pDraftOrders->Path(), form->szKey);
    if (!bFromDraft) (void)FindOrderRecord(pProfile, &source, form->szKey);
    if (!NextRecurringNumber(pProfile, &recurring)) return Failed(refusal);
    LRecord::CopyFields(&recurring, &source);
    source.Release();
    LStrCopyN(form->szKey, recurring.Key(), sizeof form->szKey);
    WriteOrderForm(pProfile, *form, &recurring, LDefaultTaxName::kKeep);
    ApplySchedule(schedule, &recurring);
    if (!recurring.Save()) return Failed(refusal);
    // The draft's content lives on in the template.
    if (bFromDraft) (void)LRecordTable::Delete(pProfile->pDraftOrders->Path(), draftKey);
  } else {
    WriteOrderForm(pProfile, *form, &recurring, LDefaultTaxName::kKeep);
    ApplySchedule(schedule, &recurring);
    if (!recurring.Save()) return Failed(refusal);
  }
  form->bNewOrder = false;
  recurring.Release();
  if (!MakeMissingItemsOfTheWindow(pProfile, *form, LOrderKind::kTemplate)) return Failed(refusal);
  if (!recurring.Open(pProfile->pRecurringOrders->Path(), form->szKey)) return Failed(refusal);
  if (IsRecurringDue(recurring, now) && !RecordRecurringOrder(pProfile, &recurring, generatedKey, now)) {
    return Failed(refusal);
  }
  return LOrderSaveResult::kSaved;
}

bool OrderCancelNeedsQuestion(const LOrderForm& form) {
  return form.bNewOrder && !form.lines.empty();
}

bool CancelOrderForm(const LProfile* pProfile, const LOrderForm& form) {
  if (!form.bNewOrder) return true;
  if (OrderCancelNeedsQuestion(form)) return false;
  (void)LRecordTable::Delete(pProfile->pDraftOrders->Path(), form.szKey);
  return true;
}

bool AnswerOrderCancel(const LProfile* pProfile, const LOrderForm& form, LOrderCancelAnswer answer, LRefusal* refusal) {
  *refusal = LRefusal();
  switch (answer) {
    case LOrderCancelAnswer::kCancel:
      return false;
    case LOrderCancelAnswer::kDiscard:
      (void)LRecordTable::Delete(pProfile->pDraftOrders->Path(), form.szKey);
      return true;
    case LOrderCancelAnswer::kSave:
      break;
  }
  if (!CheckOrderFormNumbers(pProfile, form, refusal)) return false;
  LRecord draft;
  draft.BindKey(pProfile->pDraftOrders->Path(), form.szKey);
  WriteOrderForm(pProfile, form, &draft, LDefaultTaxName::kKeep);
  return draft.Save();
}
