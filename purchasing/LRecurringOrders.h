#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

class LJobContext;
class LProfile;
class LRecord;

// Running recurring templates: every due period of a template becomes a
// recorded order (RecordRecurringOrder, which claims each period under the
// template's lock, so processes running at once never generate one twice),
// followed by the template's action; and the period text and price options
// applied to each generated order.

// The outcome of one generation or action.
inline constexpr i32 kRecurringDone = 0;
inline constexpr i32 kRecurringCancelled = 1;
inline constexpr i32 kRecurringFailed = 2;
// Nothing was due any more (another process took the period).
inline constexpr i32 kRecurringNotDue = 3;

inline constexpr char kRecurringPrintFailed[] =
    "Order %s may not have printed successfully.  Please open it manually to print it.";
inline constexpr char kRecurringEmailFailed[] =
    "Order %s may not have been emailed successfully.  Please open it manually to send it.";
inline constexpr char kRecurringFaxFailed[] =
    "Order %s may not have been faxed successfully.  Please open it manually to send it.";
inline constexpr char kRecurringRecordFailed[] = "An order from the recurring order %s could not be recorded.";
inline constexpr char kRecurringTotalTooLarge[] =
    "An order from the recurring order %s could not be recorded: its total is too large to be stored.";
inline constexpr char kRecurringSummary[] = "Generated %d recurring order(s).\n";
inline constexpr char kRecurringNothingDue[] = "No recurring orders are due to be recorded.";

// What follows a generated order: printing, e-mailing or faxing it. The
// document subsystem provides the real one; each operation returns
// kRecurringDone, kRecurringCancelled or kRecurringFailed.
class LRecurringOrderSender {
 public:
  virtual ~LRecurringOrderSender() = default;
  virtual i32 PrintOrder(LJobContext* job, const LProfile* pProfile, const char* orderKey, i32 paperCode) = 0;
  virtual i32 EmailOrder(LJobContext* job, const LProfile* pProfile, const char* orderKey, const char* addresses,
                         const char* subject, const char* body, i32 paperCode) = 0;
  virtual i32 FaxOrder(LJobContext* job, const LProfile* pProfile, const char* orderKey, const char* faxNumber,
                       i32 paperCode) = 0;
};

// One template's run.
struct LRecurringJob {
  const LProfile* pProfile = nullptr;
  LRecord* pTemplate = nullptr;      // bound to its `OrdersRecurring` record
  i64 iNotAfter = 0;                 // a period due later is not generated
  char szMessage[kLTextSize] = {};   // why the action failed
  char szOrderKey[kLTextSize] = {};  // the order generated, "" when none
};

// The period text and price options on an order just copied from its
// template, which still holds the template's RecurLast (the period before):
// with `RecurReplaceText`, every "%period%" in a line description becomes the
// due date, or the day after RecurLast "to" the due date (short dates in the
// system's date order), and other tokens are dropped from descriptions that
// hold "%period%"; with `RecurUpdatePrices`, each line whose item exists takes
// its current cost and cost digits.
LWRITES_RECORD void ApplyRecurringLineOptions(const LProfile* pProfile, LRecord* order, i64 due);
// Makes order generation apply the options above (called once at start-up).
void InstallRecurringLineOptions();

// Records one order from the job's template and performs the template's
// action on it through the sender. kRecurringNotDue when nothing was due any
// more; kRecurringFailed with the message when the order could not be written
// (szOrderKey empty) or the action failed (the order stays).
[[nodiscard]] i32 PerformRecurringAction(LJobContext* job, LRecurringJob* recurring, LRecurringOrderSender* sender);
// The action part alone, for an order already generated from its template:
// printed, or e-mailed or faxed to the address or number its supplier's
// record holds, as its `RecurAction` says. kRecurringFailed with the message
// (naming the order) when the action failed or the supplier has no address
// or number for it.
[[nodiscard]] i32 SendRecurringOrder(LJobContext* job, const LProfile* pProfile, const char* orderKey,
                                     LRecurringOrderSender* sender, char message[kLTextSize]);

// Runs the templates of the keys in order: each is run while it is due at
// now, one order per period. A failed action appends its message and "\n" to
// messages. *pGenerated counts the orders recorded. kRecurringCancelled when
// the job asked to stop (checked before each template and each period) or an action was
// cancelled; otherwise kRecurringDone.
[[nodiscard]] i32 RunRecurringTemplates(LJobContext* job, const LProfile* pProfile, const char* const* keys, i32 count,
                                        i64 now, LRecurringOrderSender* sender, LStringLong* messages, i32* pGenerated);

// Runs every due template of the business at now. 0 when at least one order
// was generated, 1 cancelled (no summary added), 2 nothing was due. messages
// then starts with the summary "Generated %d recurring order(s).\n".
[[nodiscard]] i32 RunDueRecurringOrders(LJobContext* job, const LProfile* pProfile, i64 now,
                                        LRecurringOrderSender* sender, LStringLong* messages);

// "Run Order Now" on chosen templates: as RunRecurringTemplates, with the
// summary put in front of the messages in every case. Returns the result of
// RunRecurringTemplates.
[[nodiscard]] i32 RunSelectedRecurringOrders(LJobContext* job, const LProfile* pProfile, const char* const* keys,
                                             i32 count, i64 now, LRecurringOrderSender* sender, LStringLong* messages);
