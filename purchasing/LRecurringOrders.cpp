/*
 * Turns the due periods of recurring templates into recorded orders, then prints, e-mails or faxes
 * each as its stored action says. Both public run functions go through RunRecurringTemplates,
 * which hands a template to PerformRecurringAction once per period and re-opens it in between.
 * That function records the order and passes its key to SendRecurringOrder. Line options reach
 * recording through a hook, so InstallRecurringLineOptions has to run before orders are generated.
 * Failures are gathered as messages while the run goes on.
 */
#include "purchasing/LRecurringOrders.h"

#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LJobContext.h"
#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemRecord.h"
#include "inventory/LProfile.h"
#include "purchasing/LOrderDocuments.h"
#include "purchasing/LOrderDueDate.h"
#include "purchasing/LOrderRecording.h"
#include "purchasing/LOrderTax.h"
#include "purchasing/LPercentTokenScanner.h"
#include "purchasing/LRecurringSchedule.h"
#include "purchasing/POrderRecord.h"

namespace {

// "dd/mm/yy"-style text of the local day of time, in the system's date order.
void ShortDateOf(i64 time, char out[kLTextSize]) {
  char iso[kLTextSize];
  LFormatDateIso(time, iso);
  LFormatIsoDateShort(iso, out);
}

// The text that replaces "%period%": the due date, or the day after the last
// order up to the due date.
void PeriodText(const LRecord& order, i64 due, char out[kLTextSize]) {
  char dueText[kLTextSize];
  ShortDateOf(due, dueText);
  char last[kLTextSize];
  order.GetString(kOrderRecurLast, "", last);
  // Without an earlier order there is no start for a range, so the due date stands alone.
  if (!last[0]) {
    LStrCopyN(out, dueText, kLTextSize);
    return;
  }
  LDateTime noon;
  noon.ParseDate(last);
  char from[kLTextSize];
  // 86400 seconds make one day: a last order on 31 March and a due date of 30 April give "1 April
  // to 30 April" in short dates.
  ShortDateOf(noon.iTime + 86400, from);
  LFormatToBuffer(out, kLTextSize, "%s to %s", from, dueText);
}

// The options are read from the order, which was copied from the template, so the template
// parameter only serves the hook's signature.
void LineOptionsHook(const LProfile* pProfile, const LRecord& /*recurringTemplate*/, LRecord* order, i64 due) {
  ApplyRecurringLineOptions(pProfile, order, due);
}

// Due at now, leaving out the far-future times that mean "never".
bool DueBy(const LRecord& recurringTemplate, i64 now) {
  const i64 due = NextRecurringDue(recurringTemplate);
  // A period due exactly at now counts. The upper limit is the start of kNeverDue's day, so a due
  // time at midnight of that day also means never.
  return due <= now && due < LocalMidnightOf(kNeverDue);
}

}  // namespace

void ApplyRecurringLineOptions(const LProfile* pProfile, LRecord* order, i64 due) {
  const bool bReplaceText = order->GetBool(kOrderRecurReplaceText, false);
  const bool bUpdatePrices = order->GetBool(kOrderRecurUpdatePrices, false);
  const i32 count = GetOrderItemCount(*order);
  if ((!bReplaceText && !bUpdatePrices) || count < 1) return;
  char period[kLTextSize] = {};
  // Built once before the loop, since the text is the same for each line.
  if (bReplaceText) PeriodText(*order, due, period);
  char name[kOrderFieldNameSize];
  // The field names number the lines from 1, so the loop runs up to and including count.
  for (i32 line = 1; line <= count; ++line) {
    if (bReplaceText) {
      OrderLineField(name, line, kLineDescription);
      LStringLong description;
      order->GetStringLong(name, "", &description);
      LPercentTokenScanner scanner(description.c_str());
      bool bPeriodMet = false;
      while (scanner.Next()) {
        // The match is case-sensitive. A token passed over here is already gone from the output,
        // because the scanner copies only what lies outside tokens.
        if (std::strcmp(scanner.Token(), "period") != 0) continue;
        scanner.Append(period);
        bPeriodMet = true;
      }
      // Written back only when the period was met. "50% cotton, 50% wool" scans as a token "
      // cotton, 50" and would come out as "50 wool"; the test keeps its text.
      if (bPeriodMet) order->SetString(name, scanner.Output().c_str());
    }
    if (bUpdatePrices) {
      char itemKey[kLTextSize];
      OrderLineField(name, line, kLineId);
      order->GetString(name, "", itemKey);
      LRecord item;
      // A line without an item key, or whose item cannot be opened, keeps the price copied from
      // the template; its description change stands.
      if (!itemKey[0] || !item.Open(pProfile->pItems->Path(), itemKey)) continue;
      OrderLineField(name, line, kLineUnitValue);
      order->SetInt64(name, LItemView(item).Cost());
      OrderLineField(name, line, kLineUnitValueDigits);
      // Value and digits are replaced together, so the new cost is not left with the digits of the
      // old price.
      order->SetInt(name, LItemView(item).CostDigits(pProfile->CurrencyDigits));
    }
  }
}

