// What OK and Cancel of the purchase order dialog do: the engine records or
// saves the form; the dialog asks the questions, shows the refusals at their
// controls and sends a recorded order on its way.
#include <ctime>

#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "gui/LMessageBox.h"
#include "inventory/LRefusal.h"
#include "purchasing/LOrderSave.h"
#include "purchasing/LRecurringOrders.h"
#include "purchasing/LRecurringSchedule.h"
#include "purchasing/POrderRecord.h"
#include "windows/delivery/DocumentDeliveryWindows.h"
#include "windows/purchasing/OrderDeliveryActions.h"
#include "windows/purchasing/OrderDialog.h"
#include "windows/purchasing/PurchasingQuestions.h"
#include "windows/purchasing/RecurringScheduleDialog.h"

// Saves by the action in form_.action; the four recording actions share the default branch.
// ReadControls has to come before the switch, because the engine works on form_ alone.
bool OrderDialog::OnOK() {
  // Checked here as well as in UpdateControls, because OK can also be posted by a choice from the
  // action menu.
  if (!IsEditable()) return false;
  ReadControls();
  // Takes away a tip left by an earlier refusal before the order is tried again.
  HideBubbleTip();
  switch (form_.action) {
    case LOrderAction::kSaveAsDraft: {
      LRefusal refusal;
      if (SaveOrderFormAsDraft(profile_, &form_, &refusal) != LOrderSaveResult::kSaved) return ShowRefusal(refusal);
      return true;
    }
    case LOrderAction::kSaveAsRecurring:
      return SaveAsRecurring();
    default:
      return RecordAndSend();
  }
}

bool OrderDialog::AskRecordReceived() {
  return AskQuestion(View(), kOrderRecordReceivedQuestion, kOrderRecordHeading, "Record", "Cancel") == 1;
}

// Shows the refusal at the first control whose field it names. One that matches no entry goes to a
// message box, and one without a message shows nothing. The result is false in every case, so
// callers can return it directly.
bool OrderDialog::ShowRefusal(const LRefusal& refusal) {
  struct Place {
    const char* field;
    i32 control;
  };
  constexpr Place kPlaces[] = {{kOrderFieldSupplier, kOrderControlSupplier},
                               {kOrderFieldLines, kOrderControlLines},
                               {kOrderFieldIssueDate, kOrderControlIssueDate},
                               {kOrderFieldReceiptDate, kOrderControlReceiptDate}};
  for (const Place& place : kPlaces) {
    if (!refusal.IsField(place.field)) continue;
    SetFocus(place.control);
    ShowBubbleTipAtControl(place.control, refusal.szMessage);
    return false;
  }
  if (refusal.szMessage[0]) MessageBox(refusal.szMessage, kOrderRecordHeading);
  return false;
}

// The first attempt passes false for bRecordReceived; only if the engine asks, and the user
// agrees, is it repeated with true. Sending starts after kSaved and uses the key then in form_.
bool OrderDialog::RecordAndSend() {
  LRefusal refusal;
  LOrderSaveResult result = RecordOrderForm(profile_, &form_, /*bRecordReceived=*/false, &refusal);
  if (result == LOrderSaveResult::kAskRecordReceived) {
    if (!AskRecordReceived()) return false;
    result = RecordOrderForm(profile_, &form_, /*bRecordReceived=*/true, &refusal);
  }
  // The checks drop trailing blank lines; the list shows what is left.
  ShowLines();
  UpdateTotals();
  if (result != LOrderSaveResult::kSaved) return ShowRefusal(refusal);
  // The order is already recorded here, so a false from printing, e-mailing or faxing does not
  // undo that.
  switch (form_.action) {
    case LOrderAction::kRecordAndPrint:
      return PrintStoredOrder(View(), profile_, form_.szKey);
    case LOrderAction::kRecordAndEmail:
      return EmailStoredOrder(View(), profile_, form_.szKey);
    case LOrderAction::kRecordAndFax:
      return FaxStoredOrder(View(), profile_, form_.szKey);
    default:
      (void)PreviewStoredOrder(View(), profile_, form_.szKey);
      // The result of the preview is ignored: once recorded, the order counts as done.
      return true;
  }
}

// The form is validated before the schedule dialog opens, so nobody fills in a schedule for an
// order that would be refused.
bool OrderDialog::SaveAsRecurring() {
  LRefusal refusal;
  bool bRecordReceived = false;
  LOrderCheck check = ValidateOrderForm(profile_, &form_, /*bRecordReceived=*/false, &refusal);
  if (check == LOrderCheck::kAskRecordReceived) {
    if (!AskRecordReceived()) return false;
    // Remembered for SaveOrderFormAsRecurring below, so the user is not asked a second time.
    bRecordReceived = true;
    check = ValidateOrderForm(profile_, &form_, /*bRecordReceived=*/true, &refusal);
  }
  ShowLines();
  UpdateTotals();
  if (check != LOrderCheck::kPassed) return ShowRefusal(refusal);
  LRecurringSchedule schedule;
  {
    LRecord stored;
    // An order already stored under this key offers its own schedule for editing; otherwise the
    // dialog starts from the defaults of LRecurringSchedule. The inner block releases the record
    // before the dialog opens.
    if (FindOrderRecord(profile_, &stored, form_.szKey)) ReadRecurringSchedule(stored, &schedule);
  }
  RecurringScheduleDialog scheduleDialog(&schedule);
  if (!scheduleDialog.Run(View())) return false;
  char generated[kLTextSize] = {};
  const LOrderSaveResult result = SaveOrderFormAsRecurring(profile_, &form_, bRecordReceived, schedule,
                                                           static_cast<i64>(time(nullptr)), generated, &refusal);
  if (result != LOrderSaveResult::kSaved) return ShowRefusal(refusal);
  // An empty key means that no order was generated yet, so there is nothing to send.
  if (!generated[0]) return true;
  // The template was due at once: its first order goes out as every later
  // one will, to the address or number the supplier's record holds.
  char message[kLTextSize] = {};
  if (RecurringOrderSendTask(View(), profile_, generated, message) == kRecurringDone) return true;
  if (message[0]) {
    LMessageBox box(View(), message, kRecurringTitle);
    (void)box.Run();
  }
  // Reached when the first order was not sent, although the template itself has been saved.
  return false;
}

// Reads the controls even though the user is leaving, because OrderCancelNeedsQuestion judges
// form_ and would otherwise miss what was typed.
bool OrderDialog::OnCancel() {
  ReadControls();
  if (!OrderCancelNeedsQuestion(form_)) return CancelOrderForm(profile_, form_);
  const i32 answer = AskQuestion(View(), kOrderCancelQuestion, kOrderCancelHeading, "Save", "Cancel", "Discard");
  // The answers count the buttons from 1: 1 is Save and 3 is Discard. Anything else, 2 included,
  // is taken as Cancel, which discards nothing.
  const LOrderCancelAnswer choice = answer == 1   ? LOrderCancelAnswer::kSave
                                    : answer == 3 ? LOrderCancelAnswer::kDiscard
                                                  : LOrderCancelAnswer::kCancel;
  LRefusal refusal;
  if (AnswerOrderCancel(profile_, form_, choice, &refusal)) return true;
  // A false without a refusal needs no message, so the refusal is tested before it is shown.
  if (refusal.IsRefused()) (void)ShowRefusal(refusal);
  return false;
}
