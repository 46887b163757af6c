#pragma once

#include "foundation/LTypes.h"
#include "purchasing/LOrderForm.h"
#include "purchasing/LRecurringSchedule.h"

class LProfile;
struct LRefusal;

// What OK and Cancel of the purchase order dialog do to the stored orders,
// as plain functions over an LOrderForm. The questions the dialog asks are
// answered by the caller; printing, e-mailing or faxing the recorded order
// follows the call.

inline constexpr char kOrderNotWritten[] = "The order could not be saved.";

enum class LOrderSaveResult : u8 {
  kSaved,              // written; form.szKey names the stored order
  kAskRecordReceived,  // ask kOrderRecordReceivedQuestion, then call again with the answer
  kRefused,            // refusal says what and where; nothing was written
  kFailed,             // the store refused a write; refusal holds kOrderNotWritten
};

// Records the form: checks it, writes it into its
// order and makes that a recorded order (a draft under the next order number,
// a template generating a new order); form.szKey becomes the recorded key.
// A form without a key (the browser's new order) becomes a recorded order at
// once, under the next order number and open, without a draft. A line whose code is no
// item's code keeps the code as typed; OrderLacksItems and
// CreateOrderMissingItems (LOrderMissingItems.h) are the question that follows.
[[nodiscard]] LOrderSaveResult RecordOrderForm(const LProfile* pProfile, LOrderForm* form, bool bRecordReceived,
                                               LRefusal* refusal);

// Saves the form as a draft without the checks of recording (only its lines'
// numbers, CheckOrderFormNumbers, else kRefused): into its own draft, or, when
// a recorded order or template is edited, into a new draft that becomes
// form.szKey (the original stays as it was). The draft gets `IsDraft`.
[[nodiscard]] LOrderSaveResult SaveOrderFormAsDraft(const LProfile* pProfile, LOrderForm* form, LRefusal* refusal);

// What precedes printing the form: the form is written, with no check but
// its lines' numbers (CheckOrderFormNumbers, else kRefused), into
// the recorded order or template it was opened from, so the document shows
// what was typed; a draft, or a form without a stored order, is saved as a
// draft (SaveOrderFormAsDraft). form.szKey names the order to print.
[[nodiscard]] LOrderSaveResult SaveOrderFormForPrinting(const LProfile* pProfile, LOrderForm* form, LRefusal* refusal);

// Saves the form as a recurring template with the schedule: checks it (with
// the same received-stock question as recording), then
// writes it into its template, or into a new one (a draft it came from is
// removed); form.szKey becomes the template's key. When the template is due
// at now, its first order is generated at once and its key put in
// generatedKey (else generatedKey is ""); the caller then runs the template's
// action on that order.
[[nodiscard]] LOrderSaveResult SaveOrderFormAsRecurring(const LProfile* pProfile, LOrderForm* form,
                                                        bool bRecordReceived, const LRecurringSchedule& schedule,
                                                        i64 now, char generatedKey[kLTextSize], LRefusal* refusal);

// Cancel: an order opened with a key, or a new one without lines, needs no
// question (the reserved draft of the latter is removed here). A new order
// with lines asks "Save as Draft" / "Do you want to save this order as a
// draft?" with "Save", "Cancel" and "Discard".
inline constexpr char kOrderCancelHeading[] = "Save as Draft";
inline constexpr char kOrderCancelQuestion[] = "Do you want to save this order as a draft?";
enum class LOrderCancelAnswer : u8 { kSave, kCancel, kDiscard };
[[nodiscard]] bool OrderCancelNeedsQuestion(const LOrderForm& form);
// Closes without a question (see above); true when the dialog closes.
bool CancelOrderForm(const LProfile* pProfile, const LOrderForm& form);
// The answer to the question: Save writes the form into the reserved draft
// (no check but its lines' numbers, which refuse into refusal; no items, no
// `IsDraft`), Discard removes the draft; true when the dialog closes.
bool AnswerOrderCancel(const LProfile* pProfile, const LOrderForm& form, LOrderCancelAnswer answer, LRefusal* refusal);