void InstallRecurringLineOptions() {
  (void)SetRecurringLineOptions(LineOptionsHook);
}

i32 PerformRecurringAction(LJobContext* job, LRecurringJob* recurring, LRecurringOrderSender* sender) {
  recurring->szMessage[0] = 0;
  recurring->szOrderKey[0] = 0;
  const LProfile* pProfile = recurring->pProfile;
  char templateKey[kLTextSize];
  // Copied before recording, because the key is needed afterwards for the re-open and the message,
  // whatever recording does with the template record.
  LStrCopyN(templateKey, recurring->pTemplate->Key(), sizeof templateKey);
  bool bTooLarge = false;
  if (!RecordRecurringOrder(pProfile, recurring->pTemplate, recurring->szOrderKey, recurring->iNotAfter, &bTooLarge)) {
    // Callers take an empty key to mean that no order was recorded, so anything recording left
    // here is cleared.
    recurring->szOrderKey[0] = 0;
    // Not due any more means another process took the period; otherwise the
    // order could not be written.
    LRecord fresh;
    // Opened anew to see a period claimed meanwhile. A template that no longer opens is reported
    // as a failure, not as not due.
    if (fresh.Open(pProfile->pRecurringOrders->Path(), templateKey) && !DueBy(fresh, recurring->iNotAfter)) {
      return kRecurringNotDue;
    }
    LFormatToBuffer(recurring->szMessage, sizeof recurring->szMessage,
                    bTooLarge ? kRecurringTotalTooLarge : kRecurringRecordFailed, templateKey);
    return kRecurringFailed;
  }
  // From here the order exists: a failed action returns with szOrderKey still filled, which tells
  // it apart from a failed recording.
  return SendRecurringOrder(job, pProfile, recurring->szOrderKey, sender, recurring->szMessage);
}

i32 SendRecurringOrder(LJobContext* job, const LProfile* pProfile, const char* orderKey, LRecurringOrderSender* sender,
                       char message[kLTextSize]) {
  message[0] = 0;
  // Each of the three formats passed here has a single %s, which takes the order's key.
  const auto failed = [&](const char* format) {
    LFormatToBuffer(message, kLTextSize, format, orderKey);
    return kRecurringFailed;
  };
  LRecord order;
  // An order that cannot be opened leaves no action to read, so it ends as done without a message.
  if (!order.Open(pProfile->pOrders->Path(), orderKey)) return kRecurringDone;
  const i32 action = order.GetInt(kOrderRecurAction, kRecurActionRecord);
  // Released before the sender starts, so this function does not hold the record during a print or
  // a transmission.
  order.Release();
  const i32 paperCode = GetDocumentPaperCode(pProfile);
  char contact[kLTextSize];
  i32 result = kRecurringDone;
  switch (action) {
    case kRecurActionPrint:
      if (sender->PrintOrder(job, pProfile, orderKey, paperCode) != kRecurringDone) {
        return failed(kRecurringPrintFailed);
      }
      return kRecurringDone;
    case kRecurActionEmail: {
      GetOrderSupplierContact(pProfile, orderKey, LSupplierContact::kEmail, contact);
      if (!contact[0]) return failed(kRecurringEmailFailed);
      char subject[kLTextSize];
      LStringLong body;
      BuildOrderEmailText(pProfile, orderKey, "", subject, &body);
      result = sender->EmailOrder(job, pProfile, orderKey, contact, subject, body.c_str(), paperCode);
      if (result == kRecurringCancelled) return kRecurringCancelled;
      return result == kRecurringDone ? kRecurringDone : failed(kRecurringEmailFailed);
    }
    case kRecurActionFax:
      GetOrderSupplierContact(pProfile, orderKey, LSupplierContact::kFax, contact);
      if (!contact[0]) return failed(kRecurringFaxFailed);
      result = sender->FaxOrder(job, pProfile, orderKey, contact, paperCode);
      if (result == kRecurringCancelled) return kRecurringCancelled;
      return result == kRecurringDone ? kRecurringDone : failed(kRecurringFaxFailed);
    // Recording alone, which is also the default for a missing action, and unknown values need
    // nothing more: the order is already stored.
    default:
      return kRecurringDone;
  }
}

i32 RunRecurringTemplates(LJobContext* job, const LProfile* pProfile, const char* const* keys, i32 count, i64 now,
                          LRecurringOrderSender* sender, LStringLong* messages, i32* pGenerated) {
  *pGenerated = 0;
  const char* templates = pProfile->TablePath(kTableOrdersRecurring);
  for (i32 i = 0; i < count; ++i) {
    if (job->IsStopRequested()) return kRecurringCancelled;
    LRecord current;
    // A key whose template is gone is passed over without a message, and the other keys still run.
    if (!current.Open(templates, keys[i])) continue;
    LRecurringJob recurring;
    recurring.pProfile = pProfile;
    recurring.pTemplate = &current;
    recurring.iNotAfter = now;
    // Each pass re-reads the template, so every missed period comes in date
    // order and periods claimed by another process are left to it.
    char last[kLTextSize] = {};
    while (DueBy(current, now)) {
      // A template far behind its schedule records an order per period: a
      // stop is heard between them, not only between templates.
      if (job->IsStopRequested()) return kRecurringCancelled;
      // Remembered before the run, to be compared with the re-opened template below.
      current.GetString(kOrderRecurLast, "", last);
      const i32 result = PerformRecurringAction(job, &recurring, sender);
      if (result == kRecurringCancelled) {
        // An order recorded before its action was cancelled still counts as generated.
        if (recurring.szOrderKey[0]) ++*pGenerated;
        return kRecurringCancelled;
      }
      if (result == kRecurringFailed) {
        messages->Append(recurring.szMessage);
        messages->Append("\n");
        // A template whose order cannot be written would fail again at once.
        if (!recurring.szOrderKey[0]) break;
      }
      if (recurring.szOrderKey[0]) ++*pGenerated;
      if (!current.Open(templates, keys[i])) break;
      // A schedule that does not move on would generate the same period forever.
      char lastAfter[kLTextSize];
      current.GetString(kOrderRecurLast, "", lastAfter);
      // Applies only after a recorded order. When another process took the period the key is
      // empty, and the re-opened template's own due time decides whether the loop goes on.
      if (std::strcmp(lastAfter, last) == 0 && recurring.szOrderKey[0]) break;
    }
  }
  return kRecurringDone;
}

i32 RunDueRecurringOrders(LJobContext* job, const LProfile* pProfile, i64 now, LRecurringOrderSender* sender,
                          LStringLong* messages) {
  job->SetStatusText("Run Recurring Orders", 0);
  job->SetStatusText("Please wait...", 1);
  job->SetIndeterminate();
  // The keys are gathered first and the walk ends with its scope, because recording orders changes
  // the templates the walk would be reading.
  std::vector<std::string> keys;
  {
    LRecord record;
    auto pEnum = LRecordTable::Enumerate(pProfile->TablePath(kTableOrdersRecurring), &record);
    while (record.IsBound()) {
      keys.emplace_back(record.Key());
      pEnum->Next(&record);
    }
  }
  std::vector<const char*> list;
  // The pointers lead into the strings of keys, so keys must stay unchanged until the run is over.
  for (const std::string& key : keys) list.push_back(key.c_str());
  i32 generated = 0;
  LStringLong collected;
  const i32 result = RunRecurringTemplates(job, pProfile, list.data(), static_cast<i32>(list.size()), now, sender,
                                           &collected, &generated);
  // Cleared before the result is examined, so both ways out end the indeterminate display.
  job->ClearIndeterminate();
  if (result == kRecurringCancelled) {
    messages->Assign(collected.c_str());
    return 1;
  }
  messages->Format(kRecurringSummary, generated);
  messages->Append(collected.c_str());
  return generated == 0 ? 2 : 0;
}

i32 RunSelectedRecurringOrders(LJobContext* job, const LProfile* pProfile, const char* const* keys, i32 count, i64 now,
                               LRecurringOrderSender* sender, LStringLong* messages) {
  i32 generated = 0;
  LStringLong collected;
  const i32 result = RunRecurringTemplates(job, pProfile, keys, count, now, sender, &collected, &generated);
  // The count is known only after the run, so the failures wait in collected and follow the
  // summary.
  messages->Format(kRecurringSummary, generated);
  messages->Append(collected.c_str());
  return result;
}
